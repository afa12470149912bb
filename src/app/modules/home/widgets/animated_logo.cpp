#include "app/modules/home/widgets/animated_logo.h"

#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vantelo::home {

namespace {
constexpr int kSize = 130;
}

AnimatedLogo::AnimatedLogo(QWidget *parent)
    : QWidget(parent)
    , m_intro(new Motion(this, Motion::Kind::once, 1500, 0, QEasingCurve::OutElastic))
    , m_clock(new Motion(this, Motion::Kind::repeating, 10000))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { setFixedSize(sizeHint()); });
    connect(m_intro, &Motion::changed, this, [this] { update(); });
    connect(m_clock, &Motion::changed, this, [this] { update(); });
}

QSize AnimatedLogo::sizeHint() const
{
    return {DesignScale::px(kSize), DesignScale::px(kSize)};
}

void AnimatedLogo::paintEvent(QPaintEvent *)
{
    const double scale = m_intro->value();
    if (scale <= 0.001)
        return;
    const double turn = m_clock->value();
    const double glow = pulse(std::fmod(turn * 5, 1.0));
    const double side = std::min(width(), height());

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);

    // Glow.
    const double glowRadius = side * (0.40 + 0.08 * glow);
    QRadialGradient halo(QPointF(0, 0), glowRadius);
    QColor inner = AppColors::seed;
    inner.setAlphaF(float(0.25 + 0.25 * glow));
    halo.setColorAt(0.0, inner);
    halo.setColorAt(1.0, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(QPointF(0, 0), glowRadius, glowRadius);

    // Turning ring.
    const double ringRadius = side * 0.36;
    QConicalGradient sweep(QPointF(0, 0), -360.0 * turn);
    sweep.setColorAt(0.0, AppColors::seed);
    sweep.setColorAt(0.5, QColor(AppColors::brandEnd.red(), AppColors::brandEnd.green(), AppColors::brandEnd.blue(), 40));
    sweep.setColorAt(1.0, AppColors::seed);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(sweep), DesignScale::pxF(3), Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(QPointF(0, 0), ringRadius, ringRadius);

    // Tile with the mark.
    const double tile = side * 0.46;
    const QRectF tileRect(-tile / 2, -tile / 2, tile, tile);
    QLinearGradient fill(tileRect.topLeft(), tileRect.bottomRight());
    fill.setColorAt(0, AppColors::seed);
    fill.setColorAt(1, AppColors::brandEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(tileRect, tile * 0.25, tile * 0.25);

    QFont font;
    font.setPixelSize(std::max(6, int(tile * 0.42)));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(tileRect, Qt::AlignCenter, QStringLiteral("VT"));
}

} // namespace vantelo::home
