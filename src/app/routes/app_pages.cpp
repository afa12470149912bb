#include "app/routes/app_pages.h"

#include "app/core/widgets/route_placeholder_view.h"
#include "app/modules/home/home_view.h"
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
        RouteDefinition{Routes::home, [] { return new HomeView; }, &HomeBinding::dependencies},
        placeholderRoute<Step1Binding>(Routes::step1),
        placeholderRoute<Step2Binding>(Routes::step2),
        placeholderRoute<Step3Binding>(Routes::step3),
        placeholderRoute<Step4Binding>(Routes::step4),
        placeholderRoute<Step5Binding>(Routes::step5),
        placeholderRoute<Step6Binding>(Routes::step6),
        placeholderRoute<CreatingProjectBinding>(Routes::creatingProject),
        placeholderRoute<ProjectSuccessBinding>(Routes::projectSuccess),
        placeholderRoute<AiCreateProjectBinding>(Routes::aiCreateProject),
        placeholderRoute<LoginBinding>(Routes::login, Transition::fadeIn),
        placeholderRoute<RegisterBinding>(Routes::registerAccount, Transition::rightToLeft),
        placeholderRoute<ForgotPasswordBinding>(Routes::forgotPassword, Transition::rightToLeft),
    };
    return table;
}

} // namespace vantelo
