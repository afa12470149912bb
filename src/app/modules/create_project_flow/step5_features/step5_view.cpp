#include "app/modules/create_project_flow/step5_features/step5_view.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/app_padding.h"
#include "app/core/values/app_text_styles.h"
#include "app/core/values/build_settings.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"
#include "app/core/widgets/create_project_flow_shared_widgets/enhanced_features_widget.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/create_project_flow/step5_features/step5_controller.h"
#include "app/routes/app_routes.h"

#include <QUrl>
#include <QVBoxLayout>

namespace vantelo {

Step5View::Step5View(QWidget *parent)
    : QWidget(parent)
    , m_controller(ServiceRegistry::instance().find<Step5Controller>())
{
    setObjectName(QStringLiteral("step5_view"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("step5_content"));
    auto *column = new QVBoxLayout(content);
    scaled::spacing(column, AppPadding::kMedium);
    column->addWidget(AppText::fromKey(QStringLiteral("step5_title"), AppTextStyles::h2, content));
    auto *subtitle = new AppText(textOf(QStringLiteral("step5_subtitle"))
                                     .arg(OutsideText::leftToRight(QUrl(BuildSettings::pubApiBaseUrl()).host())),
                                 AppTextStyles::caption, content);
    subtitle->setObjectName(QStringLiteral("step5_subtitle"));
    column->addWidget(subtitle);
    m_features = new EnhancedFeaturesWidget(content);
    column->addWidget(m_features, 1);

    Step5Controller *controller = m_controller.get();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CreatorStepFrame::Options frame;
    frame.routeName = Routes::step5;
    frame.currentStep = 4;
    frame.content = content;
    frame.onNext = [controller] { controller->nextStep(); };
    frame.onPrevious = [controller] { controller->previousStep(); };
    layout->addWidget(new CreatorStepFrame(std::move(frame), this));
}

Step5View::~Step5View() = default;

} // namespace vantelo
