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
#include "ecoutemusique.h"
#include "mp3essai.h"
#include "nombremci.h"
#include "puitprive.h"
#include "sonsdouble.h"

#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lecteurgst.h"
#include "media/lectmci.h"
#include "platform/sortieaudio.h"
#include "runner/demandemusique.h"
#include "widgets/listefichiers.h"
#include "widgets/mybutton.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTimer>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <utility>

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
        if (avantChaque)
            avantChaque();
        const qint64 debut = m_moniteur.enregistreMs();
        const bool ok = m_reelle.jouer(son);
        sons << Span{int(debut), int(m_moniteur.enregistreMs())};
        return ok;
    }
    bool prechauffer(int taux, int canaux) override { return m_reelle.prechauffer(taux, canaux); }
    void appliquerVolumeOnde(const VolumeOnde &v) override { m_reelle.appliquerVolumeOnde(v); }

    QList<Span> sons;
    std::function<void()> avantChaque; // as each sound begins

private:
    SortieAudio &m_reelle;
    const EnregistreurMoniteur &m_moniteur;
};

// The whole bench: the sink and its monitor (recording from the start), the
// cue output on it, the main window loaded in a fresh folder with every cue
// on but the half-way one and the music paused around the cues, a library of
// mp3 files of the lengths and kinds given (ms; the pieces after the first
// open with a 1000 Hz mark of 400 ms) all ticked in the playlist, and the
// engine's commands noted with where the recording stood. Everything is put
// back at its end.
class BancMusiqueAnnonces
{
public:
    static constexpr int kRepereMs = 400;

    explicit BancMusiqueAnnonces(const QList<int> &longueursMs, const QList<SorteMp3> &sortes = {SorteMp3{}})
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
        echelle(1);
        ambiances = g().RepApp + QStringLiteral("/ambiances/");
        for (int i = 0; i < longueursMs.size(); ++i) {
            const QString nom = QStringLiteral("%1.mp3").arg(QChar(u'a' + i));
            const SorteMp3 &sorte = sortes[i % sortes.size()];
            if (!encoderMp3(ambiances + nom, sorte, longueursMs[i], i == 0 ? 0 : kRepereMs, &erreur))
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
            if (c.startsWith(QLatin1String("open MPEGVideo!"))) {
                ouverts << QFileInfo(c.mid(15).section(QStringLiteral(" alias "), 0, 0)).fileName();
                ouverturesMs << int(moniteur.enregistreMs());
            }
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

    // The time scale from now on, for the run's waits and the music's
    // timers alike (those running since the windows' load start again on it).
    void echelle(double e)
    {
        definirEchelleTemps(e);
        for (VbTimer *t : {form<EnrUneAnnonce>().Timer4, form<LectMCI>().Timer1, form<LectMCI>().Timer9}) {
            if (t->Enabled()) {
                t->setEnabled(false);
                t->setEnabled(true);
            }
        }
    }

    // A workout of `secondes` sequences handed over, the run's timers held
    // (the test steps the run itself).
    void confier(const QList<int> &secondes)
    {
        QList<LigneSeance> lignes;
        for (int s : secondes)
            lignes << sequence(Duree(s).text());
        confierLignes(lignes);
    }
    void confierLignes(const QList<LigneSeance> &lignes)
    {
        confierSeance(*k, lignes);
        k->Timer4->setEnabled(false);
        k->Timer9->setEnabled(false);
    }

    // The rider's announcement `nom`: `ms` of a 250 Hz tone, which the
    // monitor tells from the music.
    bool ecrireAnnonce(const QString &nom, int ms)
    {
        SF_INFO info{};
        info.samplerate = 11025;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE *f = sf_open(QFile::encodeName(QDir(g().RepAnnonces).filePath(nom)).constData(), SFM_WRITE, &info);
        if (!f)
            return false;
        const QByteArray ton = tonS16(info.samplerate, 250, ms, 0.4);
        const sf_count_t n = ton.size() / 2;
        const bool ecrit = sf_writef_short(f, reinterpret_cast<const short *>(ton.constData()), n) == n;
        sf_close(f);
        return ecrit;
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
    // Runs `f` as each cue begins.
    void avantChaqueCue(std::function<void()> f) { m_chrono->avantChaque = std::move(f); }

    bool ok = false;
    QString erreur;
    Korbal *k = nullptr;
    QString ambiances;
    QStringList noms;
    QStringList ouverts; // the pieces the engine opened
    QList<int> ouverturesMs; // and where the recording stood then
    QStringList journal; // its other commands but the queries
    EnregistreurMoniteur moniteur;

private:
    static qint64 nombre(const QString &modele) { return nombreMci(modele.arg(form<LectMCI>().AliasMci)); }

    PuitPrive m_puit;
    std::unique_ptr<SortiePulse> m_sortie;
    std::unique_ptr<SortieChronometree> m_chrono;
    SortieAudio *m_avant = nullptr;
};

// Sequence 2 of a workout of two, every cue on, run while the playlist
// plays: its pass step pauses and resumes the music with no cue, one second
// of music, then its cues hold the music from the sequence number to the
// gear (or, as the rider's announcement, the announcement and one second).
// Piece a ends near the chain, either by itself (the engine is called when
// `resteMs` of it are left; < 0: that long after its end) or, with
// `ouvertureAvantTenueMs`, before the call, the playlist's watcher held:
// piece b is then opened that long before the chain's hold begins (the
// engine's second pause, the sequence number's or the announcement's; < 0:
// inside the hold), as the watcher's second may fall. The monitor is heard
// `ecouteMs` after the engine's return: where each cue fell, where the music
// was heard inside one, how long after the last cue the music came back (the
// next piece, or what was left of a), the longest silence from then on, and
// the music heard in all against what the engine played (piece a whole,
// then piece b up to where it stands; a itself when b never came).
struct CasEnchainement
{
    int resteMs = 0;
    int ecouteMs = 3000;
    double echelle = 1;  // the time scale of the run and the music's timers
    SorteMp3 sorte{};    // of both pieces
    int annonceMs = 0;   // > 0: sequence 2 is the rider's announcement, this long
    std::optional<int> ouvertureAvantTenueMs;
    int retardPositionsMs = 0; // the player's positions published that late until the first cue
};

struct Enchainement
{
    QString erreur;            // the bench could not be set up
    int depuisDerniereMs = -1; // from the last cue's end to the music; -1: none heard
    QList<int> musiqueSousAnnonces; // where (ms into the recording)
    Span silence{0, 0};        // the longest one from the music's return on
    int entenduMs = 0;         // music heard in all
    int joueMs = 0;            // what the engine played in all
    int ouvertureSuivanteMs = -1; // where the next piece was opened; -1: never
    int finDerniereMs = -1;    // where the last cue ended
    QString detail;            // for a failure's message
};

inline Enchainement enchainerSequence(const CasEnchainement &cas)
{
    Enchainement r;
    BancMusiqueAnnonces banc({cas.ouvertureAvantTenueMs ? 1500 : 3000, 10000}, {cas.sorte});
    if (!banc.ok) {
        r.erreur = banc.erreur;
        return r;
    }
    banc.echelle(cas.echelle);
    const auto remettre = qScopeGuard([] { LecteurGst::definirRetardPositions(0); });
    if (cas.annonceMs > 0) {
        const QString nom = QStringLiteral("annonce.wav");
        if (!banc.ecrireAnnonce(nom, cas.annonceMs)) {
            r.erreur = QStringLiteral("the announcement could not be written");
            return r;
        }
        banc.confierLignes({sequence(Duree(20).text()), LigneSeance{QStringLiteral("Annonce Vocale"), {}, {}, {},
                                                                 QStringLiteral("00:00:00"), nom}});
    } else {
        banc.confier({20, 20});
    }
    auto &G = g();
    G.NumSequence = 1;
    G.NumPassage = 1;
    G.SonPassage = QStringLiteral("seance1.wav");
    auto &e = form<EnrUneAnnonce>();
    e.MyButton12->click();
    QElapsedTimer t;
    t.start();
    while (banc.longueur() <= 0 && t.elapsed() < 20000)
        QTest::qWait(5);
    const qint64 l = banc.longueur();
    // Piece b opened by the watcher, stepped by hand, once the pass step has
    // let the music go: the hold begins one of the runner's seconds later.
    QTimer ouverture;
    ouverture.setSingleShot(true);
    QObject::connect(&ouverture, &QTimer::timeout, &e, [&e] { e.SurveillerFinMusique(); });
    ObservateurMusique avant;
    if (cas.ouvertureAvantTenueMs) {
        e.Timer4->setEnabled(false);
        while (banc.position() < l && t.elapsed() < 30000)
            QTest::qWait(5);
        const int delai = std::max(0, int(1000 * cas.echelle) - *cas.ouvertureAvantTenueMs);
        avant = definirObservateurMusique([&ouverture, delai, premier = true](const QString &requete) mutable {
            if (requete == QLatin1String("oui") && std::exchange(premier, false))
                ouverture.start(delai);
        });
    } else {
        while (banc.ouverts.size() < 2 && banc.position() < l - std::max(cas.resteMs, 0) && t.elapsed() < 30000)
            QTest::qWait(2);
        if (cas.resteMs < 0)
            QTest::qWait(-cas.resteMs);
    }
    const int appel = int(banc.moniteur.enregistreMs());
    if (cas.retardPositionsMs > 0) {
        // Late from the engine's call until the first cue: what the engine
        // reads as the cues begin to hold the music.
        LecteurGst::definirRetardPositions(cas.retardPositionsMs);
        banc.avantChaqueCue([] { LecteurGst::definirRetardPositions(0); });
    }
    banc.k->SequenceSuivante();
    if (cas.ouvertureAvantTenueMs)
        definirObservateurMusique(avant);
    // The clock is not left to run: only the music goes on.
    banc.k->Timer1->setEnabled(false);
    QTest::qWait(cas.ecouteMs);
    const bool secondePiece = banc.ouverts.size() >= 2;
    const qint64 position = banc.position();
    const Ecoute ecoute = banc.ecouter();
    const QList<Span> cues = banc.cues();
    QStringList places;
    for (const Span &s : cues) {
        places << QStringLiteral("%1-%2").arg(s.debutMs).arg(s.finMs);
        r.musiqueSousAnnonces << ecoute.musiqueDans(s);
    }
    r.ouvertureSuivanteMs = banc.ouverturesMs.value(1, -1);
    if (!cues.isEmpty()) {
        const int fin = cues.last().finMs;
        r.finDerniereMs = fin;
        const int musique = ecoute.premier(fin, [&](int ms) { return ecoute.musique(ms); });
        r.depuisDerniereMs = musique < 0 ? -1 : std::max(0, musique - fin);
        if (musique >= 0)
            r.silence = ecoute.plusLongSilence(musique);
    }
    r.entenduMs = ecoute.musiqueEntendueMs(0);
    r.joueMs = int(secondePiece ? l + position : position);
    r.detail = QStringLiteral("engine called at %1 ms; cues %2; pieces opened %3; music in cues at %4; "
                              "longest silence %5-%6 ms; heard %7 ms of %8 ms played\n%9")
                   .arg(appel)
                   .arg(places.join(QLatin1Char(' ')), banc.ouverts.join(QLatin1Char(',')))
                   .arg([&] {
                       QStringList l;
                       for (int ms : std::as_const(r.musiqueSousAnnonces))
                           l << QString::number(ms);
                       return l.join(QLatin1Char(' '));
                   }())
                   .arg(r.silence.debutMs)
                   .arg(r.silence.finMs)
                   .arg(r.entenduMs)
                   .arg(r.joueMs)
                   .arg(banc.journal.join(QLatin1Char('\n')));
    return r;
}

// A workout under way with the playlist on repeat, pieces of the lengths
// given and of every kind in turn: the first sequence's cues, then
// `ecouteMs` of the run with no cue (its clock ticking, the main window
// updated every second). The silences between the pieces on the monitor
// from the cues' end on (ms). With `veilleApresHorlogeMs` >= 0, the
// playlist's watcher ticks that long after each second of the run's clock
// (else on the second the windows' load gave it).
struct EntreMorceaux
{
    QString erreur;
    QList<int> silences;
    QString detail;
};

inline EntreMorceaux entreMorceauxPendantUneSeance(const QList<int> &longueursMs, int ecouteMs,
                                                   int veilleApresHorlogeMs = -1)
{
    EntreMorceaux r;
    QList<SorteMp3> sortes;
    for (const SorteMp3Nommee &s : sortesMp3())
        sortes << s.sorte;
    BancMusiqueAnnonces banc(longueursMs, sortes);
    if (!banc.ok) {
        r.erreur = banc.erreur;
        return r;
    }
    banc.confier({600});
    auto &e = form<EnrUneAnnonce>();
    e.Check2_Click(); // every piece ticked: repeat
    e.MyButton12->click();
    banc.k->SequenceSuivante();
    // The run's clock counts its seconds from the engine's return.
    QElapsedTimer horloge;
    horloge.start();
    if (!banc.k->Timer1->Enabled() || banc.cues().isEmpty()) {
        r.erreur = QStringLiteral("the workout did not start");
        return r;
    }
    if (veilleApresHorlogeMs >= 0) {
        QTest::qWait(std::max<int>(0, veilleApresHorlogeMs - int(horloge.elapsed())));
        e.Timer4->setEnabled(false);
        e.Timer4->setEnabled(true);
    }
    const int debut = banc.cues().last().finMs;
    QTest::qWait(ecouteMs);
    banc.k->Timer1->setEnabled(false);
    const Ecoute ecoute = banc.ecouter();
    const int premier = ecoute.premier(debut, [&](int ms) { return ecoute.musique(ms); });
    int entendu = premier;
    for (int t = premier; t >= 0 && t + Ecoute::kFenetreMs <= ecoute.finMusique(); t += Ecoute::kFenetreMs / 2) {
        if (!ecoute.musique(t))
            continue;
        if (t - entendu > Ecoute::kFenetreMs)
            r.silences << t - entendu;
        entendu = t + Ecoute::kFenetreMs;
    }
    QStringList silences;
    for (int ms : std::as_const(r.silences))
        silences << QString::number(ms);
    r.detail = QStringLiteral("cues over at %1 ms, music heard from %2 ms; silences %3 ms; pieces opened %4\n%5")
                   .arg(debut)
                   .arg(premier)
                   .arg(silences.join(QLatin1Char(' ')), banc.ouverts.join(QLatin1Char(',')),
                        banc.journal.join(QLatin1Char('\n')));
    return r;
}

} // namespace korbalin::test
