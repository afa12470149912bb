#include "app/modules/home/widgets/auth_protected_feature_box.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/modules/home/widgets/home_motion.h"
#include "app/routes/app_routes.h"
#include "app/shell/navigator.h"

#include <QVBoxLayout>

namespace vantelo::home {

namespace {
void navigateTo(const QString &route)
{
    if (Navigator *navigator = Navigator::instance())
        navigator->toNamed(route);
}
} // namespace

AuthProtectedFeatureBox::AuthProtectedFeatureBox(HomeFeatureBox::Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    m_options.onTap = &AuthProtectedFeatureBox::_handleTap;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    try {
        m_auth = AuthService::instance();
        connect(m_auth.get(), &AuthService::authenticationChanged, this, &AuthProtectedFeatureBox::_rebuild);
    } catch (const Exception &) {
        m_auth.reset(); // built once, without following the state
    }
    _rebuild();
}

void AuthProtectedFeatureBox::_rebuild()
{
    const QString key = QString::fromLatin1(!m_auth || m_auth->isAuthenticated() ? kSignedInKey : kSignedOutKey);
    if (m_box && m_box->objectName() == key)
        return;
    if (m_box) {
        // The old box may be the one being clicked: let it go after this event.
        m_box->setObjectName(QString());
        m_box->hide();
        m_box->deleteLater();
    }
    HomeFeatureBox::Options options = m_options;
    options.key = key;
    m_box = new HomeFeatureBox(std::move(options));
    layout()->addWidget(m_box);
}

void AuthProtectedFeatureBox::_handleTap()
{
    qCInfo(lcHome).noquote() << "🔵 [_AuthProtectedFeatureBox] _handleTap called";
    qCInfo(lcHome).noquote() << "🔵 Platform: Windows/Desktop";
    try {
        auto config = FirebaseConfigService::instance();
        if (!config->isInitialized) {
            _showConfigError(textOf(QStringLiteral("config_not_initialized")));
            return;
        }
        config->groqApiKey(); // raises when the key is empty
    } catch (const Exception &error) {
        _showConfigError(textOf(QStringLiteral("config_values_unavailable")) + error.text());
        return;
    }

    qCInfo(lcHome).noquote() << "🔵 Checking authentication...";
    bool signedIn = false;
    try {
        signedIn = AuthService::instance()->isAuthenticated();
    } catch (const Exception &error) {
        qCWarning(lcHome).noquote() << "❌ Error accessing AuthService: " + error.text();
        navigateTo(Routes::login);
        return;
    }
    if (signedIn) {
        qCInfo(lcHome).noquote() << "✅ User is authenticated, navigating to AI Create Project";
        navigateTo(Routes::aiCreateProject);
    } else {
        navigateTo(Routes::login);
    }
}

void AuthProtectedFeatureBox::_showConfigError(const QString &reason)
{
    UserMessages::post({.severity = MessageSeverity::error,
                        .title = textOf(QStringLiteral("config_error")),
                        .text = textOf(QStringLiteral("cannot_access_ai")).arg(reason),
                        .duration = std::chrono::seconds(5)});
}

} // namespace vantelo::home
