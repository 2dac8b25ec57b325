// Closing a window from the desktop (its close button, Alt+F4, the session's
// end): the close comes through the window system, as the window manager
// sends it. The main window runs the program's Quit; the editor goes back to
// the main window as its own "Quitter/Retour" does.
#include "korbalessai.h"
#include "sonsdouble.h"

#include "common/attente.h"
#include "editor/creercycle.h"
#include "media/lectmci.h"
#include "platform/ecranveille.h"
#include "runner/finprogramme.h"
#include "widgets/mybutton.h"
#include "widgets/myframe.h"

#include <QTest>
#include <QWindow>

using namespace korbalin;

namespace {

// Closes `w`'s window as the window system does: the platform's close,
// delivered as a spontaneous close event.
void fermerParLeBureau(QWidget &w)
{
    QVERIFY(w.windowHandle());
    w.windowHandle()->close();
}

class EcranVeilleCompte : public EcranVeille
{
public:
    EcranVeilleCompte() : m_avant(definirEcranVeille(this)) {}
    ~EcranVeilleCompte() override { definirEcranVeille(m_avant); }
    bool estActif() override { return false; }
    void couper() override {}
    void retablir() override { ++retablissements; }
    int retablissements = 0;

private:
    EcranVeille *m_avant;
};

} // namespace

class TestFermeture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup()
    {
        FormRegistry::instance().unloadAll();
        signalerFermeture(false);
    }

    void principaleFermeeParLeBureau()
    {
        test::SonsEnregistres sons;
        EcranVeilleCompte ecran;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.show();
        QVERIFY(QTest::qWaitForWindowExposed(&k));
        g().EcranVeilleCoupe = QStringLiteral("oui");
        bool musiqueArretee = false;
        connect(form<LectMCI>().Timer3, &VbTimer::Timer, &k, [&] { musiqueArretee = true; });
        QList<int> fins;
        const FinProgramme avant = definirFinProgramme([&](int code) { fins << code; });
        auto remettre = qScopeGuard([&] { definirFinProgramme(avant); });

        fermerParLeBureau(k);

        // Quit ran: the music stopped during its wait, the screen saver is
        // back, the program ends with 0.
        QCOMPARE(fins, QList<int>({0}));
        QVERIFY(musiqueArretee);
        QCOMPARE(ecran.retablissements, 1);
        QVERIFY(fermetureSignalee());
    }

    void editeurFermeParLeBureau_data()
    {
        QTest::addColumn<QString>("commande");
        QTest::newRow("idle") << "Pause";
        QTest::newRow("paused") << "REPRENDRE";
    }

    void editeurFermeParLeBureau()
    {
        QFETCH(QString, commande);
        test::SonsEnregistres sons;
        Korbal &k = test::demarrerKorbal(test::dossierTemporaire());
        k.show();
        k.Command7->setCaption(commande);
        k.MyButton3->setEnabled(false);
        k.mnCreat_Click();
        CreerCycle &editeur = form<CreerCycle>();
        QVERIFY(QTest::qWaitForWindowExposed(&editeur));
        QVERIFY(!k.isVisible());
        QList<int> fins;
        const FinProgramme avant = definirFinProgramme([&](int code) { fins << code; });
        auto remettre = qScopeGuard([&] { definirFinProgramme(avant); });

        fermerParLeBureau(editeur);

        // Back to the main window, as the editor's own return does; the
        // editor stays loaded (the same one comes back) and nothing ended.
        QVERIFY(!editeur.isVisible());
        QVERIFY(k.isVisible());
        QVERIFY(k.MyFrame2->isHidden());
        QVERIFY(k.MyButton3->isEnabled());
        const bool enPause = commande == QLatin1String("REPRENDRE");
        QCOMPARE(k.Label6->isVisibleTo(&k), enPause);
        QCOMPARE(k.Image7->isVisibleTo(&k), !enPause);
        QCoreApplication::processEvents();
        QVERIFY(formLoaded<CreerCycle>());
        QCOMPARE(&form<CreerCycle>(), &editeur);
        QVERIFY(fins.isEmpty());

        // Opened again and closed again the same way.
        k.mnCreat_Click();
        QVERIFY(QTest::qWaitForWindowExposed(&editeur));
        fermerParLeBureau(editeur);
        QVERIFY(!editeur.isVisible());
        QVERIFY(k.isVisible());
    }
};

QTEST_MAIN(TestFermeture)
#include "test_fermeture.moc"
