#include "app/shell/app_style.h"

#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <algorithm>

namespace vantelo {

namespace {
constexpr double kBarThickness = 10;
constexpr double kHandleMinimum = 32;
} // namespace

AppStyle::AppStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

QColor AppStyle::handleColor(bool hovered, bool pressed)
{
    if (pressed) {
        QColor color = AppColors::seed;
        color.setAlphaF(0.85);
        return color;
    }
    return QColor(255, 255, 255, hovered ? 84 : 46);
}

int AppStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_ScrollBarExtent:
        return std::max(6, DesignScale::px(kBarThickness));
    case PM_ScrollBarSliderMin:
        return std::max(16, DesignScale::px(kHandleMinimum));
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int AppStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                        QStyleHintReturn *returnData) const
{
    // A click on the track moves the handle there, as on most desktops.
    if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
        return true;
    if (hint == SH_ScrollBar_ContextMenu)
        return false;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QRect AppStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                               const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar)
        return QProxyStyle::subControlRect(control, option, subControl, widget);

    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QRect whole = bar->rect;
    const int length = horizontal ? whole.width() : whole.height();
    const qint64 range = qint64(bar->maximum) - bar->minimum;
    int handle = range > 0 ? int(qint64(bar->pageStep) * length / (range + bar->pageStep)) : length;
    handle = std::clamp(handle, std::min(length, pixelMetric(PM_ScrollBarSliderMin, bar, widget)), length);
    const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, length - handle,
                                              bar->upsideDown);
    auto along = [&](int from, int size) {
        return horizontal ? QRect(whole.left() + from, whole.top(), size, whole.height())
                          : QRect(whole.left(), whole.top() + from, whole.width(), size);
    };
    QRect result;
    switch (subControl) {
    case SC_ScrollBarSlider:
        result = along(start, handle);
        break;
    case SC_ScrollBarSubPage:
        result = along(0, start);
        break;
    case SC_ScrollBarAddPage:
        result = along(start + handle, length - start - handle);
        break;
    case SC_ScrollBarGroove:
        result = whole;
        break;
    default:
        return {}; // no arrow buttons, no first/last buttons
    }
    return horizontal ? visualRect(bar->direction, whole, result) : result;
}

QStyle::SubControl AppStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                                   const QPoint &position, const QWidget *widget) const
{
    if (control != CC_ScrollBar)
        return QProxyStyle::hitTestComplexControl(control, option, position, widget);
    for (SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage}) {
        if (subControlRect(control, option, part, widget).contains(position))
            return part;
    }
    return SC_None;
}

void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                  const QWidget *widget) const
{
    const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (control != CC_ScrollBar || !bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const bool overBar = bar->state & State_MouseOver;
    const bool onHandle = bar->activeSubControls & SC_ScrollBarSlider;
    const bool pressed = onHandle && (bar->state & State_Sunken);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    if (overBar) {
        // The track shows only while the mouse is over the bar.
        const QRectF track = QRectF(bar->rect);
        const qreal round = std::min(track.width(), track.height()) / 2;
        painter->setBrush(QColor(255, 255, 255, 14));
        painter->drawRoundedRect(track, round, round);
    }
    if (bar->maximum > bar->minimum) {
        const qreal inset = std::max(1.0, DesignScale::pxF(2));
        const QRectF handle = QRectF(subControlRect(control, bar, SC_ScrollBarSlider, widget))
                                  .adjusted(inset, inset, -inset, -inset);
        const qreal round = std::min(handle.width(), handle.height()) / 2;
        painter->setBrush(handleColor(overBar && onHandle, pressed));
        painter->drawRoundedRect(handle, round, round);
    }
    painter->restore();
}

} // namespace vantelo
