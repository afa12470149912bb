#include "app/modules/create_project_flow/step6_review/ide_selection_widget.h"

#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/colour_blend.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step6_review/step6_controller.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

// Material Icons code points of the choices.
char16_t iconOf(IDEOption option)
{
    switch (option) {
    case IDEOption::autoDetect:
        return 0xE65F; // auto_awesome
    case IDEOption::vscode:
        return 0xE86F; // code
    case IDEOption::androidStudio:
        return 0xE859; // android
    case IDEOption::cursor:
        return 0xE3C9; // edit
    case IDEOption::fileExplorer:
        return 0xE2C8; // folder_open
    case IDEOption::none:
        return 0xE14B; // block
    }
    return 0xE65F;
}

constexpr char16_t kCross = 0xE5CD; // close

bool hasBadge(IDEOption option)
{
    return option == IDEOption::vscode || option == IDEOption::androidStudio || option == IDEOption::cursor;
}

} // namespace

// ---- IDEStatusBadge -----------------------------------------------------------

IDEStatusBadge::IDEStatusBadge(bool isInstalled, QWidget *parent)
    : QWidget(parent)
    , m_isInstalled(isInstalled)
{
    setObjectName(QStringLiteral("ide_status_badge"));
    const QColor color = isInstalled ? AppColors::success : AppColors::error;
    auto *row = new QHBoxLayout(this);
    scaled::margins(row, 8, 2, 8, 2);
    scaled::spacing(row, 4);
    row->addWidget(iconLabel(isInstalled ? creator::icons::check : kCross, 12, color, this));
    auto *label = AppText::fromKey(isInstalled ? QStringLiteral("installed") : QStringLiteral("not_installed"),
                                   AppTextStyles::caption.withColor(color).withSize(11), this);
    label->setObjectName(QStringLiteral("ide_status_text"));
    row->addWidget(label);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#ide_status_badge { background: %1; border-radius: %2px; }")
                      .arg(withAlpha(color, 0.15).name(QColor::HexArgb))
                      .arg(DesignScale::px(8)));
}

QString IDEStatusBadge::text() const
{
    return findChild<AppText *>(QStringLiteral("ide_status_text"))->fullText();
}

// ---- IDEOptionTile --------------------------------------------------------------

QString IDEOptionTile::keyFor(IDEOption option)
{
    switch (option) {
    case IDEOption::autoDetect:
        return QStringLiteral("ide_option_auto");
    case IDEOption::vscode:
        return QStringLiteral("ide_option_vscode");
    case IDEOption::androidStudio:
        return QStringLiteral("ide_option_android_studio");
    case IDEOption::cursor:
        return QStringLiteral("ide_option_cursor");
    case IDEOption::fileExplorer:
        return QStringLiteral("ide_option_file_explorer");
    case IDEOption::none:
        return QStringLiteral("ide_option_none");
    }
    return {};
}

IDEOptionTile::IDEOptionTile(Options options, QWidget *parent)
    : SelectableTile(parent)
    , m_options(std::move(options))
{
    setObjectName(keyFor(m_options.option));
    setAccessibleName(textOf(labelKey(m_options.option)));
    setCornerRadius(12);
    setCheckable(true);
    setAutoToggle(false);
    setChecked(m_options.isSelected);
    settle();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setEnabled(bool(m_options.onTap));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_options.onTap)
            m_options.onTap();
    });

    const bool selected = m_options.isSelected;
    auto *row = new QHBoxLayout(this);

    auto *icon = iconLabel(iconOf(m_options.option), 22, selected ? Qt::white : AppColors::mutedText, this);
    icon->setObjectName(QStringLiteral("ide_option_icon"));
    icon->setAlignment(Qt::AlignCenter);
    const QString iconStyle = icon->styleSheet();
    row->addWidget(icon);

    auto *texts = new QVBoxLayout;
    auto *titleRow = new QHBoxLayout;
    auto *name = AppText::fromKey(labelKey(m_options.option),
                                  AppTextStyles::h5.withSize(16).withColor(selected ? Qt::white : AppColors::text),
                                  this);
    name->setObjectName(QStringLiteral("ide_option_name"));
    titleRow->addWidget(name);
    if (hasBadge(m_options.option))
        titleRow->addWidget(new IDEStatusBadge(m_options.isInstalled, this));
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    auto *description = AppText::fromKey(descriptionKey(m_options.option), AppTextStyles::caption, this);
    description->setObjectName(QStringLiteral("ide_option_description"));
    texts->addWidget(description);
    row->addLayout(texts, 1);
    // The round marker at the end is painted; keep room for it.
    auto *markerRoom = new QSpacerItem(0, 0);
    row->addSpacerItem(markerRoom);
    DesignScale::follow(this, [=] {
        row->setContentsMargins(DesignScale::px(18), DesignScale::px(14), DesignScale::px(18), DesignScale::px(14));
        row->setSpacing(DesignScale::px(14));
        icon->setFixedSize(DesignScale::px(44), DesignScale::px(44));
        icon->setStyleSheet(iconStyle
                            + QStringLiteral("background: %1; border-radius: %2px;")
                                  .arg(selected ? AppColors::seed.name() : QStringLiteral("rgba(255,255,255,0.06)"))
                                  .arg(DesignScale::px(10)));
        texts->setSpacing(DesignScale::px(2));
        titleRow->setSpacing(DesignScale::px(8));
        markerRoom->changeSize(DesignScale::px(28), 0);
        row->invalidate();
    });

    if (!isEnabled()) {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.5);
        setGraphicsEffect(dim);
    }
}

bool IDEOptionTile::needsInstall(IDEOption option)
{
    return hasBadge(option);
}

void IDEOptionTile::paintTile(QPainter &painter)
{
    paintCard(painter);
    const bool selected = selection() > 0.5;
    const QRectF box = cardRect();

    const qreal side = DesignScale::pxF(22);
    const QRectF marker(box.right() - DesignScale::pxF(16) - side, box.center().y() - side / 2, side, side);
    QFont glyphs;
    glyphs.setFamilies({AppFonts::icons()});
    glyphs.setPixelSize(std::max(8, DesignScale::px(14)));
    painter.setFont(glyphs);
    if (selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(creator::brandGradient(marker));
        painter.drawEllipse(marker);
        painter.setPen(Qt::white);
        painter.drawText(marker, Qt::AlignCenter, creator::glyph(creator::icons::check));
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(AppColors::hint, DesignScale::pxF(1.5)));
        painter.drawEllipse(marker);
        if (!isEnabled()) {
            painter.setPen(AppColors::error);
            painter.drawText(marker, Qt::AlignCenter, creator::glyph(kCross));
        }
    }
}

// ---- IDEDetectionLoadingWidget ----------------------------------------------------

IDEDetectionLoadingWidget::IDEDetectionLoadingWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ide_selection_loading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppPadding::medium());
    scaled::spacing(row, 12);
    row->addWidget(new LoadingSpinner(20, AppColors::seed, LoadingSpinner::Look::ring, this));
    auto *text = AppText::fromKey(QStringLiteral("detecting_ides"), AppTextStyles::bodyMedium.withColor(AppColors::mutedText), this);
    text->setObjectName(QStringLiteral("ide_selection_loading_text"));
    row->addWidget(text);
    row->addStretch(1);
}

// ---- IDESelectionWidget -------------------------------------------------------------

IDESelectionWidget::IDESelectionWidget(std::shared_ptr<Step6Controller> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("ide_selection_section"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 12);
    auto *heading = new AppText(QStringLiteral("🚀 ") + textOf(QStringLiteral("open_project_in")), AppTextStyles::h4, this);
    heading->setObjectName(QStringLiteral("ide_selection_heading"));
    column->addWidget(heading);
    m_body = new QVBoxLayout;
    scaled::spacing(m_body, 10);
    column->addLayout(m_body);

    connect(m_controller.get(), &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step6Controller::kIdeSelection))
            rebuild();
    });
    rebuild();
}

IDESelectionWidget::~IDESelectionWidget() = default;

IDEOptionTile *IDESelectionWidget::tile(IDEOption option) const
{
    for (const auto &item : m_items) {
        if (auto *candidate = qobject_cast<IDEOptionTile *>(item.data()); candidate && candidate->option() == option)
            return candidate;
    }
    return nullptr;
}

void IDESelectionWidget::rebuild()
{
    // The tiles are made anew; the one that had focus hands it to its successor.
    const QString focused = focus_order::focusedKey(this);
    for (const auto &old : std::as_const(m_items)) {
        if (old) {
            old->hide();
            old->deleteLater();
        }
    }
    m_items.clear();

    Step6Controller *controller = m_controller.get();
    if (controller->isDetectingIDEs) {
        auto *loading = new IDEDetectionLoadingWidget(this);
        m_body->addWidget(loading);
        loading->show();
        m_items.append(loading);
        focus_order::followLayout(window());
        return;
    }

    const IDEOption chosen = controller->generator().config().ideOption;
    for (IDEOption option : kAllIdeOptions) {
        const std::optional<DetectedIDE> detected = controller->getDetectedIDE(option);
        IDEOptionTile::Options tileOptions;
        tileOptions.option = option;
        tileOptions.isInstalled = detected && detected->isInstalled;
        tileOptions.isSelected = option == chosen;
        // Auto, the file explorer and "don't open" need no program: they stay
        // open to the user even when detection found nothing or failed.
        if (tileOptions.isInstalled || !IDEOptionTile::needsInstall(option))
            tileOptions.onTap = [controller, option] { controller->updateIDEOption(option); };
        auto *tile = new IDEOptionTile(std::move(tileOptions), this);
        m_body->addWidget(tile);
        tile->show();
        m_items.append(tile);
    }
    focus_order::followLayout(window());
    focus_order::restore(this, focused);
}

} // namespace vantelo
