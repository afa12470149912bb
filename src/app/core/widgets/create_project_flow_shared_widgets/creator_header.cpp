#include "app/core/widgets/create_project_flow_shared_widgets/creator_header.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"
#include "app/data/services/project_generator_service.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace vantelo {

namespace {

using creator::iconLabel;

// A rounded tile filled with the brand gradient.
class GradientTile : public QWidget
{
public:
    GradientTile(double radius, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_radius(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(rect(), DesignScale::pxF(m_radius), DesignScale::pxF(m_radius));
        painter.fillPath(path, creator::brandGradient(rect()));
    }

private:
    double m_radius;
};

// A text painted with the brand gradient.
class GradientTitle : public QWidget
{
public:
    GradientTitle(QString text, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_text(std::move(text))
    {
        setObjectName(QStringLiteral("creator_title"));
        setFont(AppTextStyles::h4.font());
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QString text() const { return m_text; }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(m_text) + 4, metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font());
        painter.setPen(QPen(QBrush(creator::brandGradient(rect())), 1));
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    QString m_text;
};

// "← Home": brand-coloured with the arrow nudged left while hovered.
class BackControl : public QWidget
{
public:
    explicit BackControl(std::function<void()> onTap, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setObjectName(QStringLiteral("creator_back_button"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(AppPadding::only(12, 8, 12, 8));
        row->setSpacing(DesignScale::px(6));
        m_arrow = iconLabel(creator::icons::arrowBack, 20, AppColors::mutedText, this);
        m_text = new QLabel(QStringLiteral("Home"), this);
        m_text->setFont(AppTextStyles::label.font());
        row->addWidget(m_arrow);
        row->addWidget(m_text);
        applyHover();
    }

    bool isHovered() const { return m_hovered; }

protected:
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    void leaveEvent(QEvent *) override { setHovered(false); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
            m_onTap();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_hovered ? AppColors::seed : QColor(255, 255, 255);
        fill.setAlphaF(m_hovered ? 0.15 : 0.05);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }

private:
    void setHovered(bool hovered)
    {
        if (m_hovered == hovered)
            return;
        m_hovered = hovered;
        applyHover();
    }

    void applyHover()
    {
        const QColor color = m_hovered ? AppColors::seed : AppColors::mutedText;
        const QString css = QStringLiteral("color: %1; background: transparent;").arg(color.name());
        m_arrow->setStyleSheet(css);
        m_text->setStyleSheet(css);
        // The arrow slides a little to the left while hovered.
        auto *slide = new QVariantAnimation(this);
        slide->setDuration(200);
        slide->setStartValue(double(m_arrowShift));
        slide->setEndValue(m_hovered ? double(DesignScale::px(4)) : 0.0);
        connect(slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_arrowShift = int(value.toDouble());
            m_arrow->setContentsMargins(0, 0, m_arrowShift, 0);
        });
        Animations::start(slide);
        update();
    }

    std::function<void()> m_onTap;
    QLabel *m_arrow = nullptr;
    QLabel *m_text = nullptr;
    bool m_hovered = false;
    int m_arrowShift = 0;
};

} // namespace

CreatorHeader::CreatorHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("creator_header"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppPadding::only(AppPadding::kExtraLarge, AppPadding::kMedium,
                                             AppPadding::kExtraLarge, AppPadding::kSmall));
    row->setSpacing(DesignScale::px(AppPadding::kMedium));
    row->addWidget(_buildBackButton());
    row->addWidget(_buildLogo());
    row->addWidget(new GradientTitle(QStringLiteral("Project Generator"), this));
    row->addStretch(1);

    // Read once: the badge does not follow later edits of the name.
    QString projectName;
    if (ServiceRegistry::instance().isRegistered<ProjectGeneratorService>())
        projectName = ServiceRegistry::instance().find<ProjectGeneratorService>()->config().projectName;
    if (!projectName.isEmpty())
        row->addWidget(_buildProjectBadge(projectName));
    row->addWidget(_buildDeveloperBadge());

    m_fade = new QGraphicsOpacityEffect(this);
    m_fade->setOpacity(0);
    setGraphicsEffect(m_fade);
    m_controller = new QPropertyAnimation(m_fade, "opacity", this);
    m_controller->setDuration(600);
    m_controller->setEasingCurve(QEasingCurve::OutCubic);
    m_controller->setStartValue(0.0);
    m_controller->setEndValue(1.0);
    Animations::start(m_controller);
}

CreatorHeader::~CreatorHeader()
{
    if (m_controller)
        m_controller->stop();
}

QWidget *CreatorHeader::_buildBackButton()
{
    return new BackControl([this] { _showExitDialog(); }, this);
}

QWidget *CreatorHeader::_buildLogo()
{
    auto *tile = new GradientTile(10, this);
    tile->setObjectName(QStringLiteral("creator_logo"));
    tile->setFixedSize(DesignScale::px(40), DesignScale::px(40));
    auto *layout = new QHBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *icon = iconLabel(creator::icons::rocket, 24, Qt::white, tile);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    return tile;
}

QWidget *CreatorHeader::_buildProjectBadge(const QString &projectName)
{
    auto *badge = new QFrame(this);
    badge->setObjectName(QStringLiteral("project_badge"));
    badge->setStyleSheet(QStringLiteral("#project_badge { background: rgba(102,126,234,0.15);"
                                        " border: 1px solid rgba(102,126,234,0.4); border-radius: %1px; }")
                             .arg(DesignScale::px(10)));
    auto *layout = new QHBoxLayout(badge);
    layout->setContentsMargins(AppPadding::only(12, 6, 12, 6));
    layout->setSpacing(DesignScale::px(6));
    layout->addWidget(iconLabel(creator::icons::folder, 18, AppColors::seed, badge));
    auto *name = new AppText(projectName, AppTextStyles::label, badge);
    name->setObjectName(QStringLiteral("project_badge_name"));
    layout->addWidget(name);

    // Grows from nothing to its full width.
    auto *grow = new QPropertyAnimation(badge, "maximumWidth", badge);
    grow->setDuration(400);
    grow->setEasingCurve(QEasingCurve::OutBack);
    grow->setStartValue(0);
    grow->setEndValue(badge->sizeHint().width() + DesignScale::px(40));
    badge->setMaximumWidth(0);
    connect(grow, &QPropertyAnimation::finished, badge, [badge] { badge->setMaximumWidth(QWIDGETSIZE_MAX); });
    Animations::start(grow);
    return badge;
}

QWidget *CreatorHeader::_buildDeveloperBadge()
{
    auto *badge = new QWidget(this);
    badge->setObjectName(QStringLiteral("developer_badge"));
    auto *layout = new QHBoxLayout(badge);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(DesignScale::px(8));
    auto *tile = new GradientTile(8, badge);
    tile->setFixedSize(DesignScale::px(28), DesignScale::px(28));
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    auto *initial = new AppText(QStringLiteral("E"), AppTextStyles::label.withColor(Qt::white), tile);
    initial->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(initial);
    layout->addWidget(tile);
    layout->addWidget(new AppText(QStringLiteral("Ebrinor"), AppTextStyles::caption, badge));
    return badge;
}

void CreatorHeader::_showExitDialog()
{
    auto *dialog = new CreatorExitDialog(window());
    connect(dialog, &CreatorExitDialog::exitConfirmed, [] {
        // The header may already be gone; work only with process-wide things.
        ServiceRegistry::instance().find<ProjectGeneratorService>()->resetConfig();
        NavigationHelper::toNextStep(QStringLiteral("/home"));
    });
    dialog->show();
    dialog->raise();
}

CreatorExitDialog::CreatorExitDialog(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("exit_dialog"));
    setGeometry(window->rect());
    window->installEventFilter(this);

    m_card = new QFrame(this);
    m_card->setObjectName(QStringLiteral("exit_dialog_card"));
    m_card->setStyleSheet(QStringLiteral("#exit_dialog_card { background: #1A1A2E; border: 1px solid #2A2A3E;"
                                         " border-radius: %1px; }")
                              .arg(DesignScale::px(16)));
    m_card->setFixedWidth(DesignScale::px(440));

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(AppPadding::large());
    column->setSpacing(DesignScale::px(AppPadding::kMedium));

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(creator::icons::warning, 26, QColor(0xFF, 0xB7, 0x4D), m_card));
    titleRow->addWidget(new AppText(QStringLiteral("Exit Project Creator?"), AppTextStyles::h5, m_card), 1);
    column->addLayout(titleRow);

    auto *bodyRow = new QHBoxLayout;
    bodyRow->addWidget(iconLabel(creator::icons::info, 20, AppColors::seed, m_card), 0, Qt::AlignTop);
    auto *body = new AppText(
        QStringLiteral("Your current progress will be lost. Are you sure you want to go back to home?"),
        AppTextStyles::bodyMedium.withColor(AppColors::mutedText), m_card);
    body->setObjectName(QStringLiteral("exit_dialog_message"));
    body->setWordWrap(true);
    bodyRow->addWidget(body, 1);
    column->addLayout(bodyRow);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(DesignScale::px(12));
    CustomButton::Options cancelOptions;
    cancelOptions.text = QStringLiteral("Cancel");
    cancelOptions.onPressed = [this] { finish(false); };
    cancelOptions.backgroundColor = QColor(0x6A, 0x6A, 0x7A);
    cancelOptions.textColor = AppColors::mutedText;
    cancelOptions.key = QStringLiteral("exit_dialog_cancel");
    cancelOptions.type = ButtonType::outlined;
    auto *cancel = new CustomButton(std::move(cancelOptions), m_card);
    CustomButton::Options exitOptions;
    exitOptions.text = QStringLiteral("Exit");
    exitOptions.onPressed = [this] { finish(true); };
    exitOptions.icon = creator::glyph(creator::icons::exit);
    exitOptions.key = QStringLiteral("exit_dialog_exit");
    exitOptions.useGradient = true;
    auto *exit = new CustomButton(std::move(exitOptions), m_card);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(exit, 1);
    column->addLayout(buttons);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addWidget(m_card, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
}

void CreatorExitDialog::finish(bool exit)
{
    hide();
    deleteLater();
    if (exit)
        Q_EMIT exitConfirmed();
}

void CreatorExitDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}

void CreatorExitDialog::mousePressEvent(QMouseEvent *event)
{
    // The barrier: a click beside the card dismisses like "Cancel".
    if (!m_card->geometry().contains(event->position().toPoint()))
        finish(false);
}

void CreatorExitDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        finish(false);
    else
        QWidget::keyPressEvent(event);
}

bool CreatorExitDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace vantelo
