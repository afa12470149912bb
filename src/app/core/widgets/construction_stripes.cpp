#include "app/core/widgets/construction_stripes.h"

#include "app/core/widgets/background_geometry.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QShowEvent>

namespace vantelo {

void detail::ConstructionStripesPainter::paint(QPainter &painter, QSizeF size, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    for (const Stripe &stripe : constructionStripes(size, t)) {
        painter.setBrush(stripe.colour);
        painter.drawPolygon(stripe.shape);
    }
    painter.restore();
}

ConstructionStripes::ConstructionStripes(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

ConstructionStripes::~ConstructionStripes()
{
    if (m_animation)
        m_animation->stop();
}

void ConstructionStripes::setProgress(double t)
{
    if (t == m_progress)
        return;
    m_progress = t;
    update();
}

bool ConstructionStripes::isRunning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

QSize ConstructionStripes::sizeHint() const
{
    return QSize(DesignScale::px(200), DesignScale::px(kStripHeight));
}

void ConstructionStripes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() && m_animation && m_animation->state() == QAbstractAnimation::Paused) {
        m_animation->resume();
        return;
    }
    if (m_animation)
        m_animation->stop();
    setProgress(0);
    if (!Animations::enabled())
        return;
    m_animation = new QPropertyAnimation(this, "progress", this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(kLoopMilliseconds);
    m_animation->setLoopCount(-1);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ConstructionStripes::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_animation)
        return;
    if (event->spontaneous())
        m_animation->pause();
    else
        m_animation->stop();
}

void ConstructionStripes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    detail::ConstructionStripesPainter::paint(painter, QSizeF(size()), m_progress);
}

} // namespace vantelo
