#pragma once
#include <QScrollBar>

namespace korbalin {

// A vertical bar whose maximum is at the top (a volume: 100 at the top, 0 at
// the bottom). Every way of moving it goes the way it points: the upper arrow,
// a click in the trough above the thumb, the wheel turned up, the Up and Page
// Up keys raise the value; their opposites lower it; dragging the thumb puts
// the value under it. (A plain scroll bar drawn upside down moves the thumb
// the right way only when it is dragged or wheeled, the rest backwards.)
// value(), setValue() and the signals are the scroll bar's own.
class BarreMontante : public QScrollBar
{
    Q_OBJECT
public:
    explicit BarreMontante(QWidget *parent = nullptr);

protected:
    bool event(QEvent *e) override;

private:
    void corrigerAction(int action);
};

} // namespace korbalin
