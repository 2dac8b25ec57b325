#pragma once
#include <QObject>
#include <QPointF>

class QWidget;

namespace korbalin {

// The mouse notifications of a label, picture or panel as the windows use
// them: down, move, up (button and shift states, position inside the control
// in twips), click and double-click. One notifier per control, made on first
// use by souris().
class MouseNotifier : public QObject
{
    Q_OBJECT
public:
    explicit MouseNotifier(QWidget *control);

    QWidget *control() const;
    // Screen position of the last notification, in pixels.
    QPointF dernierePositionEcran() const { return m_global; }

Q_SIGNALS:
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    void Click();
    void DblClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointF m_global;
    bool m_pressedInside = false;
};

MouseNotifier *souris(QWidget *control);

} // namespace korbalin
