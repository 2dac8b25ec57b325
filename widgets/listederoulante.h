#pragma once
#include <QComboBox>

namespace korbalin {

// A drop-down list whose entries are never cut. The opened list is at least
// as wide as its longest entry, whatever the width of the closed list, and of
// a given height (the opened height that the windows fix in pixels) when its
// entries need that much; it stays on the screen. The closed list, whose
// width its window fixes, shows an entry too long for it in a smaller size
// of its face (down to 6.5 points), and only then with an ellipsis.
class ListeDeroulante : public QComboBox
{
    Q_OBJECT
public:
    explicit ListeDeroulante(QWidget *parent = nullptr);

    // Height of the opened list in pixels; 0 leaves it to the list. Set it
    // after the list's own style sheet, which it completes.
    void setHauteurOuverte(int pixels);
    int hauteurOuverte() const { return m_hauteurOuverte; }

    // The width the opened list needs to show its longest entry whole.
    int largeurOuverteNecessaire() const;

    void showPopup() override;

    // The face the closed list shows its current entry in.
    QFont policeAffichee() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_hauteurOuverte = 0;
};

} // namespace korbalin
