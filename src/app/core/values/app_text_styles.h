#pragma once

#include <QColor>
#include <QFont>

namespace vantelo {

// A named text style in design units; font() scales it to the window.
struct TextStyle {
    double size = 14;
    QFont::Weight weight = QFont::Normal;
    QColor color;

    QFont font() const;
    TextStyle withColor(const QColor &other) const { return {size, weight, other}; }
    TextStyle withSize(double other) const { return {other, weight, color}; }
    TextStyle withWeight(QFont::Weight other) const { return {size, other, color}; }
};

struct AppTextStyles {
    static const TextStyle h1;
    static const TextStyle h2;
    static const TextStyle h3;
    static const TextStyle h4;
    static const TextStyle h5;
    static const TextStyle bodyLarge;
    static const TextStyle bodyMedium;
    static const TextStyle bodySmall;
    static const TextStyle caption;
    static const TextStyle button;
    static const TextStyle hint;
    static const TextStyle label;
};

} // namespace vantelo
