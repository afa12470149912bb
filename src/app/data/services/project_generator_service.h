#pragma once

#include "app/data/models/project_config.h"
#include "app/data/services/generator/creation_report.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vantelo {

// Owns the one ProjectConfig of the process, offers the operations the
// wizard edits it with, and turns it into a Flutter project on disk by
// running the creation steps in order.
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
    void updateArchitecture(ArchitectureType architecture);
    void updateIDEOption(IDEOption option);
    std::optional<QString> validateProjectName(const QString &text) const;
    std::optional<QString> validatePackageName(const QString &text) const;

    // Shows the first problem of the form and answers false, or answers true.
    bool validateForm();
    // Validates and runs the creation steps; failures end as a notification.
    QCoro::Task<void> createProject();
    bool isCreating() const { return m_running; }

    static QString _sanitizeProjectName(const QString &text);
    static QString _sanitizePackageName(const QString &text);
    static QString _buildPlatformString(const QList<PlatformType> &platforms);
    // The org handed to `flutter create`: every package segment but the last.
    static QString _buildOrgParameter(const QString &packageName);
    static bool _shouldUseFVM(const QString &flutterVersion);
    // ">=3.5.0 <4.0.0" from "3.5.3"; raises FormatException on a bad major number.
    static QString _getSdkVersionConstraint(const QString &dartSdkVersion);
    // Whether `fvm list` output names the version as a whole token.
    static bool _listsVersion(const QString &fvmListOutput, const QString &version);
    // "⬇️ Downloading 45 MB" for an FVM output line, or nothing.
    static std::optional<QString> _classifyFvmLine(const QString &line);
    // The folder the starter template is read from.
    static QString _getLocalTemplatePath();

Q_SIGNALS:
    // A message for the user: the desktop app shows it as a notification,
    // the command line writes it to standard error.
    void errorShown(const QString &title, const QString &message, int durationMs);

private:
    struct ProgressCallbacks {
        std::function<void()> onComplete;
        std::function<void(bool)> onCreatingChanged;
        std::function<void(const QString &)> onProgressChanged;
        std::function<void(int)> onStepChanged;
    };

    void _showError(const QString &message);
    void _handleCreationError(const QString &errorText);

    QCoro::Task<void> _executeCreationSteps();
    QString _getProjectDirectory() const;
    // "fvm" + "flutter" while FVM is in use, else "flutter".
    QStringList _getFlutterCommand() const;
    QCoro::Task<QString> _runFlutter(QStringList arguments, QString workingDirectory);

    // Steps 1 and 2.
    QCoro::Task<void> _checkFlutterInstallation();
    QCoro::Task<void> _checkFVMInstallation();
    QCoro::Task<void> _createFlutterProject();
    QCoro::Task<void> _setupFVM();
    QCoro::Task<bool> _isFVMVersionInstalled(QString version);
    QCoro::Task<void> _installFVMVersion(QString version);
    QCoro::Task<void> _useFVMVersion(QString version, QString directory);
    QCoro::Task<void> _runFlutterCreate();
    // Step 3.
    QCoro::Task<void> _setupProjectStructure();
    void _createArchitectureStructure(const QString &libPath);
    void _copyGetXTemplate(const QString &projectDirectory);
    void _cleanupFlavorFiles(const QString &projectDirectory);
    void _fixTemplateFlavorReferences(const QString &projectDirectory);
    void _updatePubspecWithTemplate(const QString &projectDirectory);
    // Step 4.
    QCoro::Task<void> _addDependencies();
    QCoro::Task<QString> _buildPubspecContent();
    QCoro::Task<std::optional<QString>> _getLatestVersion(QString name);
    QCoro::Task<void> _runPubGet(QString projectDirectory);
    bool _hasFirebaseFeatures() const;
    QCoro::Task<void> _setupFirebase(QString projectDirectory);
    void _createFirebaseInstructions(const QString &projectDirectory);
    // Step 5.
    QCoro::Task<void> _generateFiles();
    // Step 6.
    QCoro::Task<void> _generateFlavors();
    void _updateAndroidBuildGradle(const QString &projectDirectory);
    void _updateAndroidManifest(const QString &projectDirectory);
    void _createFlavorStringResources(const QString &projectDirectory);
    QCoro::Task<void> _syncGradle(QString projectDirectory);
    // Steps 7 to 9.
    QCoro::Task<void> _setupAppLogo();
    QCoro::Task<void> _generateAppIcons();
    QCoro::Task<void> _openProjectInIDE();

    static std::shared_ptr<ProjectGeneratorService> s_instance;
    ProjectConfig m_config;
    ProgressCallbacks m_callbacks;
    bool m_running = false;
    bool m_verifyWithAnalyze = false;
    CreationReport m_report;
    // Set once preparing the SDK with FVM failed: plain `flutter` from then on.
    bool m_fvmUnavailable = false;
};

} // namespace vantelo
