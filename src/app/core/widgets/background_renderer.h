#pragma once

#include "app/core/widgets/background_geometry.h"

#include <QGradient>
#include <QImage>
#include <QList>
#include <QRegion>

#include <vector>

class QPainter;

namespace vantelo::detail {

// Fills, in a premultiplied image, the part of a wave-shaped path below its
// top edge (a start corner, samples with rising x, an end corner; see
// wave()), shifted by offset. Each pixel column takes the edge's height at
// its centre, and the pixel the edge crosses gets the covered share of the
// colour, as an antialiased fill would.
// The raster engine hands a drawing of about a hundred spans or more to its
// thread pool, whose hand-offs cost more than such small drawings; drawn in
// bands of this many device rows, a few spans a row stay on this thread.
inline constexpr int kSpanBandRows = 16;

void fillBelow(QImage &image, const QPainterPath &path, const QColor &colour, QPointF offset = {});

// The same as fillBelow() for each path and colour in turn over a transparent
// image, in one pass that writes every pixel once: the whole image is
// replaced, nothing needs clearing first.
// With a memo of the image's last fill, rows that stay clear above every edge
// or stay fully covered below them all are left as they are: from one wave
// position to the next only the band the edges sweep changes.
struct WaveFillMemo {
    QSize size;
    quint32 allFull = 0;
    std::vector<int> clearAbove; // per pixel column: the rows before this one are clear
    std::vector<int> fullFrom;   // per pixel column: the rows from this one on are all full
};
void fillAllBelow(QImage &image, const QList<QPainterPath> &paths, const QList<QColor> &colours, QPointF offset = {},
                  WaveFillMemo *memo = nullptr);

// A linear gradient from the top-left to the bottom-right corner of an area of `pixels`
// device pixels, as a QLinearGradient fill would paint it. Along that diagonal every row
// is the top row moved left by height / width of a pixel per row, so one long row (the
// top row, extended) holds them all; a full-size image would cost width x height x 4
// bytes. Each row is drawn from it within half a pixel of its exact shift.
int diagonalGradientRowLength(QSize pixels);
QImage diagonalGradientRow(QSize pixels, const QGradientStops &stops);
void drawDiagonalGradient(QPainter &painter, const QImage &row, QSize pixels, qreal dpr);

// Paints the seven background layers for a clock value in seconds, over the
// whole size or only over an area of it. The gradient, the aurora and the
// grid change slowly or not at all and cover the window: they are drawn
// together into one cached backdrop, made again kBackdropStepsPerSecond times
// a second (each step changes them by less than a colour level), and copied
// into every frame. The orbs and particles are pre-rendered sprites drawn
// with their current opacity; the waves are filled column by column into a
// strip, far cheaper than the general antialiased path filler for these
// shapes, once per wave position however many areas are painted.
// changedArea() says which parts of the window differ between two clock
// values, so a frame repaints only those.
class BackgroundRenderer
{
public:
    static constexpr int kBackdropStepsPerSecond = 4;
    // The orbs drift a few units a second: half the clock's rate looks the same.
    static constexpr int kOrbFramesPerSecond = 15;

    void setStars(QList<ShootingStar> stars);
    void setParticles(QList<Particle> particles);
    const QList<ShootingStar> &stars() const { return m_stars; }
    const QList<Particle> &particles() const { return m_particles; }

    // Paints the whole size, or only area (logical units) when one is given.
    void paint(QPainter &painter, QSize size, double seconds, const QRegion &area = {});
    // Where a frame at `to` differs from one at `from`, in logical units. The
    // whole size when the backdrop steps.
    QRegion changedArea(QSize size, double from, double to) const;
    // Builds the caches for a size ahead of paint(), which otherwise builds
    // them on its first call.
    void prepare(QSize size, qreal dpr);

private:
    struct Sprite {
        QImage image;
        QPointF offset; // from the centre to the image's top-left corner, logical units
    };

    void updateBackdrop(QSize size, int step);
    void paintAurora(QPainter &painter, QSize size, double t) const;
    void paintGrid(QImage &image, QSize size) const;
    void updateWaves(QSize size, double t);
    QRectF waveStripRect(QSize size) const;
    // The rows of the strip that the waves' edges pass through.
    QRectF waveBandRect(QSize size) const;
    // Where each drawn thing lies, in logical units.
    QList<QRectF> particleRects(QSize size, double seconds) const;
    QList<QRectF> orbRects(QSize size, double seconds) const;
    QList<QRectF> starRects(QSize size, double seconds) const;

    struct StaticLayers;
    static const StaticLayers &staticLayers(QSize size, qreal dpr);
    Sprite blurredCircle(const QColor &colour, double radius, double sigma) const;

    QList<ShootingStar> m_stars;
    QList<Particle> m_particles;

    QSize m_size;
    qreal m_dpr = 0;
    QImage m_gradientRow; // one row, longer than the window is wide
    QImage m_backdrop; // gradient, aurora and grid at the window's size
    int m_backdropStep = -1;
    QImage m_waveStrip;
    WaveFillMemo m_waveMemo;
    double m_waveT = -1;
    std::array<QImage, 4> m_orbs;
    QList<Sprite> m_particleCores;
    QList<Sprite> m_particleHalos;
    bool m_particlesReady = false;
};

// The clock values the layers are drawn at: the backdrop's step and the
// orbs' frame, as seconds.
int backdropStep(double seconds);
double orbSeconds(double seconds);

} // namespace vantelo::detail
