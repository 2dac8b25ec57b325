#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace korbalin {

// A folder the programs write in, held open for the object's life. Every file
// is then named relative to the open folder, never by a path looked up again:
// a link put in place of the folder later changes nothing, and a symbolic link
// in place of a file is replaced or removed, never followed. Files are never
// written in place: a new file under a fresh name, then one rename.
class DossierSur
{
public:
    enum class Refus {
        Aucun,
        Absent,       // no such folder
        Lien,         // a symbolic link stands where the folder should be
        PasUnDossier, // a file (or something else) stands there
        Systeme,      // the system refused (rights, disk); see erreur()
    };

    DossierSur() = default;
    ~DossierSur();
    DossierSur(const DossierSur &) = delete;
    DossierSur &operator=(const DossierSur &) = delete;

    // The folder at `chemin` (the links of the path followed, as for any
    // folder the rider chose).
    bool ouvrir(const QString &chemin);
    // The folder `nom` inside `parent`: a real folder, never a link; created
    // (0755) when missing and `creer`.
    bool ouvrirSousDossier(const DossierSur &parent, const QString &nom, bool creer);
    // The same from a path: its last part must be a real folder; the folders
    // above it are created when missing and `creer`.
    bool ouvrirDernier(const QString &chemin, bool creer);

    bool estOuvert() const { return m_fd >= 0; }
    Refus refus() const { return m_refus; }
    QString erreur() const { return m_erreur; }
    // The system's error number of the last failure (0: none, or a refusal
    // that is no system error).
    int erreurSysteme() const { return m_errno; }
    int fd() const { return m_fd; }

    // The bytes of the regular file `nom` (a link is not followed), when it
    // is no larger than `max`; false otherwise (`*trop` tells a file too large).
    bool lire(const QString &nom, qint64 max, QByteArray *octets, bool *trop = nullptr) const;
    // Removes the entry `nom` (a link itself, never its target); true when
    // it is gone.
    bool supprimer(const QString &nom) const;
    // Gives the entry `nom` a second name `nouveauNom`, in one step, replacing
    // what had that name; nothing happens when `nom` does not exist (true).
    // On a file system without hard links (FAT, exFAT) `nouveauNom` becomes
    // a copy instead (`*copie` true), made under a fresh name and renamed in
    // place the same way. `*erreur`: the system's error number of a failure.
    bool doubler(const QString &nom, const QString &nouveauNom, int *erreur = nullptr, bool *copie = nullptr) const;
    // Puts a copy of the entry `nom` in place as `nouveauNom` (a link as a
    // link, a file with its mode), through a fresh name and one rename.
    bool copier(const QString &nom, const QString &nouveauNom, int *erreur = nullptr) const;
    // Is there an entry `nom` (of any kind, links not followed)?
    bool existe(const QString &nom) const;
    // Is the entry `nom` a regular file (a link is not followed)?
    bool estFichier(const QString &nom) const;
    // The names of the folder's entries.
    QStringList entrees() const;
    // Removes the regular files whose names `nomTemporaire` accepts: the
    // temporary files a program ended outright (killed, the machine switched
    // off) left behind. Each entry itself, never through a link: a link or a
    // folder of such a name stays. Returns the names removed. The caller
    // makes sure that no other process is writing them meanwhile.
    QStringList supprimerFichiers(const std::function<bool(const QString &)> &nomTemporaire) const;
    // A lock on the folder held while it stays open, shared or exclusive,
    // never waited for: false when another holder forbids it (or the file
    // system has no such locks).
    bool verrouiller(bool exclusif) const;

private:
    bool ouvrirDans(int parentFd, const QByteArray &nom, bool creer);

    void noterErreur(int err);

    int m_fd = -1;
    Refus m_refus = Refus::Absent;
    QString m_erreur;
    int m_errno = 0;
};

// True when `nom` is `prefixe` followed by six letters or digits: the names
// of the temporary files made from a prefix (FichierNouveau below, a
// QTemporaryFile's template ending in XXXXXX).
bool estNomTemporaire(QStringView nom, QStringView prefixe);

// A new file of a DossierSur, written under a fresh hidden name, then put in
// place under its real name in one rename, or removed when abandoned (and
// when the object goes without being put in place).
class FichierNouveau
{
public:
    FichierNouveau() = default;
    ~FichierNouveau();
    FichierNouveau(const FichierNouveau &) = delete;
    FichierNouveau &operator=(const FichierNouveau &) = delete;

    // Creates the file in `dossier` (which must stay alive meanwhile) under
    // `prefixe` + six random letters, with the given mode.
    bool creer(const DossierSur &dossier, const QString &prefixe, int mode = 0644);
    bool ecrire(const QByteArray &octets);
    // Flushes it to disk and closes it; it stays under its temporary name.
    bool terminer();
    // Renames it over `nom` (which may be a file or a link: replaced).
    bool remplacer(const QString &nom);
    void abandonner();

    QString nomTemporaire() const { return m_nom; }
    QString erreur() const { return m_erreur; }
    int erreurSysteme() const { return m_errno; }

private:
    void noterErreur(int err);

    const DossierSur *m_dossier = nullptr;
    int m_fd = -1;
    QString m_nom;
    QString m_erreur;
    int m_errno = 0;
};

} // namespace korbalin
