#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtMath>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <cmath>
#include <memory>

namespace korbalin::test {

MessageBoxRecorder::MessageBoxRecorder(int reponse)
    : m_reponse(reponse)
{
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
    return s.isEmpty() ? QStringLiteral("korbalin_test") : s;
}

EnregistreurMoniteur::~EnregistreurMoniteur()
{
    if (m_thread.joinable())
        stop();
}

bool EnregistreurMoniteur::start(QString *erreur)
{
    pa_sample_spec ss{PA_SAMPLE_U8, kTaux, 1};
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.fragsize = kTaux / 50; // 20 ms fragments: nothing is lost at the end
    const QByteArray server = adresseServeurSon().toUtf8();
    const QByteArray device = (puitSon() + QStringLiteral(".monitor")).toUtf8();
    int err = 0;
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
    m_thread = std::thread([this, s] {
        char buf[160];
        int e = 0;
        while (!m_stop) {
            if (pa_simple_read(s, buf, sizeof buf, &e) < 0)
                break;
            m_data.append(buf, sizeof buf);
        }
    });
    return true;
}

QByteArray EnregistreurMoniteur::stop()
{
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
    int peak = 0;
    for (char c : u8)
        peak = std::max(peak, std::abs(int(uchar(c)) - 128));
    return peak;
}

QList<Span> segmentsSonores(const QByteArray &u8, int taux, int seuil, int trouMinMs)
{
    QList<Span> spans;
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

QString dossierTemporaire()
{
    static QList<std::shared_ptr<QTemporaryDir>> dirs;
    auto d = std::make_shared<QTemporaryDir>();
    dirs.append(d);
    return d->path();
}

} // namespace korbalin::test
