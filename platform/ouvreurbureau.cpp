#include "ouvreurbureau.h"

#include "remplacable.h"

#include <QDesktopServices>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>

namespace korbalin {

namespace {

class OuvreurSysteme : public OuvreurBureau
{
public:
    bool ouvrir(const QUrl &url, Resultat resultat) override
    {
        if (url.isLocalFile()) {
            const QString xdg = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
            if (!xdg.isEmpty())
                return lancer(xdg, url.toLocalFile(), std::move(resultat));
        }
        return QDesktopServices::openUrl(url);
    }

private:
    // xdg-open ends with a failure status when the desktop has no program
    // for the file or its program failed; on a desktop without an
    // environment of its own it runs the program itself and ends with it.
    // Its process is never stopped by this program: a video keeps playing
    // after Korbalin ends. Those still running stay listed here.
    static bool lancer(const QString &xdg, const QString &fichier, Resultat resultat)
    {
        auto *p = new QProcess;
        enCours().insert(p);
        p->setProgram(xdg);
        p->setArguments({fichier});
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->setStandardErrorFile(QProcess::nullDevice());
        auto fin = [p, resultat](bool ouvert) {
            if (!enCours().remove(p))
                return; // told once
            p->deleteLater();
            if (resultat)
                resultat(ouvert);
        };
        QObject::connect(p, &QProcess::finished, p, [fin](int code, QProcess::ExitStatus etat) {
            // Ended by a signal (the session closing the player): nothing
            // says the opening failed.
            fin(etat == QProcess::CrashExit || code == 0);
        });
        QObject::connect(p, &QProcess::errorOccurred, p, [fin](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart)
                fin(false);
        });
        p->start();
        return true;
    }

    // Never destroyed: a process that outlives the program stays reachable.
    static QSet<QProcess *> &enCours()
    {
        static auto *s = new QSet<QProcess *>;
        return *s;
    }
};

using Service = ServiceRemplacable<OuvreurBureau, OuvreurSysteme>;

} // namespace

OuvreurBureau &ouvreurBureau()
{
    return Service::actuel();
}

OuvreurBureau *definirOuvreurBureau(OuvreurBureau *o)
{
    return Service::definir(o);
}

bool estAdresseWeb(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    return url.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace korbalin
