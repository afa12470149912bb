#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_indicator.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/text_direction.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace vantelo {

CreatorStepIndicator::CreatorStepIndicator(const QString &routeName, QWidget *parent)
    : QWidget(parent)
    , m_currentStep(_getCurrentStep(routeName))
{
    setObjectName(QStringLiteral("creator_step_indicator"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
}

const QStringList &CreatorStepIndicator::labels()
{
    // Read again each time: the language may have changed since.
    static QStringList names;
    names = {
        textOf(QStringLiteral("step_label_details")),      textOf(QStringLiteral("step_label_platforms")),
        textOf(QStringLiteral("step_label_flutter")),      textOf(QStringLiteral("step_label_architecture")),
        textOf(QStringLiteral("step_label_features")),     textOf(QStringLiteral("step_label_review")),
    };
    return names;
}

int CreatorStepIndicator::_getCurrentStep(const QString &routeName)
{
    if (routeName.contains(QLatin1String("step1")) || routeName == QLatin1String("/"))
        return 0;
    for (int step = 2; step <= 6; ++step) {
        if (routeName.contains(QStringLiteral("step%1").arg(step)))
            return step - 1;
    }
    return 0;
}

QSize CreatorStepIndicator::sizeHint() const
{
    // The circles, then two lines of label that must not be cut.
    const double labels = 2 * QFontMetricsF(AppTextStyles::bodySmall.font()).lineSpacing();
    const double needed = DesignScale::pxF(8 + 36 + 4 + 8 + 4) + labels;
    return {DesignScale::px(600), std::max(DesignScale::px(96), int(std::ceil(needed)))};
}

void CreatorStepIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const int count = int(labels().size());
    const double column = double(width()) / count;
    const double radius = DesignScale::pxF(18);
    const double centreY = DesignScale::pxF(8) + radius + DesignScale::pxF(4);
    const double lineWidth = DesignScale::pxF(3);
    const QColor grey(0x3A, 0x3A, 0x4A);

    for (int i = 0; i < count; ++i) {
        const QPointF centre(column * i + column / 2, centreY);
        const bool completed = i < m_currentStep;
        const bool current = i == m_currentStep;

        // Connectors on either side: brand once the step they lead into is done.
        auto connector = [&](double x1, double x2, bool lit) {
            QRectF bar(x1, centreY - lineWidth / 2, x2 - x1, lineWidth);
            painter.fillRect(bar, lit ? QBrush(creator::brandGradient(bar)) : QBrush(grey));
        };
        if (i > 0)
            connector(column * i, centre.x() - radius - 2, completed);
        if (i < count - 1)
            connector(centre.x() + radius + 2, column * (i + 1), i + 1 < m_currentStep);

        const QRectF circle(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
        if (current) {
            QColor glow = AppColors::seed;
            glow.setAlphaF(0.25);
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(circle.adjusted(-6, -6, 6, 6));
        }
        if (completed || current) {
            painter.setPen(current ? QPen(AppColors::seed, DesignScale::pxF(2)) : Qt::NoPen);
            painter.setBrush(creator::brandGradient(circle));
        } else {
            painter.setPen(QPen(QColor(0x4A, 0x4A, 0x5A), DesignScale::pxF(1.5)));
            painter.setBrush(QColor(0x1A, 0x1A, 0x2E));
        }
        painter.drawEllipse(circle);

        QFont font;
        if (completed) {
            font.setFamilies({AppFonts::icons()});
            font.setPixelSize(int(radius));
            painter.setFont(font);
            painter.setPen(Qt::white);
            painter.drawText(circle, Qt::AlignCenter, creator::glyph(creator::icons::check));
        } else {
            font = AppTextStyles::bodyMedium.font();
            font.setWeight(current ? QFont::DemiBold : QFont::Normal);
            painter.setFont(font);
            painter.setPen(current ? QColor(Qt::white) : AppColors::hint);
            painter.drawText(circle, Qt::AlignCenter, QString::number(i + 1));
        }

        QFont labelFont = AppTextStyles::bodySmall.font();
        QColor labelColor = AppColors::text;
        if (current) {
            labelFont.setWeight(QFont::DemiBold);
            labelColor = AppColors::seed;
        } else if (!completed) {
            labelColor = AppColors::hint;
        }
        painter.setFont(labelFont);
        painter.setPen(labelColor);
        const double lineHeight = QFontMetricsF(labelFont).lineSpacing();
        const QRectF labelRect(column * i + 4, circle.bottom() + DesignScale::pxF(8), column - 8, lineHeight * 2);
        QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
        option.setWrapMode(QTextOption::WordWrap);
        option.setTextDirection(TextDirection::of(labels().at(i)));
        painter.save();
        painter.setClipRect(labelRect);
        painter.drawText(labelRect, labels().at(i), option);
        painter.restore();
    }
}

} // namespace vantelo
