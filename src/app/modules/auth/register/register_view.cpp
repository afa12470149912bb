#include "app/modules/auth/register/register_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/auth/register/register_controller.h"
#include "app/shell/design_scale.h"
#include "app/shell/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vantelo {

RegisterView::RegisterView(QWidget *parent)
    : RegisterView(ServiceRegistry::instance().find<RegisterController>(), parent)
{
}

RegisterView::RegisterView(std::shared_ptr<RegisterController> controller, QWidget *parent)
    : AuthPage(QStringLiteral("register_view"), icons::personAdd, QStringLiteral("register_title"),
               QStringLiteral("register_subtitle"), parent)
    , m_controller(std::move(controller))
{
    RegisterController *c = m_controller.get();
    connect(backButton(), &QToolButton::clicked, c, &RegisterController::goToLogin);

    auto *email = new AppTextField({
            .label = textOf(QStringLiteral("email")),
            .hint = textOf(QStringLiteral("email_hint")),
            .key = QStringLiteral("register_email_field"),
            .validator = &AuthFormController::validateEmail,
            .onChanged = [c](const QString &text) { c->setEmail(text); },
            .keyboardType = AppTextField::KeyboardType::emailAddress,
            .prefixIcon = icons::email,
    });
    email->setText(c->email());
    form()->addWidget(email);

    auto *eye = makeEyeButton(QStringLiteral("register_password_visibility"));
    auto *password = new AppTextField({
            .label = textOf(QStringLiteral("password")),
            .hint = textOf(QStringLiteral("password_hint")),
            .key = QStringLiteral("register_password_field"),
            .validator = &AuthFormController::validatePassword,
            .onChanged = [c](const QString &text) { c->setPassword(text); },
            .prefixIcon = icons::lock,
            .suffix = eye,
    });
    password->setText(c->password());
    showHidden(eye, password, c->isPasswordHidden());
    connect(eye, &QToolButton::clicked, c, &RegisterController::togglePasswordVisibility);
    connect(c, &RegisterController::passwordHiddenChanged, password,
            [eye, password](bool hidden) { showHidden(eye, password, hidden); });
    form()->addWidget(password);

    auto *confirmEye = makeEyeButton(QStringLiteral("register_confirm_password_visibility"));
    auto *confirm = new AppTextField({
            .label = textOf(QStringLiteral("confirm_password")),
            .hint = textOf(QStringLiteral("confirm_password_hint")),
            .key = QStringLiteral("register_confirm_password_field"),
            .validator = [c](const QString &text) { return c->validateConfirmPassword(text); },
            .onChanged = [c](const QString &text) { c->setConfirmPassword(text); },
            .prefixIcon = icons::lock,
            .suffix = confirmEye,
    });
    confirm->setText(c->confirmPassword());
    showHidden(confirmEye, confirm, c->isConfirmPasswordHidden());
    connect(confirmEye, &QToolButton::clicked, c, &RegisterController::toggleConfirmPasswordVisibility);
    connect(c, &RegisterController::confirmPasswordHiddenChanged, confirm,
            [confirmEye, confirm](bool hidden) { showHidden(confirmEye, confirm, hidden); });
    form()->addWidget(confirm);

    auto *button = new CustomButton({
            .text = textOf(QStringLiteral("register")),
            .onPressed = [c] { c->registerAccount(); },
            .isLoading = c->isLoading(),
            .key = QStringLiteral("register_button"),
            .useGradient = true,
    });
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(c, &AuthFormController::isLoadingChanged, button, &CustomButton::setLoading);
    form()->addSpacing(DesignScale::px(8));
    form()->addWidget(button);
    submitOnEnter(button);

    auto *loginRow = new QHBoxLayout;
    scaled::spacing(loginRow, 4);
    loginRow->addStretch();
    loginRow->addWidget(AppText::fromKey(QStringLiteral("already_have_account"),
                                         AppTextStyles::bodyMedium.withColor(AppColors::mutedText)));
    auto *login = new QPushButton(textOf(QStringLiteral("login")));
    login->setObjectName(QStringLiteral("register_login_link"));
    login->setFlat(true);
    login->setCursor(Qt::PointingHandCursor);
    login->setFont(AppTextStyles::bodyMedium.withWeight(QFont::DemiBold).font());
    login->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                                 .arg(AppColors::seed.name()));
    connect(login, &QPushButton::clicked, c, &RegisterController::goToLogin);
    loginRow->addWidget(login);
    loginRow->addStretch();
    form()->addLayout(loginRow);
}

} // namespace vantelo
