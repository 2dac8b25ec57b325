#pragma once
// The peak of this process's resident memory, read from /proc (VmHWM): how
// much a download took at its worst.
#include <QByteArray>
#include <QFile>

namespace korbalin::test {

// The sanitizers keep freed memory aside and add their own: the peak of such
// a build is not the program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSousSanitiseur = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSousSanitiseur = true;
#else
constexpr bool kSousSanitiseur = false;
#endif
#else
constexpr bool kSousSanitiseur = false;
#endif

// A value of /proc/self/status in kB ("VmHWM", "VmRSS"); -1 when absent.
inline qint64 valeurStatut(const QByteArray &nom)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &l : f.readAll().split('\n'))
        if (l.startsWith(nom + ':'))
            return l.mid(nom.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The peak from now on: started over from the present use (the system's
// clear_refs), then read as its rise above that use.
class CreteMemoire
{
public:
    CreteMemoire()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        m_ok = f.open(QIODevice::WriteOnly) && f.write("5") == 1;
        f.close();
        m_depart = valeurStatut("VmRSS");
        m_ok = m_ok && m_depart > 0 && valeurStatut("VmHWM") - m_depart < 1024;
    }
    // False when the system cannot start the peak over.
    bool mesurable() const { return m_ok; }
    // The rise of the peak since the start, in kB.
    qint64 hausseKo() const { return valeurStatut("VmHWM") - m_depart; }
    qint64 departKo() const { return m_depart; }

private:
    bool m_ok = false;
    qint64 m_depart = 0;
};

} // namespace korbalin::test
