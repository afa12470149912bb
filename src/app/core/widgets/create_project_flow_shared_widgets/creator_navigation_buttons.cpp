#include "app/core/widgets/create_project_flow_shared_widgets/creator_navigation_buttons.h"

#include "app/core/values/app_padding.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/core/widgets/custom_button.h"
#include "app/core/widgets/scaled.h"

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
    scaled::margins(row, AppPadding::kExtraLarge, AppPadding::kMedium, AppPadding::kExtraLarge, AppPadding::kLarge);
    scaled::spacing(row, AppPadding::kMedium);
    row->addStretch(1);

    // Both buttons always act (an empty action would grey them out).
    auto orNothing = [](std::function<void()> action) {
        return action ? std::move(action) : std::function<void()>([] {});
    };

    if (currentStep > 0) {
        CustomButton::Options previousOptions;
        previousOptions.text = textOf(QStringLiteral("previous"));
        previousOptions.onPressed = orNothing(std::move(onPrevious));
        previousOptions.backgroundColor = QColor(0x6A, 0x6A, 0x7A);
        previousOptions.textColor = AppColors::mutedText;
        previousOptions.width = kPreviousWidth;
        previousOptions.icon = creator::glyph(creator::icons::arrowBack);
        previousOptions.key = QStringLiteral("previous_button");
        previousOptions.type = ButtonType::outlined;
        m_previous = new CustomButton(std::move(previousOptions), this);
        row->addWidget(m_previous);
    }

    const bool last = currentStep == kLastStep;
    CustomButton::Options nextOptions;
    nextOptions.text = last ? textOf(QStringLiteral("ai_create_now")) : textOf(QStringLiteral("next"));
    m_onNext = orNothing(std::move(onNext));
    nextOptions.onPressed = m_onNext;
    nextOptions.width = kPreviousWidth * 2;
    nextOptions.icon = creator::glyph(last ? creator::icons::rocket : creator::icons::arrowForward);
    nextOptions.key = QStringLiteral("next_button");
    nextOptions.type = ButtonType::primary;
    nextOptions.useGradient = true;
    m_next = new CustomButton(std::move(nextOptions), this);
    row->addWidget(m_next);
}

void CreatorNavigationButtons::setNextEnabled(bool enabled)
{
    if (enabled == m_next->isActive())
        return;
    m_next->setOnPressed(enabled ? m_onNext : std::function<void()>());
}

} // namespace vantelo
