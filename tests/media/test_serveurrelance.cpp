// The sound server killed (SIGKILL) and started again, or not there yet when
// the program starts, or silent while the volume window loads: the second
// private server of the test command. The master volume's link connects again
// by itself, the volume window and the main window show the server's volume
// again without being reloaded, and a volume that cannot be read meanwhile is
// written nowhere (the music keeps its own). The music that was playing is
// not taken for played to its end: the same piece goes on once the server is
// back, and a file that cannot be read still ends.
#include "../runner/korbalessai.h"
#include "ambiancesessai.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "serveursonarretable.h"
#include "sonsdouble.h"
#include "testsupport.h"

#include "media/filsmedia.h"
#include "media/clsovmastervolume.h"
#include "media/commandesmci.h"
#include "media/lecteurgst.h"
#include "media/volumegeneral.h"
#include "platform/volumemaitre.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

using namespace korbalin;

namespace {

// The windows show the volume of a sound server that came back within this
// time, and a step that takes no time may take this long on a busy machine.
constexpr qint64 kRetourVolumeMs = 1000;
constexpr qint64 kChargeMs = 1000;

// pactl on the server this process's sounds go to (PULSE_SERVER).
QString pactl(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), arguments);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The sink's volume in percent as pactl reports it (its first channel); -1
// when it cannot tell.
int volumePactl(const QString &puits)
{
    static const QRegularExpression pourcent(QStringLiteral("(\\d+)%"));
    const auto m = pourcent.match(pactl({QStringLiteral("get-sink-volume"), puits}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

bool muetPactl(const QString &puits)
{
    return pactl({QStringLiteral("get-sink-mute"), puits}).contains(QLatin1String("yes"));
}

bool reglerVolume(const QString &puits, int pourcent)
{
    return QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("set-sink-volume"), puits,
                                                       QString::number(pourcent) + QLatin1Char('%')})
           == 0;
}

// The volume the monitor shows in the main window, for a volume of p %.
QString texteVolume(int p)
{
    return QStringLiteral("Volume Actuel (%1%)").arg(p);
}

// A window that must not be taken for one showing a volume of 0.
void verifierRienCommeZero(const Korbal &k, const VolumeGeneral &v)
{
    QVERIFY2(k.Label38->text() != texteVolume(0), qPrintable(k.Label38->text()));
    QVERIFY(!k.Label36->text().contains(QLatin1String("insuffisant")));
    QVERIFY(v.Lbl_Volume->text() != QStringLiteral("0 %"));
}


} // namespace

class TestServeurRelance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        g() = Globales();
        definirEchelleTemps(1);
    }

    // The link itself: it reads the server's volume, reads nothing while the
    // server is dead (and every call returns at once), and reads and sets
    // the volume of the server started again, by itself.
    void lienRelie()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_RELANCABLE(serveur);
        QVERIFY(reglerVolume(serveur.puits(), 60));
        ReponseServeur reponse = ReponseServeur::Absent;
        std::unique_ptr<VolumeMaitre> v = suivreVolumeServeur(serveur.adresse(), &reponse);
        QCOMPARE(int(reponse), int(ReponseServeur::Repondu));
        QTRY_COMPARE_WITH_TIMEOUT(pourcentVolume(v->volume()), qint16(60), 10000);
        QVERIFY(v->aVolume() && v->aMuet());

        serveur.tuer();
        QTRY_VERIFY_WITH_TIMEOUT(!v->aVolume(), 10000);
        QElapsedTimer t;
        t.start();
        QCOMPARE(v->volume(), -1.0);
        QVERIFY(!v->etatMuet().has_value());
        v->definirVolume(0.2);
        v->definirMuet(true);
        QCOMPARE(v->nombrePeripheriques(), 0);
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));

        QVERIFY(serveur.relancer());
        QVERIFY(reglerVolume(serveur.puits(), 35));
        QTRY_COMPARE_WITH_TIMEOUT(pourcentVolume(v->volume()), qint16(35), 10000);
        QCOMPARE(v->etatMuet(), std::optional<bool>(false));
        v->definirVolume(0.5);
        QTRY_COMPARE_WITH_TIMEOUT(volumePactl(serveur.puits()), 50, 10000);
    }

    // The volume window and the main window over a server that is killed
    // and started again: while it is dead the window's bar is off, no volume
    // is shown as 0 and the music keeps its volume (also one the rider sets
    // meanwhile); once it is back, within the bound, they show the server's
    // volume, and the bar and the mute box set the server's again.
    void fenetreApresRelance()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_RELANCABLE(serveur);
        QVERIFY(reglerVolume(serveur.puits(), 60));
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        definirEchelleTemps(1);
        auto &v = form<VolumeGeneral>();
        auto &e = form<EnrUneAnnonce>();
        auto &l = form<LectMCI>();
        const QPointer<VolumeGeneral> fenetre = &v;
        QTRY_COMPARE_WITH_TIMEOUT(k.Label38->text(), texteVolume(60), 10000);
        QVERIFY(v.VScroll1->isEnabled());
        // The rider's music-volume bar: the music's volume, and the master's.
        e.VScroll2->setValue(55);
        QTRY_COMPARE_WITH_TIMEOUT(volumePactl(serveur.puits()), 55, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(k.Label38->text(), texteVolume(55), 10000);
        const int musique = l.VScroll1->value();
        QCOMPARE(musique, 55);

        serveur.tuer();
        QTRY_VERIFY_WITH_TIMEOUT(!v.VScroll1->isEnabled(), 10000);
        QTest::qWait(600); // many ticks of the monitor
        QCOMPARE(l.VScroll1->value(), musique);
        verifierRienCommeZero(k, v);
        // The rider sets the music's volume meanwhile: it stays.
        e.VScroll2->setValue(40);
        QCOMPARE(l.VScroll1->value(), 40);
        QTest::qWait(600);
        QCOMPARE(e.VScroll2->value(), 40);
        QCOMPARE(l.VScroll1->value(), 40);
        verifierRienCommeZero(k, v);

        QVERIFY(serveur.relancer());
        QElapsedTimer t;
        t.start();
        QVERIFY(reglerVolume(serveur.puits(), 35));
        QTRY_VERIFY_WITH_TIMEOUT(k.Label38->text() == texteVolume(35) && v.VScroll1->isEnabled(), 10000);
        const qint64 delai = t.elapsed();
        qInfo("the windows show the server's volume %lld ms after it answers again", delai);
        // Within a second of its return (the link's pause between attempts
        // and a tick of the monitor), with the second the other real-time
        // checks allow a step that takes no time on a busy machine; a link
        // that tries again only every few seconds is past it.
        QVERIFY2(delai < kRetourVolumeMs + kChargeMs, qPrintable(QString::number(delai)));
        QVERIFY(fenetre); // the same window, never reloaded
        QCOMPARE(v.Lbl_Volume->text(), QStringLiteral("35 %"));
        QCOMPARE(v.VScroll1->value(), 35);

        // The rider's bar and box set the server's volume and mute again.
        v.VScroll1->setValue(45);
        QTRY_COMPARE_WITH_TIMEOUT(volumePactl(serveur.puits()), 45, 10000);
        v.Chk_Mute->click();
        QTRY_VERIFY_WITH_TIMEOUT(muetPactl(serveur.puits()), 10000);
        v.Chk_Mute->click();
        QTRY_VERIFY_WITH_TIMEOUT(!muetPactl(serveur.puits()), 10000);
    }

    // No server when the program starts, or one that says nothing while the
    // volume window loads: the window waits for it, and once it answers the
    // main window shows its volume without "Régler Volume".
    void serveurAbsentOuMuetAuDemarrage_data()
    {
        QTest::addColumn<bool>("tue");
        QTest::newRow("killed") << true;
        QTest::newRow("stopped 2 s") << false;
    }
    void serveurAbsentOuMuetAuDemarrage()
    {
        QFETCH(bool, tue);
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_RELANCABLE(serveur);
        QVERIFY(reglerVolume(serveur.puits(), 70));
        test::SonsEnregistres sons;
        if (tue)
            serveur.tuer();
        else
            serveur.arreter();
        QElapsedTimer chargement;
        chargement.start();
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        definirEchelleTemps(1);
        auto &v = form<VolumeGeneral>();
        const QPointer<VolumeGeneral> fenetre = &v;
        qInfo("start-up took %lld ms without the server", chargement.elapsed());
        QTest::qWait(600);
        QVERIFY(!v.VScroll1->isEnabled());
        verifierRienCommeZero(k, v);
        const int musique = form<LectMCI>().VScroll1->value();

        if (tue) {
            QVERIFY(serveur.relancer());
            QVERIFY(reglerVolume(serveur.puits(), 70));
        } else {
            QTest::qWait(1400);
            serveur.reprendre();
        }
        QTRY_COMPARE_WITH_TIMEOUT(k.Label38->text(), texteVolume(70), 10000);
        QVERIFY(v.VScroll1->isEnabled());
        QVERIFY(fenetre);
        QCOMPARE(k.Label36->text(), QStringLiteral("Le Volume de votre (Son) semble un peu faible..."));
        // The music's volume is never set from the unknown volume, only from
        // the one read.
        QVERIFY(musique != 0);
        QCOMPARE(form<LectMCI>().VScroll1->value(), 70);
    }

    // A three-piece playlist across a five-second outage of the server: the
    // piece that was playing is not taken for played to its end (nothing
    // else is opened meanwhile) and goes on from where it stood when the
    // server went, within a second or two, once the server is back.
    void listeAcrossUneCoupure()
    {
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_RELANCABLE(serveur);
        if (!test::encodeurMp3Present())
            QSKIP("gst-launch-1.0 is not installed (gstreamer1.0-tools)");
        // The sinks of one process share their connection while one of them
        // stays open: the players of the tests before end first.
        QVERIFY(attendreFinDesFilsMedia(60000));
        test::BancAmbiances banc({"a.mp3", "b.mp3", "c.mp3"});
        QString err;
        for (const char *nom : {"a.mp3", "b.mp3", "c.mp3"})
            QVERIFY2(test::encoderMp3(banc.ambiances() + nom, test::SorteMp3{}, 8000, 0, &err), qPrintable(err));
        banc.mci.reset(); // the program's own commands
        auto &e = banc.e();
        auto &l = banc.l();
        const test::PiecesOuvertes pieces;
        const QStringList &ouverts = pieces.noms;
        l.Timer1->setEnabled(true);
        e.Timer4->setEnabled(true);
        banc.cocher({1, 2, 3});
        e.MyButton12->click();
        const QString position = QStringLiteral("status ") + l.AliasMci + QStringLiteral(" position");
        // Far enough into the piece that its start is not "a second or two"
        // from where it stands.
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(position) > 3500, 20000);
        QCOMPARE(ouverts, QStringList({"a.mp3"}));

        // Where the piece stands as the server goes.
        const qint64 avant = test::nombreMci(position);
        serveur.tuer();
        QTest::qWait(600);
        const qint64 arret = test::nombreMci(position);
        QTest::qWait(4400);
        QCOMPARE(ouverts, QStringList({"a.mp3"}));
        QCOMPARE(e.Label6->text(), QStringLiteral("a.mp3"));
        // Held where it stopped, a moment after where it stood.
        QCOMPARE(test::nombreMci(position), arret);
        QVERIFY2(arret >= avant && arret - avant <= 2000, qPrintable(QStringLiteral("%1 then %2").arg(avant).arg(arret)));
        QVERIFY(e.Timer4->Enabled());

        QVERIFY(serveur.relancer());
        // The same piece goes on: the first position that moves from the
        // one held is where it went on from, within a second or two of
        // where it stood, not its start.
        qint64 repris = -1;
        QElapsedTimer attente;
        attente.start();
        while (repris < 0 && attente.elapsed() < 20000) {
            const qint64 p = test::nombreMci(position);
            if (p != arret)
                repris = p;
            else
                QTest::qWait(10);
        }
        const QString detail = QStringLiteral("at %1 ms before the outage, held at %2, going on at %3")
                                   .arg(avant)
                                   .arg(arret)
                                   .arg(repris);
        qInfo("%s", qPrintable(detail));
        QVERIFY2(repris >= 0 && std::abs(repris - avant) <= 2000, qPrintable(detail));
        QCOMPARE(ouverts, QStringList({"a.mp3"}));
        QTRY_VERIFY_WITH_TIMEOUT(test::nombreMci(position) > repris + 1000, 20000);
        QCOMPARE(ouverts, QStringList({"a.mp3"}));
        // And the playlist goes on after it.
        QTRY_VERIFY_WITH_TIMEOUT(ouverts.size() >= 2, 30000);
        QCOMPARE(ouverts.mid(0, 2), (QStringList{"a.mp3", "b.mp3"}));
    }

    // A file that cannot be read ends at once, the server up or not: an
    // output that fails is waited for, a file that fails is not.
    void fichierIllisibleFinit_data()
    {
        QTest::addColumn<bool>("tue");
        QTest::newRow("server up") << false;
        QTest::newRow("server dead, then back") << true;
    }
    void fichierIllisibleFinit()
    {
        QFETCH(bool, tue);
        test::ServeurSonArretable serveur;
        KORBALIN_EXIGER_SERVEUR_RELANCABLE(serveur);
        QVERIFY(attendreFinDesFilsMedia(60000));
        QTemporaryDir d;
        const QString bon = d.filePath(QStringLiteral("bon.mp3"));
        QString err;
        QVERIFY2(test::encoderMp3(bon, test::SorteMp3{}, 3000, 0, &err), qPrintable(err));
        if (tue)
            serveur.tuer();
        LecteurGst absent(d.filePath(QStringLiteral("parti.mp3")));
        LecteurGst lisible(bon);
        absent.jouer(true);
        lisible.jouer(true);
        if (tue) {
            QTest::qWait(1500);
            // Nothing can play: the readable file waits for the output.
            QVERIFY(!lisible.etat().fin);
            QVERIFY(serveur.relancer());
        }
        QTRY_VERIFY_WITH_TIMEOUT(absent.etat().fin, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(lisible.etat().fin, 30000);
        QVERIFY(lisible.etat().positionMs > 2000);
    }
};

QTEST_MAIN(TestServeurRelance)
#include "test_serveurrelance.moc"
