/*
 * Parses MCI-style text commands and runs them against devices kept by lower-cased alias in a
 * session. The session opens wave-audio recorder devices from text and media files through
 * ouvrirMpegVideo, and it closes them. Every other verb goes to the device named by the second
 * word. AppareilLecture turns those verbs into calls on its virtual playback methods, and it keeps
 * its own latched length, end flag, volume and mute. mci() returns a replacement installed by
 * definirMci, or else the session. Each result from envoyer or ouvrirMpegVideo is passed to an
 * optional observer.
 */
#include "commandesmci.h"

#include "appareillecture.h"
#include "common/finapplication.h"
#include "lecteurgst.h"
#include "platform/volumeonde.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace korbalin {

// ---------------------------------------------------------------------------
// Words and numbers

QStringList motsCommande(const QString &commande)
{
    static const QRegularExpression blancs(QStringLiteral("\\s+"));
    // Any run of whitespace separates words, and empty pieces are dropped, so "  play   a " gives
    // exactly ["play", "a"].
    return commande.split(blancs, Qt::SkipEmptyParts);
}

QString aliasOuvertureWaveAudio(const QStringList &mots)
{
    // Only this exact six-word form matches, with every keyword compared without case. "open new
    // type waveaudio alias Rec" gives "rec"; anything else gives an empty string.
    if (mots.size() == 6 && mots[0].toLower() == QLatin1String("open") && mots[1].toLower() == QLatin1String("new")
        && mots[2].toLower() == QLatin1String("type") && mots[3].toLower() == QLatin1String("waveaudio")
        && mots[4].toLower() == QLatin1String("alias"))
        return mots[5].toLower();
    return QString();
}

bool lireEntierMci(const QString &mot, qint64 *valeur)
{
    // An optional minus and at most 15 digits, so the value always fits in qint64. "+5", "1.0" and
    // "" are refused, and *valeur is left untouched when it is refused.
    static const QRegularExpression entier(QStringLiteral("^-?[0-9]{1,15}$"));
    if (!entier.match(mot).hasMatch())
        return false;
    *valeur = mot.toLongLong();
    return true;
}

quint64 numeroFenetre(QWidget *fenetre)
{
    if (!fenetre)
        return 0;
    // Shared by all windows. The first window gets 0x10002, the next 0x10004, and a window asked
    // again reads back its stored property.
    static quint64 suivant = 0x10000;
    const char *cle = "korbalinNumeroFenetre";
    const QVariant v = fenetre->property(cle);
    if (v.isValid())
        return v.toULongLong();
    suivant += 2;
    fenetre->setProperty(cle, suivant);
    return suivant;
}

QString CommandesMci::texteOuvertureMpeg(const QString &chemin, const QString &alias, QWidget *parent)
{
    // This text is only what ouvrirMpegVideo reports to the observer; the open itself does not
    // parse it.
    return QStringLiteral("open MPEGVideo!") + chemin + QStringLiteral(" alias ") + alias
           + QStringLiteral(" parent ") + QString::number(numeroFenetre(parent))
           + QStringLiteral(" Style 1073741824");
}

// ---------------------------------------------------------------------------
// The program's session

namespace {
CommandesMci *&installee()
{
    static CommandesMci *c = nullptr;
    return c;
}
} // namespace

SessionMci &sessionMci()
{
    static SessionMci s;
    // The players are Qt objects and hold GStreamer and the sound server:
    // they go before the application does. Their threads are waited for
    // after that (a step added when the first of them started, which the
    // session's own start does first: see SessionMci's constructor).
    static bool fermetureInscrite = false;
    // The flag is cleared inside the callback, so a call to sessionMci() after that closing
    // registers a new one.
    if (!fermetureInscrite) {
        fermetureInscrite = true;
        avantFinApplication([] {
            fermetureInscrite = false;
            s.fermerTout();
        });
    }
    return s;
}

CommandesMci &mci()
{
    // A null installed pointer, as definirMci(nullptr) sets, falls back to the program's session.
    return installee() ? *installee() : sessionMci();
}

CommandesMci *definirMci(CommandesMci *commandes)
{
    // The previous pointer is returned so that the caller can restore it.
    CommandesMci *avant = installee();
    installee() = commandes;
    return avant;
}

SessionMci::SessionMci()
{
    // GStreamer and its plugins load on a thread of their own meanwhile;
    // that first thread also sets the end of the application to wait for
    // the players' threads, after the session has closed them.
    LecteurGst::preparer();
}

SessionMci::~SessionMci()
{
    fermerTout();
}

void SessionMci::fermerTout()
{
    // A device may send nothing back to the session while it closes, but
    // take the map first so that nothing sees a half-emptied one.
    auto appareils = std::move(m_appareils);
    // The member is made empty whatever state the move left it in, before any device is destroyed
    // by the next line.
    m_appareils.clear();
    appareils.clear();
}

bool SessionMci::estOuvert(const QString &alias) const
{
    // Aliases are stored lower-cased, so lookups lower-case too: "Son" and "son" name the same
    // device.
    return m_appareils.count(alias.toLower()) > 0;
}

void SessionMci::definirFabriqueWaveAudio(FabriqueWaveAudio fabrique)
{
    m_fabriqueWaveAudio = std::move(fabrique);
}

void SessionMci::definirObservateur(Observateur observateur)
{
    m_observateur = std::move(observateur);
}

int SessionMci::noter(const QString &commande, int resultat)
{
    if (m_observateur)
        m_observateur(commande, resultat);
    return resultat;
}

int SessionMci::envoyer(const QString &commande, QString *reponse)
{
    if (reponse)
        reponse->clear();
    QString texte;
    const int r = executer(commande, &texte);
    // The answer is filled only on MciOk; a failed command leaves the caller's string empty.
    if (r == MciOk && reponse)
        *reponse = texte;
    return noter(commande, r);
}

int SessionMci::executer(const QString &commande, QString *reponse)
{
    const QStringList mots = motsCommande(commande);
    // A command without an alias, such as a lone "play", is refused before any lookup.
    if (mots.size() < 2)
        return MciCommandeInconnue;
    const QString verbe = mots[0].toLower();
    const QString alias = mots[1].toLower();

    if (verbe == QLatin1String("open")) {
        // Only the recorder's device opens by text: it names no file. A media
        // file opens through ouvrirMpegVideo, never from a command's words.
        if (const QString nom = aliasOuvertureWaveAudio(mots); !nom.isEmpty()) {
            // A duplicate alias, the reserved "all" or a missing factory fails without touching
            // any device already open.
            if (m_appareils.count(nom) || nom == QLatin1String("all") || !m_fabriqueWaveAudio)
                return MciOuvertureImpossible;
            auto appareil = m_fabriqueWaveAudio();
            if (!appareil)
                return MciOuvertureImpossible;
            m_appareils[nom] = std::move(appareil);
            return MciOk;
        }
        return MciCommandeInconnue;
    }

    if (verbe == QLatin1String("close")) {
        if (mots.size() != 2)
            return MciCommandeInconnue;
        if (alias == QLatin1String("all")) {
            fermerTout();
            return MciOk;
        }
        auto it = m_appareils.find(alias);
        if (it == m_appareils.end())
            return MciAliasInconnu;
        // Out of the map first: the device's destructor may run events.
        std::unique_ptr<AppareilMci> appareil = std::move(it->second);
        // The entry is erased before reset(), so code run by the destructor finds no entry under
        // this alias.
        m_appareils.erase(it);
        appareil.reset();
        return MciOk;
    }

    auto it = m_appareils.find(alias);
    if (it == m_appareils.end())
        return MciAliasInconnu;
    // The device gets the lower-cased verb and the words after the alias.
    return it->second->executer(verbe, mots.mid(2), reponse);
}

int SessionMci::ouvrirMpegVideo(const QString &chemin, const QString &alias, QWidget *parent)
{
    const QString texte = texteOuvertureMpeg(chemin, alias, parent);
    const QString nom = alias.toLower();
    // An alias holding whitespace could never be addressed, since commands split on it.
    if (nom.isEmpty() || nom == QLatin1String("all") || nom.contains(QRegularExpression(QStringLiteral("\\s")))
        || m_appareils.count(nom))
        return noter(texte, MciOuvertureImpossible);
    const QFileInfo fi(chemin);
    if (chemin.isEmpty() || !fi.isFile() || !fi.isReadable())
        return noter(texte, MciOuvertureImpossible);
    // Files whose header reads RIFF/WAVE go to the in-process wav player; all others go to the
    // general media opener, which waits up to kAttenteOuvertureMs.
    std::unique_ptr<AppareilLecture> appareil = estFichierWav(chemin)
                                                    ? ouvrirFichierWav(chemin)
                                                    : ouvrirFichierMedia(chemin, parent, kAttenteOuvertureMs);
    if (!appareil)
        return noter(texte, MciOuvertureImpossible);
    // The device takes the current wave volume before it is stored, so its first sound already has
    // the right gain.
    appareil->suivreVolumeOnde();
    // The wait of the open dispatched events: an open of the same alias may
    // have happened meanwhile. The first one stays.
    if (m_appareils.count(nom))
        return noter(texte, MciOuvertureImpossible);
    m_appareils[nom] = std::move(appareil);
    return noter(texte, MciOk);
}

// ---------------------------------------------------------------------------
// Playback devices: the commands

qint64 AppareilLecture::longueur()
{
    // Latched once known, so that the length read at the open and the
    // position read at the end are the same number.
    if (m_longueur <= 0)
        m_longueur = std::max<qint64>(duree(), 0);
    return m_longueur;
}

bool AppareilLecture::finAtteinte()
{
    if (!m_fin && finLecture()) {
        m_fin = true;
        // With the length still unknown at the end, the position reached becomes the length.
        if (longueur() <= 0)
            m_longueur = std::max<qint64>(position(), 0);
    }
    return m_fin;
}

qint64 AppareilLecture::positionMs()
{
    if (finAtteinte())
        return longueur();
    const qint64 p = std::max<qint64>(position(), 0);
    const qint64 l = longueur();
    // A known length caps the position, and the length is returned at the end, so "position" never
    // reads past "length".
    return l > 0 ? std::min(p, l) : p;
}

AppareilLecture::~AppareilLecture()
{
    // Cuts the wave-volume connection, whose lambda holds this, so that it cannot run after
    // destruction.
    QObject::disconnect(m_onde);
}

void AppareilLecture::suivreVolumeOnde()
{
    QObject::disconnect(m_onde);
    m_facteurOnde = volumeOnde().facteurLineaire();
    majVolume();
    // The wave volume is written ten times a second, mostly unchanged: only
    // a change reaches the output.
    m_onde = QObject::connect(&volumeOnde(), &VolumeOnde::applique, [this] {
        const double f = volumeOnde().facteurLineaire();
        if (f == m_facteurOnde)
            return;
        m_facteurOnde = f;
        majVolume();
    });
}

void AppareilLecture::majVolume()
{
    // m_volume runs from 0 to 1000: 500 with a wave factor of 0.8 gives a gain of 0.4, and mute
    // gives 0 whatever the volume.
    appliquerVolume(m_muet ? 0.0 : m_volume / 1000.0 * m_facteurOnde);
}

int AppareilLecture::executer(const QString &verbeBrut, const QStringList &mots, QString *reponse)
{
    const QString verbe = verbeBrut.toLower();
    if (verbe == QLatin1String("play") || verbe == QLatin1String("resume"))
        return jouer(verbe == QLatin1String("play") ? mots : QStringList());
    if (verbe == QLatin1String("stop") || verbe == QLatin1String("pause")) {
        if (!mots.isEmpty())
            return MciCommandeInconnue;
        // At the end there is nothing to pause, yet the command still succeeds.
        if (!finAtteinte())
            suspendre();
        return MciOk;
    }
    if (verbe == QLatin1String("seek")) {
        if (mots.size() != 2 || mots[0].toLower() != QLatin1String("to"))
            return MciCommandeInconnue;
        qint64 p = 0;
        const QString cible = mots[1].toLower();
        if (cible == QLatin1String("start"))
            p = 0;
        else if (cible == QLatin1String("end"))
            p = longueur();
        else if (!lireEntierMci(cible, &p) || p < 0)
            return MciValeurRefusee;
        if (!finAtteinte())
            suspendre();
        m_fin = false;
        // The target is capped at a known length: seeking to 9000 with a length of 5000 places at
        // 5000. m_fin is cleared even for "end", so the device reports its end again.
        placer(std::min(p, longueur() > 0 ? longueur() : p));
        return MciOk;
    }
    if (verbe == QLatin1String("set"))
        return regler(mots);
    if (verbe == QLatin1String("setaudio")) {
        qint64 v = 0;
        if (mots.size() != 3 || mots[0].toLower() != QLatin1String("volume") || mots[1].toLower() != QLatin1String("to"))
            return MciCommandeInconnue;
        // Only 0 to 1000 is taken; a value outside that range leaves the volume unchanged.
        if (!lireEntierMci(mots[2], &v) || v < 0 || v > 1000)
            return MciValeurRefusee;
        m_volume = int(v);
        majVolume();
        return MciOk;
    }
    if (verbe == QLatin1String("status"))
        return etat(mots, reponse);
    if (verbe == QLatin1String("put"))
        return poser(mots);
    if (verbe == QLatin1String("where")) {
        if (mots.size() != 1 || mots[0].toLower() != QLatin1String("destination"))
            return MciCommandeInconnue;
        const QSize t = tailleVideo();
        // Answers only for a video with a non-empty size, as "0 0 width height".
        if (!aVideo() || !t.isValid() || t.isEmpty())
            return MciNonPrisEnCharge;
        *reponse = QStringLiteral("0 0 %1 %2").arg(t.width()).arg(t.height());
        return MciOk;
    }
    return MciCommandeInconnue;
}

int AppareilLecture::jouer(const QStringList &mots)
{
    if (mots.isEmpty()) {
        // At the end, a plain play stays there.
        if (finAtteinte())
            return MciOk;
        lire();
        return MciOk;
    }
    qint64 p = 0;
    if (mots.size() != 2 || mots[0].toLower() != QLatin1String("from"))
        return MciCommandeInconnue;
    if (!lireEntierMci(mots[1], &p) || p < 0)
        return MciValeurRefusee;
    const qint64 l = longueur();
    if (l > 0 && p >= l) {
        // From the end: the media is at its end at once.
        suspendre();
        placer(l);
        m_fin = true;
        return MciOk;
    }
    m_fin = false;
    placer(p);
    lire();
    return MciOk;
}

int AppareilLecture::regler(const QStringList &mots)
{
    const QStringList m = [&] {
        QStringList l;
        for (const QString &w : mots)
            l << w.toLower();
        return l;
    }();
    if (m.size() == 3 && m[0] == QLatin1String("audio") && m[1] == QLatin1String("all")
        && (m[2] == QLatin1String("on") || m[2] == QLatin1String("off"))) {
        // "off" mutes and "on" unmutes; the stored volume is kept either way.
        m_muet = m[2] == QLatin1String("off");
        majVolume();
        return MciOk;
    }
    if (m.size() == 3 && m[0] == QLatin1String("time") && m[1] == QLatin1String("format"))
        return m[2] == QLatin1String("milliseconds") || m[2] == QLatin1String("ms") ? MciOk : MciNonPrisEnCharge;
    if (m.size() == 2 && m[0] == QLatin1String("speed")) {
        qint64 v = 0;
        // Speed is in thousandths: 1000 is normal and 500 is half, so the range is 0.001 to 100
        // times.
        if (!lireEntierMci(m[1], &v) || v <= 0 || v > 100000)
            return MciValeurRefusee;
        return definirVitesse(v / 1000.0) ? MciOk : MciNonPrisEnCharge;
    }
    return MciCommandeInconnue;
}

int AppareilLecture::etat(const QStringList &mots, QString *reponse)
{
    if (mots.isEmpty())
        return MciCommandeInconnue;
    const QString quoi = mots[0].toLower();
    // A second word is allowed only if it is "notify", which is accepted and ignored.
    const bool notify = mots.size() == 2 && mots[1].toLower() == QLatin1String("notify");
    if (mots.size() > 2 || (mots.size() == 2 && !notify))
        return MciCommandeInconnue;
    if (quoi == QLatin1String("length"))
        *reponse = QString::number(longueur());
    else if (quoi == QLatin1String("position"))
        *reponse = QString::number(positionMs());
    else if (quoi == QLatin1String("mode"))
        *reponse = !finAtteinte() && enLecture() ? QStringLiteral("playing") : QStringLiteral("stopped");
    else
        return MciCommandeInconnue;
    return MciOk;
}

int AppareilLecture::poser(const QStringList &mots)
{
    // put <alias> window|destination at x y w h
    if (mots.size() != 6 || mots[1].toLower() != QLatin1String("at"))
        return MciCommandeInconnue;
    const QString quoi = mots[0].toLower();
    if (quoi != QLatin1String("window") && quoi != QLatin1String("destination"))
        return MciCommandeInconnue;
    qint64 v[4];
    for (int i = 0; i < 4; ++i)
        if (!lireEntierMci(mots[2 + i], &v[i]) || v[i] < -100000 || v[i] > 100000)
            return MciValeurRefusee;
    // Position may be negative, but width and height may not. The ±100000 bound above keeps the
    // int casts below in range.
    if (v[2] < 0 || v[3] < 0)
        return MciValeurRefusee;
    if (!aVideo())
        return MciNonPrisEnCharge;
    placerVideo(QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3])));
    return MciOk;
}

} // namespace korbalin
