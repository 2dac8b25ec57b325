/*
 * Holds a per-user advisory flock on a lock file for as long as the object keeps its descriptor.
 * m_fd >= 0 means held and -1 means not, so repeated acquerir or liberer calls do nothing more.
 */
#include "instanceunique.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korbalin {

InstanceUnique::InstanceUnique(const QString &nom)
{
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    m_chemin = dossier + QLatin1Char('/') + nom + QStringLiteral(".lock");
}

InstanceUnique::~InstanceUnique()
{
    liberer();
}

bool InstanceUnique::acquerir()
{
    if (m_fd >= 0)
        return true;
    const QByteArray chemin = QFile::encodeName(m_chemin);
    // Close-on-exec: programs this one starts must not inherit the lock.
    const int fd = ::open(chemin.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be opened counts as success. m_fd stays -1, so nothing is held and a
    // later call tries again.
    if (fd < 0)
        return true;
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Only EWOULDBLOCK means another process holds the lock. Any other flock error is treated
        // like a missing lock file.
        const bool tenu = errno == EWOULDBLOCK;
        ::close(fd);
        return !tenu;
    }
    m_fd = fd;
    return true;
}

void InstanceUnique::liberer()
{
    if (m_fd < 0)
        return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

} // namespace korbalin
