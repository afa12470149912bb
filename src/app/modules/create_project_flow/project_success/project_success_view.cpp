#include "app/modules/create_project_flow/project_success/project_success_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_card_screen.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/create_project_flow_shared_widgets/loading_spinner.h"
#include "app/modules/create_project_flow/project_success/project_success_controller.h"
#include "app/shell/animations.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

constexpr char16_t kLocation = 0xE0C8; // location_on
constexpr int kEntranceMs = 500;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

// ---- SuccessCheckBadge ----------------------------------------------------------

SuccessCheckBadge::SuccessCheckBadge(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("success_check_badge"));
    setFixedSize(sizeHint());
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

SuccessScreenWidget::SuccessScreenWidget(const QString &projectName, const QString &projectPath, QWidget *parent)
    : QWidget(parent)
    , m_projectName(projectName)
    , m_projectPath(projectPath)
{
    setObjectName(QStringLiteral("success_card"));
    setFixedWidth(DesignScale::px(640));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(AppPadding::all(40));
    column->setSpacing(DesignScale::px(AppPadding::kLarge));

    auto *badge = new SuccessCheckBadge(this);
    column->addWidget(badge, 0, Qt::AlignHCenter);

    auto *title = new AppText(QStringLiteral("🎉 Project Created Successfully!"),
                              AppTextStyles::h2.withColor(AppColors::success), this);
    title->setObjectName(QStringLiteral("success_title"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("success_project_box"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setStyleSheet(QStringLiteral("#success_project_box { background: rgba(255,255,255,0.05); border-radius: %1px; }")
                           .arg(DesignScale::px(12)));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(AppPadding::medium());
    boxColumn->setSpacing(DesignScale::px(10));
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(iconLabel(creator::icons::folder, 20, AppColors::seed, box), 0, Qt::AlignTop);
    auto *name = new AppText(projectName, AppTextStyles::h5, box);
    name->setObjectName(QStringLiteral("success_project_name"));
    name->setMaxLines(1);
    nameRow->addWidget(name, 1);
    boxColumn->addLayout(nameRow);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(iconLabel(kLocation, 20, AppColors::mutedText, box), 0, Qt::AlignTop);
    auto *path = new AppText(projectPath, AppTextStyles::bodySmall.withColor(AppColors::mutedText), box);
    path->setObjectName(QStringLiteral("success_project_path"));
    path->setMaxLines(2);
    pathRow->addWidget(path, 1);
    boxColumn->addLayout(pathRow);
    column->addWidget(box);

    auto *returning = new QHBoxLayout;
    returning->addStretch(1);
    returning->addWidget(new LoadingSpinner(16, AppColors::mutedText, LoadingSpinner::Look::ring, this));
    auto *note = new AppText(QStringLiteral("Returning to home..."), AppTextStyles::caption, this);
    note->setObjectName(QStringLiteral("success_returning_text"));
    returning->addWidget(note);
    returning->addStretch(1);
    column->addLayout(returning);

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

void SuccessScreenWidget::paintEvent(QPaintEvent *)
{
    creator::paintCardFace(this, QPen(withAlpha(AppColors::success, 0.6), DesignScale::pxF(2)));
}

// ---- ProjectSuccessView ---------------------------------------------------------------

ProjectSuccessView::ProjectSuccessView(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<ProjectSuccessController>())
{
    setObjectName(QStringLiteral("project_success_view"));
    creator::centreCardOnBackground(
        this, new SuccessScreenWidget(m_controller->projectName(), m_controller->projectPath()));
}

ProjectSuccessView::~ProjectSuccessView() = default;

} // namespace vantelo
