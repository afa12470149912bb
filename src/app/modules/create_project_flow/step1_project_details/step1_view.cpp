#include "app/modules/create_project_flow/step1_project_details/step1_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/focus_order.h"
#include "app/core/widgets/scaled.h"
#include "app/core/widgets/selectable_tile.h"
#include "app/data/services/project_generator_service.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/modules/create_project_flow/step1_project_details/preset_picker_dialog.h"
#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/file_chooser.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

// Settings a preset left out are a warning, not an error.
const QColor kWarning{0xFF, 0xB7, 0x4D};

// Widgets added to a layout of a widget on view stay hidden until shown.
void showLayoutWidgets(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *widget = item->widget())
            widget->show();
        else if (QLayout *inner = item->layout())
            showLayoutWidgets(inner);
    }
}

// The "click to upload" control of an empty logo box.
class LogoUploadButton : public SelectableTile
{
public:
    explicit LogoUploadButton(QWidget *parent)
        : SelectableTile(parent)
    {
        setObjectName(QStringLiteral("logo_upload_button"));
        setAccessibleName(textOf(QStringLiteral("click_to_upload_logo")));
        setCornerRadius(10);
        auto *column = new QVBoxLayout(this);
        DesignScale::follow(column, [column] { column->setContentsMargins(AppPadding::large()); });
        auto *icon = iconLabel(creator::icons::upload, 36, AppColors::seed, this);
        icon->setAlignment(Qt::AlignCenter);
        column->addWidget(icon);
        auto *text = AppText::fromKey(QStringLiteral("click_to_upload_logo"), AppTextStyles::bodyMedium.withColor(AppColors::mutedText), this);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
    }

protected:
    void paintTile(QPainter &painter) override
    {
        // The box around it is the frame; only a light wash while hovered.
        if (hover() <= 0)
            return;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, int(12 * hover())));
        painter.drawRoundedRect(cardRect(), cornerRadius(), cornerRadius());
    }
};

} // namespace

Step1View::Step1View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step1Controller>())
{
    setObjectName(QStringLiteral("step1_view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Step1Controller *controller = m_controller.get();
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step1;
    frame.currentStep = 0;
    frame.content = buildContent();
    frame.onNext = [controller] { controller->nextStep(); };
    layout->addWidget(new CreatorStepFrame(std::move(frame), this));
    connect(controller, &StepController::regionsRefreshed, this, &Step1View::refresh);
}

Step1View::~Step1View() = default;

QWidget *Step1View::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("step1_content"));
    auto *column = new QVBoxLayout(content);
    Step1Controller *controller = m_controller.get();

    column->addWidget(AppText::fromKey(QStringLiteral("step1_title"), AppTextStyles::h2, content));
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(AppText::fromKey(QStringLiteral("step1_subtitle"), AppTextStyles::caption, content), 1);
    CustomButton::Options presetOptions;
    presetOptions.text = textOf(QStringLiteral("start_from_preset"));
    presetOptions.onPressed = [this] { _openPresetPicker(); };
    presetOptions.height = 40;
    presetOptions.icon = creator::glyph(0xE866); // bookmark
    presetOptions.key = QStringLiteral("start_from_preset_button");
    presetOptions.type = ButtonType::outlined;
    captionRow->addWidget(new CustomButton(std::move(presetOptions), content));
    column->addLayout(captionRow);
    m_presetBox = new QFrame(content);
    m_presetBox->setObjectName(QStringLiteral("preset_status_box"));
    m_presetLayout = new QVBoxLayout(m_presetBox);
    column->addWidget(m_presetBox);
    _refreshPreset();
    auto *gap = new QSpacerItem(0, 0);
    column->addSpacerItem(gap);

    AppTextField::Options nameOptions;
    nameOptions.label = textOf(QStringLiteral("project_name_required_label"));
    nameOptions.hint = QStringLiteral("e.g., my_app");
    nameOptions.key = QStringLiteral("project_name_field");
    nameOptions.validator = [controller](const QString &text) { return controller->validateProjectName(text); };
    nameOptions.onChanged = [controller](const QString &text) { controller->updateProjectName(text); };
    m_projectName = new AppTextField(std::move(nameOptions), content);
    m_projectName->setText(controller->projectNameText);
    column->addWidget(m_projectName);

    AppTextField::Options packageOptions;
    packageOptions.label = textOf(QStringLiteral("package_name"));
    packageOptions.hint = textOf(QStringLiteral("package_name_example"));
    packageOptions.key = QStringLiteral("package_name_field");
    // Judged as stored: the field keeps capitals and spaces that the config drops.
    packageOptions.validator = [controller](const QString &) {
        return controller->validatePackageName(controller->generator().config().packageName);
    };
    packageOptions.onChanged = [controller](const QString &text) { controller->updatePackageName(text); };
    m_packageName = new AppTextField(std::move(packageOptions), content);
    m_packageName->setText(controller->packageNameText);
    column->addWidget(m_packageName);

    column->addWidget(AppText::fromKey(QStringLiteral("project_path_required_label"), AppTextStyles::label, content));
    auto *pathRow = new QHBoxLayout;
    m_pathText = new AppText(QString(), AppTextStyles::bodyMedium, content);
    m_pathText->setObjectName(QStringLiteral("project_path_text"));
    m_pathText->setMaxLines(1);
    pathRow->addWidget(m_pathText, 1);
    CustomButton::Options selectOptions;
    selectOptions.text = textOf(QStringLiteral("select"));
    selectOptions.onPressed = [this] { _selectProjectPath(); };
    selectOptions.width = 140;
    selectOptions.key = QStringLiteral("select_path_button");
    selectOptions.useGradient = true;
    pathRow->addWidget(new CustomButton(std::move(selectOptions), content));
    column->addLayout(pathRow);
    _refreshProjectPath();

    auto *logoTitle = new QHBoxLayout;
    logoTitle->addWidget(AppText::fromKey(QStringLiteral("app_logo_optional"), AppTextStyles::label, content));
    logoTitle->addWidget(iconLabel(creator::icons::info, 16, AppColors::mutedText, content));
    logoTitle->addStretch(1);
    column->addLayout(logoTitle);
    m_logoBox = new QFrame(content);
    m_logoBox->setObjectName(QStringLiteral("app_logo_box"));
    m_logoLayout = new QVBoxLayout(m_logoBox);
    column->addWidget(m_logoBox);
    DesignScale::follow(content, [this, column, gap, pathRow] {
        column->setSpacing(DesignScale::px(AppPadding::kMedium));
        gap->changeSize(0, DesignScale::px(AppPadding::kSmall));
        pathRow->setSpacing(DesignScale::px(12));
        m_logoLayout->setContentsMargins(AppPadding::medium());
        m_presetLayout->setContentsMargins(AppPadding::medium());
        m_presetLayout->setSpacing(DesignScale::px(8));
        column->invalidate();
    });
    _refreshAppLogo();

    column->addStretch(1);
    return content;
}

void Step1View::refresh(const QStringList &regions)
{
    if (regions.contains(Step1Controller::kProjectName))
        _refreshProjectName();
    if (regions.contains(Step1Controller::kPackageName))
        _refreshPackageName();
    if (regions.contains(Step1Controller::kProjectPath))
        _refreshProjectPath();
    if (regions.contains(Step1Controller::kAppLogo))
        _refreshAppLogo();
    if (regions.contains(Step1Controller::kPreset))
        _refreshPreset();
}

void Step1View::_openPresetPicker()
{
    Step1Controller *controller = m_controller.get();
    auto *dialog = new PresetPickerDialog(
        window(), controller->savedPresets(),
        [controller](const PresetEntry &entry) { controller->applyPreset(entry.filePath, entry.name); },
        [controller] { controller->openPresetFile(); });
    dialog->open();
}

void Step1View::_refreshPreset()
{
    clearLayout(m_presetLayout);
    Step1Controller *controller = m_controller.get();
    const bool applying = controller->isApplyingPreset;
    if (!applying && controller->appliedPresetName.isEmpty()) {
        m_presetBox->hide();
        return;
    }
    const QString border = controller->presetSkipped.isEmpty() ? AppColors::seed.name() : kWarning.name();
    m_presetBox->setStyleSheet(QStringLiteral("#preset_status_box { background: rgba(255,255,255,0.04);"
                                              " border: 1.5px solid %1; border-radius: %2px; }")
                                   .arg(border)
                                   .arg(DesignScale::px(12)));
    if (applying) {
        auto *row = new QHBoxLayout;
        row->addWidget(new LoadingSpinner(20, AppColors::seed, m_presetBox));
        auto *checking = AppText::fromKey(QStringLiteral("preset_checking_sdk"), AppTextStyles::bodyMedium, m_presetBox);
        checking->setObjectName(QStringLiteral("preset_checking_text"));
        row->addWidget(checking, 1);
        m_presetLayout->addLayout(row);
    } else {
        const QString name = controller->appliedPresetName;
        auto *status = new AppText(controller->presetSkipped.isEmpty()
                                       ? textOf(QStringLiteral("preset_applied")).arg(name)
                                       : textOf(QStringLiteral("preset_applied_with_skips")).arg(name),
                                   AppTextStyles::bodyMedium.withWeight(QFont::Medium), m_presetBox);
        status->setObjectName(QStringLiteral("preset_status_text"));
        status->setWordWrap(true);
        m_presetLayout->addWidget(status);
        if (!controller->presetSkipped.isEmpty()) {
            auto *skipped = new AppText(QStringLiteral("• ") + controller->presetSkipped.join(QStringLiteral("\n• ")),
                                        AppTextStyles::bodySmall.withColor(kWarning), m_presetBox);
            skipped->setObjectName(QStringLiteral("preset_skipped_text"));
            skipped->setWordWrap(true);
            m_presetLayout->addWidget(skipped);
        }
        auto *buttons = new QHBoxLayout;
        CustomButton::Options reviewOptions;
        reviewOptions.text = textOf(QStringLiteral("go_to_review"));
        reviewOptions.onPressed = [controller] { controller->continueWithPreset(); };
        reviewOptions.height = 40;
        reviewOptions.icon = creator::glyph(creator::icons::arrowForward);
        reviewOptions.key = QStringLiteral("preset_review_button");
        reviewOptions.useGradient = true;
        buttons->addStretch(1);
        buttons->addWidget(new CustomButton(std::move(reviewOptions), m_presetBox));
        m_presetLayout->addLayout(buttons);
    }
    showLayoutWidgets(m_presetLayout);
    m_presetBox->show();
    focus_order::followLayout(window());
}

void Step1View::_refreshProjectName()
{
    // The stored name is normalised; show it with the caret at the end.
    if (m_projectName->text() != m_controller->projectNameText)
        m_projectName->setText(m_controller->projectNameText);
    if (auto *line = qobject_cast<QLineEdit *>(m_projectName->editor())) {
        line->deselect();
        line->setCursorPosition(int(line->text().size()));
    }
    m_projectName->validate();
}

void Step1View::_refreshPackageName()
{
    if (m_packageName->text() != m_controller->packageNameText)
        m_packageName->setText(m_controller->packageNameText);
    m_packageName->validate();
}

void Step1View::_refreshProjectPath()
{
    const QString path = m_controller->generator().config().projectPath;
    m_pathText->setFullText(path.isEmpty() ? textOf(QStringLiteral("no_path_selected")) : path);
    m_pathText->setStyle(path.isEmpty() ? AppTextStyles::hint : AppTextStyles::bodyMedium);
}

void Step1View::_refreshAppLogo()
{
    // With a logo chosen the upload control gives way to Change and Remove;
    // focus moves to the control in its place.
    const QString focused = focus_order::focusedKey(m_logoBox);
    clearLayout(m_logoLayout);

    Step1Controller *controller = m_controller.get();
    const QString path = controller->generator().config().appLogoPath;
    const QString border = path.isEmpty() ? QStringLiteral("rgba(255,255,255,0.12)") : AppColors::seed.name();
    m_logoBox->setStyleSheet(QStringLiteral("#app_logo_box { background: rgba(255,255,255,0.04);"
                                            " border: 1.5px solid %1; border-radius: %2px; }")
                                 .arg(border)
                                 .arg(DesignScale::px(12)));

    if (path.isEmpty()) {
        auto *upload = new LogoUploadButton(m_logoBox);
        connect(upload, &QAbstractButton::clicked, controller, [controller] { controller->selectAppLogo(); });
        m_logoLayout->addWidget(upload);
        upload->show();
        focus_order::followLayout(window());
        if (!focused.isEmpty())
            upload->setFocus(Qt::OtherFocusReason);
        return;
    }

    auto *preview = new QWidget(m_logoBox);
    preview->setObjectName(QStringLiteral("logo_preview"));
    auto *row = new QHBoxLayout(preview);
    row->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(row, AppPadding::kMedium);

    const int side = DesignScale::px(64);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QLabel *picture = nullptr;
    if (image.isNull()) {
        picture = iconLabel(creator::icons::brokenImage, 40, AppColors::mutedText, preview);
        picture->setObjectName(QStringLiteral("logo_broken_image"));
    } else {
        picture = new QLabel(preview);
        picture->setObjectName(QStringLiteral("logo_image"));
        picture->setPixmap(QPixmap::fromImage(
            image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    picture->setFixedSize(side, side);
    picture->setAlignment(Qt::AlignCenter);
    row->addWidget(picture);

    auto *texts = new QVBoxLayout;
    texts->addWidget(AppText::fromKey(QStringLiteral("logo_selected"), AppTextStyles::label, preview));
    auto *name = new AppText(Step1Controller::logoFileName(path), AppTextStyles::caption, preview);
    name->setObjectName(QStringLiteral("logo_file_name"));
    name->setMaxLines(1);
    texts->addWidget(name);
    TextStyle done = AppTextStyles::bodySmall.withColor(AppColors::success);
    auto *note = AppText::fromKey(QStringLiteral("icons_will_be_generated"), done, preview);
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    texts->addWidget(note);
    row->addLayout(texts, 1);

    CustomButton::Options changeOptions;
    changeOptions.text = textOf(QStringLiteral("change_logo"));
    changeOptions.onPressed = [controller] { controller->selectAppLogo(); };
    changeOptions.height = 40;
    changeOptions.key = QStringLiteral("change_logo_button");
    changeOptions.type = ButtonType::outlined;
    row->addWidget(new CustomButton(std::move(changeOptions), preview));
    CustomButton::Options removeOptions;
    removeOptions.text = textOf(QStringLiteral("remove_logo"));
    removeOptions.onPressed = [controller] { controller->removeAppLogo(); };
    removeOptions.backgroundColor = AppColors::error;
    removeOptions.height = 40;
    removeOptions.key = QStringLiteral("remove_logo_button");
    removeOptions.type = ButtonType::outlined;
    row->addWidget(new CustomButton(std::move(removeOptions), preview));
    m_logoLayout->addWidget(preview);
    preview->show();
    focus_order::followLayout(window());
    if (!focused.isEmpty())
        focus_order::restore(preview, focused == QLatin1String("remove_logo_button") ? focused
                                                                                     : QStringLiteral("change_logo_button"));
}

QCoro::Task<void> Step1View::_selectProjectPath()
{
    const QPointer<Step1View> self(this);
    std::optional<QString> path;
    try {
        auto chooser = FileChooser::instance();
        auto choosing = chooser->chooseDirectory(window());
        path = co_await choosing;
    } catch (const std::exception &error) {
        UserMessages::post({.severity = MessageSeverity::error,
                            .title = textOf(QStringLiteral("error")),
                            .text = textOf(QStringLiteral("failed_update_path")) + QString::fromUtf8(error.what())});
        co_return;
    }
    if (!self || !path)
        co_return;
    m_controller->updateProjectPath(*path);
}

} // namespace vantelo
