#include "app/core/widgets/animated_background.h"

#include "app/shell/animations.h"

#include <QPainter>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QShowEvent>

namespace vantelo {

AnimatedBackground::AnimatedBackground(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    _regenerate();
}

AnimatedBackground::~AnimatedBackground()
{
    if (m_animation)
        m_animation->stop();
}

void AnimatedBackground::setClock(double seconds)
{
    if (seconds == m_clock)
        return;
    m_clock = seconds;
    update();
}

bool AnimatedBackground::isRunning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void AnimatedBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A window coming back from being minimised carries on where it paused;
    // a screen shown anew starts over with a new pattern.
    if (event->spontaneous() && m_animation && m_animation->state() == QAbstractAnimation::Paused) {
        m_animation->resume();
        return;
    }
    _start();
}

void AnimatedBackground::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!m_animation)
        return;
    if (event->spontaneous())
        m_animation->pause();
    else
        m_animation->stop();
}

void AnimatedBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_renderer.paint(painter, size(), m_clock);
}

void AnimatedBackground::_start()
{
    if (m_animation)
        m_animation->stop();
    _regenerate();
    setClock(0);
    if (!Animations::enabled())
        return;
    m_animation = new QPropertyAnimation(this, "clock", this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(detail::kClockWrap);
    m_animation->setDuration(int(detail::kClockWrap * 1000));
    m_animation->setLoopCount(-1);
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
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
