#pragma once

#include "app/shell/navigator.h"

namespace vantelo {

// What each route registers before its screen is built.
struct HomeBinding { static BindingResult dependencies(); };
struct Step1Binding { static BindingResult dependencies(); };
struct Step2Binding { static BindingResult dependencies(); };
struct Step3Binding { static BindingResult dependencies(); };
struct Step4Binding { static BindingResult dependencies(); };
struct Step5Binding { static BindingResult dependencies(); };
struct Step6Binding { static BindingResult dependencies(); };
struct CreatingProjectBinding { static BindingResult dependencies(); };
struct ProjectSuccessBinding { static BindingResult dependencies(); };
struct LoginBinding { static BindingResult dependencies(); };
struct RegisterBinding { static BindingResult dependencies(); };
struct ForgotPasswordBinding { static BindingResult dependencies(); };

// Lets the AI screen in only with loaded configuration and a signed-in user.
struct AiCreateProjectBinding {
    static BindingResult dependencies();
    static void _showConfigError(const QString &reason);
};

} // namespace vantelo
