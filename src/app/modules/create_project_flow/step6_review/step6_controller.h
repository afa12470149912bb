#pragma once

#include "app/data/models/project_config.h"
#include "app/data/services/ide_service.h"
#include "app/modules/create_project_flow/step_controller.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace vantelo {

// Step 6 of the wizard: a last look at the whole configuration, the IDE to
// open the result in, and the start of the creation. It also registers what
// happens when a creation starts and when it succeeds.
class Step6Controller : public StepController
{
    Q_OBJECT

public:
    // Region ids of the screen.
    static inline const QString kIdeSelection = QStringLiteral("ide_selection");
    static inline const QString kReviewContent = QStringLiteral("review_content");

    // One row of a review card; a row without label shows only its value.
    struct ReviewItem {
        QString label;
        QString value;
        bool operator==(const ReviewItem &) const = default;
    };

    // Registers the callbacks, then starts IDE detection without waiting.
    Step6Controller();
    ~Step6Controller() override;

    QList<DetectedIDE> detectedIDEs;
    bool isDetectingIDEs = true;

    std::optional<DetectedIDE> getDetectedIDE(IDEOption option) const;
    void updateIDEOption(IDEOption option);
    // Whether the creation ends with `flutter analyze` on the new project.
    bool verifyWithAnalyze() const;
    void setVerifyWithAnalyze(bool verify);
    QCoro::Task<void> createProject();
    void previousStep();
    // Saves the configuration as a preset of the user's, confirms with a
    // notification and answers the name used; raises Exception on failure.
    QString savePreset(const QString &name);
    bool presetExists(const QString &name) const;

    void _setupCallbacks();
    QCoro::Task<void> _detectIDEs();
    // A fresh configuration, then home; runs after the screen is gone, from
    // the timer or from the success screen's button.
    static void _resetAndGoToStart(ProjectGeneratorService &generator);

    // The review cards' rows, from a configuration.
    static QString architectureDisplayName(ArchitectureType architecture);
    static QString platformLabel(PlatformType platform);
    static QList<ReviewItem> projectDetailItems(const ProjectConfig &config);
    static QList<ReviewItem> platformItems(const ProjectConfig &config);
    static QList<ReviewItem> flutterItems(const ProjectConfig &config);
    static QList<ReviewItem> flavorItems(const ProjectConfig &config);
    static QList<ReviewItem> architecturePackageItems(const ProjectConfig &config);
    static QList<ReviewItem> customPackageItems(const ProjectConfig &config);

private:
    // Shared with a running detection, which ends soon after the screen: its programs are stopped.
    std::shared_ptr<IDEService> m_ideService;
};

} // namespace vantelo
