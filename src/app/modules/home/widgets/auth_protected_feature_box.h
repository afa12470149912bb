#pragma once

#include "app/modules/home/widgets/home_feature_box.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace vantelo {
class AuthService;
}

namespace vantelo::home {

// The AI feature box. It follows the account's sign-in state: its element
// key is "home_ai_create_project_box" while signed in and
// "login_required_badge" while signed out, and a change of key makes a new
// box that enters again. A tap checks the remote configuration, then opens
// the AI screen for a signed-in user and the sign-in screen otherwise.
class AuthProtectedFeatureBox : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kSignedInKey = "home_ai_create_project_box";
    static constexpr auto kSignedOutKey = "login_required_badge";

    // options.key and options.onTap are set by this box.
    explicit AuthProtectedFeatureBox(HomeFeatureBox::Options options, QWidget *parent = nullptr);

    HomeFeatureBox *box() const { return m_box; }

    static void _handleTap();
    static void _showConfigError(const QString &reason);

private:
    void _rebuild();

    HomeFeatureBox::Options m_options;
    std::shared_ptr<AuthService> m_auth; // empty: the service could not be looked up
    QPointer<HomeFeatureBox> m_box;
};

} // namespace vantelo::home
