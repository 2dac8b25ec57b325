#pragma once
// An X server of the test's own (Xvfb, no window manager) on a display number
// it picks itself, stopped with the object.
#include <QByteArray>
#include <QProcess>

namespace korbalin::test {

class XvfbPrive
{
public:
    explicit XvfbPrive(const QString &ecran = QStringLiteral("1366x768x24"))
    {
        m_x.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", ecran, "-nolisten", "tcp", "-noreset"});
        if (m_x.waitForStarted(5000) && m_x.waitForReadyRead(10000)) {
            const QByteArray numero = m_x.readLine().trimmed();
            if (!numero.isEmpty())
                m_affichage = ':' + numero;
        }
    }
    ~XvfbPrive()
    {
        if (m_x.state() == QProcess::NotRunning)
            return;
        m_x.terminate();
        if (!m_x.waitForFinished(5000))
            m_x.kill();
        m_x.waitForFinished(1000);
    }
    XvfbPrive(const XvfbPrive &) = delete;
    XvfbPrive &operator=(const XvfbPrive &) = delete;

    bool ok() const { return !m_affichage.isEmpty(); }
    // ":N", for DISPLAY.
    const QByteArray &affichage() const { return m_affichage; }

private:
    QProcess m_x;
    QByteArray m_affichage;
};

} // namespace korbalin::test
