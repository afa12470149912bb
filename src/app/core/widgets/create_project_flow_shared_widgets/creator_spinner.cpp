#include "app/core/widgets/create_project_flow_shared_widgets/creator_spinner.h"

#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vantelo {

CreatorSpinner::CreatorSpinner(double designSize, const QColor &color, QWidget *parent)
    : QWidget(parent)
    , m_designSize(designSize)
    , m_color(color)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

CreatorSpinner::~CreatorSpinner() = default;

bool CreatorSpinner::isSpinning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

QSize CreatorSpinner::sizeHint() const
{
    const int side = std::max(8, DesignScale::px(m_designSize));
    return {side, side};
}

void CreatorSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_turn || !Animations::enabled())
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    m_turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void CreatorSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nothing turns off screen.
    if (m_turn)
        m_turn->stop();
}

void CreatorSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = std::max<qreal>(2, width() / 10.0);
    const QRectF arc = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QColor track = m_color;
    track.setAlphaF(0.15);
    painter.setPen(QPen(track, stroke));
    painter.drawEllipse(arc);
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.drawArc(arc, int(-m_angle * 16), 100 * 16);
}

} // namespace vantelo
