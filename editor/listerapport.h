#pragma once
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeWidget>

namespace korbalin {

// A reference to one row of a ListeRapport that survives the removal of other
// rows and reads as empty once its own row is gone.
using RefLigne = QPersistentModelIndex;

// The report-view list of the editor: rows of text cells under column
// headers. Columns are numbered from 1 (column 1 is the row's own text,
// column k its sub-item k - 1); rows from 1. Everything it reports is in twips
// and relative to its own top-left corner: column left edges and widths
// (scrolled sideways: as drawn), row tops (negative once a row has scrolled
// above the view), pointer positions. The list never edits its cells itself;
// its pointer notifications are those the editor's handlers expect.
class ListeRapport : public QTreeWidget
{
    Q_OBJECT
public:
    explicit ListeRapport(QWidget *parent = nullptr);
    ~ListeRapport() override;

    // Columns.
    void definirColonnes(const QStringList &entetes);
    int nombreColonnes() const { return columnCount(); }
    QString enteteColonne(int col) const;
    float gaucheColonne(int col) const;
    // A column's width as drawn. The last column is drawn narrower than set
    // by what the vertical scroll bar takes, when it shows and the columns
    // would otherwise overflow the rows' width.
    float largeurColonne(int col) const;
    void setLargeurColonne(int col, float twips);
    void setAlignementColonne(int col, Qt::Alignment a);

    // Rows.
    int nombreLignes() const { return topLevelItemCount(); }
    QTreeWidgetItem *ligne(int numero) const; // 1-based; nullptr outside
    int numeroLigne(const QTreeWidgetItem *item) const; // 1-based; 0 when none
    // Appends a row with the given cells (column 1 first), aligned as their
    // columns; missing cells are empty.
    QTreeWidgetItem *ajouterLigne(const QStringList &cellules);
    void viderLignes() { clear(); }
    // Removes row `numero` (1-based); nothing outside.
    void supprimerLigne(int numero);
    // Scrolls so that the row is in view.
    void montrerLigne(QTreeWidgetItem *item);

    // Colour and weight of one cell; a cell never set has the list's own
    // (couleurCellule() then gives an invalid colour).
    static void setCouleurCellule(QTreeWidgetItem *item, int col, const QColor &c);
    static QColor couleurCellule(const QTreeWidgetItem *item, int col);
    void setGrasCellule(QTreeWidgetItem *item, int col, bool gras) const;
    static bool grasCellule(const QTreeWidgetItem *item, int col);

    // The face a cell's text is drawn in: the cell's own face, made smaller
    // when the text would not fit the column's width (in pixels) whole.
    QFont policeCellule(const QFont &police, const QString &texte, int largeurPixels) const;

    // A cell's text as drawn: without the blanks around it.
    static QString texteAffiche(const QString &texte);

    static QString texte(const QTreeWidgetItem *item, int col);
    static void setTexte(QTreeWidgetItem *item, int col, const QString &t);

    RefLigne reference(QTreeWidgetItem *item) const;
    QTreeWidgetItem *ligneDe(const RefLigne &ref) const; // nullptr once removed

    // Top of a row (twips, from the list's top edge; negative once above the
    // view) and its height.
    float hautLigne(const QTreeWidgetItem *item) const;
    float hauteurLigneTwips() const;

    QTreeWidgetItem *ligneSelectionnee() const;
    void selectionnerLigne(QTreeWidgetItem *item);

    // The list's own tooltip: shown while the pointer rests over the rows,
    // as typed (plain text).
    QString ToolTipText() const { return m_texteBulle; }
    void setToolTipText(const QString &t);

    // Changes whenever anything that the hover reads may have changed: cells,
    // rows, column widths, scrolling, size.
    quint64 generation() const { return m_generation; }

    // Pointer position (pixels, viewport) as the list reports it (twips).
    QPointF versTwips(const QPointF &viewportPos) const;

Q_SIGNALS:
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void Click();
    void DblClick();
    void ColumnClick(int col);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void changer() { ++m_generation; }
    void ajusterDerniereColonne();
    int m_derniereDemandee = -1; // the last column's width as set, pixels
    quint64 m_generation = 0;
    bool m_presseDedans = false;
    QList<Qt::Alignment> m_alignements;
    QString m_texteBulle;
};

} // namespace korbalin
