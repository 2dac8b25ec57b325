#include "listederoulante.h"

#include "common/polices.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace korbalin {

ListeDeroulante::ListeDeroulante(QWidget *parent)
    : QComboBox(parent)
{
}

void ListeDeroulante::setHauteurOuverte(int pixels)
{
    m_hauteurOuverte = std::max(0, pixels);
    if (m_hauteurOuverte > 0) {
        // The list opens under the closed one (not over its current entry,
        // as some styles place it), with as many rows as the height holds.
        const QString dessous = QStringLiteral("QComboBox { combobox-popup: 0; }");
        if (!styleSheet().contains(dessous)) {
            setStyleSheet(styleSheet() + QLatin1Char(' ') + dessous);
            // A list that had a style sheet already keeps the entries of an
            // opened list of the other kind (a menu's, whose measure its
            // style sheet spoils) until told that its style has changed.
            ensurePolished();
            QEvent changement(QEvent::StyleChange);
            QCoreApplication::sendEvent(this, &changement);
        }
        // Enough rows for the height; showPopup() then gives the exact height.
        const int ligne = std::max(1, view()->sizeHintForRow(0) > 0 ? view()->sizeHintForRow(0)
                                                                    : fontMetrics().height() + 4);
        setMaxVisibleItems(std::max(1, m_hauteurOuverte / ligne + 1));
    }
}

int ListeDeroulante::largeurOuverteNecessaire() const
{
    QAbstractItemView *v = view();
    int texte = 0;
    for (int i = 0; i < count(); ++i)
        texte = std::max(texte, v->sizeHintForIndex(model()->index(i, modelColumn(), rootModelIndex())).width());
    // The entry's own margins are in its size hint; the list's frame and a
    // vertical scroll bar come on top.
    const int barre = count() > maxVisibleItems() || m_hauteurOuverte > 0
        ? v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v)
        : 0;
    return texte + barre + 2 * v->frameWidth() + 8;
}

void ListeDeroulante::showPopup()
{
    QComboBox::showPopup();
    QWidget *liste = view()->window();
    if (!liste || liste == window())
        return;

    QRect g = liste->geometry();
    // Overheads of the opened list beyond its view: frame and margins.
    const int extraL = g.width() - view()->width();
    const int extraH = g.height() - view()->height();
    const int largeur = std::max(g.width(), largeurOuverteNecessaire() + extraL);
    int hauteur = g.height();
    if (m_hauteurOuverte > 0) {
        int contenu = 0;
        for (int i = 0; i < count() && contenu < m_hauteurOuverte; ++i)
            contenu += view()->sizeHintForRow(i);
        hauteur = std::min(m_hauteurOuverte, contenu + extraH + 2 * view()->frameWidth());
    }
    g.setSize(QSize(largeur, hauteur));

    // On the screen: moved left rather than beyond the right edge, above the
    // closed list when there is no room under it.
    if (const QScreen *s = screen()) {
        const QRect zone = s->availableGeometry();
        if (g.right() > zone.right())
            g.moveRight(zone.right());
        if (g.left() < zone.left())
            g.moveLeft(zone.left());
        if (g.bottom() > zone.bottom()) {
            const QPoint haut = mapToGlobal(QPoint(0, 0));
            if (haut.y() - hauteur >= zone.top())
                g.moveBottom(haut.y() - 1);
            else
                g.moveBottom(zone.bottom());
        }
    }
    liste->setGeometry(g);
    view()->scrollTo(view()->currentIndex(), QAbstractItemView::EnsureVisible);
}

namespace {
constexpr double kPlancherPoints = 6.5;

QRect champTexte(const QComboBox *c, const QStyleOptionComboBox &opt)
{
    // The style draws the text 1 pixel inside the edit field on each side.
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).adjusted(1, 0, -1, 0);
}
} // namespace

QFont ListeDeroulante::policeAffichee() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const int place = champTexte(this, opt).width();
    return policeQuiTient(font(), opt.currentText, place, kPlancherPoints);
}

void ListeDeroulante::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    p.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QFont f = policeAffichee();
    p.setFont(f);
    opt.currentText = QFontMetrics(f).elidedText(opt.currentText, Qt::ElideRight, champTexte(this, opt).width());
    p.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

} // namespace korbalin
