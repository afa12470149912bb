/*
 * Draws a busy indicator as one rotating arc, driven by a looping animation that runs only between
 * a show and the next hide. showEvent() creates the animation, its ticks store an angle and ask
 * for a repaint, and paintEvent() turns that angle into the arc. With motion off no animation is
 * created, and the arc is painted at whatever angle is stored.
 */
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"

#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QVariantAnimation>

namespace vantelo {

LoadingSpinner::LoadingSpinner(double designSize, QColor color, QWidget *parent)
    : LoadingSpinner(designSize, std::move(color), Look::arc, parent)
{
}

LoadingSpinner::LoadingSpinner(double designSize, QColor color, Look look, QWidget *parent)
    : QWidget(parent)
    , m_designSize(designSize)
    , m_color(std::move(color))
    , m_look(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    DesignScale::follow(this, [this] { setFixedSize(sizeHint()); });
}

LoadingSpinner::~LoadingSpinner() = default;

bool LoadingSpinner::isSpinning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

QSize LoadingSpinner::sizeHint() const
{
    const int side = std::max(8, DesignScale::px(m_designSize));
    return {side, side};
}

void LoadingSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_turn || !Animations::enabled())
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(m_look == Look::ring ? 1000 : 900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
    // hideEvent() stops the animation, which then deletes itself. m_turn is a QPointer, so it
    // reads null once the object is gone and a later show can build a new one.
    m_turn->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoadingSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Nothing turns off screen.
    if (m_turn)
        m_turn->stop();
}

void LoadingSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool ring = m_look == Look::ring;
    const qreal stroke = std::max<qreal>(ring ? 2 : 1.5, width() / 10.0);
    const QRectF arc = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    if (ring) {
        QColor track = m_color;
        track.setAlphaF(0.15);
        painter.setPen(QPen(track, stroke));
        painter.drawEllipse(arc);
    }
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt takes arc angles in sixteenths of a degree, counted counter-clockwise, so the minus sign
    // turns the arc clockwise. At 90 degrees the start is -1440; a 270 degree span is 4320.
    painter.drawArc(arc, int(-m_angle * 16), (ring ? 100 : 270) * 16);
}

} // namespace vantelo
