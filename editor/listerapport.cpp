#include "listerapport.h"

#include "common/polices.h"
#include "common/recordfile.h"
#include "common/twips.h"
#include "heartrate/frequencecardiaque.h"
#include "widgets/mybutton.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace korbalin {

namespace {
// Rows are 300 twips high, whatever the font.
constexpr int kHauteurLignePx = 20;
// The header bar of the list.
constexpr int kHauteurEntetePx = 23;

// Smallest size a cell's text is drawn at before it is cut.
constexpr double kPlancherPoints = 6;

class DelegueLigne : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // A text too long for its cell is drawn in a smaller size of the grid's
    // face, so that the value shows whole at the columns' widths.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Blanks around a text (a stored announcement name is padded to 50
        // characters) are neither drawn nor measured; the cell keeps them.
        option->text = ListeRapport::texteAffiche(option->text);
        if (option->text.isEmpty())
            return;
        if (const auto *liste = qobject_cast<const ListeRapport *>(option->widget)) {
            const QFont f = liste->policeCellule(option->font, option->text, option->rect.width());
            if (f != option->font) {
                option->font = f;
                option->fontMetrics = QFontMetrics(f);
            }
        }
    }

public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(kHauteurLignePx);
        return s;
    }
};
} // namespace

QString ListeRapport::texteAffiche(const QString &texte)
{
    return sansBlancsAutour(texte);
}

QFont ListeRapport::policeCellule(const QFont &police, const QString &texte, int largeurPixels) const
{
    // The style draws a cell's text this far inside the cell on each side.
    const int marge = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return policeQuiTient(police, texte, largeurPixels - 2 * marge, kPlancherPoints);
}

ListeRapport::ListeRapport(QWidget *parent)
    : QTreeWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideRight);
    setItemDelegate(new DelegueLigne(this));
    setMouseTracking(true);
    viewport()->setMouseTracking(true);

    QHeaderView *h = header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(false);
    h->setMinimumSectionSize(0);
    h->setFixedHeight(kHauteurEntetePx);
    h->setSectionsClickable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    connect(h, &QHeaderView::sectionResized, this, [this] { changer(); });
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) { Q_EMIT ColumnClick(logical + 1); });
    connect(model(), &QAbstractItemModel::dataChanged, this, [this] { changer(); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { changer(); });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this] { changer(); });
    connect(model(), &QAbstractItemModel::modelReset, this, [this] { changer(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { changer(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { changer(); });
}

ListeRapport::~ListeRapport()
{
    // The model, the header and the scroll bars are children deleted after
    // this object has ceased to be a list; the model's reset on its way out
    // must not reach changer() any more.
    for (QObject *source : {static_cast<QObject *>(model()), static_cast<QObject *>(header()),
                            static_cast<QObject *>(verticalScrollBar()), static_cast<QObject *>(horizontalScrollBar())})
        disconnect(source, nullptr, this, nullptr);
}

void ListeRapport::definirColonnes(const QStringList &entetes)
{
    clear();
    m_derniereDemandee = -1;
    setColumnCount(int(entetes.size()));
    setHeaderLabels(entetes);
    m_alignements = QList<Qt::Alignment>(entetes.size(), Qt::AlignLeft);
    changer();
}

QString ListeRapport::enteteColonne(int col) const
{
    if (col < 1 || col > columnCount())
        return QString();
    return headerItem()->text(col - 1);
}

float ListeRapport::gaucheColonne(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    // A column of width 0 starts where the next one does.
    int x = -header()->offset();
    for (int k = 0; k < col - 1; ++k)
        x += header()->sectionSize(k);
    return pixelsVersTwips(x + viewport()->x());
}

float ListeRapport::largeurColonne(int col) const
{
    if (col < 1 || col > columnCount())
        return 0;
    return pixelsVersTwips(header()->sectionSize(col - 1));
}

void ListeRapport::setLargeurColonne(int col, float twips)
{
    if (col < 1 || col > columnCount())
        return;
    const int px = std::max(0, twipsVersPixels(twips));
    if (col == columnCount())
        m_derniereDemandee = px;
    else
        header()->resizeSection(col - 1, px);
    ajusterDerniereColonne();
}

void ListeRapport::ajusterDerniereColonne()
{
    const int n = columnCount();
    if (n < 1)
        return;
    const int derniere = n - 1;
    if (m_derniereDemandee < 0)
        m_derniereDemandee = header()->sectionSize(derniere);
    // The last column gives up what the vertical scroll bar takes from the
    // rows' width, so that the columns that fitted without it still fit
    // beside it: no horizontal bar comes to cover the last rows. Columns
    // that are wider than the list anyway keep their widths.
    int largeur = m_derniereDemandee;
    const QScrollBar *v = verticalScrollBar();
    if (v->isVisibleTo(this)) {
        int autres = 0;
        for (int k = 0; k < derniere; ++k)
            autres += header()->sectionSize(k);
        const int depasse = autres + largeur - viewport()->width();
        largeur -= std::clamp(depasse, 0, std::min(v->width(), largeur));
    }
    if (header()->sectionSize(derniere) != largeur)
        header()->resizeSection(derniere, largeur);
}

void ListeRapport::setAlignementColonne(int col, Qt::Alignment a)
{
    if (col < 1 || col > columnCount())
        return;
    m_alignements[col - 1] = a;
    headerItem()->setTextAlignment(col - 1, a | Qt::AlignVCenter);
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(col - 1, a | Qt::AlignVCenter);
}

QTreeWidgetItem *ListeRapport::ligne(int numero) const
{
    if (numero < 1 || numero > topLevelItemCount())
        return nullptr;
    return topLevelItem(numero - 1);
}

int ListeRapport::numeroLigne(const QTreeWidgetItem *item) const
{
    if (!item)
        return 0;
    const int i = indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    return i < 0 ? 0 : i + 1;
}

QTreeWidgetItem *ListeRapport::ajouterLigne(const QStringList &cellules)
{
    auto *item = new QTreeWidgetItem;
    for (int k = 0; k < columnCount(); ++k) {
        item->setText(k, k < cellules.size() ? cellules.at(k) : QString());
        item->setTextAlignment(k, m_alignements.value(k, Qt::AlignLeft) | Qt::AlignVCenter);
    }
    addTopLevelItem(item);
    return item;
}

void ListeRapport::supprimerLigne(int numero)
{
    if (numero < 1 || numero > topLevelItemCount())
        return;
    delete takeTopLevelItem(numero - 1);
}

void ListeRapport::montrerLigne(QTreeWidgetItem *item)
{
    if (item)
        scrollToItem(item);
}

void ListeRapport::setCouleurCellule(QTreeWidgetItem *item, int col, const QColor &c)
{
    if (item && col >= 1)
        item->setForeground(col - 1, QBrush(c));
}

QColor ListeRapport::couleurCellule(const QTreeWidgetItem *item, int col)
{
    if (!item || col < 1)
        return QColor();
    const QVariant v = item->data(col - 1, Qt::ForegroundRole);
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

void ListeRapport::setGrasCellule(QTreeWidgetItem *item, int col, bool gras) const
{
    if (!item || col < 1)
        return;
    QFont f = font();
    f.setBold(gras);
    item->setFont(col - 1, f);
}

bool ListeRapport::grasCellule(const QTreeWidgetItem *item, int col)
{
    if (!item || col < 1)
        return false;
    const QVariant v = item->data(col - 1, Qt::FontRole);
    return v.isValid() && v.value<QFont>().bold();
}

QString ListeRapport::texte(const QTreeWidgetItem *item, int col)
{
    return item ? item->text(col - 1) : QString();
}

void ListeRapport::setTexte(QTreeWidgetItem *item, int col, const QString &t)
{
    if (item)
        item->setText(col - 1, t);
}

RefLigne ListeRapport::reference(QTreeWidgetItem *item) const
{
    return item ? RefLigne(indexFromItem(item, 0)) : RefLigne();
}

QTreeWidgetItem *ListeRapport::ligneDe(const RefLigne &ref) const
{
    if (!ref.isValid() || ref.model() != model())
        return nullptr;
    return itemFromIndex(QModelIndex(ref));
}

float ListeRapport::hautLigne(const QTreeWidgetItem *item) const
{
    // Rows all have the same height and the list scrolls by whole rows: the
    // top follows from the row's position and the first row in view, also for
    // rows out of view.
    const int i = numeroLigne(item) - 1;
    if (i < 0)
        return 0;
    const int premier = verticalScrollBar()->value();
    return pixelsVersTwips(viewport()->y() + (i - premier) * kHauteurLignePx);
}

float ListeRapport::hauteurLigneTwips() const
{
    return pixelsVersTwips(kHauteurLignePx);
}

QTreeWidgetItem *ListeRapport::ligneSelectionnee() const
{
    const QList<QTreeWidgetItem *> s = selectedItems();
    return s.isEmpty() ? nullptr : s.first();
}

void ListeRapport::selectionnerLigne(QTreeWidgetItem *item)
{
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
}

void ListeRapport::setToolTipText(const QString &t)
{
    // A cell's text (an announcement's name among others) shown as typed:
    // a bubble would read markup in it.
    if (t == m_texteBulle)
        return;
    m_texteBulle = t;
    setToolTip(t.isEmpty() ? QString() : Qt::convertFromPlainText(t, Qt::WhiteSpaceNoWrap));
    if (t.isEmpty())
        QToolTip::hideText();
}

QPointF ListeRapport::versTwips(const QPointF &p) const
{
    const QPoint o = viewport()->pos();
    return QPointF(pixelsVersTwips(p.x() + o.x()), pixelsVersTwips(p.y() + o.y()));
}

void ListeRapport::mousePressEvent(QMouseEvent *e)
{
    // The press selects the row under the pointer first (any button), then
    // the handlers hear about it.
    QTreeWidget::mousePressEvent(e);
    // A click is a left press and its release, both on the list. Any other
    // press ends a pending one: the popup menu that a right press opens takes
    // that press's release, and a later left release alone is no click.
    m_presseDedans = e->button() == Qt::LeftButton;
    const QPointF t = versTwips(e->position());
    Q_EMIT MouseDown(vbButton(e->button()), vbShift(e->modifiers()), float(t.x()), float(t.y()));
}

void ListeRapport::mouseMoveEvent(QMouseEvent *e)
{
    QTreeWidget::mouseMoveEvent(e);
    const QPointF t = versTwips(e->position());
    Q_EMIT MouseMove(vbButton(e->buttons()), vbShift(e->modifiers()), float(t.x()), float(t.y()));
}

void ListeRapport::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeWidget::mouseReleaseEvent(e);
    const bool clic = m_presseDedans && e->button() == Qt::LeftButton;
    m_presseDedans = false;
    const QPointF t = versTwips(e->position());
    Q_EMIT MouseUp(vbButton(e->button()), vbShift(e->modifiers()), float(t.x()), float(t.y()));
    if (clic)
        Q_EMIT Click();
}

void ListeRapport::mouseDoubleClickEvent(QMouseEvent *e)
{
    // The second press of a double-click is no new press and ends in no
    // second click.
    QTreeWidget::mouseDoubleClickEvent(e);
    m_presseDedans = false;
    Q_EMIT DblClick();
}

bool ListeRapport::viewportEvent(QEvent *e)
{
    // The rows' width changes when the vertical scroll bar comes or goes.
    if (e->type() == QEvent::Resize)
        ajusterDerniereColonne();
    if (e->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(e);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(he->globalPos(), toolTip(), viewport());
        return true;
    }
    return QTreeWidget::viewportEvent(e);
}

void ListeRapport::resizeEvent(QResizeEvent *e)
{
    QTreeWidget::resizeEvent(e);
    changer();
}

void ListeRapport::scrollContentsBy(int dx, int dy)
{
    QTreeWidget::scrollContentsBy(dx, dy);
    changer();
}

} // namespace korbalin
