#include "app/routes/app_bindings.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/user_messages.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/modules/ai_create_project/ai_create_project_controller.h"
#include "app/modules/auth/forgot_password/forgot_password_controller.h"
#include "app/modules/auth/login/login_controller.h"
#include "app/modules/auth/register/register_controller.h"
#include "app/modules/create_project_flow/creating_project/creating_project_controller.h"
#include "app/modules/create_project_flow/project_success/project_success_controller.h"
#include "app/modules/create_project_flow/step1_project_details/step1_controller.h"
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"
#include "app/modules/create_project_flow/step3_flutter_version/step3_controller.h"
#include "app/modules/create_project_flow/step4_architecture/step4_controller.h"
#include "app/modules/create_project_flow/step5_features/step5_controller.h"
#include "app/modules/create_project_flow/step6_review/step6_controller.h"
#include "app/modules/home/home_controller.h"
#include "app/routes/app_routes.h"

namespace vantelo {

namespace {

template<class T>
void lazy(bool recreatable)
{
    ServiceRegistry::instance().lazyPut<T>([] { return std::make_shared<T>(); }, recreatable);
}

// Start-up registers the generator already; this only matters without it,
// and always yields the one process-wide instance.
void putGenerator()
{
    ServiceRegistry::instance().lazyPut<ProjectGeneratorService>(
        [] { return ProjectGeneratorService::instance(); }, true);
}

template<class Controller>
BindingResult wizardStep()
{
    putGenerator();
    lazy<Controller>(true);
    return BindingResult::proceed();
}

} // namespace

BindingResult HomeBinding::dependencies()
{
    lazy<HomeController>(false);
    return BindingResult::proceed();
}

BindingResult Step1Binding::dependencies()
{
    // A preset's Flutter version is checked against the catalogue.
    lazy<FlutterVersionProvider>(true);
    return wizardStep<Step1Controller>();
}
BindingResult Step2Binding::dependencies() { return wizardStep<Step2Controller>(); }
BindingResult Step3Binding::dependencies()
{
    lazy<FlutterVersionProvider>(true);
    return wizardStep<Step3Controller>();
}
BindingResult Step4Binding::dependencies() { return wizardStep<Step4Controller>(); }
BindingResult Step5Binding::dependencies()
{
    lazy<FlutterPackagesProvider>(true);
    return wizardStep<Step5Controller>();
}
BindingResult Step6Binding::dependencies() { return wizardStep<Step6Controller>(); }

BindingResult CreatingProjectBinding::dependencies()
{
    putGenerator();
    lazy<CreatingProjectController>(false);
    return BindingResult::proceed();
}

BindingResult ProjectSuccessBinding::dependencies()
{
    putGenerator();
    lazy<ProjectSuccessController>(false);
    return BindingResult::proceed();
}

BindingResult LoginBinding::dependencies()
{
    lazy<LoginController>(false);
    return BindingResult::proceed();
}

BindingResult RegisterBinding::dependencies()
{
    lazy<RegisterController>(false);
    return BindingResult::proceed();
}

BindingResult ForgotPasswordBinding::dependencies()
{
    lazy<ForgotPasswordController>(false);
    return BindingResult::proceed();
}

BindingResult AiCreateProjectBinding::dependencies()
{
    try {
        auto config = ServiceRegistry::instance().find<FirebaseConfigService>();
        if (!config->isInitialized) {
            _showConfigError(textOf(QStringLiteral("config_not_initialized")));
            return BindingResult::back();
        }
        config->groqApiKey(); // raises when empty
    } catch (const Exception &error) {
        _showConfigError(textOf(QStringLiteral("config_values_unavailable")) + error.text());
        return BindingResult::back();
    }

    bool signedIn = false;
    try {
        signedIn = ServiceRegistry::instance().find<AuthService>()->isAuthenticated();
    } catch (const Exception &) {
        signedIn = false;
    }
    if (!signedIn)
        return BindingResult::redirect(Routes::login);

    lazy<AiCreateProjectController>(false);
    return BindingResult::proceed();
}

void AiCreateProjectBinding::_showConfigError(const QString &reason)
{
    UserMessages::post({.severity = MessageSeverity::error,
                        .title = textOf(QStringLiteral("error")),
                        .text = textOf(QStringLiteral("cannot_access_ai")).arg(reason),
                        .duration = std::chrono::seconds(5)});
}

} // namespace vantelo
