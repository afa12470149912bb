#include "app/core/widgets/create_project_flow_shared_widgets/platform_selection_widget.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vantelo {

namespace {

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

struct PlatformTileSpec {
    PlatformType platform;
    const char *titleKey;
    const char *subtitle;
    char16_t icon;
    const char *key;
};

const PlatformTileSpec kTiles[] = {
    {PlatformType::mobile, "mobile", "Android & iOS", creator::icons::phone, "mobile_checkbox"},
    {PlatformType::desktop, "desktop", "Windows, macOS & Linux", creator::icons::desktop, "desktop_checkbox"},
    {PlatformType::web, "web", "Progressive Web App", creator::icons::globe, "web_checkbox"},
};

} // namespace

PlatformCheckboxTile::PlatformCheckboxTile(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_selectionLevel(m_options.isSelected ? 1 : 0)
{
    if (!m_options.key.isEmpty())
        setObjectName(m_options.key);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize PlatformCheckboxTile::sizeHint() const
{
    return {DesignScale::px(560), DesignScale::px(84)};
}

void PlatformCheckboxTile::setSelectionLevel(qreal level)
{
    m_selectionLevel = level;
    update();
}

void PlatformCheckboxTile::setHoverLevel(qreal level)
{
    m_hoverLevel = level;
    update();
}

void PlatformCheckboxTile::animate(const char *property, qreal from, qreal to)
{
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(200);
    animation->setStartValue(from);
    animation->setEndValue(to);
    const QByteArray name(property);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this, name](const QVariant &value) { setProperty(name.constData(), value.toDouble()); });
    Animations::start(animation);
}

void PlatformCheckboxTile::enterEvent(QEnterEvent *)
{
    m_hovered = true;
    animate("hoverLevel", m_hoverLevel, 1);
}

void PlatformCheckboxTile::leaveEvent(QEvent *)
{
    m_hovered = false;
    animate("hoverLevel", m_hoverLevel, 0);
}

void PlatformCheckboxTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_options.onChanged)
        m_options.onChanged(!m_options.isSelected);
}

void PlatformCheckboxTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = m_selectionLevel;
    const qreal hover = m_hoverLevel * (1 - s); // only unselected tiles brighten
    const QRectF box = QRectF(rect()).adjusted(4, 4, -4, -4);
    const qreal radius = DesignScale::pxF(14);

    if (s > 0) { // soft glow
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(AppColors::seed, 0.12 * s));
        painter.drawRoundedRect(box.adjusted(-3, -3, 3, 3), radius + 3, radius + 3);
    }
    const QColor idle(255, 255, 255, int(255 * (0.04 + 0.04 * hover)));
    painter.setBrush(mix(idle, withAlpha(AppColors::seed, 0.15), s));
    const QColor idleBorder(255, 255, 255, int(255 * (0.10 + 0.10 * hover)));
    painter.setPen(QPen(mix(idleBorder, AppColors::seed, s), DesignScale::pxF(1.5)));
    painter.drawRoundedRect(box, radius, radius);

    // Icon tile.
    const qreal pad = DesignScale::pxF(18);
    const qreal iconSide = DesignScale::pxF(48);
    const QRectF iconRect(box.left() + pad, box.center().y() - iconSide / 2, iconSide, iconSide);
    QPainterPath iconPath;
    iconPath.addRoundedRect(iconRect, DesignScale::pxF(12), DesignScale::pxF(12));
    painter.fillPath(iconPath, QColor(255, 255, 255, 15));
    if (s > 0) {
        painter.setOpacity(s);
        painter.fillPath(iconPath, creator::brandGradient(iconRect));
        painter.setOpacity(1);
    }
    QFont iconFont;
    iconFont.setFamilies({AppFonts::icons()});
    iconFont.setPixelSize(std::max(8, DesignScale::px(26)));
    painter.setFont(iconFont);
    painter.setPen(mix(AppColors::hint, Qt::white, s));
    painter.drawText(iconRect, Qt::AlignCenter, m_options.icon);

    // Title and subtitle.
    const qreal textLeft = iconRect.right() + pad;
    const qreal markSide = DesignScale::pxF(26);
    const QRectF textRect(textLeft, box.top(), box.right() - pad - markSide - pad - textLeft, box.height());
    QFont titleFont = AppTextStyles::h5.font();
    titleFont.setWeight(s > 0.5 ? QFont::DemiBold : QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(mix(AppColors::mutedText, Qt::white, s));
    const QFontMetricsF titleMetrics(titleFont);
    const QFont subFont = AppTextStyles::caption.font();
    const QFontMetricsF subMetrics(subFont);
    const qreal blockTop = box.center().y() - (titleMetrics.height() + subMetrics.height() + 4) / 2;
    painter.drawText(QRectF(textRect.left(), blockTop, textRect.width(), titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(m_options.title, Qt::ElideRight, textRect.width()));
    painter.setFont(subFont);
    painter.setPen(AppColors::mutedText);
    painter.drawText(QRectF(textRect.left(), blockTop + titleMetrics.height() + 4, textRect.width(),
                            subMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subMetrics.elidedText(m_options.subtitle, Qt::ElideRight, textRect.width()));

    // Check mark or empty ring.
    const QRectF mark(box.right() - pad - markSide, box.center().y() - markSide / 2, markSide, markSide);
    painter.setPen(QPen(withAlpha(AppColors::hint, 1 - s), DesignScale::pxF(1.5)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark);
    if (s > 0) {
        painter.setOpacity(s);
        painter.setPen(Qt::NoPen);
        painter.setBrush(creator::brandGradient(mark));
        painter.drawEllipse(mark);
        iconFont.setPixelSize(std::max(8, DesignScale::px(18)));
        painter.setFont(iconFont);
        painter.setPen(Qt::white);
        painter.drawText(mark, Qt::AlignCenter, creator::glyph(creator::icons::check));
        painter.setOpacity(1);
    }
}

PlatformSelectionWidget::PlatformSelectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step2Controller>())
{
    setObjectName(QStringLiteral("platform_selection"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(DesignScale::px(12));
    connect(m_controller.get(), &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step2Controller::kPlatformSelection))
            rebuild();
    });
    rebuild();
}

PlatformSelectionWidget::~PlatformSelectionWidget() = default;

PlatformCheckboxTile *PlatformSelectionWidget::tile(PlatformType platform) const
{
    for (const auto &entry : kTiles) {
        if (entry.platform == platform)
            return m_tiles.value(int(&entry - kTiles));
    }
    return nullptr;
}

void PlatformSelectionWidget::rebuild()
{
    for (const auto &old : std::as_const(m_tiles)) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_tiles.clear();

    Step2Controller *controller = m_controller.get();
    QList<bool> now;
    for (const auto &entry : kTiles) {
        const bool selected = controller->isSelected(entry.platform);
        const PlatformType platform = entry.platform;
        PlatformCheckboxTile::Options tileOptions;
        tileOptions.title = textOf(QLatin1String(entry.titleKey));
        tileOptions.subtitle = QString::fromUtf8(entry.subtitle);
        tileOptions.icon = creator::glyph(entry.icon);
        tileOptions.isSelected = selected;
        tileOptions.onChanged = [controller, platform](bool) {
            controller->togglePlatform(platform);
        };
        tileOptions.key = QLatin1String(entry.key);
        auto *tile = new PlatformCheckboxTile(std::move(tileOptions), this);
        const int index = int(now.size());
        if (index < m_previous.size() && m_previous.at(index) != selected)
            creator::animateSelectionChange(tile, selected);
        m_layout->addWidget(tile);
        tile->show();
        m_tiles.append(tile);
        now.append(selected);
    }
    m_previous = now;
}

} // namespace vantelo
