/*
 * Works on entries inside one opened folder through its descriptor (openat, fstatat, renameat,
 * linkat), so that names are looked up in the folder opened and not from its path again.
 * DossierSur holds that descriptor, with a refusal reason and an errno text when opening fails; a
 * folder that is a link is refused. FichierNouveau writes a new file under a random name in such a
 * folder, syncs it, then renames it over its target in one step, and removes it when abandoned or
 * destroyed unfinished. doubler and copier give an existing entry a second name (a hard link, or a
 * copy where links are refused) through poserSousNouveauNom. FichierNouveau keeps a pointer to its
 * DossierSur, which must outlive it.
 */
#include "dossiersur.h"

#include "dossiers.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <functional>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korbalin {

namespace {

// strerror's text for the error number, decoded from the local encoding.
QString texteErreur(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The native bytes that the system calls take for a name.
QByteArray nomNatif(const QString &nom)
{
    return QFile::encodeName(nom);
}

// Six letters or digits, for a name nobody can guess beforehand.
QString suffixeAleatoire()
{
    // sizeof counts the final null, hence the -1: 62 characters, indices 0 to 61.
    static const char lettres[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString s;
    for (int i = 0; i < 6; ++i)
        s += QLatin1Char(lettres[QRandomGenerator::system()->bounded(int(sizeof(lettres) - 1))]);
    return s;
}

// Random names tried before giving up with EEXIST.
constexpr int kEssaisNom = 100;

// Makes a second entry for `nom` in the folder `fd` under a fresh hidden
// name (`faire` makes it there and gives 0 or the system's error), then
// renames it over `nouveauNom` in one step. 0 when done, else the error:
// `faire`'s own, the rename's, or EEXIST when no fresh name was found.
int poserSousNouveauNom(int fd, const QString &nom, const QString &nouveauNom,
                        const std::function<int(const QByteArray &temporaire)> &faire)
{
    for (int i = 0; i < kEssaisNom; ++i) {
        // For example, nom "seance.tq2" gives ".seance.tq2-ancien-aB3x9Z"; estNomTemporaire
        // recognises such names when it is given the same prefix.
        const QByteArray temporaire = nomNatif(QLatin1Char('.') + nom + QStringLiteral("-ancien-") + suffixeAleatoire());
        const int err = faire(temporaire);
        // EEXIST from `faire` means the random name was taken, so another one is tried.
        if (err == EEXIST)
            continue;
        if (err != 0)
            return err;
        const QByteArray cible = nomNatif(nouveauNom);
        // renameat replaces the target in one step; on failure the temporary entry is removed so
        // that no hidden name is left.
        if (::renameat(fd, temporaire.constData(), fd, cible.constData()) != 0) {
            const int e = errno;
            ::unlinkat(fd, temporaire.constData(), 0);
            return e;
        }
        // Already two names of one file (a second name made before, the
        // program ended before going on): the rename did nothing, and the
        // fresh name stays. It goes.
        struct stat t, c;
        if (::fstatat(fd, temporaire.constData(), &t, AT_SYMLINK_NOFOLLOW) == 0
            && ::fstatat(fd, cible.constData(), &c, AT_SYMLINK_NOFOLLOW) == 0 && t.st_dev == c.st_dev
            && t.st_ino == c.st_ino)
            ::unlinkat(fd, temporaire.constData(), 0);
        return 0;
    }
    return EEXIST;
}

} // namespace

// Error 0 clears the text; any other error keeps its number and strerror's text.
void DossierSur::noterErreur(int err)
{
    m_errno = err;
    m_erreur = err != 0 ? texteErreur(err) : QString();
}

void FichierNouveau::noterErreur(int err)
{
    m_errno = err;
    m_erreur = err != 0 ? texteErreur(err) : QString();
}

DossierSur::~DossierSur()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool DossierSur::ouvrir(const QString &chemin)
{
    // Any descriptor held before is closed, so one object can be opened again.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    noterErreur(0);
    // O_CLOEXEC: the descriptor is not inherited by programs started with exec.
    m_fd = ::open(nomNatif(chemin).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd >= 0) {
        m_refus = Refus::Aucun;
        return true;
    }
    const int err = errno;
    // ENOENT and ENOTDIR get their own reason; every other errno is Systeme.
    m_refus = err == ENOENT ? Refus::Absent : err == ENOTDIR ? Refus::PasUnDossier : Refus::Systeme;
    noterErreur(err);
    return false;
}

bool DossierSur::ouvrirSousDossier(const DossierSur &parent, const QString &nom, bool creer)
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    noterErreur(0);
    // A parent that failed passes on its own reason and error, so the caller sees where the chain
    // broke.
    if (!parent.estOuvert()) {
        m_refus = parent.refus();
        m_erreur = parent.erreur();
        m_errno = parent.erreurSysteme();
        return false;
    }
    return ouvrirDans(parent.fd(), nomNatif(nom), creer);
}

bool DossierSur::ouvrirDernier(const QString &chemin, bool creer)
{
    const QString c = sansSeparateurFinal(chemin);
    const qsizetype barre = c.lastIndexOf(QLatin1Char('/'));
    // Examples: "/home/u/data/" gives parent "/home/u" and nom "data"; "data" gives "." and
    // "data"; "/x" gives "/" and "x".
    const QString parent = barre < 0 ? QStringLiteral(".") : barre == 0 ? QStringLiteral("/") : c.left(barre);
    const QString nom = c.mid(barre + 1);
    // Only the parent is made by mkpath; the last part is made by mkdirat in ouvrirDans, which
    // then refuses a link found there.
    if (creer)
        QDir().mkpath(parent);
    if (nom.isEmpty() || nom == QLatin1String(".") || nom == QLatin1String(".."))
        return ouvrir(c); // the root or a relative step: named by the rider
    DossierSur p;
    // The parent is opened following links; only the last part is refused when it is a link.
    p.ouvrir(parent);
    return ouvrirSousDossier(p, nom, creer);
}

bool DossierSur::ouvrirDans(int parentFd, const QByteArray &nom, bool creer)
{
    struct stat st;
    // Looks at the entry itself, not at what a link points to.
    if (::fstatat(parentFd, nom.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        int err = errno;
        if (err == ENOENT && creer) {
            // EEXIST here means another process made the folder meanwhile; the fstatat that
            // follows decides what it is.
            if (::mkdirat(parentFd, nom.constData(), 0755) != 0 && errno != EEXIST) {
                m_refus = Refus::Systeme;
                noterErreur(errno);
                return false;
            }
            if (::fstatat(parentFd, nom.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                err = 0;
            else
                err = errno;
        }
        if (err != 0) {
            m_refus = err == ENOENT ? Refus::Absent : Refus::Systeme;
            noterErreur(err);
            return false;
        }
    }
    if (S_ISLNK(st.st_mode)) {
        // No errno is recorded for this refusal or the next one, so erreur() stays empty after
        // ouvrirSousDossier cleared it.
        m_refus = Refus::Lien;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        m_refus = Refus::PasUnDossier;
        return false;
    }
    // Opened without following a link: one swapped in since the look above
    // is refused here.
    m_fd = ::openat(parentFd, nom.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        const int err = errno;
        // ELOOP is how O_NOFOLLOW reports a link in the last part.
        m_refus = err == ELOOP ? Refus::Lien : err == ENOTDIR ? Refus::PasUnDossier : Refus::Systeme;
        noterErreur(err);
        return false;
    }
    m_refus = Refus::Aucun;
    return true;
}

bool DossierSur::lire(const QString &nom, qint64 max, QByteArray *octets, bool *trop) const
{
    if (trop)
        *trop = false;
    // The bytes are cleared first, so they are empty on any failure.
    octets->clear();
    if (m_fd < 0)
        return false;
    // O_NONBLOCK keeps the open from waiting on a FIFO, which the S_ISREG test then refuses;
    // O_NOFOLLOW refuses a link.
    const int fd = ::openat(m_fd, nomNatif(nom).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // With max 1000, a file of 1001 bytes sets trop and reads nothing; a size of exactly 1000 is
    // read.
    if (ok && st.st_size > max) {
        ok = false;
        if (trop)
            *trop = true;
    }
    if (ok) {
        QByteArray b;
        b.reserve(qsizetype(st.st_size));
        char tampon[65536];
        for (;;) {
            const ssize_t n = ::read(fd, tampon, sizeof tampon);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (b.size() + n > max) { // grown since it was measured
                ok = false;
                if (trop)
                    *trop = true;
                break;
            }
            b.append(tampon, n);
        }
        if (ok)
            *octets = b;
    }
    ::close(fd);
    return ok;
}

bool DossierSur::supprimer(const QString &nom) const
{
    if (m_fd < 0)
        return false;
    // An entry already gone counts as removed.
    return ::unlinkat(m_fd, nomNatif(nom).constData(), 0) == 0 || errno == ENOENT;
}

bool DossierSur::existe(const QString &nom) const
{
    struct stat st;
    // A link counts as existing even when its target is gone, since it is not followed.
    return m_fd >= 0 && ::fstatat(m_fd, nomNatif(nom).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool DossierSur::estFichier(const QString &nom) const
{
    struct stat st;
    return m_fd >= 0 && ::fstatat(m_fd, nomNatif(nom).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
           && S_ISREG(st.st_mode);
}

bool estNomTemporaire(QStringView nom, QStringView prefixe)
{
    // Example: with prefix ".x-ancien-", ".x-ancien-aB3x9Z" matches; a seventh character, or a '-'
    // in the last six, does not.
    if (nom.size() != prefixe.size() + 6 || !nom.startsWith(prefixe))
        return false;
    for (const QChar c : nom.mid(prefixe.size()))
        if (!(c >= u'a' && c <= u'z') && !(c >= u'A' && c <= u'Z') && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

QStringList DossierSur::supprimerFichiers(const std::function<bool(const QString &)> &nomTemporaire) const
{
    QStringList supprimes;
    // A name is removed only when it passes the caller's test and is a regular file (not a link or
    // a folder); the names returned are those removed, or found gone at removal.
    for (const QString &nom : entrees())
        if (nomTemporaire(nom) && estFichier(nom) && supprimer(nom))
            supprimes << nom;
    return supprimes;
}

QStringList DossierSur::entrees() const
{
    QStringList noms;
    if (m_fd < 0)
        return noms;
    // A second descriptor on the same folder, because closedir closes the one that fdopendir was
    // given; m_fd stays open.
    const int fd = ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return noms;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return noms;
    }
    while (const dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            noms << QFile::decodeName(e->d_name);
    }
    ::closedir(d);
    return noms;
}

bool DossierSur::verrouiller(bool exclusif) const
{
    if (m_fd < 0)
        return false;
    int r;
    do {
        // LOCK_NB answers false at once when another holder conflicts, instead of waiting; only
        // EINTR is tried again.
        r = ::flock(m_fd, (exclusif ? LOCK_EX : LOCK_SH) | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

bool DossierSur::doubler(const QString &nom, const QString &nouveauNom, int *erreur, bool *copie) const
{
    const auto echec = [erreur](int err) {
        if (erreur)
            *erreur = err;
        return false;
    };
    if (copie)
        *copie = false;
    if (m_fd < 0)
        return echec(EBADF);
    const QByteArray source = nomNatif(nom);
    // A missing entry has nothing to double: true, with erreur left untouched.
    if (!existe(nom))
        return true;
    // A second name made under a fresh name, then renamed over the wanted
    // one in one step. A link stays a link: linkat names the link itself.
    bool sansLien = false;
    const int err = poserSousNouveauNom(m_fd, nom, nouveauNom, [&](const QByteArray &temporaire) {
        if (::linkat(m_fd, source.constData(), m_fd, temporaire.constData(), 0) == 0)
            return 0;
        const int e = errno;
        // These errors lead to a copy instead; any other link error, such as EACCES, fails with
        // that error.
        sansLien = e == EPERM || e == EOPNOTSUPP || e == ENOSYS || e == EMLINK;
        return e;
    });
    // A file system without hard links (FAT, exFAT, some network ones): a
    // copy instead.
    if (sansLien) {
        if (copie)
            *copie = true;
        // Reported through `copie`: the second name is then a separate file, and later changes to
        // `nom` do not reach it.
        return copier(nom, nouveauNom, erreur);
    }
    return err == 0 || echec(err);
}

bool DossierSur::copier(const QString &nom, const QString &nouveauNom, int *erreur) const
{
    const auto echec = [erreur](int err) {
        if (erreur)
            *erreur = err;
        return false;
    };
    const QByteArray source = nomNatif(nom);
    struct stat st;
    if (::fstatat(m_fd, source.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return echec(errno);
    if (S_ISLNK(st.st_mode)) {
        // A link is copied as a link, never followed.
        QByteArray cible(qsizetype(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlinkat(m_fd, source.constData(), cible.data(), size_t(cible.size()));
        // A result as long as the buffer means the target is longer than reported: ENAMETOOLONG.
        if (n < 0 || n >= cible.size())
            return echec(n < 0 ? errno : ENAMETOOLONG);
        cible.truncate(n);
        const int err = poserSousNouveauNom(m_fd, nom, nouveauNom, [&](const QByteArray &temporaire) {
            return ::symlinkat(cible.constData(), m_fd, temporaire.constData()) == 0 ? 0 : errno;
        });
        return err == 0 || echec(err);
    }
    if (S_ISDIR(st.st_mode))
        return echec(EISDIR);
    if (!S_ISREG(st.st_mode))
        return echec(EINVAL);
    const int fd = ::openat(m_fd, source.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return echec(errno);
    FichierNouveau copie;
    // The copy keeps the source's permission bits (07777 drops the file type), under a hidden
    // "-ancien-" name like poserSousNouveauNom's.
    bool ok = copie.creer(*this, QLatin1Char('.') + nom + QStringLiteral("-ancien-"), int(st.st_mode & 07777));
    int err = ok ? 0 : copie.erreurSysteme();
    char tampon[65536];
    while (ok) {
        const ssize_t n = ::read(fd, tampon, sizeof tampon);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            ok = false;
        } else if (n == 0) {
            break;
        } else if (!copie.ecrire(QByteArray::fromRawData(tampon, qsizetype(n)))) {
            err = copie.erreurSysteme();
            ok = false;
        }
    }
    ::close(fd);
    // remplacer syncs the data and renames it over nouveauNom; on any failure, the
    // FichierNouveau's destructor removes the temporary file.
    if (ok && !copie.remplacer(nouveauNom)) {
        err = copie.erreurSysteme();
        ok = false;
    }
    return ok || echec(err);
}

FichierNouveau::~FichierNouveau()
{
    abandonner();
}

bool FichierNouveau::creer(const DossierSur &dossier, const QString &prefixe, int mode)
{
    // An unfinished earlier file is removed first.
    abandonner();
    m_dossier = &dossier;
    noterErreur(0);
    if (!dossier.estOuvert()) {
        // The folder's own error when it has one, ENOENT otherwise (a folder refused as a link
        // records none).
        if (dossier.erreurSysteme() != 0) {
            m_erreur = dossier.erreur();
            m_errno = dossier.erreurSysteme();
        } else {
            noterErreur(ENOENT);
        }
        return false;
    }
    for (int i = 0; i < kEssaisNom; ++i) {
        const QString nom = prefixe + suffixeAleatoire();
        const int fd = ::openat(dossier.fd(), nomNatif(nom).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            noterErreur(errno);
            return false;
        }
        m_fd = fd;
        m_nom = nom;
        if (::fchmod(fd, mode_t(mode)) != 0) {
            // A file system that holds no modes (FAT: one mode for every
            // file) refuses a change; what it gives will do when it lets the
            // owner do all that was asked.
            const int err = errno;
            struct stat st;
            // Example: with mode 0600 asked and 0755 given, the owner bits 0600 are all there, so
            // the file is kept.
            const bool suffit = (err == EPERM || err == EOPNOTSUPP) && ::fstat(fd, &st) == 0
                                && (st.st_mode & mode_t(mode) & 0700) == (mode_t(mode) & 0700);
            if (!suffit) {
                noterErreur(err);
                abandonner();
                return false;
            }
        }
        return true;
    }
    noterErreur(EEXIST);
    return false;
}

bool FichierNouveau::ecrire(const QByteArray &octets)
{
    if (m_fd < 0)
        return false;
    const char *p = octets.constData();
    qsizetype reste = octets.size();
    while (reste > 0) {
        // Written in chunks of at most 1 MiB; a short write moves the pointer on by what was
        // written, and the loop writes the rest.
        const ssize_t n = ::write(m_fd, p, size_t(qMin<qsizetype>(reste, 1 << 20)));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            noterErreur(errno);
            return false;
        }
        p += n;
        reste -= n;
    }
    return true;
}

bool FichierNouveau::terminer()
{
    if (m_fd < 0)
        return !m_nom.isEmpty();
    // fsync before close, so the data is on disk before any rename puts it in place.
    bool ok = ::fsync(m_fd) == 0;
    if (!ok)
        noterErreur(errno);
    if (::close(m_fd) != 0 && ok) {
        ok = false;
        noterErreur(errno);
    }
    m_fd = -1;
    return ok;
}

bool FichierNouveau::remplacer(const QString &nom)
{
    if (m_nom.isEmpty() || !m_dossier)
        return false;
    if (m_fd >= 0 && !terminer())
        return false;
    if (::renameat(m_dossier->fd(), nomNatif(m_nom).constData(), m_dossier->fd(), nomNatif(nom).constData()) != 0) {
        noterErreur(errno);
        return false;
    }
    // The name is cleared so that abandonner, and the destructor, leave the renamed file alone.
    m_nom.clear();
    ::fsync(m_dossier->fd());
    return true;
}

void FichierNouveau::abandonner()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Only a file still under its temporary name is removed.
    if (!m_nom.isEmpty() && m_dossier && m_dossier->estOuvert())
        ::unlinkat(m_dossier->fd(), nomNatif(m_nom).constData(), 0);
    m_nom.clear();
}

} // namespace korbalin
