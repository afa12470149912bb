#pragma once

#include "app/core/widgets/background_geometry.h"

#include <QGradient>
#include <QImage>
#include <QList>

class QPainter;

namespace vantelo::detail {

// Fills, in a premultiplied image, the part of a wave-shaped path below its
// top edge (a start corner, samples with rising x, an end corner; see
// wave()), shifted by offset. Each pixel column takes the edge's height at
// its centre, and the pixel the edge crosses gets the covered share of the
// colour, as an antialiased fill would.
void fillBelow(QImage &image, const QPainterPath &path, const QColor &colour, QPointF offset = {});

// A linear gradient from the top-left to the bottom-right corner of an area of `pixels`
// device pixels, as a QLinearGradient fill would paint it. Along that diagonal every row
// is the top row moved left by height / width of a pixel per row, so one long row (the
// top row, extended) holds them all; a full-size image would cost width x height x 4
// bytes. Each row is drawn from it within half a pixel of its exact shift.
int diagonalGradientRowLength(QSize pixels);
QImage diagonalGradientRow(QSize pixels, const QGradientStops &stops);
void drawDiagonalGradient(QPainter &painter, const QImage &row, QSize pixels, qreal dpr);

// Paints the seven background layers for a clock value in seconds. The
// blurred and full-size layers come from caches: the gradient and the aurora
// are rendered again only when their animation value has moved by a step too
// small to see (both change slowly and are soft), the orbs and particles are
// pre-rendered sprites drawn with their current opacity. The faint grid is
// drawn straight into the frame as crisp hairlines, cheaper than blending a
// full-size image. The waves are filled column by
// column into a strip, far cheaper than the general antialiased path filler
// for these shapes.
class BackgroundRenderer
{
public:
    // Animation steps per unit of t for the cached slow layers.
    static constexpr int kGradientSteps = 32;
    static constexpr int kAuroraSteps = 150;

    void setStars(QList<ShootingStar> stars);
    void setParticles(QList<Particle> particles);
    const QList<ShootingStar> &stars() const { return m_stars; }
    const QList<Particle> &particles() const { return m_particles; }

    void paint(QPainter &painter, QSize size, double seconds);
    // Builds the caches for a size ahead of paint(), which otherwise builds
    // them on its first call.
    void prepare(QSize size, qreal dpr);

private:
    struct Sprite {
        QImage image;
        QPointF offset; // from the centre to the image's top-left corner, logical units
    };

    void paintGradient(QPainter &painter, QSize size, double t);
    void paintAurora(QPainter &painter, QSize size, double t);
    void paintParticles(QPainter &painter, QSize size, double t);
    void paintOrbs(QPainter &painter, QSize size, double t);
    void paintWaves(QPainter &painter, QSize size, double t);
    void paintGrid(QPainter &painter, QSize size);
    void paintStars(QPainter &painter, QSize size, double t);

    struct StaticLayers;
    static const StaticLayers &staticLayers(QSize size, qreal dpr);
    Sprite blurredCircle(const QColor &colour, double radius, double sigma) const;

    QList<ShootingStar> m_stars;
    QList<Particle> m_particles;

    QSize m_size;
    qreal m_dpr = 0;
    QImage m_gradientRow; // one row, longer than the window is wide
    int m_gradientStep = -1;
    QImage m_aurora;
    int m_auroraStep = -1;
    QImage m_waveStrip;
    QImage m_gridColumn; // one pixel wide, the window's height
    std::array<QImage, 4> m_orbs;
    QList<Sprite> m_particleCores;
    QList<Sprite> m_particleHalos;
    bool m_particlesReady = false;
};

} // namespace vantelo::detail
