#pragma once

#include <QObject>

namespace vantelo {

// Holds the signed-in user of this run; every start begins signed out.
class AuthService : public QObject
{
    Q_OBJECT

public:
    AuthService();

    bool isAuthenticated() const { return m_authenticated; }

Q_SIGNALS:
    void authenticationChanged(bool authenticated);

protected:
    void setAuthenticated(bool authenticated);

private:
    bool m_authenticated = false;
};

} // namespace vantelo
