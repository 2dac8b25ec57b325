#pragma once
#include <QColor>
#include <QFrame>
#include <QPixmap>

namespace korbalin {

// A picture box: a plain panel that holds controls, with a background colour
// and an optional picture drawn at a given place.
class Panneau : public QFrame
{
    Q_OBJECT
public:
    explicit Panneau(QWidget *parent = nullptr);

    void setBackColor(const QColor &c);
    void setBorderColor(const QColor &c); // invalid: no border
    void setCornerRadius(int px);
    // The picture and the rectangle (pixels) it is drawn into.
    void setPicture(const QPixmap &pm, const QRect &ou);
    QPixmap Picture() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_fond{Qt::white};
    QColor m_bord;
    int m_rayon = 0;
    QPixmap m_image;
    QRect m_ou;
};

} // namespace korbalin
