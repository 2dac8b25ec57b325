// Start-up of the main program: data folders, settings file, lists, start
// cue, version caption, the windows loaded, and the end of the program.
#include "dossierconstruction.h"
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/attente.h"
#include "editor/creercycle.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"
#include "media/volumegeneral.h"
#include "platform/ecranveille.h"
#include "runner/finprogramme.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

using namespace korbalin;

namespace {

// The entries created in a folder, in the order the system saw them.
class CreationsObservees
{
public:
    explicit CreationsObservees(const QString &dossier)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(dossier).constData(), IN_CREATE);
    }
    ~CreationsObservees()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool valide() const { return m_fd >= 0; }
    // Folders created since the start, in order.
    QStringList dossiers()
    {
        QStringList noms;
        alignas(inotify_event) char buf[8192];
        ssize_t n;
        while ((n = ::read(m_fd, buf, sizeof buf)) > 0) {
            for (char *p = buf; p < buf + n;) {
                auto *e = reinterpret_cast<inotify_event *>(p);
                if ((e->mask & IN_ISDIR) && e->len)
                    noms << QString::fromUtf8(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        }
        return noms;
    }

private:
    int m_fd = -1;
};

class EcranVeilleEnregistre : public EcranVeille
{
public:
    bool estActif() override { return !coupe; }
    void couper() override { coupe = true; }
    void retablir() override
    {
        coupe = false;
        ++retablissements;
    }
    bool coupe = false;
    int retablissements = 0;
};

QStringList textes(const QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

QStringList nombres(int de, int a, bool deuxChiffres)
{
    QStringList l;
    for (int i = de; i <= a; ++i)
        l << (deuxChiffres ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString::number(i));
    return l;
}

} // namespace

class TestDemarrage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        remplacerFichierProgramme(QString());
    }
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        remplacerFichierProgramme(QString());
    }

    void premierDemarrageDansUnDossierVide()
    {
        const QString dossier = test::dossierTemporaire();
        CreationsObservees creations(dossier);
        QVERIFY(creations.valide());
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        Korbal &k = test::demarrerKorbal(dossier);

        QCOMPARE(creations.dossiers(),
                 QStringList({"chronodat", "annonces", "pourMAJ", "ambiances", "Vid"}));
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"), test::enregistrementParDefaut());
        QCOMPARE(sons.joues, QList<int>({203, 199}));
        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("16"));
        // The defaults are written, not applied to the countdown.
        QCOMPARE(g().DureeChronoDepart, QString());
        QCOMPARE(test::etatCases(k), QStringLiteral("0101000011011"));

        QCOMPARE(g().RepApp, dossier);
        QCOMPARE(g().RepSeances, dossier + "/chronodat/");
        QCOMPARE(g().RepAnnonces, dossier + "/annonces/");
        QCOMPARE(g().UneSeconde, Duree(1));
        QCOMPARE(g().DureeSequence, Duree());

        QCOMPARE(textes(k.Combo1), nombres(0, 23, true));
        QCOMPARE(textes(k.Combo2), nombres(0, 59, true));
        QCOMPARE(textes(k.Combo3), nombres(0, 59, true));
        QCOMPARE(k.Combo4->count(), 0);
        for (QComboBox *c : {k.Combo1, k.Combo2, k.Combo3})
            QCOMPARE(c->currentIndex(), -1);
        QCOMPARE(textes(k.Combo5), nombres(1, 60, false));
        // Selecting "16" ran the list's click: nothing is stored yet, so the
        // length may be saved.
        QCOMPARE(k.Label9->text(), QStringLiteral("16"));
        QVERIFY(k.MyButton10->isEnabled());

        QCOMPARE(k.size(), QSize(779, 513));
        // "Korbalin" first, then the editor's start-up titles its new workout.
        QCOMPARE(k.MyFrame1->Caption(), QStringLiteral("(Aucune Séance Programmée)  =>  (Durée : 00:00:00)"));
        QVERIFY(!k.Image19->pixmap().isNull());
        QVERIFY(k.Picture2->isVisibleTo(&k));
        QVERIFY(!k.Picture1->isVisibleTo(&k));
        QVERIFY(!k.MyFrame2->isVisibleTo(&k));
        QVERIFY(!k.Picture3->isVisibleTo(&k));
        QVERIFY(!k.Picture12->isVisibleTo(&k));
        QCOMPARE(k.Picture3->pos(), QPoint(200, 216));
        QCOMPARE(k.Picture12->pos(), QPoint(232, 200));
        QCOMPARE(k.MyFrame2->pos(), QPoint(0, 24));

        // The other windows are loaded and hidden.
        QVERIFY(formLoaded<CreerCycle>());
        QVERIFY(formLoaded<VolumeGeneral>());
        QVERIFY(formLoaded<EnrUneAnnonce>());
        QVERIFY(formLoaded<LectMCI>());
        QVERIFY(!form<CreerCycle>().isVisible());
        QVERIFY(!form<VolumeGeneral>().isVisible());
        QVERIFY(!form<EnrUneAnnonce>().isVisible());
        QVERIFY(!form<LectMCI>().isVisible());
    }

    void fichierPortantLeNomDUnDossier()
    {
        const QString dossier = test::dossierTemporaire();
        QVERIFY(test::ecrireFichier(dossier + "/Vid", "pas un dossier"));
        QVERIFY(test::ecrireFichier(dossier + "/annonces", ""));
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        test::demarrerKorbal(dossier);

        QVERIFY(boites.shown.isEmpty());
        QVERIFY(QFileInfo(dossier + "/Vid").isFile());
        QCOMPARE(test::lireFichier(dossier + "/Vid"), QByteArray("pas un dossier"));
        QVERIFY(QFileInfo(dossier + "/annonces").isFile());
        for (const char *nom : {"chronodat", "pourMAJ", "ambiances"})
            QVERIFY2(QFileInfo(dossier + "/" + nom).isDir(), nom);
        QCOMPARE(sons.joues, QList<int>({203, 199}));
    }

    // A later start reads the file: the rules run as each box is set, and
    // the start cue follows the main switch.
    void demarrageAvecParametresSansAnnonces()
    {
        const QString dossier = test::dossierTemporaire();
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3", QByteArray("100000000100") + "5 " + "0" + QByteArray(15, ' ')));
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        Korbal &k = test::demarrerKorbal(dossier);

        QVERIFY(boites.shown.isEmpty());
        QCOMPARE(sons.joues, QList<int>({200, 200}));
        QCOMPARE(test::etatCases(k), QStringLiteral("1000000001000"));
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("5"));
        QCOMPARE(g().DureeChronoDepart, QStringLiteral("5"));
        QCOMPARE(k.Label9->text(), QStringLiteral("5"));
        // The file is read, never rewritten.
        QCOMPARE(test::lireFichier(dossier + "/par.tq3"),
                 QByteArray("100000000100") + "5 " + "0" + QByteArray(15, ' '));
    }

    void dureeLueProposee_data()
    {
        QTest::addColumn<QByteArray>("chrono");
        QTest::newRow("même entrée que le départ") << QByteArray("16");
        QTest::newRow("autre entrée") << QByteArray("8 ");
    }

    void dureeLueProposee()
    {
        // With the length remembered, start-up chooses the length read in the
        // list before it stores it: nothing was stored, so "Enregistrer la
        // Durée" ends start-up enabled. Reading the file again (no length
        // changed) disables it.
        QFETCH(QByteArray, chrono);
        const QString dossier = test::dossierTemporaire();
        QVERIFY(test::ecrireFichier(dossier + "/par.tq3",
                                    QByteArray("010100001101") + chrono + "1" + QByteArray(15, ' ')));
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(dossier);
        QCOMPARE(k.Combo5->currentText(), QString::fromLatin1(chrono.trimmed()));
        QCOMPARE(k.Label9->text(), QString::fromLatin1(chrono.trimmed()));
        QCOMPARE(g().DureeChronoDepart, QString::fromLatin1(chrono.trimmed()));
        QVERIFY(k.MyButton10->isEnabled());
        k.MyButton16_Click();
        QVERIFY(!k.MyButton10->isEnabled());
    }

    void dossierDeDonneesInaccessible()
    {
        // A plain file where the data folder should be: nothing can be
        // created inside it, whoever runs the program. The box names the
        // rider's data folder, not the program's.
        const QString parent = test::dossierTemporaire();
        const QString dossier = parent + "/fichier";
        QVERIFY(test::ecrireFichier(dossier, "x"));
        test::SonsEnregistres sons;
        test::MessageBoxRecorder boites;

        Korbal &k = test::demarrerKorbal(dossier);

        // Told once, then start-up goes on to the end.
        QCOMPARE(boites.shown.size(), 1);
        QCOMPARE(boites.shown[0].title, QStringLiteral("Dossier de Données Inaccessible..."));
        QVERIFY(boites.shown[0].text.contains(QStringLiteral("chronodat, annonces, pourMAJ, ambiances, Vid")));
        // No "defaults saved" cue for defaults that were not saved.
        QCOMPARE(sons.joues, QList<int>({199}));
        QCOMPARE(test::lireFichier(dossier), QByteArray("x"));
        QVERIFY(formLoaded<LectMCI>());
        QCOMPARE(k.Combo5->currentText(), QStringLiteral("16"));
    }

    void versionDuProgramme_data()
    {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("legende");
        QTest::newRow("programme") << test::dossierConstruction() + "/runner/Korbalin"
                                   << QStringLiteral("Version Actuelle du Logiciel (" KORBALIN_TEST_FILE_VERSION ")");
        QTest::newRow("absent") << QStringLiteral("/nulle/part/Korbalin") << QStringLiteral("Version Actuelle");
    }

    void versionDuProgramme()
    {
        QFETCH(QString, fichier);
        QFETCH(QString, legende);
        remplacerFichierProgramme(fichier);
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        QCOMPARE(k.mnVerAct->title(), legende);
    }

    void fichierProgrammeSelonLeDossier()
    {
        // In its own folder, the program's file is RepApp/Korbalin; anywhere
        // else, the running program's own file.
        const QString dossierExe = QCoreApplication::applicationDirPath();
        QCOMPARE(fichierProgramme(dossierExe), dossierExe + "/Korbalin");
        QCOMPARE(fichierProgramme(test::dossierTemporaire()), QCoreApplication::applicationFilePath());
    }

    void quitter_data()
    {
        QTest::addColumn<QString>("ecranVeilleCoupe");
        QTest::addColumn<int>("retablissements");
        QTest::newRow("économiseur coupé par le programme") << "oui" << 1;
        QTest::newRow("économiseur laissé tel quel") << "non" << 0;
        QTest::newRow("jamais regardé") << "" << 0;
    }

    void quitter()
    {
        QFETCH(QString, ecranVeilleCoupe);
        QFETCH(int, retablissements);
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        definirEchelleTemps(0.05); // the quit's wait: 50 ms, long enough for a 1 ms one-shot
        EcranVeilleEnregistre ecran;
        ecran.coupe = ecranVeilleCoupe == "oui";
        EcranVeille *avant = definirEcranVeille(&ecran);
        g().EcranVeilleCoupe = ecranVeilleCoupe;

        int tics = 0;
        connect(form<LectMCI>().Timer3, &VbTimer::Timer, [&] { ++tics; });
        QList<int> fins;
        int ticsALaFin = -1;
        int retablisALaFin = -1;
        FinProgramme fin = definirFinProgramme([&](int code) {
            fins << code;
            ticsALaFin = tics;
            retablisALaFin = ecran.retablissements;
        });
        k.Command4_Click();
        const bool fermeture = fermetureSignalee();
        signalerFermeture(false);
        definirFinProgramme(fin);
        definirEcranVeille(avant);
        QVERIFY(fermeture);

        QCOMPARE(fins, QList<int>({0}));
        // The media player's stop ran inside the one-second wait, before the end.
        QVERIFY(ticsALaFin >= 1);
        QCOMPARE(retablisALaFin, retablissements);
    }
};

QTEST_MAIN(TestDemarrage)
#include "test_demarrage.moc"
