#pragma once
// Shared set-up of the music library and playlist tests: a program folder
// whose ambiances folder holds the given files, the announcements window
// loaded on it, and the recording double of the media commands.
#include "common/forms.h"
#include "common/globales.h"
#include "common/vbtimer.h"
#include "mcidouble.h"
#include "media/commandesmci.h"
#include "media/enruneannonce.h"
#include "media/lectmci.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace korbalin::test {

inline bool ecrireFichierEssai(const QString &chemin, const QByteArray &octets = QByteArray("ID3"))
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

// The files of a folder, hidden ones too, in name order.
inline QStringList contenuDossier(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The names of the pieces the music engine opens, in order, while it lives;
// at its end the watch is dropped and the music stopped.
struct PiecesOuvertes
{
    PiecesOuvertes()
    {
        sessionMci().definirObservateur([this](const QString &c, int) {
            if (c.startsWith(QLatin1String("open MPEGVideo!")))
                noms << QFileInfo(c.mid(15).section(QStringLiteral(" alias "), 0, 0)).fileName();
        });
    }
    ~PiecesOuvertes()
    {
        sessionMci().definirObservateur({});
        form<LectMCI>().Command2_Click();
    }
    PiecesOuvertes(const PiecesOuvertes &) = delete;
    PiecesOuvertes &operator=(const PiecesOuvertes &) = delete;

    QStringList noms;
};

struct BancAmbiances
{
    // `fichiers` are written into the library before the window loads.
    explicit BancAmbiances(const QStringList &fichiers)
    {
        FormRegistry::instance().unloadAll();
        g() = Globales();
        g().RepApp = dossier.path();
        QDir().mkpath(ambiances());
        for (const QString &f : fichiers)
            ecrireFichierEssai(ambiances() + f);
        mci = std::make_unique<MciDouble>();
        auto &l = form<LectMCI>();
        // Only the handlers a test runs send commands.
        l.Timer1->setEnabled(false);
        l.Timer9->setEnabled(false);
        e().Timer4->setEnabled(false);
        e().Timer2->setEnabled(false);
        // The window's load opens the recorder's device: not the playlist's.
        mci->prendre();
    }
    ~BancAmbiances()
    {
        FormRegistry::instance().unloadAll();
        g() = Globales();
    }
    BancAmbiances(const BancAmbiances &) = delete;
    BancAmbiances &operator=(const BancAmbiances &) = delete;

    static EnrUneAnnonce &e() { return form<EnrUneAnnonce>(); }
    static LectMCI &l() { return form<LectMCI>(); }
    QString ambiances() const { return dossier.path() + QStringLiteral("/ambiances/"); }

    // The selection list built and rows (from 1) ticked as the rider ticks
    // them.
    void cocher(const QList<int> &lignes)
    {
        e().OuvrirListeMusiques();
        for (int r : lignes)
            e().ListView1->topLevelItem(r - 1)->setCheckState(0, Qt::Checked);
    }
    // The rows ticked, from 1.
    static QList<int> cochees()
    {
        QList<int> r;
        for (int i = 0; i < e().ListView1->topLevelItemCount(); ++i)
            if (e().ListView1->topLevelItem(i)->checkState(0) == Qt::Checked)
                r << i + 1;
        return r;
    }

    QTemporaryDir dossier;
    std::unique_ptr<MciDouble> mci;
};

} // namespace korbalin::test
