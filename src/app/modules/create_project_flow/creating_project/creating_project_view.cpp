#include "app/modules/create_project_flow/creating_project/creating_project_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_card_screen.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"
#include "app/core/widgets/text_direction.h"
#include "app/modules/create_project_flow/creating_project/creating_project_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

constexpr char16_t kErrorIcon = 0xE000; // error

// Centred text painted with the brand gradient.
class GradientLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
        gradient.setColorAt(0, AppColors::seed);
        gradient.setColorAt(1, AppColors::brandEnd);
        painter.setPen(QPen(QBrush(gradient), 1));
        painter.setFont(font());
        painter.drawText(contentsRect(), TextDirection::drawFlags(text(), alignment(), layoutDirection()) | Qt::TextWordWrap,
                         text());
    }
};

QWidget *roundBadge(QWidget *child, const QColor &tint, QWidget *parent)
{
    auto *badge = new QWidget(parent);
    badge->setObjectName(QStringLiteral("creating_badge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    QColor fill = tint;
    fill.setAlphaF(0.15);
    DesignScale::follow(badge, [badge, fill] {
        const int side = DesignScale::px(96);
        badge->setFixedSize(side, side);
        badge->setStyleSheet(QStringLiteral("#creating_badge { background: %1; border-radius: %2px; }")
                                 .arg(fill.name(QColor::HexArgb))
                                 .arg(side / 2));
    });
    auto *centre = new QVBoxLayout(badge);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(child, 0, Qt::AlignCenter);
    return badge;
}

} // namespace

CreatingProjectWidget::CreatingProjectWidget(std::shared_ptr<CreatingProjectController> controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(std::move(controller))
{
    setObjectName(QStringLiteral("creating_project_card"));
    scaled::fixedWidth(this, 620);
    auto *column = new QVBoxLayout(this);
    scaled::margins(column, 40);
    scaled::spacing(column, AppPadding::kLarge);

    auto *indicator = new QWidget(this);
    auto *stack = new QHBoxLayout(indicator);
    stack->setContentsMargins(0, 0, 0, 0);
    m_spinner = new LoadingSpinner(48, AppColors::seed, LoadingSpinner::Look::ring);
    m_spinner->setObjectName(QStringLiteral("creating_spinner"));
    m_failureIcon = iconLabel(kErrorIcon, 48, AppColors::error);
    m_failureIcon->setObjectName(QStringLiteral("creating_failure_icon"));
    auto *both = new QWidget;
    auto *bothLayout = new QHBoxLayout(both);
    bothLayout->setContentsMargins(0, 0, 0, 0);
    bothLayout->addWidget(m_spinner);
    bothLayout->addWidget(m_failureIcon);
    stack->addWidget(roundBadge(both, AppColors::seed, indicator), 0, Qt::AlignCenter);
    column->addWidget(indicator);

    m_progress = new GradientLabel(this);
    m_progress->setObjectName(QStringLiteral("creation_progress_text"));
    m_progress->setAlignment(Qt::AlignCenter);
    m_progress->setWordWrap(true);
    DesignScale::follow(m_progress, [progress = m_progress] {
        progress->setFont(AppTextStyles::h4.font());
        progress->setMinimumHeight(std::max(DesignScale::px(32), progress->fontMetrics().lineSpacing()));
    });
    column->addWidget(m_progress);

    m_hint = new QWidget(this);
    auto *hintRow = new QHBoxLayout(m_hint);
    hintRow->setContentsMargins(0, 0, 0, 0);
    hintRow->addStretch(1);
    hintRow->addWidget(iconLabel(creator::icons::rocket, 18, AppColors::mutedText, m_hint));
    auto *hintText = AppText::fromKey(QStringLiteral("creating_please_wait"), AppTextStyles::caption, m_hint);
    hintText->setObjectName(QStringLiteral("creating_hint_text"));
    hintRow->addWidget(hintText);
    hintRow->addStretch(1);
    column->addWidget(m_hint);

    CreatingProjectController *raw = m_controller.get();
    CustomButton::Options cancel;
    cancel.text = textOf(QStringLiteral("cancel"));
    cancel.onPressed = [raw] { raw->cancel(); };
    cancel.key = QStringLiteral("cancel_creation_button");
    cancel.type = ButtonType::outlined;
    m_cancel = new CustomButton(std::move(cancel), this);
    column->addWidget(m_cancel, 0, Qt::AlignCenter);

    m_failure = new QWidget(this);
    m_failure->setObjectName(QStringLiteral("creation_failure"));
    auto *failureColumn = new QVBoxLayout(m_failure);
    failureColumn->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(failureColumn, AppPadding::kMedium);
    m_failureText = new AppText(QString(), AppTextStyles::bodyMedium.withColor(AppColors::error), m_failure);
    m_failureText->setObjectName(QStringLiteral("creation_failure_text"));
    m_failureText->setAlignment(Qt::AlignCenter);
    m_failureText->setWordWrap(true);
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    failureColumn->addWidget(m_failureText);
    auto *buttons = new QHBoxLayout;
    scaled::spacing(buttons, AppPadding::kMedium);
    CustomButton::Options back;
    back.text = textOf(QStringLiteral("back_to_review"));
    back.icon = creator::glyph(creator::icons::arrowBack);
    back.onPressed = [raw] { raw->backToReview(); };
    back.key = QStringLiteral("back_to_review_button");
    back.type = ButtonType::outlined;
    buttons->addWidget(new CustomButton(std::move(back), m_failure), 1);
    CustomButton::Options home;
    home.text = textOf(QStringLiteral("home"));
    home.onPressed = [raw] { raw->goHome(); };
    home.key = QStringLiteral("creation_home_button");
    home.useGradient = true;
    buttons->addWidget(new CustomButton(std::move(home), m_failure), 1);
    failureColumn->addLayout(buttons);
    column->addWidget(m_failure);

    connect(raw, &StepController::regionsRefreshed, this, [this](const QStringList &regions) {
        if (regions.contains(CreatingProjectController::kCreationProgress))
            _refreshProgress();
        if (regions.contains(CreatingProjectController::kCreationFailure))
            _refreshFailure();
        if (regions.contains(CreatingProjectController::kCreationCancel))
            _refreshCancel();
    });
    _refreshProgress();
    _refreshFailure();
    _refreshCancel();
}

CreatingProjectWidget::~CreatingProjectWidget() = default;

void CreatingProjectWidget::_refreshProgress()
{
    m_progress->setText(m_controller->progressText());
}

void CreatingProjectWidget::_refreshFailure()
{
    const bool failed = m_controller->hasFailed();
    m_spinner->setVisible(!failed);
    m_failureIcon->setVisible(failed);
    m_hint->setVisible(!failed);
    m_failure->setVisible(failed);
    m_failureText->setFullText(m_controller->failureText());
    m_cancel->setVisible(!failed);
}

void CreatingProjectWidget::_refreshCancel()
{
    const bool cancelling = m_controller->isCancelling();
    m_cancel->setLabel(textOf(cancelling ? QStringLiteral("cancelling") : QStringLiteral("cancel")));
    CreatingProjectController *raw = m_controller.get();
    m_cancel->setOnPressed(cancelling ? std::function<void()>() : std::function<void()>([raw] { raw->cancel(); }));
}

void CreatingProjectWidget::paintEvent(QPaintEvent *)
{
    creator::paintCardFace(this, QPen(QColor(255, 255, 255, 30), 1));
}

CreatingProjectView::CreatingProjectView(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<CreatingProjectController>())
{
    setObjectName(QStringLiteral("creating_project_view"));
    creator::centreCardOnBackground(this, new CreatingProjectWidget(m_controller));
}

CreatingProjectView::~CreatingProjectView() = default;

} // namespace vantelo
