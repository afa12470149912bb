#pragma once

#include <QColor>

#include <algorithm>

namespace vantelo {

// The colour with its alpha replaced (clamped to 0..1).
inline QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(std::clamp(alpha, qreal(0), qreal(1))));
    return colour;
}

// The colour t of the way from a to b, alpha included.
inline QColor mix(const QColor &a, const QColor &b, qreal t)
{
    auto between = [t](float from, float to) { return float(from + (to - from) * t); };
    return QColor::fromRgbF(between(a.redF(), b.redF()), between(a.greenF(), b.greenF()),
                            between(a.blueF(), b.blueF()), between(a.alphaF(), b.alphaF()));
}

} // namespace vantelo
