#include "app/core/widgets/construction_stripes.h"

#include "app/core/widgets/background_geometry.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/loop_clock.h"

#include <QPainter>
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
    , m_loop(new LoopClock(kLoopMilliseconds, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_loop, &LoopClock::ticked, this, &ConstructionStripes::setProgress);
    m_loop->followWindowOf(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
}

ConstructionStripes::~ConstructionStripes() = default;

void ConstructionStripes::setProgress(double t)
{
    if (t == m_progress)
        return;
    m_progress = t;
    update();
}

bool ConstructionStripes::isRunning() const
{
    return m_loop->isTicking();
}

QSize ConstructionStripes::sizeHint() const
{
    return QSize(DesignScale::px(200), DesignScale::px(kStripHeight));
}

void ConstructionStripes::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() && m_loop->isPaused()) {
        m_loop->resume();
        return;
    }
    m_loop->stop();
    setProgress(0);
    if (Animations::enabled())
        m_loop->start();
}

void ConstructionStripes::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        m_loop->pause();
    else
        m_loop->stop();
}

void ConstructionStripes::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    detail::ConstructionStripesPainter::paint(painter, QSizeF(size()), m_progress);
}

} // namespace vantelo
