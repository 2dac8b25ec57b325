#pragma once
#include <QRect>
#include <QWidget>
#include <cmath>

namespace korbalin {

// Positions and sizes are designed in twips: 15 twips a pixel.
constexpr double kTwipsParPixel = 15.0;

inline int twipsVersPixels(double twips)
{
    return int(std::lround(twips / kTwipsParPixel));
}

inline float pixelsVersTwips(double pixels)
{
    return float(pixels * kTwipsParPixel);
}

inline QRect rectTwips(double left, double top, double width, double height)
{
    return QRect(twipsVersPixels(left), twipsVersPixels(top), twipsVersPixels(width), twipsVersPixels(height));
}

// Places a control (or a window) at a position and size given in twips.
inline void placerTwips(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(rectTwips(left, top, width, height));
}

inline void deplacerTwips(QWidget *w, double left, double top)
{
    w->move(twipsVersPixels(left), twipsVersPixels(top));
}

} // namespace korbalin
