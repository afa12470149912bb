#include "app/modules/create_project_flow/step4_architecture/step4_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/create_project_flow/step4_architecture/step4_controller.h"
#include "app/modules/create_project_flow/step4_architecture/step4_widgets.h"
#include "app/routes/app_routes.h"

#include <QVBoxLayout>

namespace vantelo {

Step4View::Step4View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step4Controller>())
{
    setObjectName(QStringLiteral("step4_view"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    scaled::spacing(column, AppPadding::kMedium);
    column->addWidget(AppText::fromKey(QStringLiteral("step4_title"), AppTextStyles::h2, content));
    column->addWidget(AppText::fromKey(QStringLiteral("step4_subtitle"), AppTextStyles::caption, content));
    scaled::addSpacing(column, AppPadding::kSmall);
    column->addWidget(new ArchitectureSelectionWidget(content));
    scaled::addSpacing(column, AppPadding::kMedium);
    column->addWidget(new FlavorConfigurationWidget(content));
    column->addStretch(1);

    Step4Controller *controller = m_controller.get();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step4;
    frame.currentStep = 3;
    frame.content = content;
    frame.onNext = [controller] { controller->nextStep(); };
    frame.onPrevious = [controller] { controller->previousStep(); };
    auto *stepFrame = new CreatorStepFrame(std::move(frame), this);
    layout->addWidget(stepFrame);

    // Next waits until the flavor names are fine again, or flavors are off.
    CreatorNavigationButtons *navigation = stepFrame->navigation();
    auto refreshNext = [controller, navigation] {
        navigation->setNextEnabled(controller->flavorNamesProblem().isEmpty());
    };
    connect(controller, &StepController::regionsRefreshed, navigation, [refreshNext](const QStringList &regions) {
        if (regions.contains(Step4Controller::kFlavorNames) || regions.contains(Step4Controller::kFlavorConfiguration))
            refreshNext();
    });
    refreshNext();
}

Step4View::~Step4View() = default;

} // namespace vantelo
