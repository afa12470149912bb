#include "app/core/widgets/animated_background.h"

#include "app/shell/animations.h"
#include "app/shell/loop_clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QShowEvent>
#include <QTimer>

namespace vantelo {

AnimatedBackground::AnimatedBackground(QWidget *parent)
    : QWidget(parent)
    , m_loop(new LoopClock(int(detail::kClockWrap * 1000), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(m_loop, &LoopClock::ticked, this, [this](double value) { setClock(value * detail::kClockWrap); });
    m_loop->followWindowOf(this);
    _regenerate();
}

AnimatedBackground::~AnimatedBackground() = default;

void AnimatedBackground::setClock(double seconds)
{
    if (seconds == m_clock)
        return;
    const double before = m_clock;
    m_clock = seconds;
    // Only what moved is painted again; before the layers are ready, all.
    if (m_painted)
        update(m_renderer.changedArea(size(), before, seconds));
    else
        update();
}

bool AnimatedBackground::isRunning() const
{
    return m_loop->isTicking();
}

void AnimatedBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised carries on where it paused;
    // a screen shown anew starts over with a new pattern.
    if (event->spontaneous() && m_loop->isPaused()) {
        m_loop->resume();
        return;
    }
    _start();
}

void AnimatedBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        m_loop->pause();
    else
        m_loop->stop();
}

void AnimatedBackground::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!m_painted) {
        // The first frame shows the plain screen colour and the layers' caches
        // are built right after it, so a new window appears without waiting
        // for them.
        m_painted = true;
        painter.fillRect(rect(), detail::kBaseColour);
        QTimer::singleShot(0, this, [this] {
            m_renderer.prepare(size(), devicePixelRatioF());
            update();
        });
        return;
    }
    m_renderer.paint(painter, size(), m_clock, event->region());
}

void AnimatedBackground::_start()
{
    m_loop->stop();
    _regenerate();
    setClock(0);
    if (Animations::enabled())
        m_loop->start();
}

void AnimatedBackground::_regenerate()
{
    QRandomGenerator &rng = *QRandomGenerator::global();
    QList<detail::ShootingStar> stars;
    for (int i = 0; i < detail::kStarCount; ++i)
        stars.append(detail::ShootingStar::random(rng));
    QList<detail::Particle> particles;
    for (int i = 0; i < detail::kParticleCount; ++i)
        particles.append(detail::Particle::random(rng));
    m_renderer.setStars(std::move(stars));
    m_renderer.setParticles(std::move(particles));
}

} // namespace vantelo
