#include "app/core/widgets/background_geometry.h"

#include "app/shell/design_scale.h"

#include <QRandomGenerator>
#include <QtMath>

#include <cmath>

namespace vantelo::detail {

namespace {

double uniform(QRandomGenerator &rng)
{
    return rng.generateDouble();
}

double wrap01(double value)
{
    const double wrapped = value - std::floor(value);
    return wrapped >= 1.0 ? 0.0 : wrapped;
}

QColor lerp(const QColor &from, const QColor &to, double t)
{
    auto channel = [t](int a, int b) { return qRound(a + (b - a) * t); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

const std::array<QColor, 6> kParticleColours{
    QColor(0x66, 0x7E, 0xEA), QColor(0x76, 0x4B, 0xA2), QColor(0x11, 0x99, 0x8E),
    QColor(0x38, 0xEF, 0x7D), QColor(0xF0, 0x93, 0xFB), QColor(0xFF, 0xEC, 0xD2),
};

// The shared shape of the aurora bands and the waves: two sines over the width.
double ripple(double x, double width, double t, int index, double big, double small)
{
    const double c = index * M_PI / 3 + 2 * M_PI * t;
    const double u = M_PI * x / width;
    return big * std::sin(2 * u + c) + small * std::sin(4 * u + 1.5 * c);
}

} // namespace

double loopValue(double seconds, double period)
{
    return wrap01(seconds / period);
}

double backAndForthValue(double seconds, double period)
{
    const double phase = wrap01(seconds / period);
    return phase < 0.5 ? 2 * phase : 2 * (1 - phase);
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlpha(qBound(0, qRound(opacity * 255), 255));
    return colour;
}

ShootingStar ShootingStar::random(QRandomGenerator &rng)
{
    ShootingStar star;
    star.startX = uniform(rng);
    star.startY = 0.3 * uniform(rng);
    star.phase = uniform(rng);
    star.activeFraction = 0.2 + 0.3 * uniform(rng);
    star.length = 30 + 50 * uniform(rng);
    return star;
}

Particle Particle::random(QRandomGenerator &rng)
{
    Particle particle;
    particle.startX = uniform(rng);
    particle.startY = uniform(rng);
    particle.radius = 1 + 4 * uniform(rng);
    particle.speed = 0.1 + 0.3 * uniform(rng);
    particle.baseOpacity = 0.2 + 0.5 * uniform(rng);
    particle.colour = kParticleColours[rng.bounded(int(kParticleColours.size()))];
    particle.wobbleFrequency = 1 + 2 * uniform(rng);
    particle.wobbleAmplitude = 0.02 * uniform(rng);
    return particle;
}

QGradientStops gradientStops(double t)
{
    const QColor middle = lerp(QColor(0x1A, 0x1A, 0x3A), QColor(0x0F, 0x1A, 0x2A), t);
    return {{0.0, kBaseColour}, {0.5 + 0.2 * t, middle}, {1.0, kBaseColour}};
}

QPainterPath auroraBand(int band, QSizeF size, double t)
{
    const double width = size.width();
    const double height = size.height();
    QPainterPath path(QPointF(0, 0.2 * height));
    for (int step = 0; step * kAuroraStep <= width; ++step) {
        const double x = step * kAuroraStep;
        path.lineTo(x, ripple(x, width, t, band, 30, 20) + 0.15 * height);
    }
    path.lineTo(width, 0);
    path.lineTo(0, 0);
    path.closeSubpath();
    return path;
}

std::array<QColor, 2> auroraColours(int band)
{
    const std::array<QColor, 3> entries{
        withOpacity(QColor(0x66, 0x7E, 0xEA), 0.03 + 0.01 * band),
        withOpacity(QColor(0x76, 0x4B, 0xA2), 0.02 + 0.01 * band),
        withOpacity(QColor(0x11, 0x99, 0x8E), 0.02 + 0.01 * band),
    };
    return {entries[band % 3], entries[(band + 1) % 3]};
}

QRectF auroraGradientRect(QSizeF size)
{
    return QRectF(0, 0, size.width(), 0.3 * size.height());
}

ParticleState particleAt(const Particle &particle, QSizeF size, double t)
{
    const double m = wrap01(particle.startY + particle.speed * t);
    ParticleState state;
    state.centre = QPointF(
        (particle.startX + std::sin(2 * M_PI * particle.wobbleFrequency * t) * particle.wobbleAmplitude)
            * size.width(),
        m * size.height());
    state.opacity = (1 - 0.5 * m) * particle.baseOpacity;
    state.hasHalo = particle.radius > 2;
    state.haloOpacity = state.hasHalo ? 0.3 * particle.baseOpacity : 0;
    return state;
}

std::array<Orb, 4> orbsAt(QSizeF size, double t)
{
    const double sx = size.width() / DesignScale::kDesignSize.width();
    const double sy = size.height() / DesignScale::kDesignSize.height();
    const double unit = DesignScale::factorFor(size.toSize());
    const double width = size.width();
    const double height = size.height();

    auto fromRight = [&](double right, double diameter) { return width - right * sx - diameter; };
    auto fromBottom = [&](double bottom, double diameter) { return height - bottom * sy - diameter; };

    const double d0 = 300 * unit;
    const double d1 = 250 * unit;
    const double d2 = 180 * unit;
    const double d3 = 120 * unit;
    return {{
        {QColor(0x66, 0x7E, 0xEA), QRectF(fromRight(-100 + 30 * t, d0), (50 + 20 * t) * sy, d0, d0),
         0.15 + 0.05 * t},
        {QColor(0x76, 0x4B, 0xA2), QRectF((-80 - 20 * t) * sx, fromBottom(150 + 30 * t, d1), d1, d1),
         0.12 + 0.04 * t},
        {QColor(0x11, 0x99, 0x8E), QRectF(fromRight(100 + 40 * t, d2), 350 * sy, d2, d2), 0.08 + 0.03 * t},
        {QColor(0xF0, 0x93, 0xFB), QRectF((50 + 30 * std::sin(2 * M_PI * t)) * sx, 200 * sy, d3, d3),
         0.06 + 0.02 * t},
    }};
}

QPainterPath wave(int index, double width, double t)
{
    const double height = kWaveStripHeight;
    QPainterPath path(QPointF(0, height));
    for (int step = 0; step * kWaveStep <= width; ++step) {
        const double x = step * kWaveStep;
        path.lineTo(x, ripple(x, width, t, index, 20, 10) + 0.5 * height - 15 * index);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    return path;
}

QColor waveColour(int index)
{
    return withOpacity(QColor(0x66, 0x7E, 0xEA), 0.03 - 0.01 * index);
}

std::optional<StarTrail> starAt(const ShootingStar &star, QSizeF size, double t)
{
    const double q = wrap01(star.phase + t);
    if (q >= star.activeFraction)
        return std::nullopt;
    const double p = q / star.activeFraction;
    StarTrail trail;
    trail.brightness = p < 0.5 ? 2 * p : 2 * (1 - p);
    const double x = star.startX * size.width() + 0.3 * p * size.width();
    const double y = star.startY * size.height() + 0.2 * p * size.height();
    trail.head = QPointF(x, y);
    trail.tail = QPointF(x - star.length * trail.brightness, y - 0.5 * star.length * trail.brightness);
    trail.gradientStart = QPointF(x - star.length, y - 0.5 * star.length);
    trail.gradientEnd = QPointF(x, y - 0.5 * star.length);
    return trail;
}

QList<Stripe> constructionStripes(QSizeF size, double t)
{
    const double width = size.width();
    const double height = size.height();
    QList<Stripe> stripes;
    for (double s = kStripePeriod * t - kStripePeriod; s < width + kStripePeriod; s += kStripePeriod) {
        const double mid = s + kStripeWidth;
        const double end = s + kStripePeriod;
        stripes.append({QPolygonF({QPointF(s, 0), QPointF(mid, 0), QPointF(mid + height, height),
                                   QPointF(s + height, height)}),
                        kStripeOrange});
        stripes.append({QPolygonF({QPointF(mid, 0), QPointF(end, 0), QPointF(end + height, height),
                                   QPointF(mid + height, height)}),
                        kStripeDark});
    }
    return stripes;
}

} // namespace vantelo::detail
