#include "app/routes/app_pages.h"

#include "app/modules/ai_create_project/ai_create_project_view.h"
#include "app/modules/auth/forgot_password/forgot_password_view.h"
#include "app/modules/auth/login/login_view.h"
#include "app/modules/auth/register/register_view.h"
#include "app/modules/create_project_flow/creating_project/creating_project_view.h"
#include "app/modules/create_project_flow/project_success/project_success_view.h"
#include "app/modules/create_project_flow/step1_project_details/step1_view.h"
#include "app/modules/create_project_flow/step2_platforms/step2_view.h"
#include "app/modules/create_project_flow/step3_flutter_version/step3_view.h"
#include "app/modules/create_project_flow/step4_architecture/step4_view.h"
#include "app/modules/create_project_flow/step5_features/step5_view.h"
#include "app/modules/create_project_flow/step6_review/step6_view.h"
#include "app/modules/home/home_view.h"
#include "app/routes/app_bindings.h"
#include "app/routes/app_routes.h"

namespace vantelo {

const QList<RouteDefinition> &AppPages::routes()
{
    static const QList<RouteDefinition> table = {
        RouteDefinition{Routes::home, [] { return new HomeView; }, &HomeBinding::dependencies},
        RouteDefinition{Routes::step1, [] { return new Step1View; }, &Step1Binding::dependencies},
        RouteDefinition{Routes::step2, [] { return new Step2View; }, &Step2Binding::dependencies},
        RouteDefinition{Routes::step3, [] { return new Step3View; }, &Step3Binding::dependencies},
        RouteDefinition{Routes::step4, [] { return new Step4View; }, &Step4Binding::dependencies},
        RouteDefinition{Routes::step5, [] { return new Step5View; }, &Step5Binding::dependencies},
        RouteDefinition{Routes::step6, [] { return new Step6View; }, &Step6Binding::dependencies},
        RouteDefinition{Routes::creatingProject, [] { return new CreatingProjectView; },
                        &CreatingProjectBinding::dependencies},
        RouteDefinition{Routes::projectSuccess, [] { return new ProjectSuccessView; },
                        &ProjectSuccessBinding::dependencies},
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
