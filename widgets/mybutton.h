#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace korbalin {

// The picture button of every window: a rounded button drawn by our own code
// with a caption, an optional picture (another one while hovered), and a
// tooltip made of a title and a text. Click, mouse-move and mouse-up are
// reported as the windows expect them (positions in twips).
class MyButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit MyButton(QWidget *parent = nullptr, const QString &caption = QString());

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    void setPicture(const QPixmap &picture);
    QPixmap Picture() const { return m_picture; }

    QString ToolTipTitle() const { return m_tipTitle; }
    QString ToolTipText() const { return m_tipText; }
    void setToolTipTitle(const QString &title);
    void setToolTipText(const QString &text);

    void setForeColor(const QColor &c);
    void setBackColor(const QColor &c);
    // Background under the pointer (invalid: the background, lightened).
    void setBackColorHover(const QColor &c);

    QSize sizeHint() const override;

    // The face the caption is drawn in: the button's own, or a smaller size
    // of it when the caption would not fit the button otherwise.
    QFont policeLegende() const;

Q_SIGNALS:
    void Click();
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void updateToolTip();
    static bool legendeTient(const QRect &zone, const QString &texte, const QFont &f);
    void ajusterLegende(QRect &zone, const QString &texte, QFont &f) const;

    QPixmap m_picture;
    QString m_tipTitle;
    QString m_tipText;
    QColor m_fore{0, 0, 128};
    QColor m_back{236, 240, 248};
    QColor m_backHover;
    bool m_hover = false;
};

// Mouse button and shift-key states as the controls' mouse notifications
// number them: buttons left 1, right 2, middle 4; keys shift 1, ctrl 2, alt 4.
int vbButton(Qt::MouseButtons b);
int vbShift(Qt::KeyboardModifiers m);

} // namespace korbalin
