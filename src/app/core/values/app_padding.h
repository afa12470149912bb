#pragma once

#include "app/shell/design_scale.h"

#include <QMargins>

namespace vantelo {

// Uniform spacings in design units, scaled to the window.
struct AppPadding {
    static constexpr int kSmall = 8;
    static constexpr int kMedium = 16;
    static constexpr int kLarge = 24;
    static constexpr int kExtraLarge = 32;

    static QMargins all(int designPixels)
    {
        const int v = DesignScale::px(designPixels);
        return {v, v, v, v};
    }
    static QMargins small() { return all(kSmall); }
    static QMargins medium() { return all(kMedium); }
    static QMargins large() { return all(kLarge); }
    static QMargins extraLarge() { return all(kExtraLarge); }
    static QMargins only(int left = 0, int top = 0, int right = 0, int bottom = 0)
    {
        return {DesignScale::px(left), DesignScale::px(top), DesignScale::px(right),
                DesignScale::px(bottom)};
    }
};

} // namespace vantelo
