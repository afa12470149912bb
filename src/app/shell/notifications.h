#pragma once

#include "app/core/utils/user_message.h"

#include <QColor>
#include <QFrame>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>

namespace vantelo {

struct Notification {
    enum class Position { top, bottom };

    QString title;
    QString message;
    QColor textColor = Qt::white;
    QColor backgroundColor{0xFF, 0x6B, 0x6B};
    std::chrono::milliseconds duration{3000};
    Position position = Position::top;
    QString icon; // a Material Icons glyph before the texts, none when empty
    QString actionLabel; // shows a button when not empty
    std::function<void()> action;

    // The look of a message from below: its severity picks colours and icon,
    // its hints the time, the edge and an "OK" button.
    static Notification of(const UserMessage &message);
};

// A transient message over the window. Several at once stack from the edge
// they belong to; each leaves when its time is up or its action is taken.
class NotificationToast : public QFrame
{
    Q_OBJECT

public:
    NotificationToast(const Notification &notification, QWidget *host);
    Notification::Position position() const { return m_position; }

private:
    Notification::Position m_position;
};

class Notifications
{
public:
    // The widget over which notifications appear (the main window).
    static void setHost(QWidget *host);
    static QWidget *host();

    static NotificationToast *show(const Notification &notification);
    static NotificationToast *show(const UserMessage &message);
    static QList<NotificationToast *> visible();

    // Lays the toasts out again, for example after the host was resized.
    static void relayout();
};

} // namespace vantelo
