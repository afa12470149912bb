#include "app/core/widgets/create_project_flow_shared_widgets/tap_area.h"

#include <QMouseEvent>

namespace vantelo {

TapArea::TapArea(std::function<void()> onTap, QWidget *parent)
    : QFrame(parent)
    , m_onTap(std::move(onTap))
{
    setCursor(Qt::PointingHandCursor);
}

void TapArea::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onTap();
}

} // namespace vantelo
