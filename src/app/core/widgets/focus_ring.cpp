#include "app/core/widgets/focus_ring.h"

#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QFocusEvent>
#include <QPainter>

namespace vantelo {

FocusRing *FocusRing::attach(QWidget *target, double designRadius)
{
    return new FocusRing(target, designRadius);
}

FocusRing::FocusRing(QWidget *target, double designRadius)
    : QWidget(target)
    , m_target(target)
    , m_designRadius(designRadius)
{
    setObjectName(QStringLiteral("focus_ring"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    target->installEventFilter(this);
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // A mouse press gives focus too, but the pointer already shows where it is.
            setVisible(static_cast<QFocusEvent *>(event)->reason() != Qt::MouseFocusReason);
            setGeometry(m_target->rect());
            raise();
            break;
        case QEvent::FocusOut:
            hide();
            break;
        case QEvent::Resize:
            setGeometry(m_target->rect());
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = std::max<qreal>(2, DesignScale::pxF(2));
    const QRectF ring = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const qreal radius = DesignScale::pxF(m_designRadius);
    painter.setPen(QPen(AppColors::seed.lighter(125), width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(ring, radius, radius);
}

} // namespace vantelo
