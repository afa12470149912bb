#pragma once

#include "app/modules/home/widgets/home_motion.h"

#include <QLabel>
#include <QWidget>

class QGraphicsOpacityEffect;

namespace vantelo::home {

class AnimatedLogo;
class DeveloperBadge;
class TypewriterText;

// The product name in large bold letters, white fading into the brand colour.
class GradientTitle : public QLabel
{
    Q_OBJECT

public:
    explicit GradientTitle(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LayerCache m_cache;
};

// The logo, the product name, the typed tagline and the developer badge.
// Name, tagline and badge fade in and slide up together.
class HomeHeader : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kRevealDelayMs = 950; // 500 ms, then the last 70 % of 1.5 s
    static constexpr int kRevealMs = 1050;

    explicit HomeHeader(QWidget *parent = nullptr);

    TypewriterText *tagline() const { return m_tagline; }

private:
    void _reveal(double value);

    AnimatedLogo *m_logo;
    QWidget *m_revealed;
    TypewriterText *m_tagline;
    Motion *m_entrance;
    QGraphicsOpacityEffect *m_fade = nullptr;
};

} // namespace vantelo::home
