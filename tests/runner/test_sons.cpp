// Spoken cues: the cue table, NumeroSon, JouerSon (with the cue double and
// through the private sound server), the built-in recordings, and pause.
#include "puitprive.h"
#include "common/attente.h"
#include "common/vbtimer.h"
#include "platform/sortieaudio.h"
#include "runner/sons.h"
#include "runner/tablesons.h"
#include "sonsdouble.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <ctime>
#include <memory>

using namespace korbalin;

// Registered so that the data-driven tests can carry a ValeurSon in a QTest column and get it back
// with QFETCH.
Q_DECLARE_METATYPE(korbalin::ValeurSon)

namespace {

// The table as its rules build it, written apart from the program's own list.
QList<EntreeSon> tableSelonLesRegles()
{
    // Rows are added group by group and sorted at the end. Two groups break the running order: B20
    // and B30 are placed far from the other B rows.
    QList<EntreeSon> t;
    // qint16 holds every number made here, since the highest is 287 (P55).
    auto ajouter = [&t](const QString &nom, int n) { t.append({nom, qint16(n)}); };
    // Each speed gets an odd number and each band to the next speed the even number after it: 10 →
    // 101, "10 à 20" → 102, and 150 → 101 + 2·14 = 129 with no band. That makes 29 rows, from 101
    // to 129.
    for (int v = 10; v <= 150; v += 10) {
        ajouter(QStringLiteral("%1.wav").arg(v), 101 + 2 * (v / 10 - 1));
        if (v < 150)
            ajouter(QStringLiteral("%1 à %2.wav").arg(v).arg(v + 10), 101 + 2 * (v / 10 - 1) + 1);
    }
    // The 11 kinds take 130 to 140 in list order, so "montee" is 130 + 4 = 134.
    const QStringList sortes = {"Plat", "echauffement", "fautplat", "hyperforce", "montee", "normal",
                                "pente", "petitebosse", "recuperation", "retourcalme", "sprint"};
    for (int i = 0; i < sortes.size(); ++i)
        ajouter(sortes[i] + ".wav", 130 + i);
    // seq1 to seq20 give 141 to 160, right after the kinds.
    for (int n = 1; n <= 20; ++n)
        ajouter(QStringLiteral("seq%1.wav").arg(n), 140 + n);
    ajouter("nvsequence.wav", 161);
    ajouter("Petit Braquet.wav", 162);
    ajouter("Grand Braquet.wav", 163);
    ajouter("Petit Plateau.wav", 164);
    ajouter("Grand Plateau.wav", 165);
    // seance1 to seance20 give 166 to 185.
    for (int n = 1; n <= 20; ++n)
        ajouter(QStringLiteral("seance%1.wav").arg(n), 165 + n);
    ajouter("nvseance.wav", 186);
    // The 17 messages take 187 to 203 in list order, so "fin" is 187 + 9 = 196.
    const QStringList messages = {"finentrainement", "pensezIdrater", "dementrainement", "miparcours",
                                  "topdepartentrainement", "topdepchrono", "annactive", "anndesactive",
                                  "depart", "fin", "pausedemande", "repriseentrainement", "annvocalActiv",
                                  "annvocalDesactiv", "seanceAnnule", "parPersoenr", "parametrespardefautenr"};
    for (int i = 0; i < messages.size(); ++i)
        ajouter(messages[i] + ".wav", 187 + i);
    // B12 to B19 give 205 to 212, which leaves 204 unused. B21 to B29 give 192 + n, that is 213 to
    // 221. B20 and B30 go apart, to 246 and 247.
    for (int n = 12; n <= 30; ++n)
        ajouter(QStringLiteral("B%1.wav").arg(n), n == 20 ? 246 : n == 30 ? 247 : n < 20 ? 193 + n : 192 + n);
    const QStringList autres = {"force", "puissance", "augmentationprogresive", "acceleration", "velocite",
                                "pedalagesouple"};
    for (int i = 0; i < autres.size(); ++i)
        ajouter(autres[i] + ".wav", 254 + i);
    // P28 to P55 give 260 to 287. All groups together make 29+11+20+5+20+1+17+19+6+28 = 156 rows.
    for (int n = 28; n <= 55; ++n)
        ajouter(QStringLiteral("P%1.wav").arg(n), 232 + n);
    // The B rows are appended out of number order. The program's table is compared row by row, so
    // the order by number is needed. No two numbers are equal, so the order is fully fixed.
    std::sort(t.begin(), t.end(), [](const EntreeSon &a, const EntreeSon &b) { return a.numero < b.numero; });
    return t;
}

// Header of a RIFF WAVE image: what the recordings must be.
struct EnteteWav
{
    // Set only when a "fmt " chunk came before a "data" chunk and the data chunk is whole.
    bool ok = false;
    int format = 0, canaux = 0, taux = 0, bits = 0;
    QByteArray donnees;
};

// Walks the RIFF chunks after the 12-byte "RIFF"/size/"WAVE" header. It stops at the first "data"
// chunk. Any chunk other than "fmt " or "data" is skipped.
EnteteWav lireWav(const QByteArray &b)
{
    EnteteWav e;
    // Anything too short or not RIFF/WAVE gives the default header, with ok false.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return e;
    bool fmt = false;
    // A chunk is read only while its 8-byte id-and-size header fits in the buffer.
    for (qsizetype p = 12; p + 8 <= b.size();) {
        const QByteArray id = b.mid(p, 4);
        const auto taille = qFromLittleEndian<quint32>(b.constData() + p + 4);
        // mid() clips at the end of the buffer, so a size that runs past the end yields a shorter
        // body instead of reading out of range.
        const QByteArray corps = b.mid(p + 8, taille);
        // The first 16 bytes of a fmt chunk hold the format tag, channels, rate and, at offset 14,
        // the bits per sample.
        if (id == "fmt " && corps.size() >= 16) {
            e.format = qFromLittleEndian<quint16>(corps.constData());
            e.canaux = qFromLittleEndian<quint16>(corps.constData() + 2);
            e.taux = int(qFromLittleEndian<quint32>(corps.constData() + 4));
            e.bits = qFromLittleEndian<quint16>(corps.constData() + 14);
            fmt = true;
        } else if (id == "data") {
            e.donnees = corps;
            // A truncated data chunk shows up as a clipped body smaller than its declared size.
            // The header is then not ok.
            e.ok = fmt && qsizetype(taille) == corps.size();
            return e;
        }
        // RIFF chunks are padded to an even length, so an odd size is followed by one pad byte.
        p += 8 + taille + (taille & 1);
    }
    return e;
}

// Looks at 8-bit unsigned samples, whose silence is 128. A sample 2 or more away from 128 counts
// as sound. The range is clamped to [0, size), so a negative start is allowed.
bool sonPres(const QByteArray &u8, qsizetype debut, qsizetype fin)
{
    for (qsizetype i = std::max<qsizetype>(debut, 0); i < std::min(fin, u8.size()); ++i)
        if (std::abs(int(uchar(u8[i])) - 128) >= 2)
            return true;
    return false;
}

// This process's CPU time in milliseconds. Comparing it with wall time shows whether a wait sleeps
// or spins.
double tempsCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Stands in for the sound output: keeps what it was asked to play.
struct SortieAudioNotee : SortieAudio
{
    // A copy of each sound, in call order. Returning true reports the play as done.
    QList<SonPcm> sons;
    bool jouer(const SonPcm &son) override
    {
        sons.append(son);
        return true;
    }
};

// Sets the time scale for its scope and restores the previous one at its end. The tests below time
// pause() at duration × scale.
struct EchelleTemps
{
    // avant is read before the new scale is set, so the destructor puts back the old value.
    explicit EchelleTemps(double e) : avant(echelleTemps()) { definirEchelleTemps(e); }
    ~EchelleTemps() { definirEchelleTemps(avant); }
    double avant;
};

} // namespace

class TestSons : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::PuitPrive> m_puit;

private Q_SLOTS:
    // The program's real output is used in annonceEntendueSansDistribuer. Making a sink of this
    // test the default keeps its sound, and the monitor that records it, apart from anything else.
    void initTestCase()
    {
        // The program's own output, used below, plays into a sink of this
        // test only.
        if (!test::adresseServeurSon().isEmpty()) {
            m_puit = std::make_unique<test::PuitPrive>(QStringLiteral("korbalin_sons"));
            QVERIFY2(m_puit->ok(), qPrintable(m_puit->erreur()));
            m_puit->rendreParDefaut();
        }
    }

    // The private sink is removed before the application goes.
    void cleanupTestCase() { m_puit.reset(); }

    // NomSon is shared by NumeroSon and JouerSon and outlives each test. Clearing it keeps a cue
    // left by one test from being played by the next.
    void init() { NomSon = ValeurSon(); }

    void tableSelonSesRegles()
    {
        const QList<EntreeSon> &table = TableSons();
        const QList<EntreeSon> attendue = tableSelonLesRegles();
        // The rules themselves are checked for their count, so a mistake in them can't pass
        // unseen.
        QCOMPARE(attendue.size(), 156);
        QCOMPARE(table.size(), 156);
        QSet<QString> noms;
        QSet<int> numeros;
        for (int i = 0; i < table.size(); ++i) {
            QCOMPARE(table[i].nom, attendue[i].nom);
            QCOMPARE(table[i].numero, attendue[i].numero);
            // Each name also goes back to its own number through numeroDuSon.
            QCOMPARE(numeroDuSon(table[i].nom), int(table[i].numero));
            noms.insert(table[i].nom);
            numeros.insert(table[i].numero);
        }
        // 156 distinct names and numbers: no duplicates on either side.
        QCOMPARE(noms.size(), 156);
        QCOMPARE(numeros.size(), 156);
        // A sample of the gaps the rules leave: 204, numbers between 222 and 245, and between 248
        // and 253.
        for (int n : {204, 222, 244, 245, 248, 251, 252, 253})
            QVERIFY2(!numeros.contains(n), qPrintable(QString::number(n)));
    }

    void traduction_data()
    {
        QTest::addColumn<QString>("nom");
        // Matching is exact. Case, the accent in "à", a missing extension or trailing spaces all
        // leave the name as text.
        QTest::addColumn<int>("numero"); // 0: stays text
        QTest::newRow("bande 10 à 20") << QStringLiteral("10 à 20.wav") << 102;
        QTest::newRow("150") << QStringLiteral("150.wav") << 129;
        QTest::newRow("seq1") << QStringLiteral("seq1.wav") << 141;
        QTest::newRow("seq20") << QStringLiteral("seq20.wav") << 160;
        QTest::newRow("nvseance") << QStringLiteral("nvseance.wav") << 186;
        QTest::newRow("B20 hors de la suite") << QStringLiteral("B20.wav") << 246;
        QTest::newRow("B21") << QStringLiteral("B21.wav") << 213;
        QTest::newRow("B30 hors de la suite") << QStringLiteral("B30.wav") << 247;
        QTest::newRow("P28") << QStringLiteral("P28.wav") << 260;
        QTest::newRow("P55") << QStringLiteral("P55.wav") << 287;
        QTest::newRow("Petit Braquet") << QStringLiteral("Petit Braquet.wav") << 162;
        QTest::newRow("majuscule") << QStringLiteral("Seq1.wav") << 0;
        QTest::newRow("extension en majuscules") << QStringLiteral("seq1.WAV") << 0;
        QTest::newRow("P27") << QStringLiteral("P27.wav") << 0;
        QTest::newRow("P56") << QStringLiteral("P56.wav") << 0;
        QTest::newRow("B11") << QStringLiteral("B11.wav") << 0;
        QTest::newRow("seq0") << QStringLiteral("seq0.wav") << 0;
        QTest::newRow("sans accent") << QStringLiteral("10 a 20.wav") << 0;
        QTest::newRow("nom partiel") << QStringLiteral("seq1") << 0;
        QTest::newRow("blanc en trop") << QStringLiteral("seq1.wav ") << 0;
        QTest::newRow("vide") << QString() << 0;
    }
    // NumeroSon turns NomSon into its number in place when the name is in the table. Any other
    // value stays the same text.
    void traduction()
    {
        QFETCH(QString, nom);
        QFETCH(int, numero);
        NomSon = nom;
        NumeroSon();
        if (numero) {
            QVERIFY(NomSon.estNumero());
            QCOMPARE(int(NomSon.numero()), numero);
        } else {
            QVERIFY(!NomSon.estNumero());
            QCOMPARE(NomSon.texte(), nom);
        }
    }

    // Translating twice changes nothing. A value that is already a number, even one given
    // directly, is kept as it is.
    void numeroDejaTraduitGarde()
    {
        NomSon = "seq1.wav";
        NumeroSon();
        NumeroSon();
        QCOMPARE(NomSon, ValeurSon(qint16(141)));
        NomSon = ValeurSon(qint16(287));
        NumeroSon();
        QCOMPARE(NomSon, ValeurSon(qint16(287)));
    }

    // Every row has its recording built in, in the recordings' format,
    // trimmed at both ends, and nothing else is carried.
    void enregistrementsEmbarques()
    {
        // Each recording must be 8-bit mono PCM (format tag 1) at 11025 Hz, between 0.15 s and 3 s
        // long. Its first and last 110 samples, about 10 ms, must not be silent.
        qint64 total = 0;
        for (const EntreeSon &e : TableSons()) {
            const QString ou = QStringLiteral(":/sons/%1.wav").arg(e.numero);
            QFile f(ou);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(ou));
            const QByteArray wav = f.readAll();
            total += wav.size();
            const EnteteWav h = lireWav(wav);
            QVERIFY2(h.ok, qPrintable(ou));
            QCOMPARE(h.format, 1);
            QCOMPARE(h.canaux, 1);
            QCOMPARE(h.taux, 11025);
            QCOMPARE(h.bits, 8);
            const double secondes = double(h.donnees.size()) / 11025;
            QVERIFY2(secondes > 0.15 && secondes < 3.0, qPrintable(ou + " " + QString::number(secondes)));
            QVERIFY2(sonPres(h.donnees, 0, 110), qPrintable(ou + ": silence at the start"));
            QVERIFY2(sonPres(h.donnees, h.donnees.size() - 110, h.donnees.size()),
                     qPrintable(ou + ": silence at the end"));
            SonPcm son;
            QVERIFY2(decoderWav(wav, &son), qPrintable(ou));
            // At one byte per mono 8-bit frame, the decoded frame count equals the data size in
            // bytes.
            QCOMPARE(son.images(), h.donnees.size());
        }
        // Exactly one file per row under :/sons: nothing extra is carried.
        QCOMPARE(QDir(QStringLiteral(":/sons")).entryList(QDir::Files).size(), 156);
        QVERIFY2(total < 3 * 1024 * 1024, qPrintable(QString::number(total)));
    }

    // The committed text table the recordings are made from holds the same
    // rows as the program, each with its words.
    void tableDesParoles()
    {
        // Each line holds number, name and words, separated by tabs. Lines starting with '#' are
        // comments. The rows must follow the program's table in the same order.
        if (qEnvironmentVariableIsEmpty("KORBALIN_SOURCE_DIR"))
            QSKIP("needs the source folder: run it through ctest (KORBALIN_SOURCE_DIR)");
        const QString chemin = qEnvironmentVariable("KORBALIN_SOURCE_DIR") + "/resources/sons/sons.tsv";
        QFile f(chemin);
        QVERIFY2(f.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(chemin));
        QList<EntreeSon> lues;
        for (const QString &ligne : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            if (ligne.startsWith('#'))
                continue;
            const QStringList c = ligne.split('\t');
            QCOMPARE(c.size(), 3);
            QVERIFY2(!c[2].trimmed().isEmpty(), qPrintable(ligne));
            lues.append({c[1], qint16(c[0].toInt())});
        }
        QCOMPARE(lues.size(), TableSons().size());
        for (int i = 0; i < lues.size(); ++i) {
            QCOMPARE(lues[i].numero, TableSons()[i].numero);
            QCOMPARE(lues[i].nom, TableSons()[i].nom);
        }
    }

    void rienAJouer_data()
    {
        QTest::addColumn<ValeurSon>("valeur");
        QTest::newRow("jamais donné") << ValeurSon();
        QTest::newRow("texte vide") << ValeurSon(QString());
        QTest::newRow("seq0") << ValeurSon("seq0.wav");
        QTest::newRow("non traduit") << ValeurSon("Seq1.wav");
        QTest::newRow("P56") << ValeurSon("P56.wav");
        QTest::newRow("numéro sans enregistrement") << ValeurSon(qint16(204));
    }
    // None of these values is played, either by the double or by the output. NomSon keeps its
    // value.
    void rienAJouer()
    {
        QFETCH(ValeurSon, valeur);
        test::SonsEnregistres sons;
        SortieAudioNotee sortie;
        // definirSortieAudio returns the output it replaces. That output is put back before any
        // check, so a failed check can't leave this stack object installed.
        SortieAudio *avant = definirSortieAudio(&sortie);
        NomSon = valeur;
        NumeroSon();
        JouerSon();
        definirSortieAudio(avant);
        QVERIFY(sons.joues.isEmpty());
        QVERIFY(sortie.sons.isEmpty());
        QCOMPARE(NomSon, valeur);
    }

    // seq3 → 143, montee → 134, "80 à 90" → 116, P50 → 282, B20 → 246. seq0 stays text and plays
    // nothing. The final call plays 246 again, because NomSon still holds it.
    void chaineEtRejeu()
    {
        test::SonsEnregistres sons;
        for (const char *nom : {"seq3.wav", "montee.wav", "80 à 90.wav", "seq0.wav", "P50.wav", "B20.wav"}) {
            NomSon = nom;
            NumeroSon();
            JouerSon();
        }
        JouerSon(); // the last cue once more
        QCOMPARE(sons.joues, (QList<int>{143, 134, 116, 282, 246, 246}));
    }

    // Without a double, the cue's built-in recording goes to the sound output.
    void enregistrementVersLaSortie()
    {
        // No SonsEnregistres double is present here, so the cue's built-in recording reaches the
        // output.
        SortieAudioNotee sortie;
        SortieAudio *avant = definirSortieAudio(&sortie);
        NomSon = "seq1.wav";
        NumeroSon();
        JouerSon();
        definirSortieAudio(avant);
        QCOMPARE(sortie.sons.size(), 1);
        QFile f(":/sons/141.wav");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const SonPcm &son = sortie.sons[0];
        QCOMPARE(son.taux, 11025);
        QCOMPARE(son.canaux, 1);
        QCOMPARE(son.images(), lireWav(f.readAll()).donnees.size());
    }

    void pauseAttendEnDistribuant_data()
    {
        QTest::addColumn<int>("duree");
        QTest::addColumn<double>("echelle");
        QTest::newRow("1 s") << 1 << 0.2;
        QTest::newRow("3 s") << 3 << 0.05;
    }
    // For 1 s at scale 0.2, the wait is 200 ms: it must last from 198 to 699 ms, with at least 5
    // ticks, and the one-shot at 50 ms must fire. For 3 s at 0.05, the wait is 150 ms: from 148 to
    // 599 ms, with at least 3 ticks.
    void pauseAttendEnDistribuant()
    {
        QFETCH(int, duree);
        QFETCH(double, echelle);
        EchelleTemps e(echelle);
        const double attendu = duree * 1000.0 * echelle;
        int tics = 0;
        QTimer minuterie;
        minuterie.setInterval(10);
        connect(&minuterie, &QTimer::timeout, [&] { ++tics; });
        bool unique = false;
        QTimer::singleShot(int(attendu / 4), [&] { unique = true; });
        minuterie.start();
        QElapsedTimer t;
        t.start();
        const double cpu0 = tempsCpuMs();
        pause(duree);
        const double cpu = tempsCpuMs() - cpu0;
        const qint64 ecoule = t.elapsed();
        minuterie.stop();
        // Never short; late by no more than a busy machine's wake-up, well
        // short of the unscaled time (1 s and 3 s).
        QVERIFY2(ecoule >= attendu - 2 && ecoule < attendu * 2 + 300, qPrintable(QString::number(ecoule)));
        // The one-shot timer due at a quarter of the wait has run, so pause() dispatches events
        // while it waits.
        QVERIFY(unique);
        // The 10 ms timer ticks all along (a busy machine merges some ticks).
        QVERIFY2(tics >= int(attendu / 10) / 4, qPrintable(QString::number(tics)));
        // No busy loop: the wait sleeps.
        QVERIFY2(cpu < ecoule * 0.3, qPrintable(QStringLiteral("%1 ms CPU in %2 ms").arg(cpu).arg(ecoule)));
    }

    void pauseNulleRevientDeSuite_data()
    {
        QTest::addColumn<int>("duree");
        QTest::newRow("0") << 0;
        QTest::newRow("négative") << -2;
    }
    // A zero or negative duration returns at once without dispatching. The zero-delay timer runs
    // only when QTRY_VERIFY spins the loop.
    void pauseNulleRevientDeSuite()
    {
        QFETCH(int, duree);
        bool distribue = false;
        QTimer::singleShot(0, [&] { distribue = true; });
        QElapsedTimer t;
        t.start();
        pause(duree);
        QVERIFY2(t.elapsed() < 500, qPrintable(QString::number(t.elapsed()))); // not a second's wait
        QVERIFY(!distribue);
        QTRY_VERIFY(distribue);
    }

    // A handler run inside a wait waits in its turn, longer than the outer
    // wait: both end, the inner one after its own time.
    // At the real time scale, so that the outer wait's own second tells
    // apart from a busy machine's lateness.
    void pauseDansUnePause()
    {
        // The inner wait starts about 20 ms in and lasts 2 s, so it ends after about 2020 ms. The
        // bound of 2018 allows a timer to fire slightly early.
        EchelleTemps e(1.0);
        QElapsedTimer t;
        t.start();
        qint64 finInterieure = -1;
        QTimer::singleShot(20, [&] {
            pause(2);
            finInterieure = t.elapsed();
        });
        pause(1);
        const qint64 finExterieure = t.elapsed();
        QVERIFY2(finInterieure >= 2018, qPrintable(QString::number(finInterieure)));
        // The outer pause lies below the inner handler on the stack, so it can return only after
        // the handler has.
        QVERIFY(finExterieure >= finInterieure);
        QVERIFY2(finExterieure < finInterieure + 500, qPrintable(QString::number(finExterieure)));
    }

    // signalerFermeture cuts short the running pause, and the later pause(1). JouerSon plays
    // nothing while it holds. signalerFermeture(false) lifts it, and NomSon still holds "fin",
    // 196.
    void fermetureInterromptEtTait()
    {
        EchelleTemps e(1.0);
        test::SonsEnregistres sons;
        QElapsedTimer t;
        t.start();
        QTimer::singleShot(30, [] { signalerFermeture(); });
        pause(3); // ends when Quit begins
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        pause(1);
        NomSon = "fin.wav";
        NumeroSon();
        JouerSon();
        QVERIFY2(t.elapsed() < 1000, qPrintable(QString::number(t.elapsed())));
        QVERIFY(sons.joues.isEmpty());
        signalerFermeture(false);
        JouerSon();
        QCOMPARE(sons.joues, QList<int>{196});
    }

    // The real output: a cue comes out on the sink's monitor, holds the thread
    // while it plays (no timer tick), and a tick lands inside a wait.
    void annonceEntendueSansDistribuer()
    {
        // When the test command requires sound, a missing server is a failure, not a skip.
        if (test::adresseServeurSon().isEmpty()) {
            if (test::sonExige())
                QFAIL("the test command gave no sound server address");
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");
        }
        // Prepared before timing, so setting up the output does not count in the hold.
        QVERIFY(prechaufferSons());
        test::EnregistreurMoniteur rec;
        QString err;
        QVERIFY2(rec.start(&err), qPrintable(err));
        QTest::qWait(100);

        QFile f(":/sons/188.wav");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Duration in ms from the data size, at 11025 one-byte frames per second.
        const qint64 dureeMs = lireWav(f.readAll()).donnees.size() * 1000 / 11025;

        int tics = 0;
        QTimer minuterie;
        minuterie.setInterval(10);
        connect(&minuterie, &QTimer::timeout, [&] { ++tics; });
        minuterie.start();
        QElapsedTimer t;
        t.start();
        NomSon = "pensezIdrater.wav";
        NumeroSon();
        JouerSon();
        const qint64 tenu = t.elapsed();
        // No tick while the cue plays: JouerSon holds the thread without dispatching events.
        QCOMPARE(tics, 0);
        QVERIFY2(tenu >= dureeMs * 9 / 10, qPrintable(QStringLiteral("%1 ms for %2 ms").arg(tenu).arg(dureeMs)));
        {
            // A scaled 200 ms wait lets the ticks queued meanwhile arrive.
            EchelleTemps e(0.2);
            pause(1);
        }
        minuterie.stop();
        QVERIFY(tics > 0);
        // Lets the end of the sound reach the monitor before recording stops.
        QTest::qWait(200);
        const QByteArray moniteur = rec.stop();

        QVERIFY2(test::crete(moniteur) > 30, qPrintable(QString::number(test::crete(moniteur))));
        const auto spans = test::segmentsSonores(moniteur, test::EnregistreurMoniteur::kTaux);
        QVERIFY(!spans.isEmpty());
        // The heard span, from the first sound's start to the last one's end, must lie between 80%
        // of the recording and its length plus 100 ms.
        const int entendu = spans.last().finMs - spans.first().debutMs;
        QVERIFY2(entendu > dureeMs * 8 / 10 && entendu < dureeMs + 100,
                 qPrintable(QStringLiteral("%1 ms heard for %2 ms").arg(entendu).arg(dureeMs)));
    }
};

// QTest's main without a GUI application. The tests need only an event loop.
QTEST_GUILESS_MAIN(TestSons)
#include "test_sons.moc"
