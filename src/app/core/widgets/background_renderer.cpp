#include "app/core/widgets/background_renderer.h"

#include "app/core/widgets/image_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

// Each byte of a premultiplied pixel times a / 255, rounded.
inline quint32 byteMul(quint32 x, uint a)
{
    quint32 t = (x & 0xFF00FF) * a;
    t = ((t + ((t >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
    x = ((x >> 8) & 0xFF00FF) * a;
    x = (x + ((x >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
    return x | t;
}

int quantise(double t, int steps)
{
    return int(std::lround(t * steps));
}

} // namespace

void fillBelow(QImage &image, const QPainterPath &path, const QColor &colour, QPointF offset)
{
    const int count = path.elementCount();
    if (count < 4 || colour.alpha() == 0)
        return;
    // Elements: start corner, samples, end corner, closing line.
    std::vector<QPointF> points(count - 2);
    for (int i = 1; i < count - 1; ++i)
        points[i - 1] = path.elementAt(i);
    const size_t last = points.size() - 1; // the end corner
    const qreal dpr = image.devicePixelRatio();
    const int width = image.width();
    const int height = image.height();

    // The edge's height at x, walking the samples left to right; nothing outside the path.
    size_t segment = 0;
    auto edgeAt = [&](double x) -> std::optional<double> {
        while (segment + 1 < last && points[segment + 1].x() < x)
            ++segment;
        const QPointF &a = points[segment];
        const QPointF &b = points[segment + 1];
        if (x < points.front().x() || x > b.x())
            return std::nullopt;
        if (b.x() <= a.x())
            return a.y();
        return a.y() + (b.y() - a.y()) * std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0);
    };

    const QRgb full = qPremultiply(colour.rgba());
    auto over = [](quint32 &pixel, QRgb source) {
        pixel = source + byteMul(pixel, 255 - qAlpha(source));
    };

    // Four samples across each column, so steep stretches are covered as well as gentle ones.
    // Edge pixels first, column by column; the fully covered rows below them after, row by row.
    constexpr int kSamples = 4;
    std::vector<int> fullFrom(width, height);
    for (int column = 0; column < width; ++column) {
        std::array<double, kSamples> tops{};
        int inside = 0;
        double highest = height;
        double lowest = 0;
        for (int k = 0; k < kSamples; ++k) {
            const auto y = edgeAt((column + (k + 0.5) / kSamples) / dpr - offset.x());
            tops[k] = y ? std::max(0.0, (*y + offset.y()) * dpr) : double(height);
            if (y)
                ++inside;
            highest = std::min(highest, tops[k]);
            lowest = std::max(lowest, tops[k]);
        }
        if (inside == 0 || highest >= height)
            continue;
        const int fullRow = inside == kSamples ? std::min(height, int(std::ceil(lowest))) : height;
        fullFrom[column] = fullRow;
        for (int row = int(highest); row < fullRow; ++row) {
            double covered = 0;
            for (double top : tops)
                covered += std::clamp(row + 1 - top, 0.0, 1.0);
            const auto coverage = uint(std::lround(covered / kSamples * 255));
            if (coverage > 0)
                over(reinterpret_cast<quint32 *>(image.scanLine(row))[column], byteMul(full, coverage));
        }
    }
    const auto [top, bottom] = std::minmax_element(fullFrom.begin(), fullFrom.end());
    for (int row = *top; row < height; ++row) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(row));
        if (row >= *bottom) {
            // Below the lowest edge every column is covered: a plain loop the compiler vectorises.
            for (int column = 0; column < width; ++column)
                over(line[column], full);
            continue;
        }
        for (int column = 0; column < width; ++column) {
            if (row >= fullFrom[column])
                over(line[column], full);
        }
    }
}

int diagonalGradientRowLength(QSize pixels)
{
    if (pixels.isEmpty())
        return 0;
    return pixels.width() + int(std::ceil(double(pixels.height()) * (pixels.height() - 1) / pixels.width())) + 1;
}

QImage diagonalGradientRow(QSize pixels, const QGradientStops &stops)
{
    const int length = diagonalGradientRowLength(pixels);
    if (length == 0)
        return {};
    QImage row(length, 1, QImage::Format_RGB32);
    QPainter painter(&row);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QLinearGradient gradient(QPointF(0, 0), QPointF(pixels.width(), pixels.height()));
    gradient.setStops(stops);
    painter.fillRect(QRect(0, 0, length, 1), gradient);
    return row;
}

void drawDiagonalGradient(QPainter &painter, const QImage &row, QSize pixels, qreal dpr)
{
    if (pixels.isEmpty() || row.width() < diagonalGradientRowLength(pixels))
        return;
    const double shiftPerRow = double(pixels.height()) / pixels.width();
    for (int y = 0; y < pixels.height(); ++y) {
        const int shift = int(std::lround(y * shiftPerRow));
        painter.drawImage(QRectF(0, y / dpr, pixels.width() / dpr, 1 / dpr), row, QRect(shift, 0, pixels.width(), 1));
    }
}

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

// The orb sprites depend on the size alone; every screen's
// background shares them, so a new screen's first frame does not build them
// again. Painting happens on the GUI thread only, so there is no lock.
struct BackgroundRenderer::StaticLayers {
    QSize size;
    qreal dpr = 0;
    std::array<QImage, 4> orbs;
};

const BackgroundRenderer::StaticLayers &BackgroundRenderer::staticLayers(QSize size, qreal dpr)
{
    static StaticLayers layers;
    if (layers.size == size && qFuzzyCompare(layers.dpr, dpr))
        return layers;
    layers.size = size;
    layers.dpr = dpr;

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
        layers.orbs[i] = sprite;
    }
    return layers;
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
        m_orbs = staticLayers(size, dpr).orbs;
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
    const QSize pixels = (QSizeF(size) * m_dpr).toSize();
    const int step = quantise(t, kGradientSteps);
    if (step != m_gradientStep || m_gradientRow.width() != diagonalGradientRowLength(pixels)) {
        m_gradientStep = step;
        m_gradientRow = diagonalGradientRow(pixels, gradientStops(double(step) / kGradientSteps));
    }
    drawDiagonalGradient(painter, m_gradientRow, pixels, m_dpr);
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
        // Kept at half resolution and scaled up smoothly as it is drawn: a quarter of the
        // memory, and the layer is far too soft for the difference to show.
        const QSize cached = (QSizeF(logical.width(), extent) * (m_dpr / 2)).toSize();
        if (m_aurora.size() != cached)
            m_aurora = transparentImage(cached, m_dpr / 2);
        else
            m_aurora.fill(Qt::transparent);
        QPainter ap(&m_aurora);
        ap.setRenderHint(QPainter::SmoothPixmapTransform);
        ap.setCompositionMode(QPainter::CompositionMode_Source);
        ap.drawImage(QRectF(0, 0, logical.width(), extent), combined);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QPointF(0, 0), m_aurora);
    painter.restore();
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
    // The highest wave rises 10 units above its strip; the strip's image has room for it.
    constexpr double headroom = 20;
    const QSize pixels = (QSizeF(size.width(), kWaveStripHeight + headroom) * m_dpr).toSize();
    if (m_waveStrip.size() != pixels)
        m_waveStrip = transparentImage(pixels, m_dpr);
    else
        m_waveStrip.fill(Qt::transparent);
    for (int i = 0; i < kWaveCount; ++i)
        fillBelow(m_waveStrip, wave(i, size.width(), t), waveColour(i), QPointF(0, headroom));
    painter.drawImage(QPointF(0, size.height() - kWaveStripHeight - headroom), m_waveStrip);
}

void BackgroundRenderer::paintGrid(QPainter &painter, QSize size)
{
    // Hairlines at 2 %: a half-unit white line covers its pixel column by
    // half, so a crisp one-pixel band at half the strength looks the same.
    const QColor line(255, 255, 255, qRound(255 * kGridOpacity * kGridLineWidth));
    const double pixel = 1 / m_dpr;
    // A tall one-pixel fill is a span per row, which the raster engine hands
    // out to its thread pool in pieces; an image column is blended in one
    // loop on this thread. Rows are single spans and stay plain fills.
    const int height = int(std::ceil(size.height() * m_dpr));
    if (m_gridColumn.height() != height) {
        m_gridColumn = QImage(1, height, QImage::Format_ARGB32_Premultiplied);
        m_gridColumn.fill(line);
    }
    m_gridColumn.setDevicePixelRatio(m_dpr);
    for (double x = 0; x < size.width(); x += kGridSpacing)
        painter.drawImage(QPointF(x, 0), m_gridColumn);
    for (double y = 0; y < size.height(); y += kGridSpacing)
        painter.fillRect(QRectF(0, y, size.width(), pixel), line);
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
