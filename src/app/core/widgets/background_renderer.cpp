#include "app/core/widgets/background_renderer.h"

#include "app/core/widgets/image_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace vantelo::detail {

namespace {

// The aurora is blurred with sigma 50; rendered at an eighth of the
// resolution and scaled up, the result is the same to the eye.
constexpr int kAuroraShrink = 8;

QImage transparentImage(QSize pixels, qreal dpr)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

int quantise(double t, int steps)
{
    return int(std::lround(t * steps));
}

} // namespace

void BackgroundRenderer::setStars(QList<ShootingStar> stars)
{
    m_stars = std::move(stars);
}

void BackgroundRenderer::setParticles(QList<Particle> particles)
{
    m_particles = std::move(particles);
    m_particlesReady = false;
}

void BackgroundRenderer::paint(QPainter &painter, QSize size, double seconds)
{
    if (size.isEmpty())
        return;
    prepare(size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    painter.save();
    paintGradient(painter, size, backAndForthValue(seconds, kGradientPeriod));
    paintAurora(painter, size, loopValue(seconds, kAuroraPeriod));
    paintParticles(painter, size, loopValue(seconds, kParticlePeriod));
    paintOrbs(painter, size, backAndForthValue(seconds, kOrbPeriod));
    paintWaves(painter, size, loopValue(seconds, kWavePeriod));
    paintGrid(painter, size);
    paintStars(painter, size, loopValue(seconds, kStarPeriod));
    painter.restore();
}

void BackgroundRenderer::prepare(QSize size, qreal dpr)
{
    if (size == m_size && qFuzzyCompare(dpr, m_dpr) && m_particlesReady)
        return;
    const bool geometryChanged = size != m_size || !qFuzzyCompare(dpr, m_dpr);
    m_size = size;
    m_dpr = dpr;
    if (geometryChanged) {
        m_gradientStep = -1;
        m_auroraStep = -1;
        // Orb sprites at full opacity; each frame draws them with its own.
        const auto orbs = orbsAt(QSizeF(size), 0);
        for (size_t i = 0; i < orbs.size(); ++i) {
            const double diameter = orbs[i].bounds.width();
            const int pixels = std::max(1, int(std::ceil(diameter * dpr)));
            QImage sprite = transparentImage(QSize(pixels, pixels), dpr);
            QPainter sp(&sprite);
            sp.setRenderHint(QPainter::Antialiasing);
            const QPointF centre(diameter / 2, diameter / 2);
            QRadialGradient glow(centre, diameter / 2);
            QColor colour = orbs[i].colour;
            glow.setColorAt(0, colour);
            colour.setAlphaF(0.5);
            glow.setColorAt(0.4, colour);
            colour.setAlphaF(0);
            glow.setColorAt(1, colour);
            sp.setPen(Qt::NoPen);
            sp.setBrush(glow);
            sp.drawEllipse(centre, diameter / 2, diameter / 2);
            m_orbs[i] = sprite;
        }
    }
    if (geometryChanged || !m_particlesReady) {
        m_particleCores.clear();
        m_particleHalos.clear();
        for (const Particle &particle : std::as_const(m_particles)) {
            m_particleCores.append(blurredCircle(particle.colour, particle.radius, kParticleSigma));
            m_particleHalos.append(particle.radius > 2
                                       ? blurredCircle(particle.colour, 2 * particle.radius, kParticleHaloSigma)
                                       : Sprite{});
        }
        m_particlesReady = true;
    }
}

BackgroundRenderer::Sprite BackgroundRenderer::blurredCircle(const QColor &colour, double radius,
                                                             double sigma) const
{
    const double half = radius + blurReach(sigma) + 1;
    const int pixels = int(std::ceil(2 * half * m_dpr));
    Sprite sprite{transparentImage(QSize(pixels, pixels), m_dpr), QPointF(-half, -half)};
    {
        QPainter sp(&sprite.image);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(colour);
        sp.drawEllipse(QPointF(half, half), radius, radius);
    }
    blurImage(sprite.image, sigma * m_dpr);
    return sprite;
}

void BackgroundRenderer::paintGradient(QPainter &painter, QSize size, double t)
{
    const int step = quantise(t, kGradientSteps);
    if (step != m_gradientStep) {
        m_gradientStep = step;
        const QSize pixels = (QSizeF(size) * m_dpr).toSize();
        if (m_gradient.size() != pixels) {
            m_gradient = QImage(pixels, QImage::Format_RGB32);
            m_gradient.setDevicePixelRatio(m_dpr);
        }
        QPainter gp(&m_gradient);
        gp.setCompositionMode(QPainter::CompositionMode_Source);
        QLinearGradient gradient(QPointF(0, 0), QPointF(size.width(), size.height()));
        gradient.setStops(gradientStops(double(step) / kGradientSteps));
        gp.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), gradient);
    }
    painter.drawImage(QPointF(0, 0), m_gradient);
}

void BackgroundRenderer::paintAurora(QPainter &painter, QSize size, double t)
{
    const int step = quantise(t, kAuroraSteps) % kAuroraSteps;
    if (step != m_auroraStep) {
        m_auroraStep = step;
        const double stepT = double(step) / kAuroraSteps;
        const QSizeF logical(size);
        // Lowest point of any band, plus the blur's reach.
        const double bottom =
            std::max(0.2 * logical.height(), 0.15 * logical.height() + 50) + blurReach(kAuroraSigma);
        const double extent = std::min(bottom, logical.height());
        const double scale = m_dpr / kAuroraShrink;
        const QSize small(std::max(1, int(std::ceil(logical.width() * scale))),
                          std::max(1, int(std::ceil(extent * scale))));

        QImage combined = transparentImage(small, 1);
        QImage band = transparentImage(small, 1);
        for (int i = 0; i < kAuroraBands; ++i) {
            band.fill(Qt::transparent);
            {
                QPainter bp(&band);
                bp.setRenderHint(QPainter::Antialiasing);
                bp.scale(scale, scale);
                const auto colours = auroraColours(i);
                const QRectF area = auroraGradientRect(logical);
                QLinearGradient gradient(area.topLeft(), area.bottomRight());
                gradient.setColorAt(0, colours[0]);
                gradient.setColorAt(1, colours[1]);
                bp.fillPath(auroraBand(i, logical, stepT), gradient);
            }
            blurImage(band, kAuroraSigma * scale);
            QPainter cp(&combined);
            cp.drawImage(0, 0, band);
        }
        const QSize full = (QSizeF(logical.width(), extent) * m_dpr).toSize();
        m_aurora = combined.scaled(full, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_aurora.setDevicePixelRatio(m_dpr);
    }
    painter.drawImage(QPointF(0, 0), m_aurora);
}

void BackgroundRenderer::paintParticles(QPainter &painter, QSize size, double t)
{
    for (qsizetype i = 0; i < m_particles.size(); ++i) {
        const ParticleState state = particleAt(m_particles[i], QSizeF(size), t);
        const Sprite &core = m_particleCores[i];
        painter.setOpacity(state.opacity);
        painter.drawImage(state.centre + core.offset, core.image);
        if (state.hasHalo) {
            const Sprite &halo = m_particleHalos[i];
            painter.setOpacity(state.haloOpacity);
            painter.drawImage(state.centre + halo.offset, halo.image);
        }
    }
    painter.setOpacity(1);
}

void BackgroundRenderer::paintOrbs(QPainter &painter, QSize size, double t)
{
    const auto orbs = orbsAt(QSizeF(size), t);
    for (size_t i = 0; i < orbs.size(); ++i) {
        painter.setOpacity(orbs[i].opacity);
        painter.drawImage(orbs[i].bounds.topLeft(), m_orbs[i]);
    }
    painter.setOpacity(1);
}

void BackgroundRenderer::paintWaves(QPainter &painter, QSize size, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0, size.height() - kWaveStripHeight);
    for (int i = 0; i < kWaveCount; ++i)
        painter.fillPath(wave(i, size.width(), t), waveColour(i));
    painter.restore();
}

void BackgroundRenderer::paintGrid(QPainter &painter, QSize size)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(kGridOpacity);
    painter.setPen(QPen(Qt::white, kGridLineWidth));
    QList<QLineF> lines;
    for (double x = 0; x < size.width(); x += kGridSpacing)
        lines.append(QLineF(x, 0, x, size.height()));
    for (double y = 0; y < size.height(); y += kGridSpacing)
        lines.append(QLineF(0, y, size.width(), y));
    painter.drawLines(lines);
    painter.restore();
}

void BackgroundRenderer::paintStars(QPainter &painter, QSize size, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const ShootingStar &star : std::as_const(m_stars)) {
        const auto trail = starAt(star, QSizeF(size), t);
        if (!trail)
            continue;
        QLinearGradient paint(trail->gradientStart, trail->gradientEnd);
        paint.setColorAt(0, withOpacity(Qt::white, 0.8 * trail->brightness));
        paint.setColorAt(1, withOpacity(Qt::white, 0));
        painter.setPen(QPen(QBrush(paint), 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(trail->head, trail->tail);
    }
    painter.restore();
}

} // namespace vantelo::detail
