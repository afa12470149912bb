#pragma once

#include "app/core/utils/user_message.h"
#include "app/data/models/project_config.h"
#include "app/data/services/generator/creation_plan.h"
#include "app/data/services/generator/creation_report.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vantelo {

class CreationRun;
class PackageVersions;

// Owns the one ProjectConfig of the process, offers the operations the
// wizard edits it with, and turns it into a Flutter project on disk by
// running the creation steps in order. The steps themselves live in
// generator/, one file each; this class is their face to the screens.
class ProjectGeneratorService : public QObject
{
    Q_OBJECT

public:
    // The process-wide instance, made and stored on first use; start-up and
    // every route binding share it, and with it the one ProjectConfig.
    static std::shared_ptr<ProjectGeneratorService> instance();

    ProjectGeneratorService();
    ~ProjectGeneratorService() override;

    // Stores this instance as the process-wide one.
    void onInit(const std::shared_ptr<ProjectGeneratorService> &self);

    ProjectConfig &config() { return m_config; }
    const ProjectConfig &config() const { return m_config; }
    // Also turns the analyzer check off again: it is chosen per creation.
    void resetConfig()
    {
        m_config = ProjectConfig{};
        m_verifyWithAnalyze = false;
    }

    // Whether the last step also runs `flutter analyze` on the new project.
    void setVerifyWithAnalyze(bool verify) { m_verifyWithAnalyze = verify; }
    bool verifyWithAnalyze() const { return m_verifyWithAnalyze; }
    // How the last creation ended: the steps that failed without ending it, and
    // the analyzer's verdict. Cleared when a creation starts.
    const CreationReport &lastReport() const { return m_report; }
    // Where the creation steps leave their report.
    void _setReport(CreationReport report) { m_report = std::move(report); }

    // Progress: replaces all four callbacks at once; one not given becomes empty.
    void setCallbacks(std::function<void()> onComplete,
                      std::function<void(bool)> onCreatingChanged = {},
                      std::function<void(const QString &)> onProgressChanged = {},
                      std::function<void(int)> onStepChanged = {});
    bool hasCompletionCallback() const { return bool(m_callbacks.onComplete); }
    std::function<void()> completionCallback() const { return m_callbacks.onComplete; }
    void setCreating(bool creating);
    void setProgress(const QString &text);
    void setStep(int step);

    // Configuration operations of the wizard.
    void updateProjectName(const QString &text);
    void updatePackageName(const QString &text);
    void updateProjectPath(const QString &text);
    void updateAppLogoPath(const QString &text);
    void togglePlatform(PlatformType platform);
    void updateFlutterVersion(const QString &version, const QString &dartSdkVersion);
    // Chooses the Flutter on PATH, whose Dart version is kept for the review.
    void useFlutterOnPath(const QString &dartSdkVersion);
    void updateArchitecture(ArchitectureType architecture);
    void updateIDEOption(IDEOption option);
    std::optional<QString> validateProjectName(const QString &text) const;
    std::optional<QString> validatePackageName(const QString &text) const;

    // The first problem of the form, or nothing when it can be created.
    std::optional<QString> formProblem() const;
    // Shows the first problem of the form and answers false, or answers true.
    bool validateForm();
    // Validates and runs the creation steps; failures end as a notification.
    QCoro::Task<void> createProject();
    bool isCreating() const { return m_running; }

    // What createProject() would do with the configuration as it is now: the
    // same steps, with every file kept in memory and every program that would
    // change something recorded instead of started. Only read-only questions
    // run (`flutter --version`, `fvm --version`, `fvm list`, the package
    // registry); nothing is written and no folder is made. Raises Exception
    // with the form's first problem, or with what would make the creation fail.
    QCoro::Task<CreationPlan> planCreation();
    // Registry answers the next creation or plan starts from (the command
    // line asks for the architecture's packages before it starts); their
    // budget goes on from what they left.
    void usePackageVersions(std::shared_ptr<PackageVersions> versions) { m_packageVersions = std::move(versions); }

    // Stops the running creation: its programs end (with what they started)
    // and, once it has ended, the project folder it made is removed and
    // creationCancelled() follows. A folder that existed before the run is
    // never removed. Nothing happens when no creation runs.
    void cancelCreation();
    bool isCancelling() const { return m_activeRun && m_cancelRequested; }
    // Whether the last creation ended because it was cancelled.
    bool lastCreationCancelled() const { return m_lastCancelled; }

    static QString _sanitizeProjectName(const QString &text);
    static QString _sanitizePackageName(const QString &text);

Q_SIGNALS:
    // A message for the user: the desktop app shows it as a notification,
    // the command line writes it to standard error.
    void userMessage(const vantelo::UserMessage &message);
    // A cancelled creation has ended and its folder is gone.
    void creationCancelled();

private:
    struct ProgressCallbacks {
        std::function<void()> onComplete;
        std::function<void(bool)> onCreatingChanged;
        std::function<void(const QString &)> onProgressChanged;
        std::function<void(int)> onStepChanged;
    };

    void _showError(const QString &message);
    void _handleCreationError(const QString &errorText);

    QCoro::Task<void> _executeCreationSteps(CreationRun &run);
    // Removes what a cancelled run made; false when something could not be removed.
    static bool _removeCancelledProject(const QString &projectDirectory);

    static std::shared_ptr<ProjectGeneratorService> s_instance;
    ProjectConfig m_config;
    ProgressCallbacks m_callbacks;
    bool m_running = false;
    CreationRun *m_activeRun = nullptr;
    bool m_cancelRequested = false;
    bool m_lastCancelled = false;
    bool m_verifyWithAnalyze = false;
    CreationReport m_report;
    // Set once preparing the SDK with FVM failed: plain `flutter` from then on.
    bool m_fvmUnavailable = false;
    std::shared_ptr<PackageVersions> m_packageVersions;
};

} // namespace vantelo
