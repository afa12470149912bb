#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_frame.h"

#include "app/core/values/app_padding.h"
#include "app/core/widgets/animated_background.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_header.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_step_indicator.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vantelo {

CreatorStepFrame::CreatorStepFrame(Options options, QWidget *parent)
    : AppScaffold(parent, options.key)
{
    addLayer(new AnimatedBackground);

    auto *column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new CreatorHeader(column);
    m_indicator = new CreatorStepIndicator(options.routeName, column);
    auto *scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("step_content"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Clear all the way through to the background; the scroll bars keep the
    // application's look.
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    if (QWidget *content = options.content) {
        DesignScale::follow(content, [content] {
            content->setContentsMargins(AppPadding::only(AppPadding::kExtraLarge * 4, AppPadding::kLarge,
                                                         AppPadding::kExtraLarge * 4, AppPadding::kLarge));
        });
        scroll->setWidget(content);
        content->setAutoFillBackground(false);
    }
    m_navigation = new CreatorNavigationButtons(options.currentStep, std::move(options.onNext),
                                                std::move(options.onPrevious), column);

    layout->addWidget(m_header);
    layout->addWidget(m_indicator);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_navigation);
    addLayer(column);
}

} // namespace vantelo
