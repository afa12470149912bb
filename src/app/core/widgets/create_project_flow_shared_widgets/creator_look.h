#pragma once

#include "app/shell/animations.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QFont>
#include <QLabel>
#include <QLinearGradient>
#include <QRectF>
#include <QString>
#include <QVariantAnimation>

namespace vantelo::creator {

// The brand gradient across a rectangle, top left to bottom right.
inline QLinearGradient brandGradient(const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, AppColors::seed);
    gradient.setColorAt(1, AppColors::brandEnd);
    return gradient;
}

// The code font at a design size: versions, commands, tool output.
inline QFont monospace(double size)
{
    QFont font;
    font.setFamilies({AppFonts::code()});
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(8, DesignScale::px(size)));
    return font;
}

// A colour with the given opacity, as a style-sheet value.
inline QString rgba(const QColor &color, qreal alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

inline QString glyph(char16_t codePoint)
{
    return QString(QChar(codePoint));
}

// A Material Icons glyph as a label of the given design size and colour.
inline QLabel *iconLabel(char16_t codePoint, double size, const QColor &color, QWidget *parent = nullptr)
{
    auto *label = new QLabel(glyph(codePoint), parent);
    DesignScale::follow(label, [label, size] {
        QFont font;
        font.setFamilies({AppFonts::icons()});
        font.setPixelSize(std::max(8, DesignScale::px(size)));
        label->setFont(font);
    });
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

// Material Icons code points used by the wizard.
namespace icons {
inline constexpr char16_t arrowBack = 0xE5C4;
inline constexpr char16_t arrowForward = 0xE5C8;
inline constexpr char16_t rocket = 0xEB9B; // rocket_launch
inline constexpr char16_t folder = 0xE2C7;
inline constexpr char16_t warning = 0xE002;
inline constexpr char16_t info = 0xE88E;
inline constexpr char16_t exit = 0xE879; // exit_to_app
inline constexpr char16_t check = 0xE5CA;
inline constexpr char16_t upload = 0xE2C6; // file_upload
inline constexpr char16_t brokenImage = 0xE3AD;
inline constexpr char16_t phone = 0xE324; // phone_android
inline constexpr char16_t desktop = 0xE30C; // desktop_windows
inline constexpr char16_t globe = 0xE894; // language
} // namespace icons

} // namespace vantelo::creator
