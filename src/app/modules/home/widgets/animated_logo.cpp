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
    DesignScale::follow(this, [this] { setFixedSize(sizeHint()); });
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
    const QSize area = size();
    const double side = std::min(width(), height());
    const qreal ratio = devicePixelRatioF();

    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.translate(-width() / 2.0, -height() / 2.0);

    // The glow swells by scaling and fades by opacity: drawn once at its largest.
    const QPixmap &halo = m_halo.get(area, ratio, 0, [side](QPainter &layer) {
        const QPointF centre(side / 2, side / 2);
        QRadialGradient gradient(centre, side / 2);
        QColor inner = AppColors::seed;
        inner.setAlphaF(0.5f);
        gradient.setColorAt(0.0, inner);
        gradient.setColorAt(1.0, Qt::transparent);
        layer.setPen(Qt::NoPen);
        layer.setBrush(gradient);
        layer.drawEllipse(centre, side / 2, side / 2);
    });
    painter.save();
    const double swell = (0.80 + 0.16 * glow);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(swell, swell);
    painter.setOpacity(0.5 + 0.5 * glow);
    const QPointF corner(-width() / 2.0, -height() / 2.0);
    drawInBands(painter, QRectF(corner, QSizeF(area)), [&] { painter.drawPixmap(corner, halo); });
    painter.restore();

    // The turning ring.
    const QPixmap &ring = m_ring.get(area, ratio, 0, [side](QPainter &layer) {
        const QPointF centre(side / 2, side / 2);
        QConicalGradient sweep(centre, 0);
        sweep.setColorAt(0.0, AppColors::seed);
        sweep.setColorAt(0.5, QColor(AppColors::brandEnd.red(), AppColors::brandEnd.green(), AppColors::brandEnd.blue(), 40));
        sweep.setColorAt(1.0, AppColors::seed);
        layer.setBrush(Qt::NoBrush);
        layer.setPen(QPen(QBrush(sweep), DesignScale::pxF(3), Qt::SolidLine, Qt::RoundCap));
        layer.drawEllipse(centre, side * 0.36, side * 0.36);
    });
    painter.save();
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(360.0 * turn);
    drawInBands(painter, QRectF(corner, QSizeF(area)), [&] { painter.drawPixmap(corner, ring); });
    painter.restore();

    // Tile with the mark.
    const QPixmap &mark = m_mark.get(area, ratio, 0, [side](QPainter &layer) {
        const double tile = side * 0.46;
        const QRectF tileRect(side / 2 - tile / 2, side / 2 - tile / 2, tile, tile);
        QLinearGradient fill(tileRect.topLeft(), tileRect.bottomRight());
        fill.setColorAt(0, AppColors::seed);
        fill.setColorAt(1, AppColors::brandEnd);
        layer.setPen(Qt::NoPen);
        layer.setBrush(fill);
        layer.drawRoundedRect(tileRect, tile * 0.25, tile * 0.25);
        QFont font;
        font.setPixelSize(std::max(6, int(tile * 0.42)));
        font.setWeight(QFont::Black);
        layer.setFont(font);
        layer.setPen(Qt::white);
        layer.drawText(tileRect, Qt::AlignCenter, QStringLiteral("VT"));
    });
    // Unscaled, the tile is copied as it is: smoothing would send it down the slow path.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, scale != 1.0);
    painter.drawPixmap(QPointF(0, 0), mark);
}

} // namespace vantelo::home
