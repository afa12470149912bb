#include "app/core/utils/user_messages.h"

namespace vantelo {

UserMessages &UserMessages::instance()
{
    static UserMessages relay;
    return relay;
}

void UserMessages::post(const UserMessage &message)
{
    Q_EMIT instance().userMessage(message);
}

} // namespace vantelo
