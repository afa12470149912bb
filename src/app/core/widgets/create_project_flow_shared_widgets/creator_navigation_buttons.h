#pragma once

#include <QWidget>

#include <functional>

namespace vantelo {

class CustomButton;

// The bar under a step: "Previous" from step 2 on, and the primary button,
// "Next" or, on the last step, "Create Project".
class CreatorNavigationButtons : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLastStep = 5;

    CreatorNavigationButtons(int currentStep, std::function<void()> onNext, std::function<void()> onPrevious,
                             QWidget *parent = nullptr);

    int currentStep() const { return m_currentStep; }
    CustomButton *previousButton() const { return m_previous; }
    CustomButton *nextButton() const { return m_next; }

    // A disabled primary button is greyed out and ignores taps until enabled again.
    void setNextEnabled(bool enabled);

private:
    int m_currentStep;
    std::function<void()> m_onNext;
    CustomButton *m_previous = nullptr;
    CustomButton *m_next = nullptr;
};

} // namespace vantelo
