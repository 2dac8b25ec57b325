#pragma once
// The number a media command answers (a length, a position), for the tests
// that read one.
#include "media/commandesmci.h"

#include <QString>

namespace korbalin::test {

// -1 when the command fails.
inline qint64 nombreMci(CommandesMci &commandes, const QString &commande)
{
    QString r;
    return commandes.envoyer(commande, &r) == MciOk ? r.toLongLong() : -1;
}

// Through the program's own media commands.
inline qint64 nombreMci(const QString &commande)
{
    return nombreMci(mci(), commande);
}

} // namespace korbalin::test
