#include "app/modules/auth/login/login_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/navigation_helper.h"
#include "app/core/values/app_constants.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/modules/auth/login/ai_feature_paid_banner.h"
#include "app/modules/auth/login/login_controller.h"
#include "app/routes/app_routes.h"
#include "app/shell/design_scale.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

namespace {
QString supportLink()
{
    // Start-up guarantees the link; without it the banner still shows and
    // its tile falls back to the notification.
    try {
        return AppConstants::supportUrl();
    } catch (const std::exception &error) {
        qCWarning(lcAuth).noquote() << QStringLiteral("⚠️ [LoginView] Support link unavailable: ")
                                               + QString::fromUtf8(error.what());
        return {};
    }
}
} // namespace

LoginView::LoginView(QWidget *parent)
    : LoginView(ServiceRegistry::instance().find<LoginController>(), parent)
{
}

LoginView::LoginView(std::shared_ptr<LoginController> controller, QWidget *parent)
    : AuthPage(QStringLiteral("login_view"), icons::lockPerson, QStringLiteral("login_title"),
               QStringLiteral("login_subtitle"), parent)
    , m_controller(std::move(controller))
{
    LoginController *c = m_controller.get();
    connect(backButton(), &QToolButton::clicked, this, [] { NavigationHelper::toNextStep(Routes::home); });

    auto *email = new AppTextField({
            .label = textOf(QStringLiteral("email")),
            .hint = textOf(QStringLiteral("email_hint")),
            .key = QStringLiteral("login_email_field"),
            .validator = &AuthFormController::validateEmail,
            .onChanged = [c](const QString &text) { c->setEmail(text); },
            .keyboardType = AppTextField::KeyboardType::emailAddress,
            .prefixIcon = icons::email,
    });
    email->setText(c->email());
    form()->addWidget(email);

    auto *eye = makeEyeButton(QStringLiteral("login_password_visibility"));
    auto *password = new AppTextField({
            .label = textOf(QStringLiteral("password")),
            .hint = textOf(QStringLiteral("password_hint")),
            .key = QStringLiteral("login_password_field"),
            .validator = &AuthFormController::validatePassword,
            .onChanged = [c](const QString &text) { c->setPassword(text); },
            .prefixIcon = icons::lock,
            .suffix = eye,
    });
    password->setText(c->password());
    showHidden(eye, password, c->isPasswordHidden());
    connect(eye, &QToolButton::clicked, c, &LoginController::togglePasswordVisibility);
    connect(c, &LoginController::passwordHiddenChanged, password,
            [eye, password](bool hidden) { showHidden(eye, password, hidden); });
    form()->addWidget(password);

    auto *button = new CustomButton({
            .text = textOf(QStringLiteral("login")),
            .onPressed = [c] { c->signIn(); },
            .isLoading = c->isLoading(),
            .key = QStringLiteral("login_button"),
            .useGradient = true,
    });
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(c, &AuthFormController::isLoadingChanged, button, &CustomButton::setLoading);
    form()->addSpacing(DesignScale::px(8));
    form()->addWidget(button);
    submitOnEnter(button);

    m_banner = new detail::AiFeaturePaidBanner(supportLink(), this);
    placeBanner();
}

detail::AiFeaturePaidBanner *LoginView::banner() const
{
    return m_banner;
}

void LoginView::resizeEvent(QResizeEvent *event)
{
    AuthPage::resizeEvent(event);
    placeBanner();
}

void LoginView::placeBanner()
{
    if (!m_banner)
        return;
    const int offset = DesignScale::px(detail::AiFeaturePaidBanner::kEdgeOffset);
    m_banner->move(width() - m_banner->width() - offset, offset);
    m_banner->raise();
}

} // namespace vantelo
