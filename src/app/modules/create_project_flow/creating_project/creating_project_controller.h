#pragma once

#include "app/modules/create_project_flow/step_controller.h"

#include <QString>

namespace vantelo {

// Shows the progress of a running creation and lets the user cancel it.
// When the creation fails, the screen keeps the last progress text, shows
// the error, and offers the way back to the review step or home.
class CreatingProjectController : public StepController
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kCreationProgress = QStringLiteral("creation_progress");
    static inline const QString kCreationFailure = QStringLiteral("creation_failure");
    static inline const QString kCreationCancel = QStringLiteral("creation_cancel");

    // Registers the progress callbacks.
    CreatingProjectController();
    // A screen that goes while the creation runs takes its programs along.
    ~CreatingProjectController() override;

    QString progressText() const { return m_progressText; }
    bool hasFailed() const { return !m_failureText.isEmpty(); }
    QString failureText() const { return m_failureText; }

    void onProgressChanged(const QString &text);
    void onStepChanged(int step);

    // Stops the creation; once its folder is removed the review step
    // returns with the configuration as it was.
    void cancel();
    bool isCancelling() const { return m_cancelling; }

    // The ways out of a failed creation.
    void backToReview();
    void goHome();

    void _setupProgressCallbacks();

private:
    void _onCreationFailed(const QString &message);

    QString m_progressText;
    QString m_failureText;
    bool m_cancelling = false;
};

} // namespace vantelo
