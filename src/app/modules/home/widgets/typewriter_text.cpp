#include "app/modules/home/widgets/typewriter_text.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantelo::home {

namespace {
TextStyle taglineStyle()
{
    return AppTextStyles::h5.withWeight(QFont::Normal).withColor(AppColors::mutedText);
}
} // namespace

QString TypewriterText::tagline()
{
    return textOf(QStringLiteral("tagline"));
}

QString TypewriterText::textAt(double progress)
{
    const QString full = tagline();
    const double p = std::clamp(progress, 0.0, 1.0);
    const auto count = qsizetype(std::floor(full.size() * p + 0.5));
    return full.left(count);
}

TypewriterText::TypewriterText(QWidget *parent)
    : QWidget(parent)
    , m_typing(new Motion(this, Motion::Kind::once, kDurationMs, kDelayMs))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size hint is in design units: the layout asks again when they change.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
    connect(m_typing, &Motion::changed, this, [this] { update(); });
}

double TypewriterText::progress() const
{
    return m_typing->value();
}

QSize TypewriterText::sizeHint() const
{
    const QFontMetrics metrics(taglineStyle().font());
    return {metrics.horizontalAdvance(tagline()) + DesignScale::px(12), metrics.height() + DesignScale::px(4)};
}

void TypewriterText::paintEvent(QPaintEvent *)
{
    const double p = progress();
    const TextStyle style = taglineStyle();
    QPainter painter(this);
    painter.setFont(style.font());
    const QFontMetricsF metrics(painter.font());
    // Laid out against the full tagline so the text does not wander while typing.
    const double left = (width() - textAdvance(painter.font(), tagline())) / 2;
    const double baseline = (height() + metrics.ascent() - metrics.descent()) / 2;
    const QString shown = textAt(p);
    painter.setPen(style.color);
    painter.drawText(QPointF(left, baseline), shown);

    // The cursor blinks once on its way through.
    if (showsCursor(p) && (p < 0.4 || p >= 0.6)) {
        const double x = left + metrics.horizontalAdvance(shown) + DesignScale::pxF(2);
        painter.fillRect(QRectF(x, baseline - metrics.ascent(), DesignScale::pxF(2), metrics.ascent() + metrics.descent()),
                         AppColors::seed);
    }
}

} // namespace vantelo::home
