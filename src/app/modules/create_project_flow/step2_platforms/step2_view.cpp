/*
 * Builds the platforms step as a titled column around the platform picker and wraps it in the
 * wizard's shared frame. The frame's next and previous callbacks go straight to the controller,
 * which decides whether the step may be left.
 */
#include "app/modules/create_project_flow/step2_platforms/step2_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/create_project_flow_shared_widgets/platform_selection_widget.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/create_project_flow/step2_platforms/step2_controller.h"
#include "app/routes/app_routes.h"

#include <QVBoxLayout>

namespace vantelo {

Step2View::Step2View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step2Controller>())
{
    setObjectName(QStringLiteral("step2_view"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    scaled::spacing(column, AppPadding::kMedium);
    column->addWidget(AppText::fromKey(QStringLiteral("step2_title"), AppTextStyles::h2, content));
    column->addWidget(AppText::fromKey(QStringLiteral("step2_subtitle"), AppTextStyles::caption, content));
    scaled::addSpacing(column, AppPadding::kSmall);
    column->addWidget(new PlatformSelectionWidget(content));
    column->addStretch(1);

    // The callbacks capture this plain pointer rather than the view. m_controller keeps its target
    // alive while the view exists, and the frame holding the callbacks is a child of this view.
    Step2Controller *controller = m_controller.get();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step2;
    // Counted from zero, so step 2 is index 1.
    frame.currentStep = 1;
    frame.content = content;
    frame.onNext = [controller] { controller->nextStep(); };
    frame.onPrevious = [controller] { controller->previousStep(); };
    layout->addWidget(new CreatorStepFrame(std::move(frame), this));
}

Step2View::~Step2View() = default;

} // namespace vantelo
