#include "ouvreurbureau.h"

#include <QDesktopServices>

namespace korbalin {

namespace {

class OuvreurSysteme : public OuvreurBureau
{
public:
    bool ouvrir(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

OuvreurBureau *&installe()
{
    static OuvreurBureau *o = nullptr;
    return o;
}

} // namespace

OuvreurBureau &ouvreurBureau()
{
    if (installe())
        return *installe();
    static OuvreurSysteme systeme;
    return systeme;
}

OuvreurBureau *definirOuvreurBureau(OuvreurBureau *o)
{
    OuvreurBureau *avant = installe();
    installe() = o;
    return avant;
}

bool estAdresseWeb(const QUrl &url)
{
    const QString schema = url.scheme().toLower();
    return url.isValid() && (schema == QLatin1String("http") || schema == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace korbalin
