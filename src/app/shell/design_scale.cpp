#include "app/shell/design_scale.h"

#include <QtMath>

#include <algorithm>

namespace vantelo {

namespace {
constexpr double kMinimumFactor = 0.6;
}

DesignScale &DesignScale::instance()
{
    static DesignScale scale;
    return scale;
}

double DesignScale::factorFor(QSize windowSize)
{
    if (windowSize.isEmpty())
        return 1.0;
    const double byWidth = double(windowSize.width()) / kDesignSize.width();
    const double byHeight = double(windowSize.height()) / kDesignSize.height();
    return std::max(kMinimumFactor, std::min(byWidth, byHeight));
}

void DesignScale::setWindowSize(QSize windowSize)
{
    const double factor = factorFor(windowSize);
    if (qFuzzyCompare(factor, m_factor))
        return;
    m_factor = factor;
    Q_EMIT factorChanged(factor);
}

int DesignScale::px(double designPixels)
{
    return qRound(designPixels * instance().m_factor);
}

double DesignScale::pxF(double designPixels)
{
    return designPixels * instance().m_factor;
}

void DesignScale::follow(QObject *context, std::function<void()> applySizes)
{
    applySizes();
    connect(&instance(), &DesignScale::factorChanged, context, [applySizes = std::move(applySizes)] { applySizes(); });
}

} // namespace vantelo
