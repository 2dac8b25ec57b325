#include "application.h"

#include "polices.h"

#include <QByteArray>
#include <QList>

#include <cstdio>
#include <unistd.h>

namespace korbalin {

namespace {

// A message Qt wrote while the application was being made, held back.
struct MessageRetenu
{
    QtMsgType type;
    QByteArray fichier;
    int ligne;
    QByteArray fonction;
    QByteArray categorie;
    QString texte;
};

struct Ouverture
{
    QString programme;
    QtMessageHandler precedent = nullptr;
    QList<MessageRetenu> retenus;
};

Ouverture *&ouverture()
{
    static Ouverture *o = nullptr;
    return o;
}

// The display the session names, as the platform would open it.
QString affichageIndique()
{
    const QString x = qEnvironmentVariable("DISPLAY");
    return x.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x;
}

void ecrireLigne(const QString &ligne)
{
    std::fputs((ligne + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

// Qt ends with a fatal message when it can open no display: the program's
// own line replaces its advice and the process ends there, with a failure
// status and no abort (the application is half made: nothing may run after).
void pendantOuverture(QtMsgType type, const QMessageLogContext &contexte, const QString &texte)
{
    Ouverture *o = ouverture();
    if (type == QtFatalMsg) {
        ecrireLigne(messageSansAffichage(o ? o->programme : QString(), affichageIndique()));
        ::_exit(1);
    }
    if (o)
        o->retenus.append({type, contexte.file, contexte.line, contexte.function, contexte.category, texte});
}

} // namespace

QString messageSansAffichage(const QString &programme, const QString &affichage)
{
    if (affichage.isEmpty())
        return programme + QStringLiteral(" a besoin d'un affichage graphique pour s'ouvrir : aucun n'est indiqué "
                                          "(lancez-le depuis votre bureau).");
    return programme + QStringLiteral(" a besoin d'un affichage graphique pour s'ouvrir : l'affichage « ") + affichage
         + QStringLiteral(" » ne répond pas.");
}

std::unique_ptr<QApplication> ouvrirApplication(int &argc, char **argv, const QString &programme)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "xcb");
        else if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
            ecrireLigne(messageSansAffichage(programme, QString()));
            return nullptr;
        }
    }
    Ouverture o;
    o.programme = programme;
    ouverture() = &o;
    o.precedent = qInstallMessageHandler(pendantOuverture);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(o.precedent);
    ouverture() = nullptr;
    for (const MessageRetenu &m : std::as_const(o.retenus)) {
        const QMessageLogContext contexte(m.fichier.isEmpty() ? nullptr : m.fichier.constData(), m.ligne,
                                          m.fonction.isEmpty() ? nullptr : m.fonction.constData(),
                                          m.categorie.isEmpty() ? nullptr : m.categorie.constData());
        if (o.precedent)
            o.precedent(m.type, contexte, m.texte);
        else
            qt_message_output(m.type, contexte, m.texte);
    }
    installerPolices();
    return app;
}

} // namespace korbalin
