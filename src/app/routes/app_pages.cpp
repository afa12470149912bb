#include "app/routes/app_pages.h"

#include "app/core/widgets/route_placeholder_view.h"
#include "app/modules/ai_create_project/ai_create_project_view.h"
#include "app/modules/auth/forgot_password/forgot_password_view.h"
#include "app/modules/auth/login/login_view.h"
#include "app/modules/auth/register/register_view.h"
#include "app/modules/create_project_flow/step1_project_details/step1_view.h"
#include "app/modules/create_project_flow/step2_platforms/step2_view.h"
#include "app/routes/app_bindings.h"
#include "app/routes/app_routes.h"

namespace vantelo {

namespace {
template<class Binding>
RouteDefinition placeholderRoute(const QString &name, Transition transition = Transition::none)
{
    return RouteDefinition{name, [name] { return new RoutePlaceholderView(name); }, &Binding::dependencies,
                           transition};
}
} // namespace

const QList<RouteDefinition> &AppPages::routes()
{
    static const QList<RouteDefinition> table = {
        placeholderRoute<HomeBinding>(Routes::home),
        RouteDefinition{Routes::step1, [] { return new Step1View; }, &Step1Binding::dependencies},
        RouteDefinition{Routes::step2, [] { return new Step2View; }, &Step2Binding::dependencies},
        placeholderRoute<Step3Binding>(Routes::step3),
        placeholderRoute<Step4Binding>(Routes::step4),
        placeholderRoute<Step5Binding>(Routes::step5),
        placeholderRoute<Step6Binding>(Routes::step6),
        placeholderRoute<CreatingProjectBinding>(Routes::creatingProject),
        placeholderRoute<ProjectSuccessBinding>(Routes::projectSuccess),
        RouteDefinition{Routes::aiCreateProject, [] { return new AiCreateProjectView; },
                        &AiCreateProjectBinding::dependencies},
        RouteDefinition{Routes::login, [] { return new LoginView; }, &LoginBinding::dependencies, Transition::fadeIn},
        RouteDefinition{Routes::registerAccount, [] { return new RegisterView; }, &RegisterBinding::dependencies,
                        Transition::rightToLeft},
        RouteDefinition{Routes::forgotPassword, [] { return new ForgotPasswordView; },
                        &ForgotPasswordBinding::dependencies, Transition::rightToLeft},
    };
    return table;
}

} // namespace vantelo
