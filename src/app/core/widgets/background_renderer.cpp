#include "app/core/widgets/background_renderer.h"

#include "app/core/widgets/image_blur.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vantelo::detail {

namespace {

// The aurora is blurred with sigma 50; rendered at an eighth of the
// resolution and scaled up, the result is the same to the eye.
constexpr int kAuroraShrink = 8;
// Room above the wave strip for the highest crest.
constexpr double kWaveHeadroom = 20;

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

namespace {

// One path's coverage of one pixel column: nothing above `from`, the share
// the edge covers from there to `full`, the whole colour below.
struct ColumnCoverage {
    int from = 0;
    int full = 0;
    std::array<double, 4> tops{};
};

} // namespace

void fillAllBelow(QImage &image, const QList<QPainterPath> &paths, const QList<QColor> &colours, QPointF offset,
                  WaveFillMemo *memo)
{
    const qsizetype count = std::min(paths.size(), colours.size());
    const qreal dpr = image.devicePixelRatio();
    const int width = image.width();
    const int height = image.height();
    constexpr int kSamples = 4;

    struct Layer {
        std::vector<QPointF> points;
        QRgb full = 0;
        size_t segment = 0;
    };
    std::vector<Layer> layers;
    for (qsizetype i = 0; i < count; ++i) {
        const QPainterPath &path = paths[i];
        const int elements = path.elementCount();
        if (elements < 4 || colours[i].alpha() == 0)
            continue;
        Layer layer;
        layer.points.resize(elements - 2);
        for (int e = 1; e < elements - 1; ++e)
            layer.points[e - 1] = path.elementAt(e);
        layer.full = qPremultiply(colours[i].rgba());
        layers.push_back(std::move(layer));
    }
    // Every path filled: the colour of the rows below all edges.
    quint32 allFull = 0;
    for (const Layer &layer : layers)
        allFull = layer.full + byteMul(allFull, 255 - qAlpha(layer.full));

    auto edgeAt = [](Layer &layer, double x) -> std::optional<double> {
        const std::vector<QPointF> &points = layer.points;
        const size_t last = points.size() - 1;
        while (layer.segment + 1 < last && points[layer.segment + 1].x() < x)
            ++layer.segment;
        const QPointF &a = points[layer.segment];
        const QPointF &b = points[layer.segment + 1];
        if (x < points.front().x() || x > b.x())
            return std::nullopt;
        if (b.x() <= a.x())
            return a.y();
        return a.y() + (b.y() - a.y()) * std::clamp((x - a.x()) / (b.x() - a.x()), 0.0, 1.0);
    };

    // The memo only holds for the same image size and the same colours.
    const bool remembered = memo && memo->size == image.size() && memo->allFull == allFull
                            && memo->clearAbove.size() == size_t(width);
    if (memo && !remembered) {
        memo->size = image.size();
        memo->allFull = allFull;
        memo->clearAbove.assign(width, 0);
        memo->fullFrom.assign(width, height);
    }

    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<ColumnCoverage> columns(layers.size());
    for (int column = 0; column < width; ++column) {
        int top = height;   // the first row any path reaches
        int bottom = 0;     // from here on, every path covers the whole pixel
        for (size_t l = 0; l < layers.size(); ++l) {
            ColumnCoverage &cover = columns[l];
            int inside = 0;
            double highest = height;
            double lowest = 0;
            for (int k = 0; k < kSamples; ++k) {
                const auto y = edgeAt(layers[l], (column + (k + 0.5) / kSamples) / dpr - offset.x());
                cover.tops[k] = y ? std::max(0.0, (*y + offset.y()) * dpr) : double(height);
                if (y)
                    ++inside;
                highest = std::min(highest, cover.tops[k]);
                lowest = std::max(lowest, cover.tops[k]);
            }
            if (inside == 0 || highest >= height) {
                cover.from = cover.full = height;
            } else {
                cover.from = int(highest);
                cover.full = inside == kSamples ? std::min(height, int(std::ceil(lowest))) : height;
            }
            top = std::min(top, cover.from);
            bottom = std::max(bottom, cover.full);
        }
        // Between the edges a run of rows where each path either covers the
        // whole pixel or none of it has one colour: worked out once per run.
        int firstRow = 0;
        int endRow = height;
        if (remembered) {
            firstRow = std::min(top, memo->clearAbove[column]);
            endRow = std::max(bottom, memo->fullFrom[column]);
        }
        if (memo) {
            memo->clearAbove[column] = top;
            memo->fullFrom[column] = std::max(top, bottom); // with no path at all, nothing is full
        }
        int runKey = -1;
        quint32 runValue = 0;
        for (int row = firstRow; row < endRow; ++row) {
            quint32 &pixel = reinterpret_cast<quint32 *>(bits + row * stride)[column];
            if (row < top) {
                pixel = 0;
                continue;
            }
            if (row >= bottom) {
                pixel = allFull;
                continue;
            }
            int key = 0;
            bool partial = false;
            for (const ColumnCoverage &cover : columns) {
                const int state = row >= cover.full ? 2 : row >= cover.from ? 1 : 0;
                partial = partial || state == 1;
                key = key * 3 + state;
            }
            if (!partial && key == runKey) {
                pixel = runValue;
                continue;
            }
            quint32 value = 0;
            for (size_t l = 0; l < layers.size(); ++l) {
                const ColumnCoverage &cover = columns[l];
                QRgb source = 0;
                if (row >= cover.full) {
                    source = layers[l].full;
                } else if (row >= cover.from) {
                    double covered = 0;
                    for (double edge : cover.tops)
                        covered += std::clamp(row + 1 - edge, 0.0, 1.0);
                    // Rounded to the nearest level, as lround would, without the library call.
                    const auto coverage = uint(covered / kSamples * 255 + 0.5);
                    if (coverage == 0)
                        continue;
                    source = byteMul(layers[l].full, coverage);
                } else {
                    continue;
                }
                value = source + byteMul(value, 255 - qAlpha(source));
            }
            pixel = value;
            runKey = partial ? -1 : key;
            runValue = value;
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

int backdropStep(double seconds)
{
    return int(std::floor(seconds * BackgroundRenderer::kBackdropStepsPerSecond));
}

double orbSeconds(double seconds)
{
    constexpr int fps = BackgroundRenderer::kOrbFramesPerSecond;
    return std::floor(seconds * fps) / fps;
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

void BackgroundRenderer::paint(QPainter &painter, QSize size, double seconds, const QRegion &area)
{
    if (size.isEmpty())
        return;
    prepare(size, painter.device() ? painter.device()->devicePixelRatioF() : 1.0);
    updateBackdrop(size, backdropStep(seconds));
    const QRect whole(QPoint(0, 0), size);
    const QRegion region = area.isEmpty() ? QRegion(whole) : area & whole;
    const QRectF strip = waveStripRect(size);
    const bool wavesShown = region.intersects(strip.toAlignedRect());
    if (wavesShown)
        updateWaves(size, loopValue(seconds, kWavePeriod));

    // Where everything is, worked out once for all the rectangles of the area.
    const double particleT = loopValue(seconds, kParticlePeriod);
    QList<ParticleState> particles;
    particles.reserve(m_particles.size());
    for (const Particle &particle : std::as_const(m_particles))
        particles.append(particleAt(particle, QSizeF(size), particleT));
    const auto orbs = orbsAt(QSizeF(size), backAndForthValue(orbSeconds(seconds), kOrbPeriod));
    const double starT = loopValue(seconds, kStarPeriod);
    QList<StarTrail> trails;
    for (const ShootingStar &star : std::as_const(m_stars)) {
        if (const auto trail = starAt(star, QSizeF(size), starT))
            trails.append(*trail);
    }

    painter.save();
    // One clip rectangle at a time: the raster engine copies and blends
    // images within a rectangle directly, but goes span by span through a
    // region of several.
    for (const QRect &rect : region) {
        painter.setClipRect(rect);
        const QRectF bounds(rect);
        painter.drawImage(QPointF(0, 0), m_backdrop);

        for (qsizetype i = 0; i < particles.size(); ++i) {
            const ParticleState &state = particles[i];
            const Sprite &core = m_particleCores[i];
            const QPointF coreAt = state.centre + core.offset;
            if (bounds.intersects(QRectF(coreAt, core.image.deviceIndependentSize()))) {
                painter.setOpacity(state.opacity);
                painter.drawImage(coreAt, core.image);
            }
            if (state.hasHalo) {
                const Sprite &halo = m_particleHalos[i];
                const QPointF haloAt = state.centre + halo.offset;
                if (bounds.intersects(QRectF(haloAt, halo.image.deviceIndependentSize()))) {
                    painter.setOpacity(state.haloOpacity);
                    painter.drawImage(haloAt, halo.image);
                }
            }
        }
        for (size_t i = 0; i < orbs.size(); ++i) {
            if (!bounds.intersects(QRectF(orbs[i].bounds.topLeft(), m_orbs[i].deviceIndependentSize())))
                continue;
            painter.setOpacity(orbs[i].opacity);
            painter.drawImage(orbs[i].bounds.topLeft(), m_orbs[i]);
        }
        painter.setOpacity(1);

        if (wavesShown && bounds.intersects(strip))
            painter.drawImage(strip.topLeft(), m_waveStrip);

        if (!trails.isEmpty()) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            for (const StarTrail &trail : std::as_const(trails)) {
                if (!bounds.intersects(QRectF(trail.head, trail.tail).normalized().adjusted(-2, -2, 2, 2)))
                    continue;
                QLinearGradient paint(trail.gradientStart, trail.gradientEnd);
                paint.setColorAt(0, withOpacity(Qt::white, 0.8 * trail.brightness));
                paint.setColorAt(1, withOpacity(Qt::white, 0));
                painter.setPen(QPen(QBrush(paint), 2, Qt::SolidLine, Qt::RoundCap));
                // A long antialiased stroke has a few spans a row: in bands of rows.
                const QRectF reach = QRectF(trail.head, trail.tail).normalized().adjusted(-2, -2, 2, 2);
                const double rows = kSpanBandRows / m_dpr;
                for (double y = reach.top(); y < reach.bottom(); y += rows) {
                    painter.save();
                    painter.setClipRect(QRectF(reach.left(), y, reach.width(), rows), Qt::IntersectClip);
                    painter.drawLine(trail.head, trail.tail);
                    painter.restore();
                }
            }
            painter.restore();
        }
    }
    painter.restore();
}

QRegion BackgroundRenderer::changedArea(QSize size, double from, double to) const
{
    const QRect whole(QPoint(0, 0), size);
    if (size != m_size || !m_particlesReady || backdropStep(from) != backdropStep(to))
        return whole;
    if (from == to)
        return {};
    QList<QRect> rects;
    // A pixel of margin: antialiased edges reach into the next pixel.
    auto add = [&rects](const QList<QRectF> &more) {
        for (const QRectF &rect : more)
            rects.append(rect.toAlignedRect().adjusted(-1, -1, 1, 1));
    };
    // One rectangle per particle for both frames: it moves by a pixel or two,
    // and fewer, larger rectangles cost less to clip to than many.
    const QList<QRectF> particlesBefore = particleRects(size, from);
    const QList<QRectF> particlesAfter = particleRects(size, to);
    QList<QRectF> particles;
    for (qsizetype i = 0; i < particlesBefore.size() && i < particlesAfter.size(); ++i)
        particles.append(particlesBefore[i] | particlesAfter[i]);
    add(particles);
    if (orbSeconds(from) != orbSeconds(to)) {
        add(orbRects(size, from));
        add(orbRects(size, to));
    }
    if (loopValue(from, kWavePeriod) != loopValue(to, kWavePeriod))
        add({waveBandRect(size)});
    add(starRects(size, from));
    add(starRects(size, to));

    // Rectangles that overlap or nearly touch become one: a region of many
    // small pieces costs more to clip each piece to than the few extra pixels.
    auto pixels = [](const QRect &rect) { return qint64(rect.width()) * rect.height(); };
    for (bool merged = true; merged;) {
        merged = false;
        for (qsizetype i = 0; i < rects.size() && !merged; ++i) {
            for (qsizetype j = i + 1; j < rects.size(); ++j) {
                const QRect both = rects[i] | rects[j];
                if (pixels(both) * 4 <= (pixels(rects[i]) + pixels(rects[j])) * 5) {
                    rects[i] = both;
                    rects.removeAt(j);
                    merged = true;
                    break;
                }
            }
        }
    }
    QRegion area;
    for (const QRect &rect : std::as_const(rects))
        area += rect;
    return area & whole;
}

QList<QRectF> BackgroundRenderer::particleRects(QSize size, double seconds) const
{
    QList<QRectF> rects;
    const double t = loopValue(seconds, kParticlePeriod);
    for (qsizetype i = 0; i < m_particles.size() && i < m_particleCores.size(); ++i) {
        const ParticleState state = particleAt(m_particles[i], QSizeF(size), t);
        const Sprite &core = m_particleCores[i];
        const QRectF coreRect(state.centre + core.offset, core.image.deviceIndependentSize());
        if (state.hasHalo) {
            // The halo is the larger of the two, around the same centre.
            const Sprite &halo = m_particleHalos[i];
            rects.append(coreRect | QRectF(state.centre + halo.offset, halo.image.deviceIndependentSize()));
        } else {
            rects.append(coreRect);
        }
    }
    return rects;
}

QList<QRectF> BackgroundRenderer::orbRects(QSize size, double seconds) const
{
    QList<QRectF> rects;
    const auto orbs = orbsAt(QSizeF(size), backAndForthValue(orbSeconds(seconds), kOrbPeriod));
    for (size_t i = 0; i < orbs.size(); ++i)
        rects.append(QRectF(orbs[i].bounds.topLeft(), m_orbs[i].deviceIndependentSize()));
    return rects;
}

QList<QRectF> BackgroundRenderer::starRects(QSize size, double seconds) const
{
    QList<QRectF> rects;
    const double t = loopValue(seconds, kStarPeriod);
    for (const ShootingStar &star : m_stars) {
        // The round-capped line reaches a pen's half width past its ends.
        if (const auto trail = starAt(star, QSizeF(size), t))
            rects.append(QRectF(trail->head, trail->tail).normalized().adjusted(-2, -2, 2, 2));
    }
    return rects;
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
        m_backdropStep = -1;
        m_waveT = -1;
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

void BackgroundRenderer::updateBackdrop(QSize size, int step)
{
    const QSize pixels = (QSizeF(size) * m_dpr).toSize();
    if (step == m_backdropStep && m_backdrop.size() == pixels)
        return;
    m_backdropStep = step;
    // Opaque: copied into each frame without blending. A full-size image, but
    // the one thing that spares the frames the gradient's rows and the
    // aurora's scaling.
    if (m_backdrop.size() != pixels) {
        m_backdrop = QImage(pixels, QImage::Format_RGB32);
        m_backdrop.setDevicePixelRatio(m_dpr);
    }
    const double seconds = double(step) / kBackdropStepsPerSecond;
    QPainter painter(&m_backdrop);
    m_gradientRow = diagonalGradientRow(pixels, gradientStops(backAndForthValue(seconds, kGradientPeriod)));
    drawDiagonalGradient(painter, m_gradientRow, pixels, m_dpr);
    paintAurora(painter, size, loopValue(seconds, kAuroraPeriod));
    painter.end();
    paintGrid(m_backdrop, size);
}

void BackgroundRenderer::paintAurora(QPainter &painter, QSize size, double t) const
{
    const QSizeF logical(size);
    // Lowest point of any band, plus the blur's reach.
    const double bottom = std::max(0.2 * logical.height(), 0.15 * logical.height() + 50) + blurReach(kAuroraSigma);
    const double extent = std::min(bottom, logical.height());
    const double scale = m_dpr / kAuroraShrink;
    const QSize small(std::max(1, int(std::ceil(logical.width() * scale))),
                      std::max(1, int(std::ceil(extent * scale))));

    // The bands are blurred together: at a few percent of opacity each, one
    // over another is their sum to well within a colour level, and a blur of
    // the sum is the sum of the blurs.
    QImage combined = transparentImage(small, 1);
    {
        // No antialiasing: the blur below softens every edge far more, and an
        // aliased outline is one or two spans a row. In bands of rows too, so
        // no fill reaches the thread pool.
        QPainter bp(&combined);
        bp.scale(scale, scale);
        const double rows = kSpanBandRows / scale;
        for (int i = 0; i < kAuroraBands; ++i) {
            const auto colours = auroraColours(i);
            const QRectF area = auroraGradientRect(logical);
            QLinearGradient gradient(area.topLeft(), area.bottomRight());
            gradient.setColorAt(0, colours[0]);
            gradient.setColorAt(1, colours[1]);
            const QPainterPath band = auroraBand(i, logical, t);
            const QRectF bounds = band.boundingRect();
            for (double y = bounds.top(); y < bounds.bottom(); y += rows) {
                bp.setClipRect(QRectF(bounds.left(), y, bounds.width(), rows));
                bp.fillPath(band, gradient);
            }
        }
    }
    blurImage(combined, kAuroraSigma * scale);
    // Far too soft for the smooth scaling to show. In bands of rows: a smooth
    // scaling of more rows goes to the raster engine's thread pool, whose
    // hand-offs cost more than the scaling.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double band = kSpanBandRows / m_dpr;
    for (double y = 0; y < extent; y += band) {
        painter.setClipRect(QRectF(0, y, logical.width(), std::min(band, extent - y)));
        painter.drawImage(QRectF(0, 0, logical.width(), extent), combined);
    }
    painter.restore();
}

QRectF BackgroundRenderer::waveBandRect(QSize size) const
{
    // The crests and troughs stay within the ripple's reach of each wave's
    // middle line; above and below, the strip never changes.
    constexpr double reach = 20 + 10 + 1;
    const double highest = 0.5 * kWaveStripHeight - 15 * (kWaveCount - 1) - reach;
    const double lowest = 0.5 * kWaveStripHeight + reach;
    const double stripTop = size.height() - kWaveStripHeight;
    return QRectF(0, stripTop + highest, size.width(), lowest - highest);
}

QRectF BackgroundRenderer::waveStripRect(QSize size) const
{
    // The highest wave rises 10 units above its strip; the strip's image has room for it.
    return QRectF(0, size.height() - kWaveStripHeight - kWaveHeadroom, size.width(),
                  kWaveStripHeight + kWaveHeadroom);
}

void BackgroundRenderer::updateWaves(QSize size, double t)
{
    if (t == m_waveT)
        return;
    m_waveT = t;
    const QSize pixels = (waveStripRect(size).size() * m_dpr).toSize();
    if (m_waveStrip.size() != pixels) {
        m_waveStrip = transparentImage(pixels, m_dpr);
        m_waveMemo = {};
    }
    QList<QPainterPath> waves;
    QList<QColor> colours;
    for (int i = 0; i < kWaveCount; ++i) {
        waves.append(wave(i, size.width(), t));
        colours.append(waveColour(i));
    }
    fillAllBelow(m_waveStrip, waves, colours, QPointF(0, kWaveHeadroom), &m_waveMemo);
}

void BackgroundRenderer::paintGrid(QImage &image, QSize size) const
{
    // Hairlines at 2 %: a half-unit white line covers its pixel column by
    // half, so a crisp one-pixel band at half the strength looks the same.
    // Blended straight into the image: the raster engine would take a span
    // per row for the columns and hand them out to its thread pool in pieces.
    const QRgb source = qPremultiply(qRgba(255, 255, 255, qRound(255 * kGridOpacity * kGridLineWidth)));
    const uint keep = 255 - qAlpha(source);
    auto blend = [source, keep](quint32 &pixel) { pixel = source + byteMul(pixel, keep); };
    const int width = image.width();
    const int height = image.height();
    for (int row = 0; row < height; ++row) {
        auto *scan = reinterpret_cast<quint32 *>(image.scanLine(row));
        for (double x = 0; x < size.width(); x += kGridSpacing) {
            if (const int column = int(std::lround(x * m_dpr)); column < width)
                blend(scan[column]);
        }
    }
    for (double y = 0; y < size.height(); y += kGridSpacing) {
        const int row = int(std::lround(y * m_dpr));
        if (row >= height)
            break;
        auto *scan = reinterpret_cast<quint32 *>(image.scanLine(row));
        for (int column = 0; column < width; ++column)
            blend(scan[column]);
    }
}

} // namespace vantelo::detail
