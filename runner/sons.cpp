#include "sons.h"

#include "common/attente.h"
#include "platform/sortieaudio.h"
#include "runner/demandemusique.h"

#include <QFile>

namespace korbalin {

ValeurSon NomSon;

namespace {

// The bytes of the recording loaded last.
QByteArray DonneesSon;

SortieSons *g_sortie = nullptr;

QString cheminEnregistrement(int numero)
{
    return QStringLiteral(":/sons/%1.wav").arg(numero);
}

// The real output: the built-in recording, through the program's sound output.
class SortieSonsProgramme : public SortieSons
{
public:
    void jouer(int numero) override
    {
        QFile f(cheminEnregistrement(numero));
        if (!f.open(QIODevice::ReadOnly))
            return;
        DonneesSon = f.readAll();
        sortieAudio().jouerWav(DonneesSon);
    }
};

SortieSons &sortieSons()
{
    static SortieSonsProgramme programme;
    return g_sortie ? *g_sortie : programme;
}

} // namespace

void NumeroSon()
{
    if (NomSon.estNumero())
        return;
    if (const int n = numeroDuSon(NomSon.texte()))
        NomSon = ValeurSon(qint16(n));
}

void JouerSon()
{
    if (sonsCoupes() || NomSon.estVide())
        return;
    if (!NomSon.estNumero())
        return; // "seq0.wav" or any name the table does not hold: no recording
    const int numero = NomSon.numero();
    if (!QFile::exists(cheminEnregistrement(numero)))
        return;
    peindreMaintenant();
    tenirMusiqueAvantSon();
    sortieSons().jouer(numero);
}

void direSon(const QString &nom)
{
    NomSon = ValeurSon(nom);
    NumeroSon();
    JouerSon();
}

SortieSons *definirSortieSons(SortieSons *sortie)
{
    SortieSons *avant = g_sortie;
    g_sortie = sortie;
    return avant;
}

bool prechaufferSons()
{
    return sortieAudio().prechauffer(11025, 1);
}

} // namespace korbalin
