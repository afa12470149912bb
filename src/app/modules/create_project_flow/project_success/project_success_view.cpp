#include "app/modules/create_project_flow/project_success/project_success_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/colour_blend.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_card_screen.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/create_project_flow/project_success/project_success_controller.h"
#include "app/shell/animations.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;
using creator::monospace;
using creator::rgba;

constexpr char16_t kLocation = 0xE0C8; // location_on
constexpr char16_t kHome = 0xE88A;
constexpr int kEntranceMs = 500;
// The accent of everything that still needs the user's hand.
const QColor kWarning{0xFF, 0xB0, 0x20};
// A scroll area without a frame or background whose bars are thin and dark.
QScrollArea *thinScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// Lines as a tool printed them, in the code font on a dark box; a line wider
// than the card scrolls sideways instead of widening it.
QFrame *outputBox(const QStringList &lines, const QString &key, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("output_box"));
    DesignScale::follow(box, [box] {
        box->setStyleSheet(QStringLiteral("#output_box { background: rgba(0,0,0,0.35); border-radius: %1px; }")
                               .arg(DesignScale::px(8)));
    });
    auto *column = new QVBoxLayout(box);
    scaled::margins(column, 12, 8, 12, 4);
    QScrollArea *scroll = thinScrollArea(box);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto *text = new QLabel(lines.join(QLatin1Char('\n')));
    text->setObjectName(key);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::mutedText.name()));
    text->setAutoFillBackground(false);
    scroll->setWidget(text);
    text->setAutoFillBackground(false);
    DesignScale::follow(scroll, [scroll, text] {
        text->setFont(monospace(12));
        text->adjustSize();
        // Room for the sideways bar below the last line.
        scroll->setFixedHeight(text->sizeHint().height()
                               + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll)
                               + DesignScale::px(4));
    });
    column->addWidget(scroll);
    return box;
}

} // namespace

// ---- SuccessCheckBadge ----------------------------------------------------------

SuccessCheckBadge::SuccessCheckBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("success_check_badge"));
    DesignScale::follow(this, [this] { setFixedSize(sizeHint()); });
}

QSize SuccessCheckBadge::sizeHint() const
{
    const int side = DesignScale::px(120);
    return {side, side};
}

void SuccessCheckBadge::setScale(qreal scale)
{
    m_scale = scale;
    update();
}

void SuccessCheckBadge::paintEvent(QPaintEvent *)
{
    if (m_scale <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center());
    painter.scale(m_scale, m_scale);
    const qreal r = width() / 2.0 - 2;
    painter.setPen(QPen(withAlpha(AppColors::success, 0.5), 2));
    painter.setBrush(withAlpha(AppColors::success, 0.15));
    painter.drawEllipse(QPointF(0, 0), r, r);
    QFont glyphs;
    glyphs.setFamilies({AppFonts::icons()});
    glyphs.setPixelSize(std::max(8, int(r * 1.1)));
    painter.setFont(glyphs);
    painter.setPen(AppColors::success);
    painter.drawText(QRectF(-r, -r, 2 * r, 2 * r), Qt::AlignCenter, creator::glyph(creator::icons::check));
}

// ---- SuccessScreenWidget ----------------------------------------------------------

SuccessScreenWidget::SuccessScreenWidget(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("success_card"));
    scaled::fixedWidth(this, 640);
    // The bar runs inside the card's rounded edge; the content's own margins
    // make up the rest of the card's padding.
    auto *frame = new QVBoxLayout(this);
    scaled::margins(frame, 0, 20, 8, 20);
    frame->setSpacing(0);
    m_scroll = thinScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("success_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    frame->addWidget(m_scroll);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("success_content"));
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(m_content);
    scaled::margins(column, 40, 20, 32, 20);
    scaled::spacing(column, AppPadding::kLarge);

    auto *badge = new SuccessCheckBadge(m_content);
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = AppText::fromKey(QStringLiteral("success_title"),
                              AppTextStyles::h2.withColor(AppColors::success), m_content);
    title->setObjectName(QStringLiteral("success_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);

    const CreationReport &report = m_options.report;
    const bool hasProblems = report.hasProblems();
    if (hasProblems)
        column->addWidget(buildProblemsPanel(m_content));
    else if (report.analysis)
        column->addWidget(buildAnalysisResult(*report.analysis, Qt::AlignCenter, m_content));

    auto *box = new QWidget(m_content);
    box->setObjectName(QStringLiteral("success_project_box"));
    box->setAttribute(Qt::WA_StyledBackground);
    DesignScale::follow(box, [box] {
        box->setStyleSheet(
            QStringLiteral("#success_project_box { background: rgba(255,255,255,0.05); border-radius: %1px; }")
                .arg(DesignScale::px(12)));
    });
    auto *boxColumn = new QVBoxLayout(box);
    scaled::margins(boxColumn, AppPadding::kMedium);
    scaled::spacing(boxColumn, 10);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(iconLabel(creator::icons::folder, 20, AppColors::seed, box), 0, Qt::AlignTop);
    auto *name = new AppText(m_options.projectName, AppTextStyles::h5, box);
    name->setObjectName(QStringLiteral("success_project_name"));
    name->setMaxLines(1);
    nameRow->addWidget(name, 1);
    boxColumn->addLayout(nameRow);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(iconLabel(kLocation, 20, AppColors::mutedText, box), 0, Qt::AlignTop);
    auto *path = new AppText(m_options.projectPath, AppTextStyles::bodySmall.withColor(AppColors::mutedText), box);
    path->setObjectName(QStringLiteral("success_project_path"));
    path->setMaxLines(2);
    pathRow->addWidget(path, 1);
    boxColumn->addLayout(pathRow);
    column->addWidget(box);

    if (hasProblems) {
        // Nothing returns on its own after problems: the user leaves when done reading.
        CustomButton::Options home;
        home.text = textOf(QStringLiteral("back_to_home"));
        home.icon = creator::glyph(kHome);
        home.onPressed = m_options.onHome;
        home.key = QStringLiteral("success_home_button");
        home.useGradient = true;
        column->addWidget(new CustomButton(std::move(home), m_content), 0, Qt::AlignHCenter);
    } else {
        auto *returning = new QHBoxLayout;
        returning->addStretch(1);
        returning->addWidget(new LoadingSpinner(16, AppColors::mutedText, LoadingSpinner::Look::ring, m_content));
        auto *note = AppText::fromKey(QStringLiteral("returning_home"), AppTextStyles::caption, m_content);
        note->setObjectName(QStringLiteral("success_returning_text"));
        returning->addWidget(note);
        returning->addStretch(1);
        column->addLayout(returning);
    }

    m_scroll->setWidget(m_content);
    // setWidget() gives the content a filled background, a dark panel inside the
    // card with a band of the card's face above it; the face shows through instead.
    m_content->setAutoFillBackground(false);
    // The card's height follows its content, which the scroll area hides from
    // the layout around it.
    m_content->installEventFilter(this);

    // Entrance: the card fades in while the badge grows with an overshoot.
    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    _fadeAnimation = new QPropertyAnimation(m_fade, "opacity", this);
    _fadeAnimation->setDuration(kEntranceMs);
    _fadeAnimation->setStartValue(0.0);
    _fadeAnimation->setEndValue(1.0);
    _fadeAnimation->setEasingCurve(QEasingCurve::InQuad);
    badge->setScale(0);
    _scaleAnimation = new QPropertyAnimation(badge, "scale", this);
    _scaleAnimation->setDuration(kEntranceMs);
    _scaleAnimation->setStartValue(0.0);
    _scaleAnimation->setEndValue(1.0);
    _scaleAnimation->setEasingCurve(QEasingCurve::OutElastic);
    Animations::start(_fadeAnimation);
    Animations::start(_scaleAnimation);
}

SuccessScreenWidget::~SuccessScreenWidget()
{
    // The animations target the effect and the badge, both children.
    if (_fadeAnimation)
        _fadeAnimation->stop();
    if (_scaleAnimation)
        _scaleAnimation->stop();
}

QSize SuccessScreenWidget::sizeHint() const
{
    const QMargins frame = layout()->contentsMargins();
    const int contentWidth = minimumWidth() - frame.left() - frame.right();
    const int contentHeight = m_content->hasHeightForWidth() ? m_content->heightForWidth(contentWidth)
                                                             : m_content->sizeHint().height();
    return {minimumWidth(), contentHeight + frame.top() + frame.bottom()};
}

bool SuccessScreenWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void SuccessScreenWidget::paintEvent(QPaintEvent *)
{
    creator::paintCardFace(this, QPen(withAlpha(AppColors::success, 0.6), DesignScale::pxF(2)));
}

QWidget *SuccessScreenWidget::buildProblemsPanel(QWidget *parent) const
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("creation_problems_panel"));
    DesignScale::follow(panel, [panel] {
        panel->setStyleSheet(QStringLiteral("#creation_problems_panel { background: %1; border: 1px solid %2;"
                                            " border-radius: %3px; }")
                                 .arg(rgba(kWarning, 0.08), rgba(kWarning, 0.45))
                                 .arg(DesignScale::px(12)));
    });
    auto *column = new QVBoxLayout(panel);
    scaled::margins(column, AppPadding::kMedium);
    scaled::spacing(column, AppPadding::kMedium);

    auto *heading = AppText::fromKey(QStringLiteral("created_with_problems"), AppTextStyles::h5.withColor(kWarning), panel);
    heading->setObjectName(QStringLiteral("creation_problems_heading"));
    column->addWidget(heading);

    for (const CreationProblem &problem : m_options.report.problems) {
        auto *entry = new QWidget(panel);
        entry->setObjectName(QStringLiteral("creation_problem"));
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        scaled::spacing(lines, 8);
        auto *step = new AppText(problem.step, AppTextStyles::bodyMedium.withWeight(QFont::Bold), entry);
        step->setObjectName(QStringLiteral("creation_problem_step"));
        step->setWordWrap(true);
        lines->addWidget(step);
        if (!problem.outputTail.isEmpty())
            lines->addWidget(outputBox(problem.outputTail, QStringLiteral("creation_problem_output"), entry));
        if (!problem.command.isEmpty()) {
            auto *hint = AppText::fromKey(QStringLiteral("run_again_in_folder"),
                                     AppTextStyles::bodySmall.withColor(AppColors::mutedText), entry);
            hint->setObjectName(QStringLiteral("creation_problem_hint"));
            lines->addWidget(hint);
            auto *commandBox = new QFrame(entry);
            commandBox->setObjectName(QStringLiteral("command_box"));
            DesignScale::follow(commandBox, [commandBox] {
                commandBox->setStyleSheet(
                    QStringLiteral("#command_box { background: rgba(0,0,0,0.35); border-radius: %1px; }")
                        .arg(DesignScale::px(8)));
            });
            auto *row = new QHBoxLayout(commandBox);
            scaled::margins(row, 12, 6, 6, 6);
            scaled::spacing(row, 8);
            auto *command = new AppText(problem.command, AppTextStyles::bodyMedium, commandBox);
            command->setObjectName(QStringLiteral("creation_problem_command"));
            command->setWordWrap(true);
            DesignScale::follow(command, [command] { command->setFont(monospace(13)); });
            command->setTextInteractionFlags(Qt::TextSelectableByMouse);
            command->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(AppColors::text.name()));
            row->addWidget(command, 1);
            auto *copy = new CopyButton(problem.command, commandBox);
            copy->setObjectName(QStringLiteral("creation_problem_copy_button"));
            row->addWidget(copy, 0, Qt::AlignTop);
            lines->addWidget(commandBox);
        }
        column->addWidget(entry);
    }
    if (m_options.report.analysis)
        column->addWidget(buildAnalysisResult(*m_options.report.analysis, Qt::AlignLeft, panel));
    return panel;
}

QWidget *SuccessScreenWidget::buildAnalysisResult(const AnalysisReport &analysis, Qt::Alignment alignment,
                                                  QWidget *parent) const
{
    auto *result = new QWidget(parent);
    result->setObjectName(QStringLiteral("analysis_result"));
    auto *column = new QVBoxLayout(result);
    column->setContentsMargins(0, 0, 0, 0);
    scaled::spacing(column, 8);
    const bool clean = analysis.issueCount == 0;
    const QString analyze = OutsideText::leftToRight(QStringLiteral("flutter analyze"));
    const QString verdict = clean ? textOf(QStringLiteral("analyze_verdict_clean")).arg(analyze)
                                  : textOf(QStringLiteral("analyze_verdict_issues")).arg(analyze).arg(analysis.issueCount);
    auto *text = new AppText(verdict,
                             AppTextStyles::bodyMedium.withWeight(QFont::Medium).withColor(clean ? AppColors::success
                                                                                                  : kWarning),
                             result);
    text->setObjectName(QStringLiteral("analysis_result_text"));
    text->setWordWrap(true);
    text->setAlignment(alignment);
    column->addWidget(text);
    if (!clean && !analysis.firstLines.isEmpty())
        column->addWidget(outputBox(analysis.firstLines, QStringLiteral("analysis_lines"), result));
    return result;
}

// ---- ProjectSuccessView ---------------------------------------------------------------

ProjectSuccessView::ProjectSuccessView(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<ProjectSuccessController>())
{
    setObjectName(QStringLiteral("project_success_view"));
    ProjectSuccessController *controller = m_controller.get();
    SuccessScreenWidget::Options card;
    card.projectName = controller->projectName();
    card.projectPath = controller->projectPath();
    card.report = controller->report();
    card.onHome = [controller] { controller->goHome(); };
    creator::centreCardOnBackground(this, new SuccessScreenWidget(std::move(card)));
}

ProjectSuccessView::~ProjectSuccessView() = default;

} // namespace vantelo
