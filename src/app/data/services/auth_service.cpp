#include "app/data/services/auth_service.h"

namespace vantelo {

AuthService::AuthService() = default;

void AuthService::setAuthenticated(bool authenticated)
{
    if (authenticated == m_authenticated)
        return;
    m_authenticated = authenticated;
    Q_EMIT authenticationChanged(authenticated);
}

} // namespace vantelo
