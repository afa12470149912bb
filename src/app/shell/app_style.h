#pragma once

#include <QProxyStyle>

namespace vantelo {

// The application's style: Fusion with thin, dark scroll bars that follow the
// design scale. The bar is a rounded handle on a clear track, lighter under
// the mouse and in the brand colour while dragged; it has no arrow buttons.
class AppStyle : public QProxyStyle
{
    Q_OBJECT

public:
    AppStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl subControl,
                         const QWidget *widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex *option, const QPoint &position,
                                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget = nullptr) const override;

    // The handle's colour in each state: resting, under the mouse, dragged.
    static QColor handleColor(bool hovered, bool pressed);
};

} // namespace vantelo
