#pragma once
// The background music and the runner's cues together, for real: the private
// sound server, a null sink of the test's own whose monitor is recorded, the
// music engine's own players and the real cue output. The music is a pure
// tone (440 Hz; the next piece opens with a 1000 Hz mark), the cues are
// speech: the monitor tells one from the other. Each cue's place on the
// recording is taken from the cue output itself (where the recording stood
// when the cue began and when it had been heard).
#include "../media/ambiancesessai.h"
#include "deroulementessai.h"
#include "mp3essai.h"
#include "puitprive.h"
#include "sonsdouble.h"

#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lecteurgst.h"
#include "media/lectmci.h"
#include "platform/sortieaudio.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

namespace korbalin::test {

// The cue output that notes where each sound falls on the monitor's
// recording: from where the recording stood when it began to where it stood
// once the sound had been heard (the output returns then).
class SortieChronometree : public SortieAudio
{
public:
    SortieChronometree(SortieAudio &reelle, const EnregistreurMoniteur &moniteur)
        : m_reelle(reelle)
        , m_moniteur(moniteur)
    {
    }
    bool jouer(const SonPcm &son) override
    {
        const qint64 debut = m_moniteur.enregistreMs();
        const bool ok = m_reelle.jouer(son);
        sons << Span{int(debut), int(m_moniteur.enregistreMs())};
        return ok;
    }
    bool prechauffer(int taux, int canaux) override { return m_reelle.prechauffer(taux, canaux); }
    void appliquerVolumeOnde(const VolumeOnde &v) override { m_reelle.appliquerVolumeOnde(v); }

    QList<Span> sons;

private:
    SortieAudio &m_reelle;
    const EnregistreurMoniteur &m_moniteur;
};

// The amplitude (0..1 of full scale) of the `frequence` Hz component of a
// monitor recording from `debutMs` to `finMs` (Goertzel).
inline double amplitudeTon(const QByteArray &u8, int debutMs, int finMs, double frequence)
{
    const int taux = EnregistreurMoniteur::kTaux;
    const qint64 a = std::max<qint64>(0, qint64(debutMs) * taux / 1000);
    const qint64 b = std::min<qint64>(u8.size(), qint64(finMs) * taux / 1000);
    if (b - a < 16)
        return 0;
    const double k = 2 * std::cos(2 * M_PI * frequence / taux);
    double s1 = 0, s2 = 0;
    for (qint64 i = a; i < b; ++i) {
        const double s = (int(uchar(u8[i])) - 128) / 128.0 + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double puissance = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, puissance)) / double(b - a);
}

// Where the music is heard on a monitor recording: the 40 ms windows whose
// tone (440 Hz, or the 1000 Hz mark) stands above `seuil` (the music alone
// reads about 0.47 there, the cues' speech at most about 0.15).
struct Ecoute
{
    QByteArray son;
    double seuil = 0.25;
    static constexpr int kFenetreMs = 40;

    bool musique(int debutMs) const
    {
        return amplitudeTon(son, debutMs, debutMs + kFenetreMs, 440) > seuil || repere(debutMs);
    }
    bool repere(int debutMs) const { return amplitudeTon(son, debutMs, debutMs + kFenetreMs, 1000) > seuil; }
    int dureeMs() const { return int(son.size() * 1000 / EnregistreurMoniteur::kTaux); }
    // The first window from `depuisMs` on where `test` holds; -1: none.
    template <class F>
    int premier(int depuisMs, F &&test) const
    {
        for (int t = std::max(0, depuisMs); t + kFenetreMs <= dureeMs(); t += kFenetreMs / 2)
            if (test(t))
                return t;
        return -1;
    }
    // The windows inside `s` (its edges left out by `bordMs`) where music
    // is heard, in ms from the recording's start.
    QList<int> musiqueDans(const Span &s, int bordMs = 60) const
    {
        QList<int> r;
        for (int t = s.debutMs + bordMs; t + kFenetreMs <= s.finMs - bordMs; t += kFenetreMs)
            if (musique(t))
                r << t;
        return r;
    }
};

// The whole bench: the sink and its monitor (recording from the start), the
// cue output on it, the main window loaded in a fresh folder with every cue
// on but the half-way one and the music paused around the cues, a library of
// mp3 files of the lengths given (ms; the pieces after the first open with a
// 1000 Hz mark of 400 ms) all ticked in the playlist, and the engine's
// commands noted with where the recording stood. Everything is put back at
// its end.
class BancMusiqueAnnonces
{
public:
    static constexpr int kRepereMs = 400;

    explicit BancMusiqueAnnonces(const QList<int> &longueursMs)
        : m_puit(QStringLiteral("korbalin_musique_fin"))
    {
        if (!m_puit.ok()) {
            erreur = m_puit.erreur();
            return;
        }
        m_puit.rendreParDefaut();
        if (!m_puit.occuper()) {
            erreur = QStringLiteral("pacat did not start");
            return;
        }
        m_sortie = std::make_unique<SortiePulse>(adresseServeurSon(), m_puit.nom());
        m_chrono = std::make_unique<SortieChronometree>(*m_sortie, moniteur);
        m_avant = definirSortieAudio(m_chrono.get());
        {
            SonsEnregistres muet; // the start-up's own cues
            k = &demarrerKorbal(dossierTemporaire());
        }
        definirEchelleTemps(1);
        ambiances = g().RepApp + QStringLiteral("/ambiances/");
        for (int i = 0; i < longueursMs.size(); ++i) {
            const QString nom = QStringLiteral("%1.mp3").arg(QChar(u'a' + i));
            if (!encoderMp3(ambiances + nom, SorteMp3{}, longueursMs[i], i == 0 ? 0 : kRepereMs, &erreur))
                return;
            noms << nom;
        }
        auto &e = form<EnrUneAnnonce>();
        e.File1->setPath(ambiances);
        e.OuvrirListeMusiques();
        for (int i = 0; i < noms.size(); ++i)
            e.ListView1->topLevelItem(i)->setCheckState(0, Qt::Checked);
        e.MyButton11->click();
        k->Check2->setChecked(true);
        for (QCheckBox *c : k->casesOptions())
            c->setChecked(true);
        k->Check8->setChecked(false); // no half-way cue: the clock is stepped by hand
        k->Check10->setChecked(true);
        k->Check11->setChecked(false);
        sessionMci().definirObservateur([this](const QString &c, int) {
            if (c.startsWith(QLatin1String("open MPEGVideo!")))
                ouverts << QFileInfo(c.mid(15).section(QStringLiteral(" alias "), 0, 0)).fileName();
            if (!c.startsWith(QLatin1String("status")) && !c.startsWith(QLatin1String("where"))
                && !c.startsWith(QLatin1String("set ")))
                journal << QStringLiteral("%1 %2").arg(moniteur.enregistreMs()).arg(c);
        });
        if (!moniteur.start(&erreur))
            return;
        ok = true;
    }
    ~BancMusiqueAnnonces()
    {
        moniteur.stop();
        sessionMci().definirObservateur({});
        if (formLoaded<LectMCI>())
            form<LectMCI>().Command2_Click();
        FormRegistry::instance().unloadAll();
        if (m_chrono)
            definirSortieAudio(m_avant);
        g() = Globales();
        definirEchelleTemps(1);
    }
    BancMusiqueAnnonces(const BancMusiqueAnnonces &) = delete;
    BancMusiqueAnnonces &operator=(const BancMusiqueAnnonces &) = delete;

    // A workout of `secondes` sequences handed over, the run's timers held
    // (the test steps the run itself).
    void confier(const QList<int> &secondes)
    {
        QList<LigneSeance> lignes;
        for (int s : secondes)
            lignes << sequence(Duree(s).text());
        confierSeance(*k, lignes);
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);
    }

    // The engine's position in the piece open now; -1 when none.
    qint64 position() const { return nombre(QStringLiteral("status %1 position")); }
    qint64 longueur() const { return nombre(QStringLiteral("status %1 length")); }

    // Stops the recording and gives it.
    Ecoute ecouter()
    {
        Ecoute e;
        e.son = moniteur.stop();
        return e;
    }
    // Where the cues fell on the recording.
    const QList<Span> &cues() const { return m_chrono->sons; }

    bool ok = false;
    QString erreur;
    Korbal *k = nullptr;
    QString ambiances;
    QStringList noms;
    QStringList ouverts; // the pieces the engine opened
    QStringList journal; // its other commands but the queries
    EnregistreurMoniteur moniteur;

private:
    qint64 nombre(const QString &modele) const
    {
        QString r;
        return mci().envoyer(modele.arg(form<LectMCI>().AliasMci), &r) == MciOk ? r.toLongLong() : -1;
    }

    PuitPrive m_puit;
    std::unique_ptr<SortiePulse> m_sortie;
    std::unique_ptr<SortieChronometree> m_chrono;
    SortieAudio *m_avant = nullptr;
};

// Sequence 2 of a workout of two, every cue on, run while piece a plays:
// its pass step pauses and resumes the music with no cue, one second of
// music, then its cues hold the music from the sequence number to the gear.
// The engine call is made when `resteMs` of piece a are left (< 0: that long
// after piece a ended), and the monitor is heard `ecouteMs` after its
// return: where each cue fell, where the music was heard inside one, and
// how long after the last cue the music came back (the next piece, or what
// was left of a).
struct Enchainement
{
    QString erreur;            // the bench could not be set up
    int depuisDerniereMs = -1; // from the last cue's end to the music; -1: none heard
    QList<int> musiqueSousAnnonces; // where (ms into the recording)
    QString detail;            // for a failure's message
};

inline Enchainement enchainerSequence(int resteMs, int ecouteMs = 3000)
{
    Enchainement r;
    BancMusiqueAnnonces banc({3000, 15000});
    if (!banc.ok) {
        r.erreur = banc.erreur;
        return r;
    }
    banc.confier({20, 20});
    auto &G = g();
    G.NumSequence = 1;
    G.NumPassage = 1;
    G.SonPassage = QStringLiteral("seance1.wav");
    form<EnrUneAnnonce>().MyButton12->click();
    QElapsedTimer t;
    t.start();
    while (banc.longueur() <= 0 && t.elapsed() < 20000)
        QTest::qWait(5);
    const qint64 l = banc.longueur();
    while (banc.ouverts.size() < 2 && banc.position() < l - std::max(resteMs, 0) && t.elapsed() < 30000)
        QTest::qWait(2);
    if (resteMs < 0)
        QTest::qWait(-resteMs);
    const int appel = int(banc.moniteur.enregistreMs());
    banc.k->SequenceSuivante();
    // The clock is not left to run: only the music goes on.
    banc.k->Timer1->setEnabled(false);
    QTest::qWait(ecouteMs);
    const Ecoute ecoute = banc.ecouter();
    const QList<Span> cues = banc.cues();
    QStringList places;
    for (const Span &s : cues) {
        places << QStringLiteral("%1-%2").arg(s.debutMs).arg(s.finMs);
        r.musiqueSousAnnonces << ecoute.musiqueDans(s);
    }
    if (!cues.isEmpty()) {
        const int fin = cues.last().finMs;
        const int musique = ecoute.premier(fin, [&](int ms) { return ecoute.musique(ms); });
        r.depuisDerniereMs = musique < 0 ? -1 : std::max(0, musique - fin);
    }
    r.detail = QStringLiteral("engine called at %1 ms; cues %2; pieces opened %3; music in cues at %4\n%5")
                   .arg(appel)
                   .arg(places.join(QLatin1Char(' ')), banc.ouverts.join(QLatin1Char(',')))
                   .arg([&] {
                       QStringList l;
                       for (int ms : std::as_const(r.musiqueSousAnnonces))
                           l << QString::number(ms);
                       return l.join(QLatin1Char(' '));
                   }())
                   .arg(banc.journal.join(QLatin1Char('\n')));
    return r;
}

} // namespace korbalin::test
