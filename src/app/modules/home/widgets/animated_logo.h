#pragma once

#include "app/modules/home/widgets/home_motion.h"

#include <QWidget>

namespace vantelo::home {

// The brand tile with its "VT" mark inside a ring that turns once in 10
// seconds and a glow that swells and fades every 2 seconds. On first display
// it grows from nothing with an elastic overshoot.
class AnimatedLogo : public QWidget
{
    Q_OBJECT

public:
    explicit AnimatedLogo(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Motion *m_intro;
    Motion *m_clock; // ring turn; the glow runs five times per turn
    LayerCache m_halo;
    LayerCache m_ring;
    LayerCache m_mark;
};

} // namespace vantelo::home
