#include "app/modules/create_project_flow/step4_architecture/step4_widgets.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/core/widgets/selectable_tile.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step4_architecture/step4_controller.h"
#include "app/shell/animations.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vantelo {

namespace {

using creator::iconLabel;
using creator::monospace;
using creator::rgba;

namespace glyphs {
constexpr char16_t bolt = 0xEA0B;
constexpr char16_t layers = 0xE53B;
constexpr char16_t extension = 0xE87B; // puzzle piece
constexpr char16_t waterDrop = 0xE798;
constexpr char16_t tree = 0xE97A; // account_tree
constexpr char16_t block = 0xE14B; // a slashed circle
constexpr char16_t tune = 0xE429;
constexpr char16_t code = 0xE86F;
constexpr char16_t label = 0xE892;
constexpr char16_t android = 0xE859;
constexpr char16_t apple = 0xE325; // phone_iphone
constexpr char16_t play = 0xE037;
constexpr char16_t checkCircle = 0xE86C;
constexpr char16_t expandMore = 0xE5CF;
constexpr char16_t expandLess = 0xE5CE;
} // namespace glyphs

const QColor kAndroidGreen{0x3D, 0xDC, 0x84};
const QColor kIosLight{0xE0, 0xE0, 0xE8};
const QColor kTeal{0x26, 0xC6, 0xDA};
// A pasted line can be arbitrarily long; the instructions show its start.
constexpr int kShownNameLength = 120;

struct ArchitectureTileSpec {
    ArchitectureType type;
    const char *titleKey;
    const char *subtitleKey;
    char16_t icon;
    const char *key;
};

const ArchitectureTileSpec kArchitectureTiles[] = {
    {ArchitectureType::getx, "getx", "getx_desc", glyphs::bolt, "getx_radio"},
    {ArchitectureType::bloc, "bloc", "bloc_desc", glyphs::layers, "bloc_radio"},
    {ArchitectureType::provider, "provider", "provider_desc", glyphs::extension, "provider_radio"},
    {ArchitectureType::riverpod, "riverpod", "riverpod_desc", glyphs::waterDrop, "riverpod_radio"},
    {ArchitectureType::cleanArchitecture, "clean_architecture", "clean_architecture_desc", glyphs::tree,
     "clean_arch_radio"},
    {ArchitectureType::none, "none", "none_desc", glyphs::block, ""},
};

QLabel *monoLabel(const QString &text, double size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(monospace(size));
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return label;
}

QFrame *card(const QString &key, const QColor &accent, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(key);
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                             .arg(key, rgba(accent, 0.06), rgba(accent, 0.3))
                             .arg(DesignScale::px(12)));
    return frame;
}

QString shortName(const QString &name)
{
    return name.size() > kShownNameLength ? name.left(kShownNameLength) + QStringLiteral("…") : name;
}

} // namespace

// ---- architecture tiles -----------------------------------------------------------

ArchitectureRadioTile::ArchitectureRadioTile(Options options, QWidget *parent)
    : PlatformCheckboxTile(
          [&] {
              PlatformCheckboxTile::Options base;
              base.title = options.title;
              base.subtitle = options.subtitle;
              base.icon = options.icon;
              base.isSelected = options.isSelected;
              base.onChanged = [onChanged = options.onChanged](bool) {
                  if (onChanged)
                      onChanged();
              };
              base.key = options.key;
              return base;
          }(),
          parent)
{
}

ArchitectureSelectionWidget::ArchitectureSelectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step4Controller>())
{
    setObjectName(QStringLiteral("architecture_selection"));
    auto *column = new QVBoxLayout(this);
    column->addWidget(AppText::fromKey(QStringLiteral("state_management"), AppTextStyles::h4, this));
    // The tiles share a parent of their own, so arrow keys move among them only.
    auto *group = new QWidget(this);
    group->setObjectName(QStringLiteral("architecture_tiles"));
    m_tileLayout = new QVBoxLayout(group);
    column->addWidget(group);
    DesignScale::follow(this, [this, column] {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(DesignScale::px(12));
        m_tileLayout->setContentsMargins(0, 0, 0, 0);
        m_tileLayout->setSpacing(DesignScale::px(12));
    });

    Step4Controller *controller = m_controller.get();
    const ArchitectureType current = controller->generator().config().architecture;
    for (const auto &entry : kArchitectureTiles) {
        const ArchitectureType type = entry.type;
        ArchitectureRadioTile::Options options;
        options.title = textOf(QLatin1String(entry.titleKey));
        options.subtitle = textOf(QString::fromUtf8(entry.subtitleKey));
        options.icon = creator::glyph(entry.icon);
        options.isSelected = current == type;
        options.onChanged = [controller, type] { controller->updateArchitecture(type); };
        options.key = QLatin1String(entry.key);
        auto *tile = new ArchitectureRadioTile(std::move(options), group);
        m_tileLayout->addWidget(tile);
        m_tiles.append(tile);
    }
    // The tiles stay; a refresh moves each to its new state, so focus stays on the tile used.
    connect(controller, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step4Controller::kArchitectureSelection))
            refresh();
    });
}

ArchitectureSelectionWidget::~ArchitectureSelectionWidget() = default;

QList<ArchitectureRadioTile *> ArchitectureSelectionWidget::tiles() const
{
    return m_tiles;
}

void ArchitectureSelectionWidget::refresh()
{
    const ArchitectureType current = m_controller->generator().config().architecture;
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setChecked(kArchitectureTiles[i].type == current);
}

// ---- code blocks and instruction cards ---------------------------------------------

CodeBlockWidget::CodeBlockWidget(QString code, QWidget *parent)
    : QFrame(parent)
    , m_code(std::move(code))
{
    setObjectName(QStringLiteral("code_block"));
    setStyleSheet(QStringLiteral("#code_block { background: rgba(0,0,0,0.35); border-radius: %1px; }")
                      .arg(DesignScale::px(8)));
    auto *column = new QVBoxLayout(this);
    scaled::margins(column, 10, 6, 10, 8);
    scaled::spacing(column, 4);
    auto *bar = new QHBoxLayout;
    bar->addStretch(1);
    m_copy = new CopyButton(m_code, this);
    bar->addWidget(m_copy);
    column->addLayout(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    QLabel *text = monoLabel(m_code, 13, AppColors::text, nullptr);
    text->setObjectName(QStringLiteral("code_text"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    scroll->setWidget(text);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedHeight(text->sizeHint().height() + scroll->horizontalScrollBar()->sizeHint().height() + 4);
    column->addWidget(scroll);
}

SetupInstructionCard::SetupInstructionCard(QString icon, QColor color, QString title, QList<InstructionStep> steps,
                                           const QString &key, QWidget *parent)
    : QFrame(parent)
    , m_steps(std::move(steps))
{
    const QString name = key.isEmpty() ? QStringLiteral("setup_instruction_card") : key;
    setObjectName(name);
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                      .arg(name, rgba(color, 0.06), rgba(color, 0.3))
                      .arg(DesignScale::px(12)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(AppPadding::medium());
    scaled::spacing(column, 12);

    auto *head = new QHBoxLayout;
    QLabel *iconTile = iconLabel(icon.isEmpty() ? char16_t(0x20) : char16_t(icon.at(0).unicode()), 20, color, this);
    iconTile->setAlignment(Qt::AlignCenter);
    scaled::fixedSize(iconTile, 36, 36);
    iconTile->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px;")
                                .arg(color.name(), rgba(color, 0.18))
                                .arg(DesignScale::px(8)));
    head->addWidget(iconTile);
    auto *titleText = new AppText(title, AppTextStyles::h5, this);
    titleText->setObjectName(QStringLiteral("instruction_card_title"));
    head->addWidget(titleText, 1);
    column->addLayout(head);

    for (const InstructionStep &step : std::as_const(m_steps)) {
        auto *row = new QHBoxLayout;
        row->setAlignment(Qt::AlignTop);
        auto *badge = new QLabel(shortName(step.number), this);
        badge->setObjectName(QStringLiteral("instruction_step_number"));
        badge->setTextFormat(Qt::PlainText);
        badge->setAlignment(Qt::AlignCenter);
        scaled::minimumWidth(badge, 24);
        scaled::minimumHeight(badge, 24);
        scaled::maximumWidth(badge, 140);
        badge->setStyleSheet(QStringLiteral("color: white; border-radius: %1px; padding: 0 6px; background: "
                                            "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %2, stop:1 %3);")
                                 .arg(DesignScale::px(12))
                                 .arg(AppColors::seed.name(), AppColors::brandEnd.name()));
        row->addWidget(badge, 0, Qt::AlignTop);

        auto *body = new QVBoxLayout;
        scaled::spacing(body, 4);
        auto *stepTitle = new AppText(step.title, AppTextStyles::label, this);
        stepTitle->setObjectName(QStringLiteral("instruction_step_title"));
        stepTitle->setWordWrap(true);
        body->addWidget(stepTitle);
        if (!step.description.isEmpty()) {
            auto *description = new AppText(step.description, AppTextStyles::bodySmall.withColor(AppColors::mutedText), this);
            description->setWordWrap(true);
            body->addWidget(description);
        }
        if (!step.details.isEmpty()) {
            QStringList bulleted;
            for (const QString &line : step.details)
                bulleted << QStringLiteral("•  ") + line;
            // One label for all lines: cheap however long the list.
            QLabel *details = monoLabel(bulleted.join(QLatin1Char('\n')), 12, AppColors::mutedText, this);
            details->setObjectName(QStringLiteral("instruction_step_details"));
            body->addWidget(details);
        }
        if (step.code)
            body->addWidget(new CodeBlockWidget(*step.code, this));
        row->addLayout(body, 1);
        column->addLayout(row);
    }
}

// ---- instructions --------------------------------------------------------------------

FlavorSetupInstructionsWidget::FlavorSetupInstructionsWidget(QStringList flavors, QWidget *parent)
    : QWidget(parent)
    , m_flavors(std::move(flavors))
{
    setObjectName(QStringLiteral("flavor_setup_instructions"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(m_layout, 12);

    auto *header = new SelectableTile(this);
    header->setObjectName(QStringLiteral("flavor_setup_details_button"));
    header->setCornerRadius(10);
    header->setAccessibleName(textOf(QStringLiteral("flavor_setup_instructions")));
    connect(header, &QAbstractButton::clicked, this, [this] { setExpanded(!m_expanded); });
    auto *row = new QHBoxLayout(header);
    DesignScale::follow(row, [row] { row->setContentsMargins(AppPadding::small() + DesignScale::px(4)); });
    row->addWidget(iconLabel(creator::icons::info, 18, AppColors::seed, header));
    row->addWidget(AppText::fromKey(QStringLiteral("flavor_setup_instructions"), AppTextStyles::label, header), 1);
    QLabel *arrow = iconLabel(glyphs::expandMore, 22, AppColors::mutedText, header);
    arrow->setObjectName(QStringLiteral("flavor_setup_arrow"));
    row->addWidget(arrow);
    m_header = header;
    m_layout->addWidget(header);
}

void FlavorSetupInstructionsWidget::setExpanded(bool expanded)
{
    m_expanded = expanded;
    if (auto *arrow = m_header->findChild<QLabel *>(QStringLiteral("flavor_setup_arrow")))
        arrow->setText(creator::glyph(expanded ? glyphs::expandLess : glyphs::expandMore));
    if (!expanded) {
        if (m_cards) {
            m_cards->hide();
            m_cards->deleteLater();
        }
        return;
    }

    const QStringList shown = [&] {
        QStringList names;
        for (const QString &flavor : m_flavors.mid(0, kMaximumShownFlavors))
            names << shortName(flavor);
        return names;
    }();
    const qsizetype hidden = m_flavors.size() - shown.size();

    auto *cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("flavor_setup_cards"));
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 12);
    if (hidden > 0) {
        auto *more = new AppText(textOf(QStringLiteral("flavors_truncated"))
                                     .arg(shown.size())
                                     .arg(m_flavors.size()),
                                 AppTextStyles::caption, cards);
        more->setObjectName(QStringLiteral("flavor_setup_truncated"));
        column->addWidget(more);
    }

    QFrame *android = card(QStringLiteral("flavor_android_instructions"), kAndroidGreen, cards);
    auto *androidColumn = new QVBoxLayout(android);
    androidColumn->setContentsMargins(AppPadding::medium());
    auto *androidHead = new QHBoxLayout;
    androidHead->addWidget(iconLabel(glyphs::android, 22, kAndroidGreen, android));
    androidHead->addWidget(AppText::fromKey(QStringLiteral("flavor_android_setup"), AppTextStyles::h5, android), 1);
    auto *badge = new QLabel(creator::glyph(creator::icons::check) + QLatin1Char(' ') + textOf(QStringLiteral("automatic")), android);
    QFont badgeFont = AppTextStyles::caption.font();
    badgeFont.setFamilies({badgeFont.family(), AppFonts::icons()});
    badge->setFont(badgeFont);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: %3px; padding: 2px 8px;")
                             .arg(kAndroidGreen.name(), rgba(kAndroidGreen, 0.18))
                             .arg(DesignScale::px(8)));
    androidHead->addWidget(badge);
    androidColumn->addLayout(androidHead);
    androidColumn->addWidget(AppText::fromKey(QStringLiteral("flavor_android_automatic"),
                                              AppTextStyles::bodyMedium.withColor(kAndroidGreen), android));
    androidColumn->addWidget(AppText::fromKey(QStringLiteral("flavor_we_automatically"),
                                         AppTextStyles::bodySmall.withColor(AppColors::mutedText), android));
    for (const QString &line : flavor_instructions::androidAutomaticLines(shown)) {
        auto *lineRow = new QHBoxLayout;
        lineRow->addWidget(iconLabel(glyphs::checkCircle, 14, kAndroidGreen, android), 0, Qt::AlignTop);
        auto *text = new AppText(line, AppTextStyles::bodySmall, android);
        text->setObjectName(QStringLiteral("android_automatic_line"));
        text->setWordWrap(true);
        lineRow->addWidget(text, 1);
        androidColumn->addLayout(lineRow);
    }
    column->addWidget(android);

    column->addWidget(new SetupInstructionCard(creator::glyph(glyphs::apple), kIosLight,
                                               textOf(QStringLiteral("flavor_ios_setup")),
                                               flavor_instructions::iosSteps(shown),
                                               QStringLiteral("flavor_ios_instructions"), cards));
    column->addWidget(new SetupInstructionCard(creator::glyph(glyphs::play), kTeal,
                                               textOf(QStringLiteral("flavor_run_command")),
                                               flavor_instructions::runSteps(shown),
                                               QStringLiteral("flavor_run_instructions"), cards));
    m_cards = cards;
    m_layout->addWidget(cards);
    cards->show();
    focus_order::followLayout(window());
}

// ---- flavor section --------------------------------------------------------------------

FlavorConfigurationWidget::FlavorConfigurationWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step4Controller>())
{
    setObjectName(QStringLiteral("flavor_configuration_widget"));
    Step4Controller *controller = m_controller.get();
    auto *column = new QVBoxLayout(this);
    column->addWidget(AppText::fromKey(QStringLiteral("build_variants"), AppTextStyles::h4, this));

    // The toggle: a tile with the launch.json note under its texts. It stays
    // while the rest is rebuilt, so focus stays on it as the user toggles.
    ArchitectureRadioTile::Options tileOptions;
    tileOptions.title = textOf(QStringLiteral("use_flavors"));
    tileOptions.subtitle = textOf(QStringLiteral("use_flavors_desc"));
    tileOptions.icon = creator::glyph(glyphs::tune);
    tileOptions.isSelected = controller->generator().config().useFlavors;
    tileOptions.onChanged = [controller] { controller->toggleFlavors(!controller->generator().config().useFlavors); };
    tileOptions.key = QStringLiteral("flavor_toggle_button");
    m_toggle = new ArchitectureRadioTile(std::move(tileOptions), this);
    m_toggle->setProperty("selected", m_toggle->isSelected());
    auto *note = new QWidget(m_toggle);
    note->setObjectName(QStringLiteral("flavor_launch_json_note"));
    auto *noteRow = new QHBoxLayout(note);
    noteRow->addWidget(iconLabel(glyphs::code, 16, AppColors::seed, note), 0, Qt::AlignTop);
    noteRow->addWidget(monoLabel(QStringLiteral("launch.json"), 12, AppColors::seed, note), 0, Qt::AlignTop);
    auto *noteText = AppText::fromKey(QStringLiteral("this choice will be create launcher.json file"),
                                      AppTextStyles::caption, note);
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    m_toggle->setFooter(note);
    column->addWidget(m_toggle);

    m_bodyLayout = new QVBoxLayout;
    column->addLayout(m_bodyLayout);
    DesignScale::follow(this, [this, column, noteRow] {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(DesignScale::px(12));
        m_bodyLayout->setContentsMargins(0, 0, 0, 0);
        m_bodyLayout->setSpacing(DesignScale::px(12));
        noteRow->setContentsMargins(DesignScale::px(26), DesignScale::px(2), DesignScale::px(26), DesignScale::px(12));
    });
    connect(controller, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step4Controller::kFlavorConfiguration))
            rebuild();
        else if (regions.contains(Step4Controller::kFlavorNames) && m_namesField)
            m_namesField->validate(); // rebuilding would take the caret from the user
    });
    rebuild();
}

FlavorConfigurationWidget::~FlavorConfigurationWidget() = default;

void FlavorConfigurationWidget::rebuild()
{
    const QString focused = focus_order::focusedKey(this);
    clearLayout(m_bodyLayout);
    m_namesField = nullptr;

    Step4Controller *controller = m_controller.get();
    const ProjectConfig &config = controller->generator().config();
    const bool useFlavors = config.useFlavors;
    m_toggle->setChecked(useFlavors);
    m_toggle->setProperty("selected", useFlavors);
    if (useFlavors)
        buildFlavorDetails();
    focus_order::followLayout(window());
    focus_order::restore(this, focused);
}

void FlavorConfigurationWidget::buildFlavorDetails()
{
    Step4Controller *controller = m_controller.get();
    const ProjectConfig &config = controller->generator().config();

    QFrame *namesBox = card(QStringLiteral("flavor_names_box"), AppColors::seed, this);
    auto *namesColumn = new QVBoxLayout(namesBox);
    namesColumn->setContentsMargins(AppPadding::medium());
    auto *namesHead = new QHBoxLayout;
    namesHead->addWidget(iconLabel(glyphs::label, 18, AppColors::seed, namesBox));
    namesHead->addWidget(AppText::fromKey(QStringLiteral("flavor_names"), AppTextStyles::label, namesBox), 1);
    namesColumn->addLayout(namesHead);
    AppTextField::Options fieldOptions;
    fieldOptions.hint = textOf(QStringLiteral("flavor_names_hint"));
    fieldOptions.key = QStringLiteral("flavor_names_field");
    fieldOptions.errorKey = QStringLiteral("flavor_names_error");
    fieldOptions.maxLines = 5;
    // Judged as stored: one name a line, trimmed.
    fieldOptions.validator = [controller](const QString &) { return controller->flavorNamesProblem(); };
    fieldOptions.onChanged = [controller](const QString &text) { controller->updateFlavorsFromText(text); };
    auto *field = new AppTextField(std::move(fieldOptions), namesBox);
    m_namesField = field;
    // Filling the field reports the same text back: the names stay as they are.
    field->setText(controller->flavorNamesText);
    field->validate();
    // Tab leaves the list of names; a name never holds a tab.
    if (auto *editor = qobject_cast<QPlainTextEdit *>(field->editor()))
        editor->setTabChangesFocus(true);
    namesColumn->addWidget(field);
    m_bodyLayout->addWidget(namesBox);
    namesBox->show();

    auto *instructions = new FlavorSetupInstructionsWidget(config.flavorNames, this);
    m_bodyLayout->addWidget(instructions);
    instructions->show();
}

} // namespace vantelo
