#pragma once

#include <QAbstractButton>
#include <QPointer>

class QPropertyAnimation;

namespace vantelo {

// A card the user picks or activates: a focusable button whose whole surface
// takes a click, Space or Enter. Checkable tiles animate their selection,
// arrows move focus between the tiles that share a parent, and a ring in the
// accent colour marks the tile that has keyboard focus. Subclasses paint
// their look in paintTile(); the ring is drawn over it.
class SelectableTile : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(qreal selection READ selection WRITE setSelection)
    Q_PROPERTY(qreal hover READ hover WRITE setHover)

public:
    explicit SelectableTile(QWidget *parent = nullptr);
    ~SelectableTile() override;

    // 0 unselected .. 1 selected; follows isChecked() over a short animation.
    qreal selection() const { return m_selection; }
    void setSelection(qreal level);
    // 0 .. 1 while the pointer rests on the tile.
    qreal hover() const { return m_hover; }
    void setHover(qreal level);

    // Off: activating the tile leaves isChecked() alone and only emits
    // clicked(); the owner sets the state from its model.
    void setAutoToggle(bool on) { m_autoToggle = on; }
    bool autoToggle() const { return m_autoToggle; }
    // Jumps to the look of the current state.
    void settle();

    void setCornerRadius(double designRadius);

    // True while the tile has focus that did not come from a mouse press.
    bool showsFocusRing() const;

    // The tiles arrow keys move between: this one's visible, enabled siblings
    // that take focus, in reading order.
    QList<SelectableTile *> group() const;

Q_SIGNALS:
    void hoverChanged(qreal level);

protected:
    virtual void paintTile(QPainter &painter);
    // The shared card: a dark fill, a border that brightens on hover, and the
    // accent's fill and glow as the tile is selected.
    void paintCard(QPainter &painter) const;
    QRectF cardRect() const;
    qreal cornerRadius() const;

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void nextCheckState() override;

private:
    void animate(QPointer<QPropertyAnimation> &slot, const QByteArray &property, qreal to);
    bool moveFocusInGroup(int step);

    qreal m_selection = 0;
    qreal m_hover = 0;
    double m_designRadius = 14;
    bool m_autoToggle = true;
    bool m_keyboardFocus = false;
    QPointer<QPropertyAnimation> m_selectionAnimation;
    QPointer<QPropertyAnimation> m_hoverAnimation;
};

} // namespace vantelo
