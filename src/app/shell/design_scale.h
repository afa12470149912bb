#pragma once

#include <QObject>
#include <QSize>

#include <functional>

namespace vantelo {

// Layout is designed for a 1920 x 1080 window; sizes and text scale with the
// actual window by one factor.
class DesignScale : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kDesignSize{1920, 1080};

    static DesignScale &instance();

    // The factor for the given window size (the smaller of the two ratios,
    // kept readable on small windows).
    static double factorFor(QSize windowSize);

    double factor() const { return m_factor; }
    void setWindowSize(QSize windowSize);

    // A design size in logical pixels of the current window.
    static int px(double designPixels);
    static double pxF(double designPixels);

    // Runs applySizes now and again after every factor change while context
    // lives. Widgets put their px() sizes (fixed sizes, margins, spacings,
    // radii, icon sizes) in it, so they follow the window as text does.
    static void follow(QObject *context, std::function<void()> applySizes);

Q_SIGNALS:
    void factorChanged(double factor);

private:
    double m_factor = 1.0;
};

} // namespace vantelo
