// A small editor fixture for the grid tests: a fresh editor window holding a
// workout whose rows the test gives, and helpers that press and click cells
// the way the grid reports them.
#pragma once
#include "common/forms.h"
#include "common/globales.h"
#include "common/twips.h"
#include "editor/creercycle.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QTest>

namespace korbalin::test {

inline QStringList ligneEntete(const QString &nom = QStringLiteral("Nouvelle Séance"),
                               const QString &repeter = QStringLiteral("Non"), const QString &fois = QStringLiteral("0"),
                               const QString &duree = QStringLiteral("00:00:00"))
{
    return {QStringLiteral("1"), QStringLiteral("Nouveau Cycle "), nom, QStringLiteral("-----"), QStringLiteral("-----"),
            QStringLiteral("-----"), QStringLiteral("-----"), repeter, fois, duree, QStringLiteral("-----"),
            QStringLiteral("--"), QStringLiteral("Fréq./Card.")};
}

// A sequence row as "Ajouter une Séquence" appends it.
inline QStringList ligneNouvelle(int numero)
{
    return {QString::number(numero), QStringLiteral("----------------"), QStringLiteral("Ajouter Séquence =>"),
            QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("-----"),
            QStringLiteral("-----"), QStringLiteral("00:00:00"), QStringLiteral("-----"), QStringLiteral("x"),
            QStringLiteral("000")};
}

// An ordinary, complete sequence row.
inline QStringList ligneOrdinaire(int numero, const QString &genre = QStringLiteral("Echauffement"),
                                  const QString &duree = QStringLiteral("00:10:00"),
                                  const QString &fc = QStringLiteral("140-70 %"))
{
    return {QString::number(numero), QStringLiteral("----------------"), QStringLiteral("Ajouter Séquence =>"), genre,
            QStringLiteral("90 à 100"), QStringLiteral("Petit Plateau"), QStringLiteral("Grand Braquet"),
            QStringLiteral("-----"), QStringLiteral("-----"), duree, QStringLiteral("-----"), QStringLiteral("x"), fc};
}

inline QStringList ligneAnnonce(int numero, const QString &fichier = QStringLiteral(" "))
{
    return {QString::number(numero), QStringLiteral("----------------"), QStringLiteral("Ajouter Séquence =>"),
            QStringLiteral("Annonce Vocale"), QStringLiteral("-----"), QStringLiteral("-----"), QStringLiteral("-----"),
            QStringLiteral("-----"), QStringLiteral("-----"), QStringLiteral("-----"), fichier, QStringLiteral("x"),
            QStringLiteral("-----")};
}

// The program folder and its announcement folder for one test.
inline void preparerDossiers()
{
    const QString rep = dossierTemporaire();
    QDir(rep).mkpath(QStringLiteral("annonces"));
    g() = Globales();
    g().RepApp = rep + QLatin1Char('/');
    g().RepAnnonces = rep + QStringLiteral("/annonces/");
}

// The editor window with these rows, laid out, shown (offscreen) and the
// first row as the row numbers' origin; the first-start panel dismissed.
inline CreerCycle &editeur(const QList<QStringList> &lignes, bool montrer = true)
{
    auto &c = form<CreerCycle>();
    c.MyButton9_Click();
    c.ListView1->viderLignes();
    for (const QStringList &l : lignes)
        c.ListView1->ajouterLigne(l);
    c.LigneReference = c.ListView1->reference(c.ListView1->ligne(1));
    c.DisposerColonnes();
    if (montrer) {
        c.show();
        QCoreApplication::processEvents();
    }
    return c;
}

inline QStringList cellules(const CreerCycle &c, int ligne)
{
    QStringList l;
    for (int k = 1; k <= CreerCycle::NbColonnes; ++k)
        l << CreerCycle::cellule(c.ListView1->ligne(ligne), k);
    return l;
}

// A point inside cell (ligne, col), twips from the grid's top-left.
inline QPointF pointCellule(const CreerCycle &c, int ligne, int col)
{
    const float x = c.ListView1->gaucheColonne(col) + 60;
    const float y = c.ListView1->hautLigne(c.ListView1->ligne(ligne)) + 150;
    return QPointF(x, y);
}

// Press and click on a cell as the grid reports them: the press selects the
// row under the pointer, then the handlers run.
inline void presser(CreerCycle &c, int ligne, int col, int bouton = 1)
{
    c.ListView1->selectionnerLigne(c.ListView1->ligne(ligne));
    const QPointF p = pointCellule(c, ligne, col);
    c.ListView1_MouseDown(bouton, 0, float(p.x()), float(p.y()));
}

inline void cliquer(CreerCycle &c, int ligne, int col)
{
    presser(c, ligne, col);
    c.ListView1_Click();
}

// Chooses an entry of the open list as the rider does.
inline bool choisir(CreerCycle &c, const QString &texte)
{
    const int i = c.Combo1->findText(texte, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    c.Combo1->setCurrentIndex(i);
    Q_EMIT c.Combo1->activated(i);
    return true;
}

// Pixel position of a cell inside the grid's viewport.
inline QPoint pixelCellule(const CreerCycle &c, int ligne, int col)
{
    const QPointF t = pointCellule(c, ligne, col);
    return QPoint(twipsVersPixels(t.x()), twipsVersPixels(t.y())) - c.ListView1->viewport()->pos();
}

// Headless runs get one screen of 1280 x 1024 pixels (19200 twips wide, so
// that the maximised editor is 4290 twips wider than the normal one) instead
// of the offscreen platform's default. Call before the application exists.
inline void ecranDeTest(QTemporaryDir &dossier)
{
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        return;
    const QString chemin = dossier.filePath(QStringLiteral("ecran.json"));
    QFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(R"({"screens": [{"name": "Ecran", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + chemin).toUtf8());
}

} // namespace korbalin::test

// A test program's entry with the test screen.
#define KORBALIN_TEST_MAIN_ECRAN(Classe)                                                                               \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        QTemporaryDir dossier;                                                                                         \
        korbalin::test::ecranDeTest(dossier);                                                                          \
        QApplication app(argc, argv);                                                                                  \
        Classe t;                                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&t, argc, argv);                                                                           \
    }
