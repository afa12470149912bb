#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"

#include "app/core/values/app_padding.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"

#include <QHBoxLayout>

namespace vantelo {

namespace {
constexpr int kPreviousWidth = 160;
}

CreatorNavigationButtons::CreatorNavigationButtons(int currentStep, std::function<void()> onNext,
                                                   std::function<void()> onPrevious, QWidget *parent)
    : QWidget(parent)
    , m_currentStep(currentStep)
{
    setObjectName(QStringLiteral("creator_navigation_buttons"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(AppPadding::only(AppPadding::kExtraLarge, AppPadding::kMedium,
                                             AppPadding::kExtraLarge, AppPadding::kLarge));
    row->setSpacing(DesignScale::px(AppPadding::kMedium));
    row->addStretch(1);

    // Both buttons always act (an empty action would grey them out).
    auto orNothing = [](std::function<void()> action) {
        return action ? std::move(action) : std::function<void()>([] {});
    };

    if (currentStep > 0) {
        m_previous = new CustomButton({.text = QStringLiteral("Previous"),
                                       .onPressed = orNothing(std::move(onPrevious)),
                                       .backgroundColor = QColor(0x6A, 0x6A, 0x7A),
                                       .textColor = AppColors::mutedText,
                                       .width = kPreviousWidth,
                                       .icon = creator::glyph(creator::icons::arrowBack),
                                       .key = QStringLiteral("previous_button"),
                                       .type = ButtonType::outlined},
                                      this);
        row->addWidget(m_previous);
    }

    const bool last = currentStep == kLastStep;
    m_next = new CustomButton({.text = last ? QStringLiteral("Create Project") : QStringLiteral("Next"),
                               .onPressed = orNothing(std::move(onNext)),
                               .width = kPreviousWidth * 2,
                               .icon = creator::glyph(last ? creator::icons::rocket : creator::icons::arrowForward),
                               .key = QStringLiteral("next_button"),
                               .type = ButtonType::primary,
                               .useGradient = true},
                              this);
    row->addWidget(m_next);
}

} // namespace vantelo
