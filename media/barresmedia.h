#pragma once
#include <QColor>
#include <QWidget>

#include <functional>

namespace korbalin {

// Colours as the player keeps them: &HBBGGRR numbers.
QColor couleurVb(quint32 bgr);

// The progress bar of the player: x runs from 0 at the left to `echelle` (the
// media's length) at the right. It shows nothing, a full box in one colour,
// or the gradient up to a position; it draws from that state when shown.
// Mouse events come out with x in the bar's units.
class BarreProgression : public QWidget
{
    Q_OBJECT
public:
    explicit BarreProgression(QWidget *parent = nullptr);

    void setEchelle(double echelle) { m_echelle = echelle > 0 ? echelle : 1; }
    double echelle() const { return m_echelle; }
    void effacer();
    void remplir(const QColor &c);
    // The gradient up to `x`; `couleur` gives the colour of a fraction 0..1.
    void degrade(double x, std::function<QColor(double)> couleur);

    // What is shown: 0 nothing, 1 full, 2 gradient (position()).
    int etat() const { return m_etat; }
    double position() const { return m_x; }
    // The colour of each pixel column of the gradient as drawn.
    QList<QColor> colonnes() const;

Q_SIGNALS:
    void MouseDown(Qt::MouseButton bouton, Qt::MouseButtons boutons, double x);
    void MouseMove(Qt::MouseButtons boutons, double x);
    void MouseUp(Qt::MouseButton bouton, Qt::MouseButtons boutons, double x);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    double versUnites(double px) const { return width() > 0 ? px * m_echelle / width() : 0; }
    double m_echelle = 1;
    int m_etat = 0;
    double m_x = 0;
    QColor m_plein;
    std::function<QColor(double)> m_couleur;
};

// The volume bar: y from 1 at the top to 0 at the bottom; a box of one colour
// grows from the bottom up to the level.
class BarreVolume : public QWidget
{
    Q_OBJECT
public:
    explicit BarreVolume(QWidget *parent = nullptr);

    void setCouleur(const QColor &c);
    void setNiveau(double y);
    double niveau() const { return m_niveau; }

Q_SIGNALS:
    void MouseDown(Qt::MouseButton bouton, Qt::MouseButtons boutons, double y);
    void MouseMove(Qt::MouseButtons boutons, double y);
    void MouseUp(Qt::MouseButton bouton, Qt::MouseButtons boutons, double y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    double versNiveau(double py) const { return height() > 0 ? 1.0 - py / height() : 0; }
    double m_niveau = 0;
    QColor m_couleur{Qt::white};
};

} // namespace korbalin
