#include "app/core/widgets/selectable_tile.h"

#include "app/core/values/colour_blend.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPropertyAnimation>

#include <algorithm>

namespace vantelo {

namespace {

constexpr int kSelectionMs = 200;
constexpr int kHoverMs = 150;

} // namespace

SelectableTile::SelectableTile(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::toggled, this,
            [this](bool checked) { animate(m_selectionAnimation, "selection", checked ? 1 : 0); });
    // Sizes and radii are design units: a new scale changes both.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] {
        updateGeometry();
        update();
    });
}

SelectableTile::~SelectableTile() = default;

void SelectableTile::setSelection(qreal level)
{
    m_selection = std::clamp<qreal>(level, 0, 1);
    update();
}

void SelectableTile::setHover(qreal level)
{
    m_hover = std::clamp<qreal>(level, 0, 1);
    update();
    Q_EMIT hoverChanged(m_hover);
}

void SelectableTile::settle()
{
    if (m_selectionAnimation)
        m_selectionAnimation->stop();
    setSelection(isChecked() ? 1 : 0);
}

void SelectableTile::setCornerRadius(double designRadius)
{
    m_designRadius = designRadius;
    update();
}

qreal SelectableTile::cornerRadius() const
{
    return DesignScale::pxF(m_designRadius);
}

bool SelectableTile::showsFocusRing() const
{
    return hasFocus() && m_keyboardFocus;
}

void SelectableTile::animate(QPointer<QPropertyAnimation> &slot, const QByteArray &property, qreal to)
{
    if (slot)
        slot->stop();
    if (!Animations::enabled()) {
        setProperty(property.constData(), to);
        return;
    }
    auto *animation = new QPropertyAnimation(this, property, this);
    animation->setDuration(property == "selection" ? kSelectionMs : kHoverMs);
    animation->setEndValue(to);
    slot = animation;
    Animations::start(animation);
}

QList<SelectableTile *> SelectableTile::group() const
{
    QList<SelectableTile *> tiles;
    if (!parentWidget())
        return tiles;
    for (SelectableTile *tile : parentWidget()->findChildren<SelectableTile *>(Qt::FindDirectChildrenOnly)) {
        if (tile->isVisible() && tile->isEnabled() && (tile->focusPolicy() & Qt::TabFocus))
            tiles.append(tile);
    }
    // Reading order: rows from the top, and along a row in the layout's direction.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    std::stable_sort(tiles.begin(), tiles.end(), [rightToLeft](const SelectableTile *a, const SelectableTile *b) {
        const QRect ga = a->geometry();
        const QRect gb = b->geometry();
        if (ga.top() != gb.top())
            return ga.top() < gb.top();
        return rightToLeft ? ga.left() > gb.left() : ga.left() < gb.left();
    });
    return tiles;
}

bool SelectableTile::moveFocusInGroup(int step)
{
    const QList<SelectableTile *> tiles = group();
    const qsizetype at = tiles.indexOf(const_cast<SelectableTile *>(this));
    if (at < 0)
        return false;
    const qsizetype target = at + step;
    if (target < 0 || target >= tiles.size())
        return false;
    tiles.at(target)->setFocus(Qt::TabFocusReason);
    return true;
}

void SelectableTile::keyPressEvent(QKeyEvent *event)
{
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat() && event->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        break;
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Left:
        step = rightToLeft ? 1 : -1;
        break;
    case Qt::Key_Right:
        step = rightToLeft ? -1 : 1;
        break;
    default:
        break;
    }
    if (step != 0) {
        // At either end of the group the key goes on, so a scroll area can use it.
        if (moveFocusInGroup(step))
            return;
        event->ignore();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SelectableTile::focusInEvent(QFocusEvent *event)
{
    m_keyboardFocus = event->reason() != Qt::MouseFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void SelectableTile::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    update();
}

void SelectableTile::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    animate(m_hoverAnimation, "hover", 1);
}

void SelectableTile::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    animate(m_hoverAnimation, "hover", 0);
}

void SelectableTile::nextCheckState()
{
    if (m_autoToggle)
        QAbstractButton::nextCheckState();
}

QRectF SelectableTile::cardRect() const
{
    // Room around the card for the glow and the focus ring.
    const qreal inset = std::max<qreal>(3, DesignScale::pxF(4));
    return QRectF(rect()).adjusted(inset, inset, -inset, -inset);
}

void SelectableTile::paintCard(QPainter &painter) const
{
    const qreal s = m_selection;
    const qreal hover = isEnabled() ? m_hover * (1 - s) : 0; // only unselected tiles brighten
    const QRectF box = cardRect();
    const qreal radius = cornerRadius();
    painter.save();
    if (s > 0) { // soft glow
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(AppColors::seed, 0.12 * s));
        painter.drawRoundedRect(box.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }
    const QColor idle(255, 255, 255, int(255 * (0.04 + 0.04 * hover)));
    painter.setBrush(mix(idle, withAlpha(AppColors::seed, 0.15), s));
    const QColor idleBorder(255, 255, 255, int(255 * (0.10 + 0.10 * hover)));
    painter.setPen(QPen(mix(idleBorder, AppColors::seed, s), DesignScale::pxF(1.5)));
    painter.drawRoundedRect(box, radius, radius);
    painter.restore();
}

void SelectableTile::paintTile(QPainter &painter)
{
    paintCard(painter);
}

void SelectableTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.save();
    paintTile(painter);
    painter.restore();
    if (showsFocusRing()) {
        const qreal width = std::max<qreal>(2, DesignScale::pxF(2));
        const QRectF ring = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        const qreal radius = cornerRadius() + std::max<qreal>(3, DesignScale::pxF(4)) - width / 2;
        painter.setOpacity(1);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppColors::seed.lighter(125), width));
        painter.drawRoundedRect(ring, radius, radius);
    }
}

} // namespace vantelo
