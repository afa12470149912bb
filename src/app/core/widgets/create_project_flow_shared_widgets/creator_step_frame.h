#pragma once

#include "app/core/widgets/app_scaffold.h"

#include <functional>

class QScrollArea;

namespace vantelo {

class CreatorHeader;
class CreatorNavigationButtons;
class CreatorStepIndicator;

// One wizard step screen: over the animated background, the header, the step
// indicator, the step's content in a scrollable area, and the button bar.
class CreatorStepFrame : public AppScaffold
{
    Q_OBJECT

public:
    struct Options {
        QString routeName;
        int currentStep = 0;
        QWidget *content = nullptr; // taken over by the frame
        std::function<void()> onNext;
        std::function<void()> onPrevious;
        QString key;
    };

    explicit CreatorStepFrame(Options options, QWidget *parent = nullptr);

    CreatorHeader *header() const { return m_header; }
    CreatorStepIndicator *indicator() const { return m_indicator; }
    CreatorNavigationButtons *navigation() const { return m_navigation; }

private:
    CreatorHeader *m_header = nullptr;
    CreatorStepIndicator *m_indicator = nullptr;
    CreatorNavigationButtons *m_navigation = nullptr;
};

} // namespace vantelo
