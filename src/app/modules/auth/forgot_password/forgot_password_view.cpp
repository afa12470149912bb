#include "app/modules/auth/forgot_password/forgot_password_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/modules/auth/forgot_password/forgot_password_controller.h"
#include "app/shell/design_scale.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

ForgotPasswordView::ForgotPasswordView(QWidget *parent)
    : ForgotPasswordView(ServiceRegistry::instance().find<ForgotPasswordController>(), parent)
{
}

ForgotPasswordView::ForgotPasswordView(std::shared_ptr<ForgotPasswordController> controller, QWidget *parent)
    : AuthPage(QStringLiteral("forgot_password_view"), icons::mailLock, QStringLiteral("forgot_password"),
               QStringLiteral("forgot_password_subtitle"), parent)
    , m_controller(std::move(controller))
{
    ForgotPasswordController *c = m_controller.get();
    connect(backButton(), &QToolButton::clicked, c, &ForgotPasswordController::goBack);

    auto *email = new AppTextField({
            .label = textOf(QStringLiteral("email")),
            .hint = textOf(QStringLiteral("email_hint")),
            .key = QStringLiteral("forgot_password_email_field"),
            .validator = &AuthFormController::validateEmail,
            .onChanged = [c](const QString &text) { c->setEmail(text); },
            .keyboardType = AppTextField::KeyboardType::emailAddress,
            .prefixIcon = icons::email,
    });
    email->setText(c->email());
    // A successful request empties the field.
    connect(c, &AuthFormController::emailChanged, email, [email](const QString &text) {
        if (email->text() != text)
            email->setText(text);
    });
    form()->addWidget(email);

    auto *button = new CustomButton({
            .text = textOf(QStringLiteral("send_reset_link")),
            .onPressed = [c] { c->sendResetEmail(); },
            .isLoading = c->isLoading(),
            .key = QStringLiteral("forgot_password_button"),
            .useGradient = true,
    });
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(c, &AuthFormController::isLoadingChanged, button, &CustomButton::setLoading);
    form()->addSpacing(DesignScale::px(8));
    form()->addWidget(button);
    submitOnEnter(button);
}

} // namespace vantelo
