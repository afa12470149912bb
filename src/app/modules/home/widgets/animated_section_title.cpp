#include "app/modules/home/widgets/animated_section_title.h"

#include "app/core/widgets/text_direction.h"
#include "app/core/values/app_text_styles.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QPainter>

namespace vantelo::home {

namespace {
constexpr int kSlide = 30; // design units
const TextStyle kStyle = AppTextStyles::h3.withColor(Qt::white);
} // namespace

AnimatedSectionTitle::AnimatedSectionTitle(QWidget *parent)
    : QWidget(parent)
    , m_entrance(new Motion(this, Motion::Kind::once, 800, kDelayMs, QEasingCurve::OutCubic))
    , m_pulse(new Motion(this, Motion::Kind::repeating, 1500))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size hint is in design units: the layout asks again when they change.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
    connect(m_entrance, &Motion::changed, this, [this] { update(); });
    connect(m_pulse, &Motion::changed, this, [this] {
        if (m_entrance->value() == 1.0)
            update(_dotArea());
        else
            update();
    });
}

QSize AnimatedSectionTitle::sizeHint() const
{
    const QFontMetrics metrics(kStyle.font());
    return {metrics.horizontalAdvance(title()) + DesignScale::px(80), metrics.height() + DesignScale::px(kSlide + 8)};
}

QRect AnimatedSectionTitle::_dotArea() const
{
    const QFont font = kStyle.font();
    const double textWidth = textAdvance(font, title());
    const double lineHeight = QFontMetricsF(font).height();
    const double top = (height() - DesignScale::pxF(kSlide) - lineHeight) / 2;
    const QPointF centre((width() - textWidth) / 2 + textWidth + DesignScale::pxF(14) + DesignScale::pxF(4),
                         top + lineHeight / 2);
    const double reach = DesignScale::pxF(6) + 1;
    return QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void AnimatedSectionTitle::paintEvent(QPaintEvent *)
{
    const double value = m_entrance->value();
    if (value <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(std::clamp(value, 0.0, 1.0));
    painter.translate(0, DesignScale::pxF(kSlide) * (1.0 - value));

    const QFont font = kStyle.font();
    const QFontMetricsF metrics(font);
    const double textWidth = textAdvance(font, title());
    const double lineHeight = metrics.height();
    const double top = (height() - DesignScale::pxF(kSlide) - lineHeight) / 2;
    const double gap = DesignScale::pxF(14);
    const double barWidth = DesignScale::pxF(4);
    const double left = (width() - textWidth) / 2;

    // The bar grows from its middle to full height.
    const double barHeight = lineHeight * std::clamp(value, 0.0, 1.0);
    QLinearGradient barFill(0, top, 0, top + lineHeight);
    barFill.setColorAt(0, AppColors::seed);
    barFill.setColorAt(1, AppColors::brandEnd);
    painter.setPen(Qt::NoPen);
    painter.setBrush(barFill);
    painter.drawRoundedRect(QRectF(left - gap - barWidth, top + (lineHeight - barHeight) / 2, barWidth, barHeight),
                            barWidth / 2, barWidth / 2);

    painter.setFont(font);
    painter.setPen(kStyle.color);
    painter.drawText(QRectF(left, top, textWidth + 1, lineHeight), TextDirection::drawFlags(title(), Qt::AlignCenter, layoutDirection()),
                     title());

    const double beat = pulse(m_pulse->value());
    const double dot = DesignScale::pxF(4 + 2 * beat);
    QColor dotColour = AppColors::seed;
    dotColour.setAlphaF(float(0.5 + 0.5 * beat));
    painter.setBrush(dotColour);
    painter.drawEllipse(QPointF(left + textWidth + gap + DesignScale::pxF(4), top + lineHeight / 2), dot, dot);
}

} // namespace vantelo::home
