#include "app/shell/notifications.h"

#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/scaled.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"
#include "app/shell/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vantelo {

namespace {
QPointer<QWidget> s_host;
QList<QPointer<NotificationToast>> s_toasts;

constexpr int kWidth = 420;
constexpr int kMargin = 24;
constexpr int kGap = 12;

const QColor kWarning{0xFF, 0xD9, 0x3D};

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}
} // namespace

Notification Notification::of(const UserMessage &message)
{
    Notification n;
    n.title = message.title;
    n.message = message.text;
    n.duration = message.duration;
    n.position = message.placement == UserMessage::Placement::bottom ? Position::bottom : Position::top;
    if (message.acknowledgeable)
        n.actionLabel = textOf(QStringLiteral("ok")); // the button itself closes the notification
    switch (message.severity) {
    case MessageSeverity::info:
        n.backgroundColor = AppColors::seed;
        n.icon = QString(QChar(0xE88E)); // info
        break;
    case MessageSeverity::success:
        n.backgroundColor = AppColors::success;
        n.icon = QString(QChar(0xE86C)); // check_circle
        break;
    case MessageSeverity::warning:
        n.backgroundColor = kWarning;
        n.textColor = AppColors::background; // dark on yellow reads better than white
        n.icon = QString(QChar(0xE002)); // warning
        break;
    case MessageSeverity::error:
        n.backgroundColor = AppColors::error;
        n.icon = QString(QChar(0xE000)); // error
        break;
    }
    return n;
}

NotificationToast::NotificationToast(const Notification &notification, QWidget *host)
    : QFrame(host)
    , m_position(notification.position)
{
    setObjectName(QStringLiteral("notification"));
    setAttribute(Qt::WA_StyledBackground);
    DesignScale::follow(this, [this, background = notification.backgroundColor, text = notification.textColor] {
        setStyleSheet(QStringLiteral("#notification { background: %1; border-radius: %2px; }"
                                     "QLabel { color: %3; background: transparent; }")
                          .arg(colorName(background))
                          .arg(DesignScale::px(12))
                          .arg(colorName(text)));
    });

    auto *layout = new QHBoxLayout(this);
    scaled::margins(layout, 16, 12, 16, 12);
    if (!notification.icon.isEmpty()) {
        auto *icon = new QLabel(notification.icon, this);
        icon->setObjectName(QStringLiteral("notification_icon"));
        DesignScale::follow(icon, [icon] {
            QFont iconFont(AppFonts::icons());
            iconFont.setPixelSize(std::max(14, DesignScale::px(22)));
            icon->setFont(iconFont);
        });
        layout->addWidget(icon, 0, Qt::AlignTop);
    }
    auto *texts = new QVBoxLayout;
    scaled::spacing(texts, 4);
    auto *title = new QLabel(notification.title, this);
    title->setObjectName(QStringLiteral("notification_title"));
    DesignScale::follow(title, [title] {
        QFont font = title->font();
        font.setBold(true);
        font.setPixelSize(std::max(11, DesignScale::px(15)));
        title->setFont(font);
    });
    auto *message = new QLabel(notification.message, this);
    message->setObjectName(QStringLiteral("notification_message"));
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesignScale::follow(message, [message] {
        QFont font = message->font();
        font.setPixelSize(std::max(11, DesignScale::px(14)));
        message->setFont(font);
    });
    // A label aligns by its text's direction; these sit at the start of the screen's instead.
    const Qt::Alignment start = QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::AlignLeft);
    title->setAlignment(start | Qt::AlignVCenter);
    message->setAlignment(start | Qt::AlignTop);
    texts->addWidget(title);
    texts->addWidget(message);
    layout->addLayout(texts, 1);

    if (!notification.actionLabel.isEmpty()) {
        auto *button = new QPushButton(notification.actionLabel, this);
        button->setObjectName(QStringLiteral("notification_action"));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; "
                                             "border: 1px solid %1; border-radius: 6px; padding: 4px 10px; }")
                                  .arg(colorName(notification.textColor)));
        connect(button, &QPushButton::clicked, this, [this, action = notification.action] {
            if (action)
                action();
            close();
            deleteLater();
        });
        layout->addWidget(button, 0, Qt::AlignVCenter);
    }

    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0, 0, 0, 110));
    setGraphicsEffect(shadow);

    QTimer::singleShot(notification.duration, this, [this] {
        close();
        deleteLater();
    });
    connect(this, &QObject::destroyed, [] { QTimer::singleShot(0, [] { Notifications::relayout(); }); });
}

void Notifications::setHost(QWidget *host)
{
    s_host = host;
}

QWidget *Notifications::host()
{
    return s_host.data();
}

NotificationToast *Notifications::show(const Notification &notification)
{
    if (!s_host)
        return nullptr;
    auto *toast = new NotificationToast(notification, s_host);
    s_toasts.append(toast);
    toast->show();
    relayout();
    return toast;
}

NotificationToast *Notifications::show(const UserMessage &message)
{
    return show(Notification::of(message));
}

QList<NotificationToast *> Notifications::visible()
{
    QList<NotificationToast *> toasts;
    for (const auto &toast : std::as_const(s_toasts)) {
        if (toast && toast->isVisible())
            toasts << toast;
    }
    return toasts;
}

void Notifications::relayout()
{
    s_toasts.removeIf([](const QPointer<NotificationToast> &toast) { return toast.isNull(); });
    if (!s_host)
        return;
    const int width = std::min(DesignScale::px(kWidth) + 200, s_host->width() - 2 * kMargin);
    int top = kMargin;
    int bottom = s_host->height() - kMargin;
    // Newest nearest the edge, older ones pushed inwards.
    for (auto it = s_toasts.rbegin(); it != s_toasts.rend(); ++it) {
        NotificationToast *toast = *it;
        if (!toast->isVisible())
            continue;
        toast->setFixedWidth(std::max(200, width));
        toast->adjustSize();
        const int x = (s_host->width() - toast->width()) / 2;
        if (toast->position() == Notification::Position::top) {
            toast->move(x, top);
            top += toast->height() + kGap;
        } else {
            bottom -= toast->height();
            toast->move(x, bottom);
            bottom -= kGap;
        }
        toast->raise();
    }
}

} // namespace vantelo
