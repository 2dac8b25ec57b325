#pragma once
#include <QColor>
#include <QFrame>

namespace korbalin {

class MouseNotifier;

// The framed panel with curved corners: a rounded panel drawn by our own
// code, with an optional header band (caption on a two-colour gradient).
// Child controls are placed inside it. Its mouse notifications (down, move,
// up, click, double-click) come from its MouseNotifier: notes().
class MyFrame : public QFrame
{
    Q_OBJECT
public:
    explicit MyFrame(QWidget *parent = nullptr, const QString &caption = QString());

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool headerVisible() const { return m_header; }
    void setHeaderVisible(bool on);
    void setCornerRadius(int px);
    void setBackColor(const QColor &c);
    void setBorderColor(const QColor &c);
    void setCaptionFont(const QFont &f);
    // Height of the header band in pixels (0 when hidden).
    int headerHeight() const;

    MouseNotifier *notes() const { return m_notes; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString m_caption;
    bool m_header = true;
    // The header band: its gradient and its caption's colour.
    const QColor m_head1{30, 70, 140};
    const QColor m_head2{90, 140, 210};
    const QColor m_headFore{Qt::white};
    QColor m_back{248, 250, 253};
    QColor m_border{110, 130, 170};
    QFont m_captionFont;
    int m_radius = 10;
    MouseNotifier *m_notes;
};

} // namespace korbalin
