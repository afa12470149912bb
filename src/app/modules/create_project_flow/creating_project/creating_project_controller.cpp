#include "app/modules/create_project_flow/creating_project/creating_project_controller.h"

#include "app/core/utils/navigation_helper.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/project_generator_service.h"
#include "app/routes/app_routes.h"

#include <QPointer>

namespace vantelo {

CreatingProjectController::CreatingProjectController()
{
    _setupProgressCallbacks();
    connect(&generator(), &ProjectGeneratorService::creationCancelled, this, [this] {
        m_cancelling = false;
        _navigate(Routes::step6);
    });
}

CreatingProjectController::~CreatingProjectController()
{
    if (generator().isCreating())
        generator().cancelCreation();
}

void CreatingProjectController::cancel()
{
    if (m_cancelling || !generator().isCreating())
        return;
    m_cancelling = true;
    update({kCreationCancel});
    generator().cancelCreation();
}

void CreatingProjectController::_setupProgressCallbacks()
{
    guarded(textOf(QStringLiteral("failed_progress_tracking")), [&] {
        // The callbacks stay with the generator after the screen is gone.
        const QPointer<CreatingProjectController> self(this);
        generator().setCallbacks(
            generator().completionCallback(), {},
            [self](const QString &text) {
                if (self)
                    self->onProgressChanged(text);
            },
            [self](int step) {
                if (self)
                    self->onStepChanged(step);
            });
    });
    // The generator reports a failed creation only as its error message,
    // shown once the run has ended; nothing else would take the user off
    // this screen.
    connect(&generator(), &ProjectGeneratorService::userMessage, this, [this](const UserMessage &message) {
        if (message.severity == MessageSeverity::error && !generator().isCreating())
            _onCreationFailed(message.text);
    });
}

void CreatingProjectController::onProgressChanged(const QString &text)
{
    m_progressText = text;
    update({kCreationProgress});
}

void CreatingProjectController::onStepChanged(int)
{
    update({kCreationProgress});
}

void CreatingProjectController::_onCreationFailed(const QString &message)
{
    m_failureText = message;
    update({kCreationFailure});
}

void CreatingProjectController::backToReview()
{
    _navigate(Routes::step6);
}

void CreatingProjectController::goHome()
{
    guarded(textOf(QStringLiteral("navigation_failed")), [&] {
        generator().resetConfig();
        NavigationHelper::toNextStep(Routes::home);
    });
}

} // namespace vantelo
