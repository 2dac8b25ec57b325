/*
 * Gives the tests their shared tools: recorders that take the place of the file dialog and message
 * box handlers, a recorder of the test sink's monitor, analysis of its captures, a few widget
 * helpers, a way to run the current test function again in a child process, and process limits for
 * that child. Captures are unsigned 8-bit mono at EnregistreurMoniteur::kTaux, so one byte is one
 * sample centred on 128. formeEnregistrement, meilleurCalage and retrouverEnregistrements work in
 * that order: a cue's shape is resampled to the capture rate, then slid along the capture to find
 * where each cue starts.
 */
#include "testsupport.h"

#include "platform/sortieaudio.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cerrno>
#include <cmath>
#include <cstddef>

#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <memory>

namespace korbalin::test {

DialogueFichierRecorder::DialogueFichierRecorder(QStringList r)
    : reponses(std::move(r))
{
    // Answers are handed out in the order given; once they run out each request gets an empty
    // string. Every request is kept in demandes.
    m_previous = setDialogueFichierHandler([this](const DemandeFichier &d) {
        demandes.append(d);
        return reponses.isEmpty() ? QString() : reponses.takeFirst();
    });
}

DialogueFichierRecorder::~DialogueFichierRecorder()
{
    // Puts back the handler that was active at construction, so nested recorders must end in the
    // reverse order they were made.
    setDialogueFichierHandler(m_previous);
}

MessageBoxRecorder::MessageBoxRecorder(int reponse)
    : m_reponse(reponse)
{
    // A nonzero reponse answers every box. Otherwise the first button of the box's button set is
    // pressed: Yes, Abort, Retry or OK.
    m_previous = setMessageBoxHandler([this](const MessageBoxRequest &r) {
        shown.append(r);
        if (m_reponse)
            return m_reponse;
        switch (r.buttons()) {
        case vbYesNo:
        case vbYesNoCancel: return int(vbYes);
        case vbAbortRetryIgnore: return int(vbAbort);
        case vbRetryCancel: return int(vbRetry);
        default: return int(vbOK);
        }
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    setMessageBoxHandler(m_previous);
}

QString adresseServeurSon()
{
    return qEnvironmentVariable("PULSE_SERVER");
}

bool sonExige()
{
    return qEnvironmentVariable("KORBALIN_REQUIRE_SOUND") == QLatin1String("1");
}

QString puitSon()
{
    const QString s = qEnvironmentVariable("KORBALIN_TEST_SINK");
    // Without KORBALIN_TEST_SINK the sink is named korbalin_test.
    return s.isEmpty() ? QStringLiteral("korbalin_test") : s;
}

EnregistreurMoniteur::~EnregistreurMoniteur()
{
    // Only stops when a recording thread is still running.
    if (m_thread.joinable())
        stop();
}

bool EnregistreurMoniteur::start(QString *erreur)
{
    // U8 mono at kTaux gives one byte per sample, which is what every analysis function below
    // expects.
    pa_sample_spec ss{PA_SAMPLE_U8, kTaux, 1};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    // At kTaux bytes a second, kTaux / 50 bytes is 20 ms, so the read returns soon after stop is
    // asked.
    attr.fragsize = kTaux / 50; // 20 ms fragments: nothing is lost at the end
    const QByteArray server = adresseServeurSon().toUtf8();
    const QByteArray device = (puitSon() + QStringLiteral(".monitor")).toUtf8();
    int err = 0;
    // An empty address passes nullptr, which lets the library pick its default server.
    auto *s = pa_simple_new(server.isEmpty() ? nullptr : server.constData(), "korbalin-tests", PA_STREAM_RECORD,
                            device.constData(), "monitor", &ss, nullptr, &attr, &err);
    if (!s) {
        if (erreur)
            *erreur = QString::fromUtf8(pa_strerror(err));
        return false;
    }
    m_simple = s;
    m_stop = false;
    m_data.clear();
    m_recus = 0;
    // The thread reads 160-byte blocks until m_stop is seen between reads or a read fails. m_data
    // is only read by stop() after the join.
    m_thread = std::thread([this, s] {
        char buf[160];
        int e = 0;
        while (!m_stop) {
            if (pa_simple_read(s, buf, sizeof buf, &e) < 0)
                break;
            m_data.append(buf, sizeof buf);
            m_recus += qint64(sizeof buf);
        }
    });
    return true;
}

QByteArray EnregistreurMoniteur::stop()
{
    // The flag is raised and the thread joined before the stream is freed, so a read still in
    // progress finishes on a live stream.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_simple)
        pa_simple_free(static_cast<pa_simple *>(m_simple));
    m_simple = nullptr;
    return m_data;
}

int crete(const QByteArray &u8)
{
    // Distance of the loudest sample from the 128 midpoint; an empty capture gives 0.
    int peak = 0;
    for (char c : u8)
        peak = std::max(peak, std::abs(int(uchar(c)) - 128));
    return peak;
}

QList<Span> segmentsSonores(const QByteArray &u8, int taux, int seuil, int trouMinMs)
{
    QList<Span> spans;
    // Quiet stretches longer than trou samples split spans. For example, with taux 8000 and
    // trouMinMs 50, trou is 400. Loud samples at 0..799 and again from 1500 give {0, 99} and then
    // a span starting at 187 ms.
    const int trou = taux * trouMinMs / 1000;
    int debut = -1, dernier = -1;
    for (int i = 0; i < u8.size(); ++i) {
        if (std::abs(int(uchar(u8[i])) - 128) > seuil) {
            if (debut < 0)
                debut = i;
            else if (i - dernier > trou) {
                spans.append({debut * 1000 / taux, dernier * 1000 / taux});
                debut = i;
            }
            dernier = i;
        }
    }
    if (debut >= 0)
        spans.append({debut * 1000 / taux, dernier * 1000 / taux});
    return spans;
}

QByteArray tonS16(int taux, int frequence, int ms, double amplitude)
{
    const int n = taux * ms / 1000;
    QByteArray out(n * 2, Qt::Uninitialized);
    auto *p = reinterpret_cast<qint16 *>(out.data());
    for (int i = 0; i < n; ++i)
        p[i] = qint16(std::lround(amplitude * 32767 * std::sin(2 * M_PI * frequence * i / taux)));
    return out;
}

void envoyerSouris(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), w->mapToGlobal(QPointF(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

QStringList entreesMenu(const QMenu *m, Entree champ)
{
    QStringList l;
    bool avant = false;
    bool separateur = false;
    // Hidden actions are skipped. A separator shows as "-" only between two shown entries, so
    // leading, trailing and repeated separators vanish: [sep, A, sep, sep, B, sep] gives A, -, B.
    for (QAction *a : m->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            separateur = avant;
            continue;
        }
        if (separateur)
            l << QStringLiteral("-");
        l << (champ == Entree::Nom ? a->objectName() : a->text());
        avant = true;
        separateur = false;
    }
    return l;
}

FormeSon formeEnregistrement(int numero)
{
    FormeSon f;
    QFile fichier(QStringLiteral(":/sons/%1.wav").arg(numero));
    SonPcm son;
    // A missing resource, undecodable WAV or non-mono sound gives an empty shape, which stops
    // retrouverEnregistrements.
    if (!fichier.open(QIODevice::ReadOnly) || !decoderWav(fichier.readAll(), &son) || son.canaux != 1)
        return f;
    const auto *s = reinterpret_cast<const qint16 *>(son.echantillons.constData());
    const qint64 n = son.images();
    qint64 premier = -1, dernier = -1;
    for (qint64 i = 0; i < n; ++i) {
        // Loud means above 10 on the 8-bit scale the monitor uses (the sample divided by 256), the
        // same threshold as kSeuil below.
        if (std::abs(s[i] / 256) > 10) {
            if (premier < 0)
                premier = i;
            dernier = i;
        }
    }
    // One second at son.taux becomes kTaux entries, each a linear blend of the two nearest source
    // samples, scaled to -1..1. Past the last sample the blend runs toward 0.
    const qint64 nm = n * EnregistreurMoniteur::kTaux / son.taux;
    f.echantillons.resize(nm);
    for (qint64 j = 0; j < nm; ++j) {
        const double x = double(j) * son.taux / EnregistreurMoniteur::kTaux;
        const auto i = qint64(x);
        const double a = s[i], b = i + 1 < n ? s[i + 1] : 0.0;
        f.echantillons[j] = float((a + (b - a) * (x - double(i))) / 32768.0);
    }
    f.dureeMs = 1000.0 * double(n) / son.taux;
    if (premier >= 0) {
        f.debutSonMs = 1000.0 * double(premier) / son.taux;
        // The end is one sample past the last loud one.
        f.finSonMs = 1000.0 * double(dernier + 1) / son.taux;
    }
    return f;
}

Calage meilleurCalage(const QByteArray &u8, const QList<float> &forme, qint64 de, qint64 a)
{
    const qint64 n = forme.size();
    double energieF = 0;
    for (float v : forme)
        energieF += double(v) * v;
    // Normalised correlation of the shape against each offset from de to a where the whole shape
    // fits. If no offset fits, correlation stays -2. A silent window scores -1. Ties keep the
    // earliest offset.
    Calage c{std::max<qint64>(0, de), -2};
    for (qint64 o = std::max<qint64>(0, de); o <= a && o + n <= u8.size(); ++o) {
        double produit = 0, energieM = 0;
        for (qint64 j = 0; j < n; ++j) {
            const double m = (int(uchar(u8[o + j])) - 128) / 128.0;
            produit += m * forme[j];
            energieM += m * m;
        }
        const double r = energieM > 0 ? produit / std::sqrt(energieF * energieM) : -1;
        if (r > c.correlation)
            c = {o, r};
    }
    return c;
}

double dureeEnregistrementMs(int numero)
{
    return formeEnregistrement(numero).dureeMs;
}

QList<double> retrouverEnregistrements(const QByteArray &u8, const QList<int> &numeros, QList<double> *correlations)
{
    constexpr int kSeuil = 10;
    constexpr double kMinimum = 0.5;
    const int taux = EnregistreurMoniteur::kTaux;
    // marge is 60 ms of samples.
    const qint64 marge = taux * 60 / 1000;
    QList<double> debuts;
    qint64 depuis = 0;
    for (int numero : numeros) {
        const FormeSon f = formeEnregistrement(numero);
        const qint64 n = f.echantillons.size();
        if (n == 0)
            break;
        // This one begins where the one before ended, or later; its first
        // loud sample may come a little after its start (a soft attack).
        qint64 attaque = depuis;
        while (attaque < u8.size() && std::abs(int(uchar(u8[attaque])) - 128) <= kSeuil)
            ++attaque;
        if (attaque >= u8.size())
            break;
        // The first cue may start up to 240 ms before its first loud sample. Later ones start no
        // earlier than the end of the one before.
        const qint64 premier = debuts.isEmpty() ? std::max<qint64>(0, attaque - 4 * marge) : depuis;
        const Calage c = meilleurCalage(u8, f.echantillons, premier, attaque + marge);
        const double meilleur = c.correlation;
        const qint64 choisi = c.decalage;
        if (correlations)
            correlations->append(meilleur);
        // The search stops at the first cue scoring under 0.5. Its score is still appended to
        // correlations, so callers can see why it stopped.
        if (meilleur < kMinimum)
            break;
        debuts.append(1000.0 * double(choisi) / taux);
        // The next search begins 2 ms (taux / 500) before this cue's end, allowing a slight
        // overlap.
        depuis = std::max<qint64>(0, choisi + n - taux / 500);
    }
    return debuts;
}

double finDuSon(const QByteArray &u8, int seuil)
{
    // Gives the time in ms one sample past the last loud sample, or -1 if none is loud.
    for (qint64 i = u8.size() - 1; i >= 0; --i)
        if (std::abs(int(uchar(u8[i])) - 128) > seuil)
            return 1000.0 * double(i + 1) / EnregistreurMoniteur::kTaux;
    return -1;
}

bool relancerDansEnfant(const QString &quoi, QByteArray *sortie, bool *saute, const QStringList &commande)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KORBALIN_ESSAI_ENFANT"), quoi);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The child runs only "function:tag" of the current test, with KORBALIN_ESSAI_ENFANT set to
    // quoi. If commande is given, its first entry is the program and its other entries come before
    // this executable's path.
    const QString cas = QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char(':')
                        + QString::fromUtf8(QTest::currentDataTag());
    QStringList arguments = commande.mid(1);
    arguments << QCoreApplication::applicationFilePath() << cas;
    p.start(commande.isEmpty() ? QCoreApplication::applicationFilePath() : commande.first(),
            commande.isEmpty() ? QStringList{cas} : arguments);
    // The child gets 30 s to start and 240 s to finish.
    const bool fini = p.waitForStarted(30000) && p.waitForFinished(240000);
    const QByteArray s = p.readAll();
    if (sortie)
        *sortie = s;
    if (saute)
        *saute = s.contains("SKIP   : ");
    // Success needs a normal exit with code 0 and a PASS line for this very test function.
    const QRegularExpression passe(QStringLiteral("^PASS   : \\S+::") + QString::fromUtf8(QTest::currentTestFunction())
                                       + QStringLiteral("\\("),
                                   QRegularExpression::MultilineOption);
    return fini && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
           && passe.match(QString::fromUtf8(s)).hasMatch();
}

QString enfantEssai()
{
    return qEnvironmentVariable("KORBALIN_ESSAI_ENFANT");
}

bool refuserEcrituresSurDisque()
{
#if defined(__x86_64__)
    constexpr quint32 kArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr quint32 kArchitecture = AUDIT_ARCH_AARCH64;
#else
    return false;
#endif
    // Matched calls fail with EIO instead of running.
    const quint32 eio = SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA);
    sock_filter filtre[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fsync, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fdatasync, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_syncfs, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_sync_file_range, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, eio),
    };
    sock_fprog programme{static_cast<unsigned short>(sizeof filtre / sizeof filtre[0]), filtre};
    // PR_SET_NO_NEW_PRIVS is needed before an unprivileged process may install a filter. A filter
    // once installed stays for the rest of the process.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
           && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programme) == 0;
}

bool respecterModesFichiers()
{
    __user_cap_header_struct tete{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct droits[_LINUX_CAPABILITY_U32S_3]{};
    if (::syscall(SYS_capget, &tete, droits) != 0)
        return false;
    // CAP_DAC_OVERRIDE is cleared from all three sets, so file permission bits apply even to root.
    // Once it is gone from the permitted set, the process cannot take it back.
    const quint32 masque = ~(quint32(1) << CAP_DAC_OVERRIDE);
    static_assert(CAP_DAC_OVERRIDE < 32);
    droits[0].effective &= masque;
    droits[0].permitted &= masque;
    droits[0].inheritable &= masque;
    return ::syscall(SYS_capset, &tete, droits) == 0;
}

QString dossierTemporaire()
{
    // Each call makes a new directory. It is kept in this static list so it lives, and its path
    // stays valid, until static destruction at process exit.
    static QList<std::shared_ptr<QTemporaryDir>> dirs;
    auto d = std::make_shared<QTemporaryDir>();
    dirs.append(d);
    return d->path();
}

} // namespace korbalin::test
