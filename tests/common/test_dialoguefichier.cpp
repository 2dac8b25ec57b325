// The program's real file dialog, driven as the rider types into it: a name
// holding a double quote (the dialog would otherwise read it as a list of
// quoted names and answer another name) or starting with a point (a hidden
// file) is refused where it is typed, the dialog staying open for another
// one.
#include "common/dialoguefichier.h"
#include "common/messagebox.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace korbalin;

class TestDialogueFichier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nomsRefuses_data()
    {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<QString>("message"); // how the refusal starts; "" accepted
        QTest::newRow("quotes") << "Mon \"essai\".wav" << "Le Nom (Mon \"essai\".wav) contient des Guillemets";
        QTest::newRow("one quote") << "Mon essai\".wav" << "Le Nom (Mon essai\".wav) contient des Guillemets";
        QTest::newRow("plain name") << "Mon essai.wav" << "";
        // A name starting with a point: a hidden file, which no list shows.
        QTest::newRow("hidden") << ".Hiver.tq2" << "Le Nom (.Hiver.tq2) commence par un Point : le Fichier serait Caché";
        QTest::newRow("hidden, no extension") << ".Hiver" << "Le Nom (.Hiver) commence par un Point";
        QTest::newRow("hidden in a folder") << "sous/.Hiver" << "Le Nom (.Hiver) commence par un Point";
        QTest::newRow("point inside") << "Tour.2.tq2" << "";
    }
    void nomsRefuses()
    {
        QFETCH(QString, saisie);
        QFETCH(QString, message);
        const bool refuse = !message.isEmpty();
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        test::MessageBoxRecorder boites;

        // Each step waits for the dialog to be there, then types and accepts.
        int etape = 0;
        bool ouvertApresRefus = false;
        QTimer pas;
        pas.setInterval(20);
        connect(&pas, &QTimer::timeout, this, [&] {
            auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            auto *saisieDlg = dlg->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!saisieDlg) {
                dlg->reject();
                pas.stop();
                return;
            }
            if (etape == 0) {
                saisieDlg->setText(saisie);
                QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
                ouvertApresRefus = dlg->isVisible();
                etape = 1;
                if (!refuse)
                    pas.stop();
            } else if (etape == 1) {
                saisieDlg->setText(QStringLiteral("Autre.wav"));
                QMetaObject::invokeMethod(dlg, "accept", Qt::DirectConnection);
                etape = 2;
                pas.stop();
            }
        });
        pas.start();
        DemandeFichier d;
        d.mode = DemandeFichier::Enregistrer;
        d.dossier = dossier.path();
        d.filtre = QStringLiteral("Fichiers wav (*.wav)");
        d.nom = QStringLiteral("Annonce.wav");
        const QString retour = DialogueFichier(d);
        pas.stop();

        if (refuse) {
            QVERIFY(ouvertApresRefus);
            QCOMPARE(boites.shown.size(), 1);
            QCOMPARE(boites.shown.first().title, QStringLiteral("Nom de Fichier Refusé..."));
            QVERIFY2(boites.shown.first().text.startsWith(message), qPrintable(boites.shown.first().text));
            QCOMPARE(retour, QDir(dossier.path()).filePath(QStringLiteral("Autre.wav")));
        } else {
            QVERIFY(boites.shown.isEmpty());
            QCOMPARE(retour, QDir(dossier.path()).filePath(saisie));
        }
    }
};

QTEST_MAIN(TestDialogueFichier)
#include "test_dialoguefichier.moc"
