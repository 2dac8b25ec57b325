#pragma once
#include "common/dialoguefichier.h"
#include "common/messagebox.h"

#include <QByteArray>
#include <QtEndian>
#include <QEvent>
#include <QPoint>
#include <csignal>
#include <sys/resource.h>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>

class QMenu;
class QWidget;
#include <thread>

namespace korbalin::test {

// Records every message box shown while it lives and answers each with
// `reponse` (the first button's answer when 0).
class MessageBoxRecorder
{
public:
    explicit MessageBoxRecorder(int reponse = 0);
    ~MessageBoxRecorder();
    QList<MessageBoxRequest> shown;

private:
    MessageBoxHandler m_previous;
    int m_reponse;
};

// Answers the file dialogs shown while it lives with `reponses`, in order
// (then as cancelled), and records what each asked for.
class DialogueFichierRecorder
{
public:
    explicit DialogueFichierRecorder(QStringList reponses = {});
    ~DialogueFichierRecorder();
    QStringList reponses;
    QList<DemandeFichier> demandes;

private:
    DialogueFichierHandler m_previous;
};

// The private sound server of the test command: its address, and whether one
// is expected (KORBALIN_REQUIRE_SOUND=1, set by the test command).
QString adresseServeurSon();
bool sonExige();
// Name of the null sink whose monitor the tests read.
QString puitSon();

// At the start of a test function that needs the sound server: skips it
// outside the test command, fails it when the test command gave no server.
#define KORBALIN_EXIGER_SERVEUR_SON()                                                               \
    do {                                                                                           \
        if (::korbalin::test::adresseServeurSon().isEmpty()) {                                     \
            if (::korbalin::test::sonExige())                                                      \
                QFAIL("the test command gave no sound server address");                            \
            QSKIP("no private sound server: run the tests through tools/korbalin.sh test");        \
        }                                                                                          \
    } while (false)

// Records the sound server's null-sink monitor (unsigned 8-bit, mono, 8000 Hz)
// on a thread of its own, from start() to stop().
class EnregistreurMoniteur
{
public:
    static constexpr int kTaux = 8000;
    ~EnregistreurMoniteur();
    bool start(QString *erreur = nullptr);
    QByteArray stop();
    // How much has been recorded so far (ms): where in the recording a
    // request made now falls (within one 20 ms read).
    qint64 enregistreMs() const { return m_recus * 1000 / kTaux; }

private:
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_recus{0};
    QByteArray m_data;
    void *m_simple = nullptr;
};

// Peak deviation from silence (128) of an unsigned 8-bit recording.
int crete(const QByteArray &u8);
// Spans of sound in an unsigned 8-bit recording: runs whose samples deviate by
// more than `seuil`, merged across gaps shorter than `trouMinMs`; in ms.
struct Span { int debutMs; int finMs; };
QList<Span> segmentsSonores(const QByteArray &u8, int taux, int seuil = 6, int trouMinMs = 30);

// Where the built-in recordings `numeros` (:/sons/<n>.wav) are heard, in this
// order, on a recording of the monitor (unsigned 8-bit, mono,
// EnregistreurMoniteur::kTaux): each one's start in ms, matched against the
// recording's own waveform; the list ends at the first one not found there.
// `correlations` (optional) gets how well each one matched (1: exactly).
QList<double> retrouverEnregistrements(const QByteArray &u8, const QList<int> &numeros,
                                       QList<double> *correlations = nullptr);
// Length of built-in recording `numero`, in ms (0: no such recording).
double dureeEnregistrementMs(int numero);

// A built-in recording at the monitor's rate, as floats in -1..1, with its
// length and where its sound begins and ends inside it (ms; -1 when silent).
struct FormeSon
{
    QList<float> echantillons;
    double dureeMs = 0;
    double debutSonMs = -1;
    double finSonMs = -1;
};
FormeSon formeEnregistrement(int numero);

// The offset (in monitor samples, from `de` to `a`) where the monitor matches
// `forme` best, and how well (normalised correlation, -1 to 1).
struct Calage
{
    qint64 decalage = 0;
    double correlation = -2;
};
Calage meilleurCalage(const QByteArray &u8, const QList<float> &forme, qint64 de, qint64 a);
// End of the last sound on a monitor recording, in ms; -1 when silent.
double finDuSon(const QByteArray &u8, int seuil = 10);

// A sine tone as signed 16-bit mono samples.
QByteArray tonS16(int taux, int frequence, int ms, double amplitude = 0.5);

// Files the system cannot write beyond `octets` bytes while it lives.
class LimiteTailleFichiers
{
public:
    explicit LimiteTailleFichiers(rlim_t octets)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_avant);
        rlimit r = m_avant;
        r.rlim_cur = octets;
        m_ok = setrlimit(RLIMIT_FSIZE, &r) == 0;
    }
    ~LimiteTailleFichiers()
    {
        setrlimit(RLIMIT_FSIZE, &m_avant);
        std::signal(SIGXFSZ, m_signal);
    }
    bool ok() const { return m_ok; }

private:
    rlimit m_avant{};
    void (*m_signal)(int) = nullptr;
    bool m_ok = false;
};

// A case that changes its own process for good (a system call refused,
// a mount namespace of its own) runs in a child: this test program again,
// on the current test function and row only, with KORBALIN_ESSAI_ENFANT set
// to `quoi` (enfantEssai() gives it back there, empty in the test's own
// process). `commande` (optional) is a program and its arguments that start
// the child (unshare…). True when the child ran the row and it passed;
// `sortie` gets the child's output. `*saute` is set when the child skipped.
bool relancerDansEnfant(const QString &quoi, QByteArray *sortie, bool *saute = nullptr,
                        const QStringList &commande = {});
QString enfantEssai();

// From now on, for the rest of this process: every request to put a file's
// bytes on the disk (fsync, fdatasync, syncfs, sync_file_range) fails with
// EIO, as on a disk that fails to write back what it was given. For a child
// only (relancerDansEnfant): it cannot be undone. False when the system
// refuses the filter.
bool refuserEcrituresSurDisque();

// From now on, for the rest of this process: a process running as root obeys
// the modes of files and folders as any owner does (it gives up the
// capability to override them; it keeps the one to read and enter any
// folder, so whoever may enter the folders above a test's own changes
// nothing). Without it, root writes a read-only file or into a read-only
// folder. For a child only (relancerDansEnfant): it cannot be undone. False
// when the system refuses.
bool respecterModesFichiers();

// Sends a mouse event to `w` at `local` (pixels inside it), with the screen
// position that goes with it; ignored events travel to the parents as real
// ones do.
void envoyerSouris(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons);

// The visible entries of a popup menu as drawn, by object name or by caption:
// "-" for a separator that stands between two visible items.
enum class Entree { Nom, Legende };
QStringList entreesMenu(const QMenu *m, Entree champ);

// A fresh temporary folder used as the program folder (KORBALIN_HOME).
QString dossierTemporaire();

// Little-endian 16- and 32-bit fields, for the binary headers the tests build.
inline QByteArray le16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
inline QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}

} // namespace korbalin::test
