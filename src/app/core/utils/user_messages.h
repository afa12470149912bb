#pragma once

#include "app/core/utils/user_message.h"

#include <QObject>

namespace vantelo {

// Gathers the userMessage signals of every registered service and controller
// into one, so the shell connects a single source and decides the look.
class UserMessages : public QObject
{
    Q_OBJECT

public:
    static UserMessages &instance();

    // For callers without an object of their own (route bindings, views).
    static void post(const UserMessage &message);

    // Passes on the source's messages; connecting the same source again adds nothing.
    template<class Source>
    void relayFrom(Source *source)
    {
        connect(source, &Source::userMessage, this, &UserMessages::userMessage, Qt::UniqueConnection);
    }

Q_SIGNALS:
    void userMessage(const vantelo::UserMessage &message);

private:
    UserMessages() = default;
};

} // namespace vantelo
