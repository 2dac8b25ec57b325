#pragma once
// A null sink of the test's own on the private sound server, so that what a
// test hears on its monitor is its own sound only (the tests run in parallel
// and share the server's main sink). Loaded with pactl, unloaded at the end.
#include "testsupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <memory>

namespace korbalin::test {

class PuitPrive
{
public:
    explicit PuitPrive(const QString &prefixe)
        : m_nom(QStringLiteral("%1_%2").arg(prefixe).arg(QCoreApplication::applicationPid()))
    {
        QProcess p;
        p.start(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                          QStringLiteral("sink_name=") + m_nom, QStringLiteral("rate=44100")});
        if (p.waitForFinished(5000) && p.exitCode() == 0)
            m_module = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        else
            m_erreur = QString::fromUtf8(p.readAllStandardError()).trimmed() + p.errorString();
    }
    ~PuitPrive() { decharger(); }

    // Plays silence into the sink until it is removed (pacat reading
    // /dev/zero): an idle sink gives its monitor nothing, so that a recording
    // of it would start with the first sound and could not tell when that
    // sound came.
    bool occuper()
    {
        m_silence = std::make_unique<QProcess>();
        m_silence->start(QStringLiteral("pacat"),
                         {QStringLiteral("--playback"), QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                          QStringLiteral("--rate=44100"), QStringLiteral("--channels=2"),
                          QStringLiteral("--latency-msec=20"), QStringLiteral("-d"), m_nom,
                          QStringLiteral("/dev/zero")});
        return m_silence->waitForStarted(5000);
    }
    // Removes the sink now (the test's own module only), and gives the
    // process back the sinks it had before rendreParDefaut().
    void decharger()
    {
        if (m_silence) {
            m_silence->kill();
            m_silence->waitForFinished(5000);
            m_silence.reset();
        }
        if (!m_module.isEmpty())
            QProcess::execute(QStringLiteral("pactl"), {QStringLiteral("unload-module"), m_module});
        m_module.clear();
        if (m_defaut) {
            remettre("KORBALIN_TEST_SINK", m_avantTest);
            remettre("PULSE_SINK", m_avantPulse);
            m_defaut = false;
        }
    }
    bool ok() const { return !m_module.isEmpty(); }
    QString erreur() const { return m_erreur; }
    QString nom() const { return m_nom; }

    // Makes this sink the one the monitor recorder reads and, for the program's
    // own output opened after this call, the default sink of this process.
    // (The media player's outputs follow PULSE_SINK too.)
    void rendreParDefaut()
    {
        if (!m_defaut) {
            m_avantTest = qEnvironmentVariableIsSet("KORBALIN_TEST_SINK") ? qgetenv("KORBALIN_TEST_SINK") : QByteArray();
            m_avantPulse = qEnvironmentVariableIsSet("PULSE_SINK") ? qgetenv("PULSE_SINK") : QByteArray();
            m_defaut = true;
        }
        qputenv("KORBALIN_TEST_SINK", m_nom.toUtf8());
        qputenv("PULSE_SINK", m_nom.toUtf8());
    }

private:
    static void remettre(const char *variable, const QByteArray &valeur)
    {
        if (valeur.isNull())
            qunsetenv(variable);
        else
            qputenv(variable, valeur);
    }

    bool m_defaut = false;
    QByteArray m_avantTest;
    QByteArray m_avantPulse;
    QString m_nom;
    QString m_module;
    QString m_erreur;
    std::unique_ptr<QProcess> m_silence;
};

} // namespace korbalin::test
