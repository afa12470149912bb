#pragma once

#include <QMetaType>
#include <QString>

#include <chrono>

namespace vantelo {

enum class MessageSeverity { info, success, warning, error };

// A message for the user from a service or controller: what happened and how
// much it matters, never how it looks. The shell picks colours and icons.
struct UserMessage {
    enum class Placement { top, bottom };

    MessageSeverity severity = MessageSeverity::info;
    QString title;
    QString text;
    // Hints the shell follows: how long the message stays, at which edge of
    // the window it appears, and whether it waits for an explicit "OK".
    std::chrono::milliseconds duration{3000};
    Placement placement = Placement::top;
    bool acknowledgeable = false;

    bool operator==(const UserMessage &) const = default;
};

} // namespace vantelo

Q_DECLARE_METATYPE(vantelo::UserMessage)
