/*
 * Provides the desktop actions reached through bureau(): opening a file with the desktop's handler
 * and starting a sound settings program. A replacement object set with definirBureau takes over
 * from the built-in one.
 */
#include "bureau.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace korbalin {

namespace {

class BureauReel : public Bureau
{
public:
    bool ouvrir(const QString &chemin) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(chemin));
    }

    bool lancerReglagesSon() override
    {
        struct Programme
        {
            const char *nom;
            QStringList arguments;
        };
        // Tried in this order: the first one found on PATH that starts detached wins, and a failed
        // start moves on to the next.
        const Programme programmes[] = {{"pavucontrol", {}},
                                        {"pavucontrol-qt", {}},
                                        {"gnome-control-center", {QStringLiteral("sound")}}};
        for (const Programme &p : programmes) {
            const QString chemin = QStandardPaths::findExecutable(QLatin1String(p.nom));
            if (!chemin.isEmpty() && QProcess::startDetached(chemin, p.arguments))
                return true;
        }
        return false;
    }
};

Bureau *g_installe = nullptr;

} // namespace

Bureau &bureau()
{
    static BureauReel reel;
    return g_installe ? *g_installe : reel;
}

Bureau *definirBureau(Bureau *b)
{
    // Returns the object that was installed before, so a caller can restore it. Passing nullptr
    // brings back the built-in one.
    Bureau *avant = g_installe;
    g_installe = b;
    return avant;
}

} // namespace korbalin
