#include "app/core/widgets/create_project_flow_shared_widgets/creator_header.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/selectable_tile.h"
#include "app/core/widgets/text_direction.h"
#include "app/data/services/project_generator_service.h"
#include "app/shell/animations.h"
#include "app/shell/design_scale.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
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
        painter.drawText(rect(), TextDirection::drawFlags(m_text, Qt::AlignVCenter | Qt::AlignLeft, layoutDirection()), m_text);
    }

private:
    QString m_text;
};

// "← Home": brand-coloured with the arrow nudged left while hovered or focused.
class BackControl : public SelectableTile
{
public:
    explicit BackControl(QWidget *parent = nullptr)
        : SelectableTile(parent)
    {
        setObjectName(QStringLiteral("creator_back_button"));
        setAccessibleName(textOf(QStringLiteral("home")));
        setCornerRadius(10);
        auto *row = new QHBoxLayout(this);
        m_arrow = iconLabel(creator::icons::arrowBack, 20, AppColors::mutedText, this);
        m_text = new QLabel(textOf(QStringLiteral("home")), this);
        m_text->setFont(AppTextStyles::label.font());
        row->addWidget(m_arrow);
        row->addWidget(m_text);
        DesignScale::follow(row, [row] {
            row->setContentsMargins(AppPadding::only(16, 10, 16, 10));
            row->setSpacing(DesignScale::px(6));
        });
        connect(this, &SelectableTile::hoverChanged, this, [this] { applyHover(); });
        applyHover();
    }

    bool isHovered() const { return hover() > 0.5; }

protected:
    void paintTile(QPainter &painter) override
    {
        const qreal h = hover();
        QColor fill = h > 0.5 ? AppColors::seed : QColor(255, 255, 255);
        fill.setAlphaF(0.05 + 0.10 * h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(cardRect(), cornerRadius(), cornerRadius());
    }

private:
    void applyHover()
    {
        const bool lit = hover() > 0.5;
        if (lit == m_lit && m_arrow->styleSheet().size() > 0)
            return;
        m_lit = lit;
        const QColor color = lit ? AppColors::seed : AppColors::mutedText;
        const QString css = QStringLiteral("color: %1; background: transparent;").arg(color.name());
        m_arrow->setStyleSheet(css);
        m_text->setStyleSheet(css);
        // The arrow slides a little to the left while lit.
        m_arrow->setContentsMargins(0, 0, lit ? DesignScale::px(4) : 0, 0);
    }

    QLabel *m_arrow = nullptr;
    QLabel *m_text = nullptr;
    bool m_lit = false;
};

} // namespace

CreatorHeader::CreatorHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("creator_header"));
    auto *row = new QHBoxLayout(this);
    DesignScale::follow(row, [row] {
        row->setContentsMargins(AppPadding::only(AppPadding::kExtraLarge, AppPadding::kMedium,
                                                 AppPadding::kExtraLarge, AppPadding::kSmall));
        row->setSpacing(DesignScale::px(AppPadding::kMedium));
    });
    row->addWidget(_buildBackButton());
    row->addWidget(_buildLogo());
    row->addWidget(new GradientTitle(textOf(QStringLiteral("project_generator")), this));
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
    auto *back = new BackControl(this);
    connect(back, &QAbstractButton::clicked, this, &CreatorHeader::_showExitDialog);
    return back;
}

QWidget *CreatorHeader::_buildLogo()
{
    auto *tile = new GradientTile(10, this);
    tile->setObjectName(QStringLiteral("creator_logo"));
    DesignScale::follow(tile, [tile] { tile->setFixedSize(DesignScale::px(40), DesignScale::px(40)); });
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
    DesignScale::follow(layout, [layout] {
        layout->setContentsMargins(AppPadding::only(12, 6, 12, 6));
        layout->setSpacing(DesignScale::px(6));
    });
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
    auto *tile = new GradientTile(8, badge);
    DesignScale::follow(badge, [layout, tile] {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(DesignScale::px(8));
        tile->setFixedSize(DesignScale::px(28), DesignScale::px(28));
    });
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
    dialog->open();
}

CreatorExitDialog::CreatorExitDialog(QWidget *window)
    : ModalSheet(window, 440, QStringLiteral("exit_dialog"))
{
    QWidget *owner = card();
    QVBoxLayout *column = cardLayout();

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(iconLabel(creator::icons::warning, 26, QColor(0xFF, 0xB7, 0x4D), owner));
    titleRow->addWidget(AppText::fromKey(QStringLiteral("exit_creator_title"), AppTextStyles::h5, owner), 1);
    column->addLayout(titleRow);

    auto *bodyRow = new QHBoxLayout;
    bodyRow->addWidget(iconLabel(creator::icons::info, 20, AppColors::seed, owner), 0, Qt::AlignTop);
    auto *body = new AppText(
        textOf(QStringLiteral("exit_creator_message")),
        AppTextStyles::bodyMedium.withColor(AppColors::mutedText), owner);
    body->setObjectName(QStringLiteral("exit_dialog_message"));
    body->setWordWrap(true);
    bodyRow->addWidget(body, 1);
    column->addLayout(bodyRow);

    auto *buttons = new QHBoxLayout;
    DesignScale::follow(buttons, [buttons] { buttons->setSpacing(DesignScale::px(12)); });
    CustomButton::Options cancelOptions;
    cancelOptions.text = textOf(QStringLiteral("cancel"));
    cancelOptions.onPressed = [this] { dismiss(); };
    cancelOptions.backgroundColor = QColor(0x6A, 0x6A, 0x7A);
    cancelOptions.textColor = AppColors::mutedText;
    cancelOptions.key = QStringLiteral("exit_dialog_cancel");
    cancelOptions.type = ButtonType::outlined;
    auto *cancel = new CustomButton(std::move(cancelOptions), owner);
    CustomButton::Options exitOptions;
    exitOptions.text = textOf(QStringLiteral("exit"));
    exitOptions.onPressed = [this] {
        m_confirmed = true;
        dismiss();
    };
    exitOptions.icon = creator::glyph(creator::icons::exit);
    exitOptions.key = QStringLiteral("exit_dialog_exit");
    exitOptions.useGradient = true;
    auto *exit = new CustomButton(std::move(exitOptions), owner);
    buttons->addWidget(cancel, 1);
    buttons->addWidget(exit, 1);
    column->addLayout(buttons);

    // Announced after the sheet is gone, so focus is back where it was.
    connect(this, &ModalSheet::dismissed, this, [this] {
        if (m_confirmed)
            Q_EMIT exitConfirmed();
    });
}

} // namespace vantelo
