#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"

#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vantelo {

LoadingSpinner::LoadingSpinner(double designSize, QColor color, QWidget *parent)
    : QWidget(parent)
    , m_designSize(designSize)
    , m_color(std::move(color))
{
    setFixedSize(sizeHint());
}

QSize LoadingSpinner::sizeHint() const
{
    const int side = std::max(8, DesignScale::px(m_designSize));
    return {side, side};
}

void LoadingSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!Animations::enabled() || m_turn)
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadingSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_turn)
        m_turn->stop();
}

void LoadingSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal pen = std::max<qreal>(1.5, width() / 10.0);
    const QRectF box = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(box, int(-m_angle * 16), 270 * 16);
}

} // namespace vantelo
