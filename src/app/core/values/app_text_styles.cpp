#include "app/core/values/app_text_styles.h"

#include "app/shell/design_scale.h"

#include <algorithm>

namespace vantelo {

namespace {
const QColor kText{0xE8, 0xE8, 0xF0};
const QColor kCaption{0xA0, 0xA0, 0xB0};
const QColor kHint{0x6A, 0x6A, 0x7A};
} // namespace

QFont TextStyle::font() const
{
    QFont font;
    // Never below 9 px, so small windows stay readable.
    font.setPixelSize(std::max(9, DesignScale::px(size)));
    font.setWeight(weight);
    return font;
}

const TextStyle AppTextStyles::h1{32, QFont::Bold, kText};
const TextStyle AppTextStyles::h2{28, QFont::Bold, kText};
const TextStyle AppTextStyles::h3{24, QFont::Bold, kText};
const TextStyle AppTextStyles::h4{20, QFont::DemiBold, kText};
const TextStyle AppTextStyles::h5{18, QFont::DemiBold, kText};
const TextStyle AppTextStyles::bodyLarge{16, QFont::Normal, kText};
const TextStyle AppTextStyles::bodyMedium{14, QFont::Normal, kText};
const TextStyle AppTextStyles::bodySmall{12, QFont::Normal, kText};
const TextStyle AppTextStyles::caption{12, QFont::Normal, kCaption};
const TextStyle AppTextStyles::button{16, QFont::DemiBold, Qt::white};
const TextStyle AppTextStyles::hint{14, QFont::Normal, kHint};
const TextStyle AppTextStyles::label{14, QFont::Medium, kText};

} // namespace vantelo
