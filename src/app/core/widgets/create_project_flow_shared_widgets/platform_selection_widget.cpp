/*
 * Paints selectable platform tiles and keeps their checks in step with Step2Controller. A click
 * does not change a tile: it runs onChanged, which asks the controller to toggle the platform, and
 * the tile is checked or unchecked when the controller reports the platform region as refreshed.
 * The kTiles table drives it all, and m_tiles holds the tiles in the same order, so an index into
 * one is valid for the other.
 */
#include "app/core/widgets/create_project_flow_shared_widgets/platform_selection_widget.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/text_direction.h"
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vantelo {

namespace {

// Blends each channel, alpha included, in a straight line: t = 0 gives a, t = 1 gives b, and a red
// of 0.2 and 1.0 at t = 0.5 gives 0.6. Keep t within 0 and 1, so that the channels stay in the
// range fromRgbF() takes.
QColor mix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Replaces the colour's own alpha; it does not multiply it.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// titleKey is looked up as a translation, while subtitle is shown as written. key becomes the
// tile's object name.
struct PlatformTileSpec {
    PlatformType platform;
    const char *titleKey;
    const char *subtitle;
    char16_t icon;
    const char *key;
};

// The order here is the order on screen and also the index into m_tiles, used by tile() and
// refresh().
const PlatformTileSpec kTiles[] = {
    {PlatformType::mobile, "mobile", "Android & iOS", creator::icons::phone, "mobile_checkbox"},
    {PlatformType::desktop, "desktop", "Windows, macOS & Linux", creator::icons::desktop, "desktop_checkbox"},
    {PlatformType::web, "web", "Progressive Web App", creator::icons::globe, "web_checkbox"},
};

} // namespace

PlatformCheckboxTile::PlatformCheckboxTile(Options options, QWidget *parent)
    : SelectableTile(parent)
    , m_options(std::move(options))
{
    if (!m_options.key.isEmpty())
        setObjectName(m_options.key);
    setAccessibleName(m_options.title);
    setAccessibleDescription(m_options.subtitle);
    // This must come before setChecked(), which QAbstractButton ignores on a button that is not
    // checkable.
    setCheckable(true);
    setAutoToggle(false);
    setChecked(m_options.isSelected);
    settle();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The tile has not toggled itself, so the opposite of its current check is the state the user
    // asks for.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onChanged)
            m_options.onChanged(!isChecked());
    });
}

int PlatformCheckboxTile::headHeight() const
{
    return DesignScale::px(84);
}

void PlatformCheckboxTile::setFooter(QWidget *footer)
{
    // Call this once per tile, as a widget holds a single layout. Adding the footer to the layout
    // also makes the tile its parent.
    m_footer = footer;
    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addWidget(footer);
    // The footer takes no clicks: the whole card is the button.
    footer->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The top margin equals the head's height, so the footer starts right below the part that
    // paintTile() draws.
    DesignScale::follow(column, [this, column] { column->setContentsMargins(0, headHeight(), 0, 0); });
}

QSize PlatformCheckboxTile::sizeHint() const
{
    // The vertical size policy is Fixed, so this height is what a layout gives the tile: the head
    // alone, or the head plus the footer's own hint.
    const int footer = m_footer ? m_footer->sizeHint().height() : 0;
    return {DesignScale::px(560), headHeight() + footer};
}

QSize PlatformCheckboxTile::minimumSizeHint() const
{
    const int footer = m_footer ? m_footer->minimumSizeHint().height() : 0;
    return {DesignScale::px(200), headHeight() + footer};
}

void PlatformCheckboxTile::paintTile(QPainter &painter)
{
    paintCard(painter);
    // s runs from 0 for unselected to 1 for selected; the colours and opacities below blend by it,
    // so a value in between draws a state part way.
    const qreal s = selection();
    const QRectF card = cardRect();
    // The head: the top of the card, above any footer.
    const QRectF box(card.left(), card.top(), card.width(), std::min<qreal>(card.height(), headHeight() - 8));

    // Icon tile.
    const qreal pad = DesignScale::pxF(18);
    const qreal iconSide = DesignScale::pxF(48);
    const QRectF iconRect(box.left() + pad, box.center().y() - iconSide / 2, iconSide, iconSide);
    QPainterPath iconPath;
    iconPath.addRoundedRect(iconRect, DesignScale::pxF(12), DesignScale::pxF(12));
    painter.fillPath(iconPath, QColor(255, 255, 255, 15));
    // The gradient is laid over the plain plate at opacity s, and the opacity is then put back to
    // 1 for the drawing that follows.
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
    // The text gets what is left between the icon and the mark. In a box 560 wide starting at 0,
    // at a scale of 1, the icon ends at 66, the text starts at 84, and its width is 560 - 18 - 26
    // - 18 - 84 = 414.
    const QRectF textRect(textLeft, box.top(), box.right() - pad - markSide - pad - textLeft, box.height());
    QFont titleFont = AppTextStyles::h5.font();
    // The weight is switched at the halfway point instead of blended like the colours.
    titleFont.setWeight(s > 0.5 ? QFont::DemiBold : QFont::Medium);
    painter.setFont(titleFont);
    painter.setPen(mix(AppColors::mutedText, Qt::white, s));
    const QFontMetricsF titleMetrics(titleFont);
    const QFont subFont = AppTextStyles::caption.font();
    const QFontMetricsF subMetrics(subFont);
    // Title, a gap of 4 and subtitle are centred as one block: line heights of 20 and 16 put its
    // top 20 above the centre of the head.
    const qreal blockTop = box.center().y() - (titleMetrics.height() + subMetrics.height() + 4) / 2;
    painter.drawText(QRectF(textRect.left(), blockTop, textRect.width(), titleMetrics.height()),
                     TextDirection::drawFlags(m_options.title, Qt::AlignLeft | Qt::AlignVCenter, painter.layoutDirection()),
                     titleMetrics.elidedText(m_options.title, Qt::ElideRight, textRect.width()));
    painter.setFont(subFont);
    painter.setPen(AppColors::mutedText);
    painter.drawText(QRectF(textRect.left(), blockTop + titleMetrics.height() + 4, textRect.width(),
                            subMetrics.height()),
                     TextDirection::drawFlags(m_options.subtitle, Qt::AlignLeft | Qt::AlignVCenter, painter.layoutDirection()),
                     subMetrics.elidedText(m_options.subtitle, Qt::ElideRight, textRect.width()));

    // Check mark or empty ring.
    const QRectF mark(box.right() - pad - markSide, box.center().y() - markSide / 2, markSide, markSide);
    // The ring fades out as the filled disc fades in over the same rectangle.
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
    auto *layout = new QVBoxLayout(this);
    DesignScale::follow(layout, [layout] {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(DesignScale::px(12));
    });
    // The callbacks capture the plain pointer; the shared pointer in m_controller keeps the
    // controller alive for them while this widget is in use.
    Step2Controller *controller = m_controller.get();
    for (const auto &entry : kTiles) {
        const PlatformType platform = entry.platform;
        PlatformCheckboxTile::Options tileOptions;
        tileOptions.title = textOf(QLatin1String(entry.titleKey));
        tileOptions.subtitle = QString::fromUtf8(entry.subtitle);
        tileOptions.icon = creator::glyph(entry.icon);
        tileOptions.isSelected = controller->isSelected(platform);
        // The requested state is not used, because the controller flips its own record of the
        // platform.
        tileOptions.onChanged = [controller, platform](bool) { controller->togglePlatform(platform); };
        tileOptions.key = QLatin1String(entry.key);
        auto *tile = new PlatformCheckboxTile(std::move(tileOptions), this);
        layout->addWidget(tile);
        m_tiles.append(tile);
    }
    // The tiles stay; a refresh moves each to its new state, so focus stays on the tile used.
    connect(controller, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step2Controller::kPlatformSelection))
            refresh();
    });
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

void PlatformSelectionWidget::refresh()
{
    // setChecked() does not emit clicked, so bringing a tile up to date never calls onChanged and
    // cannot toggle the platform again.
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setChecked(m_controller->isSelected(kTiles[i].platform));
}

} // namespace vantelo
