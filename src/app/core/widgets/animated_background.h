#pragma once

#include "app/core/widgets/background_renderer.h"

#include <QWidget>

namespace vantelo {

class LoopClock;

// The decorative backdrop behind every screen: seven layers, each with its
// own repeating animation, over the dark screen colour. It starts moving when
// shown and stops when hidden or destroyed; with animations off it stays
// still. It holds still while its window cannot be seen and slows down while
// the window is inactive (see LoopClock). It never takes input.
class AnimatedBackground : public QWidget
{
    Q_OBJECT
    // Seconds since the layers started, wrapping at the least common
    // multiple of their periods.
    Q_PROPERTY(double clock READ clock WRITE setClock)

public:
    explicit AnimatedBackground(QWidget *parent = nullptr);
    ~AnimatedBackground() override;

    double clock() const { return m_clock; }
    void setClock(double seconds);

    bool isRunning() const;

    const QList<detail::ShootingStar> &stars() const { return m_renderer.stars(); }
    const QList<detail::Particle> &particles() const { return m_renderer.particles(); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void _start();
    void _regenerate();

    detail::BackgroundRenderer m_renderer;
    double m_clock = 0;
    LoopClock *m_loop;
    bool m_painted = false;
};

} // namespace vantelo
