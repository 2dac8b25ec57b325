#include "installation.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korbalin {

namespace {

QString raison(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

bool toutEcrire(int fd, const char *p, qint64 n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(qMin<qint64>(n, 1 << 20)));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

void synchroniserDossier(const QByteArray &dossier)
{
    const int fd = ::open(dossier.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

NouveauProgramme::~NouveauProgramme()
{
    if (!m_chemin.isEmpty())
        ::unlink(QFile::encodeName(m_chemin).constData());
}

bool NouveauProgramme::ecrire(const QString &dossier, const QByteArray &octets, QString *erreur)
{
    if (!m_chemin.isEmpty()) {
        ::unlink(QFile::encodeName(m_chemin).constData());
        m_chemin.clear();
    }
    m_dossier = dossier;
    QByteArray modele = QFile::encodeName(dossier + QStringLiteral("/.Korbalin-nouveau-XXXXXX"));
    const int fd = ::mkostemp(modele.data(), O_CLOEXEC);
    if (fd < 0) {
        if (erreur)
            *erreur = raison(errno);
        return false;
    }
    m_chemin = QFile::decodeName(modele);
    bool ok = toutEcrire(fd, octets.constData(), octets.size()) && ::fchmod(fd, 0755) == 0 && ::fsync(fd) == 0;
    const int err = errno;
    if (::close(fd) != 0 && ok)
        ok = false;
    if (!ok) {
        if (erreur)
            *erreur = raison(err);
        ::unlink(modele.constData());
        m_chemin.clear();
    }
    return ok;
}

bool NouveauProgramme::installer(const QString &nom, QString *erreur)
{
    if (m_chemin.isEmpty()) {
        if (erreur)
            *erreur = raison(ENOENT);
        return false;
    }
    const QByteArray dossier = QFile::encodeName(m_dossier);
    const QByteArray cible = QFile::encodeName(m_dossier + QLatin1Char('/') + nom);
    const QByteArray ancien = cible + ".old";
    const QByteArray nouveau = QFile::encodeName(m_chemin);

    struct stat st;
    if (::lstat(cible.constData(), &st) == 0) {
        // The backup: a second name for the installed file, made under a
        // temporary name and renamed over the previous backup in one step.
        QByteArray lien = dossier + "/.Korbalin-ancien-XXXXXX";
        const int fd = ::mkostemp(lien.data(), O_CLOEXEC);
        if (fd < 0) {
            if (erreur)
                *erreur = raison(errno);
            return false;
        }
        ::close(fd);
        ::unlink(lien.constData());
        if (::link(cible.constData(), lien.constData()) != 0 || ::rename(lien.constData(), ancien.constData()) != 0) {
            const int err = errno;
            ::unlink(lien.constData());
            if (erreur)
                *erreur = raison(err);
            return false;
        }
    } else if (errno != ENOENT) {
        if (erreur)
            *erreur = raison(errno);
        return false;
    }
    if (::rename(nouveau.constData(), cible.constData()) != 0) {
        if (erreur)
            *erreur = raison(errno);
        return false;
    }
    m_chemin.clear();
    synchroniserDossier(dossier);
    return true;
}

} // namespace korbalin
