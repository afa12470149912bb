#include "app/modules/create_project_flow/step6_review/step6_view.h"

#include "app/core/utils/outside_text.h"
#include "app/core/widgets/text_direction.h"
#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/clear_layout.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"
#include "app/modules/create_project_flow/step6_review/creation_preview_sheet.h"
#include "app/modules/create_project_flow/step6_review/ide_selection_widget.h"
#include "app/modules/create_project_flow/step6_review/save_preset_dialog.h"
#include "app/routes/app_routes.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

QFrame *card(const QString &key, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(key);
    DesignScale::follow(frame, [frame, key] {
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(255,255,255,0.04);"
                                            " border: 1px solid rgba(255,255,255,0.10); border-radius: %2px; }")
                                 .arg(key)
                                 .arg(DesignScale::px(14)));
    });
    return frame;
}

// A check box drawn in the wizard's look: a rounded box that fills with the
// brand gradient and a check mark when ticked, a focus ring for the keyboard.
class ReviewCheckBox : public QCheckBox
{
public:
    ReviewCheckBox(const QString &text, QWidget *parent)
        : QCheckBox(text, parent)
    {
        setFont(AppTextStyles::bodyMedium.font());
        setCursor(Qt::PointingHandCursor);
        connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] {
            setFont(AppTextStyles::bodyMedium.font());
            updateGeometry();
        });
    }

    // Where the label starts: text under it lines up with it.
    static int labelIndent() { return ringWidth() + boxSide() + gap(); }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        const int box = boxSide();
        return {box + gap() + metrics.horizontalAdvance(text()) + 2 * ringWidth(),
                std::max(box, metrics.height()) + 2 * ringWidth()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
    void enterEvent(QEnterEvent *event) override
    {
        QCheckBox::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QCheckBox::leaveEvent(event);
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int box = boxSide();
        const QRectF indicator(ringWidth(), (height() - box) / 2.0, box, box);
        const qreal radius = DesignScale::pxF(5);

        if (hasFocus()) {
            QColor ring = AppColors::seed;
            ring.setAlphaF(0.55);
            painter.setPen(QPen(ring, DesignScale::pxF(2)));
            painter.setBrush(Qt::NoBrush);
            const qreal grow = ringWidth() / 2.0 + 1;
            painter.drawRoundedRect(indicator.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(creator::brandGradient(indicator));
        } else {
            QColor border = underMouse() ? AppColors::seed : QColor(255, 255, 255, 90);
            painter.setPen(QPen(border, DesignScale::pxF(1.5)));
            painter.setBrush(QColor(255, 255, 255, 10));
        }
        painter.drawRoundedRect(indicator.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        if (isChecked()) {
            QFont glyphs;
            glyphs.setFamilies({AppFonts::icons()});
            glyphs.setPixelSize(std::max(8, int(box * 0.8)));
            painter.setFont(glyphs);
            painter.setPen(Qt::white);
            painter.drawText(indicator, Qt::AlignCenter, creator::glyph(creator::icons::check));
        }

        painter.setFont(font());
        painter.setPen(isEnabled() ? AppColors::text : AppColors::mutedText);
        const QRectF label(indicator.right() + gap(), 0, width() - indicator.right() - gap(), height());
        painter.drawText(label, TextDirection::drawFlags(text(), Qt::AlignVCenter | Qt::AlignLeft, painter.layoutDirection()), text());
    }

private:
    static int boxSide() { return std::max(14, DesignScale::px(20)); }
    static int gap() { return DesignScale::px(12); }
    static int ringWidth() { return std::max(2, DesignScale::px(3)); }
};

} // namespace

Step6View::Step6View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step6Controller>())
{
    setObjectName(QStringLiteral("step6_view"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    Step6Controller *controller = m_controller.get();
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step6;
    frame.currentStep = 5;
    frame.content = buildContent();
    frame.onNext = [controller] { controller->createProject(); };
    frame.onPrevious = [controller] { controller->previousStep(); };
    auto *stepFrame = new CreatorStepFrame(std::move(frame), this);
    _addSavePresetButton(stepFrame->navigation());
    layout->addWidget(stepFrame);
    _addPreviewButton(stepFrame->navigation());
    connect(controller, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(Step6Controller::kReviewContent))
            _refreshReviewContent();
    });
}

Step6View::~Step6View() = default;

void Step6View::_addPreviewButton(CreatorNavigationButtons *navigation)
{
    CustomButton::Options options;
    options.text = textOf(QStringLiteral("preview"));
    options.icon = creator::glyph(0xE8F4); // visibility
    options.key = QStringLiteral("preview_button");
    options.type = ButtonType::outlined;
    options.backgroundColor = AppColors::seed;
    options.onPressed = [this] {
        auto *sheet = new CreationPreviewSheet(window(), ServiceRegistry::instance().find<ProjectGeneratorService>());
        sheet->open();
        sheet->start();
    };
    // Beside "Previous", before "Create Project".
    auto *row = static_cast<QHBoxLayout *>(navigation->layout());
    row->insertWidget(row->indexOf(navigation->nextButton()), new CustomButton(std::move(options), navigation));
}

void Step6View::_addSavePresetButton(CreatorNavigationButtons *navigation)
{
    // At the start of the button bar, apart from the steps' own buttons.
    CustomButton::Options options;
    options.text = textOf(QStringLiteral("save_as_preset"));
    options.onPressed = [this] { _openSavePresetDialog(); };
    options.icon = creator::glyph(0xE866); // bookmark
    options.key = QStringLiteral("save_preset_button");
    options.type = ButtonType::outlined;
    auto *row = qobject_cast<QHBoxLayout *>(navigation->layout());
    row->insertWidget(0, new CustomButton(std::move(options), navigation));
}

void Step6View::_openSavePresetDialog()
{
    Step6Controller *controller = m_controller.get();
    auto *dialog = new SavePresetDialog(
        window(), [controller](const QString &name) { return controller->savePreset(name); },
        [controller](const QString &name) { return controller->presetExists(name); });
    dialog->open();
}

QWidget *Step6View::buildContent()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("step6_content"));
    auto *column = new QVBoxLayout(content);
    scaled::spacing(column, AppPadding::kMedium);

    column->addWidget(AppText::fromKey(QStringLiteral("step6_title"), AppTextStyles::h2, content));
    column->addWidget(AppText::fromKey(QStringLiteral("step6_subtitle"), AppTextStyles::caption, content));
    scaled::addSpacing(column, AppPadding::kSmall);

    m_reviewContent = new QWidget(content);
    m_reviewContent->setObjectName(Step6Controller::kReviewContent);
    m_reviewLayout = new QVBoxLayout(m_reviewContent);
    m_reviewLayout->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(m_reviewLayout, AppPadding::kMedium);
    column->addWidget(m_reviewContent);
    _refreshReviewContent();

    column->addWidget(new IDESelectionWidget(m_controller, content));
    column->addWidget(buildVerifyBox(content));

    auto *info = card(QStringLiteral("review_info_box"), content);
    auto *infoRow = new QHBoxLayout(info);
    scaled::margins(infoRow, AppPadding::kMedium);
    infoRow->addWidget(iconLabel(creator::icons::info, 20, AppColors::seed, info));
    auto *infoText = AppText::fromKey(QStringLiteral("review_info"),
                                 AppTextStyles::bodyMedium, info);
    infoText->setObjectName(QStringLiteral("review_info_text"));
    infoRow->addWidget(infoText, 1);
    column->addWidget(info);
    column->addStretch(1);
    return content;
}

QWidget *Step6View::buildVerifyBox(QWidget *parent)
{
    auto *box = card(QStringLiteral("review_verify_box"), parent);
    auto *column = new QVBoxLayout(box);
    scaled::margins(column, AppPadding::kMedium);
    scaled::spacing(column, 6);
    auto *check = new ReviewCheckBox(textOf(QStringLiteral("verify_with_analyze")).arg(OutsideText::leftToRight(QStringLiteral("flutter analyze"))), box);
    check->setObjectName(QStringLiteral("verify_analyze_checkbox"));
    // The choice belongs to one creation: a fresh configuration starts unticked.
    check->setChecked(m_controller->verifyWithAnalyze());
    Step6Controller *controller = m_controller.get();
    connect(check, &QCheckBox::toggled, this, [controller](bool on) { controller->setVerifyWithAnalyze(on); });
    column->addWidget(check);
    auto *note = AppText::fromKey(QStringLiteral("verify_with_analyze_note"),
                             AppTextStyles::caption, box);
    note->setObjectName(QStringLiteral("verify_analyze_note"));
    note->setWordWrap(true);
    DesignScale::follow(note, [note] { note->setContentsMargins(ReviewCheckBox::labelIndent(), 0, 0, 0); });
    column->addWidget(note);
    return box;
}

void Step6View::_refreshReviewContent()
{
    clearLayout(m_reviewLayout);

    const ProjectConfig &config = m_controller->generator().config();
    QList<QWidget *> sections;
    sections << _buildReviewSection(textOf(QStringLiteral("review_project_details")), Step6Controller::projectDetailItems(config),
                                    QStringLiteral("review_project_details"));
    if (!config.appLogoPath.isEmpty())
        sections << _buildLogoReviewSection(config.appLogoPath);
    sections << _buildReviewSection(textOf(QStringLiteral("review_platforms")), Step6Controller::platformItems(config),
                                    QStringLiteral("review_platforms"));
    sections << _buildReviewSection(textOf(QStringLiteral("review_flutter_architecture")), Step6Controller::flutterItems(config),
                                    QStringLiteral("review_flutter"));
    if (config.useFlavors)
        sections << _buildReviewSection(textOf(QStringLiteral("review_flavors")), Step6Controller::flavorItems(config),
                                        QStringLiteral("review_flavors"));
    if (config.architecture != ArchitectureType::none) {
        const auto items = Step6Controller::architecturePackageItems(config);
        sections << _buildReviewSection(textOf(QStringLiteral("review_architecture_packages")).arg(items.size()), items,
                                        QStringLiteral("review_architecture_packages"));
    }
    if (!config.customPackages.isEmpty()) {
        const auto items = Step6Controller::customPackageItems(config);
        sections << _buildReviewSection(textOf(QStringLiteral("review_custom_packages")).arg(items.size()), items,
                                        QStringLiteral("review_custom_packages"));
    }
    for (QWidget *section : std::as_const(sections)) {
        m_reviewLayout->addWidget(section);
        section->show();
    }
}

QWidget *Step6View::_buildReviewSection(const QString &title, const QList<Step6Controller::ReviewItem> &items,
                                        const QString &key)
{
    QFrame *section = card(key, m_reviewContent);
    section->setProperty("reviewSection", true);
    auto *column = new QVBoxLayout(section);
    scaled::margins(column, AppPadding::kMedium);
    scaled::spacing(column, 8);
    auto *heading = new AppText(title, AppTextStyles::h5, section);
    heading->setObjectName(QStringLiteral("review_card_title"));
    column->addWidget(heading);

    for (const auto &item : items) {
        auto *row = new QWidget(section);
        row->setObjectName(QStringLiteral("review_row"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        scaled::spacing(line, 12);
        if (!item.label.isEmpty()) {
            auto *label = new AppText(item.label, AppTextStyles::bodyMedium.withColor(AppColors::mutedText), row);
            label->setObjectName(QStringLiteral("review_label"));
            scaled::fixedWidth(label, 180);
            line->addWidget(label);
        }
        auto *value = new AppText(item.value, AppTextStyles::bodyMedium.withWeight(QFont::Medium), row);
        value->setObjectName(QStringLiteral("review_value"));
        value->setWordWrap(true);
        line->addWidget(value, 1);
        column->addWidget(row);
    }
    return section;
}

QWidget *Step6View::_buildLogoReviewSection(const QString &logoPath)
{
    QFrame *section = card(QStringLiteral("review_app_logo"), m_reviewContent);
    section->setProperty("reviewSection", true);
    auto *column = new QVBoxLayout(section);
    scaled::margins(column, AppPadding::kMedium);
    scaled::spacing(column, 10);

    auto *titleRow = new QHBoxLayout;
    auto *heading = AppText::fromKey(QStringLiteral("review_app_logo"), AppTextStyles::h5, section);
    heading->setObjectName(QStringLiteral("review_card_title"));
    titleRow->addWidget(heading);
    auto *badge = AppText::fromKey(QStringLiteral("enabled"), AppTextStyles::caption.withColor(AppColors::success), section);
    badge->setObjectName(QStringLiteral("review_logo_badge"));
    DesignScale::follow(badge, [badge] {
        badge->setStyleSheet(QStringLiteral("background: rgba(56,239,125,0.15); border-radius: %1px; padding: %2px %3px;")
                                 .arg(DesignScale::px(8))
                                 .arg(std::max(1, DesignScale::px(2)))
                                 .arg(DesignScale::px(8)));
    });
    titleRow->addWidget(badge);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    auto *row = new QHBoxLayout;
    scaled::spacing(row, AppPadding::kMedium);
    QImageReader reader(logoPath);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    QLabel *picture = nullptr;
    if (image.isNull()) {
        picture = iconLabel(creator::icons::brokenImage, 36, AppColors::mutedText, section);
        picture->setObjectName(QStringLiteral("review_logo_broken_image"));
    } else {
        picture = new QLabel(section);
        picture->setObjectName(QStringLiteral("review_logo_image"));
    }
    DesignScale::follow(picture, [picture, image] {
        const int side = DesignScale::px(56);
        if (!image.isNull())
            picture->setPixmap(
                QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        picture->setFixedSize(side, side);
    });
    picture->setAlignment(Qt::AlignCenter);
    row->addWidget(picture);

    auto *texts = new QVBoxLayout;
    auto *name = new AppText(Step1Controller::logoFileName(logoPath), AppTextStyles::bodyMedium, section);
    name->setObjectName(QStringLiteral("review_logo_file_name"));
    name->setMaxLines(1);
    texts->addWidget(name);
    auto *note = AppText::fromKey(QStringLiteral("review_icons_note"),
                             AppTextStyles::bodySmall.withColor(AppColors::success), section);
    note->setObjectName(QStringLiteral("review_logo_note"));
    texts->addWidget(note);
    row->addLayout(texts, 1);
    column->addLayout(row);
    return section;
}

} // namespace vantelo
