#include "app/modules/home/widgets/enhanced_version_info.h"

#include "app/core/widgets/text_direction.h"
#include "app/core/values/app_text_styles.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QPainter>

namespace vantelo::home {

namespace {
const TextStyle kStyle = AppTextStyles::bodySmall.withColor(AppColors::mutedText);
}

EnhancedVersionInfo::EnhancedVersionInfo(QWidget *parent)
    : QWidget(parent)
    , m_line(new Motion(this, Motion::Kind::once, 1200, 0, QEasingCurve::OutCubic))
    , m_pulse(new Motion(this, Motion::Kind::repeating, 2000))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The size hint is in design units: the layout asks again when they change.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
    connect(m_line, &Motion::changed, this, [this] { update(); });
    connect(m_pulse, &Motion::changed, this, [this] {
        const double reach = DesignScale::pxF(6) + 2;
        const QPointF centre = _dotCentre();
        update(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach).toAlignedRect());
    });
}

QSize EnhancedVersionInfo::sizeHint() const
{
    return {DesignScale::px(320), DesignScale::px(64)};
}

QRectF EnhancedVersionInfo::_pill() const
{
    const double contentWidth = DesignScale::pxF(16) + DesignScale::pxF(8) + textAdvance(kStyle.font(), versionText())
                                + DesignScale::pxF(8) + DesignScale::pxF(6);
    const double pad = DesignScale::pxF(14);
    return QRectF(std::floor(width() / 2.0 - contentWidth / 2 - pad), std::floor(DesignScale::pxF(18)),
                  std::ceil(contentWidth + 2 * pad), std::ceil(DesignScale::pxF(32)));
}

QPointF EnhancedVersionInfo::_dotCentre() const
{
    const QRectF pill = _pill();
    const double x = pill.left() + DesignScale::pxF(14) + DesignScale::pxF(16) + DesignScale::pxF(8)
                     + textAdvance(kStyle.font(), versionText()) + DesignScale::pxF(8);
    return QPointF(x + DesignScale::pxF(6) / 2, pill.center().y());
}

void EnhancedVersionInfo::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double centre = width() / 2.0;

    // The line.
    const double line = m_line->value();
    const double halfLine = DesignScale::pxF(100) * line;
    QLinearGradient lineFill(centre - halfLine, 0, centre + halfLine, 0);
    QColor edge = AppColors::seed;
    edge.setAlpha(0);
    QColor middle = AppColors::seed;
    middle.setAlphaF(float(0.6 * line));
    lineFill.setColorAt(0, edge);
    lineFill.setColorAt(0.5, middle);
    lineFill.setColorAt(1, edge);
    painter.fillRect(QRectF(centre - halfLine, DesignScale::pxF(4), 2 * halfLine, DesignScale::pxF(1.5)), lineFill);

    // The pill, drawn once; only its dot pulses.
    const QFont font = kStyle.font();
    const double icon = DesignScale::pxF(16);
    const double gap = DesignScale::pxF(8);
    const double dot = DesignScale::pxF(6);
    const double textWidth = textAdvance(font, versionText());
    const double pad = DesignScale::pxF(14);
    const QRectF pill = _pill();
    const QPixmap &drawn = m_pill.get(pill.size().toSize(), devicePixelRatioF(), 0, [&](QPainter &layer) {
        const QRectF area(QPointF(0, 0), pill.size());
        layer.setPen(QPen(QColor(255, 255, 255, 30), 1));
        layer.setBrush(QColor(255, 255, 255, 12));
        layer.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), area.height() / 2, area.height() / 2);
        QFont iconFont(AppFonts::icons());
        iconFont.setPixelSize(DesignScale::px(16));
        layer.setFont(iconFont);
        layer.setPen(QColor(0x54, 0xC5, 0xF8)); // the mascot's blue
        layer.drawText(QRectF(pad, 0, icon, area.height()), Qt::AlignCenter, QString(QChar(0xE00B)));
        layer.setFont(font);
        layer.setPen(kStyle.color);
        layer.drawText(QRectF(pad + icon + gap, 0, textWidth + 1, area.height()),
                       TextDirection::drawFlags(versionText(), Qt::AlignCenter, layer.layoutDirection()), versionText());
    });
    painter.drawPixmap(pill.topLeft(), drawn);

    const double beat = pulse(m_pulse->value());
    QColor green = AppColors::success;
    green.setAlphaF(float(0.5 + 0.5 * beat));
    painter.setPen(Qt::NoPen);
    painter.setBrush(green);
    painter.drawEllipse(_dotCentre(), dot / 2 * (0.8 + 0.3 * beat),
                        dot / 2 * (0.8 + 0.3 * beat));
}

} // namespace vantelo::home
