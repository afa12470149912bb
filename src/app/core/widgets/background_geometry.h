#pragma once

#include <QColor>
#include <QGradientStops>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <optional>

class QRandomGenerator;

namespace vantelo::detail {

// The animated background's layers as pure functions of their animation
// value t (0 to 1) and the painted size, so the painters only draw what
// these return.

// Layer periods in seconds. A back-and-forth layer runs 0 -> 1 -> 0 within
// one period. Every period divides kClockWrap, so one clock serves them all.
inline constexpr double kGradientPeriod = 8;
inline constexpr double kAuroraPeriod = 15;
inline constexpr double kParticlePeriod = 20;
inline constexpr double kOrbPeriod = 6;
inline constexpr double kWavePeriod = 8;
inline constexpr double kStarPeriod = 10;
inline constexpr double kClockWrap = 120;

inline constexpr int kStarCount = 5;
inline constexpr int kParticleCount = 20;
inline constexpr int kAuroraBands = 3;
inline constexpr int kWaveCount = 3;
inline constexpr double kAuroraSigma = 50;
inline constexpr double kParticleSigma = 3;
inline constexpr double kParticleHaloSigma = 10;
inline constexpr double kAuroraStep = 10;
inline constexpr double kWaveStep = 5;
inline constexpr double kWaveStripHeight = 100;
inline constexpr double kGridSpacing = 40;
inline constexpr double kGridLineWidth = 0.5;
inline constexpr double kGridOpacity = 0.02;

inline const QColor kBaseColour{0x0A, 0x0A, 0x1A};

// A loop value: 0 -> 1, then restarts.
double loopValue(double seconds, double period);
// A back-and-forth value: 0 -> 1 in the first half of the period, back to 0 in the second.
double backAndForthValue(double seconds, double period);

// The colour with its alpha set to opacity x 255, rounded.
QColor withOpacity(QColor colour, double opacity);

struct ShootingStar {
    double startX = 0;         // fraction of the width
    double startY = 0;         // fraction of the height
    double phase = 0;
    double activeFraction = 0;
    double length = 0;         // logical units

    static ShootingStar random(QRandomGenerator &rng);
};

struct Particle {
    double startX = 0;         // fraction of the width
    double startY = 0;         // fraction of the height
    double radius = 0;
    double speed = 0;
    double baseOpacity = 0;
    QColor colour;
    double wobbleFrequency = 0;
    double wobbleAmplitude = 0; // fraction of the width

    static Particle random(QRandomGenerator &rng);
};

// Gradient background: stops of the top-left to bottom-right gradient.
QGradientStops gradientStops(double t);

// Aurora band i: the closed outline (before blurring) and its two colours.
QPainterPath auroraBand(int band, QSizeF size, double t);
std::array<QColor, 2> auroraColours(int band);
// The band's gradient runs over this rectangle, top-left to bottom-right.
QRectF auroraGradientRect(QSizeF size);

struct ParticleState {
    QPointF centre;
    double opacity = 0;      // of the core circle
    bool hasHalo = false;    // a circle of twice the radius
    double haloOpacity = 0;
};
ParticleState particleAt(const Particle &particle, QSizeF size, double t);

struct Orb {
    QColor colour;
    QRectF bounds;           // the circle's square
    double opacity = 0;      // at the centre; half at 40 % of the radius, 0 at the edge
};
std::array<Orb, 4> orbsAt(QSizeF size, double t);

// Wave i inside the bottom strip (its own coordinates, strip height kWaveStripHeight).
QPainterPath wave(int index, double width, double t);
QColor waveColour(int index);

struct StarTrail {
    QPointF head;
    QPointF tail;
    double brightness = 0;
    // Horizontal paint: white at opacity 0.8 x brightness at gradientStart.x(),
    // transparent white at gradientEnd.x().
    QPointF gradientStart;
    QPointF gradientEnd;
};
// Nothing when the star is outside its active part of the loop.
std::optional<StarTrail> starAt(const ShootingStar &star, QSizeF size, double t);

struct Stripe {
    QPolygonF shape;
    QColor colour;
};
inline constexpr double kStripeWidth = 18;
inline constexpr double kStripePeriod = 36;
inline const QColor kStripeOrange{0xFF, 0xA7, 0x26};
inline const QColor kStripeDark{0x1A, 0x1A, 0x2E};
// The warning stripes of an H-high strip, t from its 3-second loop.
QList<Stripe> constructionStripes(QSizeF size, double t);

} // namespace vantelo::detail
