#pragma once

#include "app/core/utils/process_runner.h"
#include "app/data/models/dart_version.h"
#include "app/data/models/project_config.h"
#include "app/data/services/generator/creation_report.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantelo {

// What one creation's steps share: the configuration as it was when the
// creation started, which SDK command to use, and what went wrong on the way.
class CreationRun
{
public:
    CreationRun(ProjectConfig config, std::function<void(const QString &)> progress, bool verifyWithAnalyze);

    const ProjectConfig config;
    const bool verifyWithAnalyze;

    // projectPath joined with projectName.
    QString projectDirectory() const;
    QString projectFile(const QString &relative) const;
    void report(const QString &text) const;

    // Whether the configuration pins a version with FVM ("stable", "beta", …
    // and the empty text use the installed SDK).
    static bool shouldUseFvm(const QString &flutterVersion);
    // Pinning asked for and FVM still usable.
    bool usesFvm() const;
    // Set once preparing the SDK with FVM failed: plain `flutter` from then on.
    void giveUpFvm() { m_fvmUnavailable = true; }
    // Set once the project folder carries its own pin, so `fvm flutter` finds it.
    void markProjectPinned() { m_projectPinned = true; }

    // The SDK command: "fvm flutter" in a pinned project, "fvm spawn VERSION"
    // before the project is pinned (so no pin is left outside it), else "flutter".
    QStringList flutterCommand() const;
    // The command as the user would type it in the project folder.
    QString displayFlutterCommand(const QStringList &arguments) const;

    // Runs the SDK command; raises ProcessException on failure or time-out.
    QCoro::Task<QString> runFlutter(QStringList arguments, QString workingDirectory,
                                    std::chrono::milliseconds idleTimeout) const;
    // Runs the SDK command and answers the exit code and output, raising only when cancelled.
    QCoro::Task<ProcessResult> runFlutterDirect(QStringList arguments, QString workingDirectory,
                                                std::chrono::milliseconds idleTimeout) const;

    // Every program of this creation runs here, so a cancel reaches all of them.
    ProcessRunner &processes() const { return m_processes; }
    // Stops the running program and every later one.
    void cancel() { m_processes.cancel(); }
    bool isCancelled() const { return m_processes.isCancelled(); }

    // The Dart SDK the project is made for: the chosen release's, or the one
    // `flutter --version` reported when no version is pinned.
    std::optional<DartVersion> dartSdk;
    // The Dart of the installed SDK, from step 1.
    std::optional<DartVersion> systemDartSdk;

    CreationReport creationReport;
    // Records a step that failed without ending the creation.
    void addProblem(const QString &step, const QStringList &arguments, const ProcessResult &result);

    // The last lines worth showing of a tool's output.
    static QStringList outputTail(const ProcessResult &result, int lines = 8);

private:
    std::function<void(const QString &)> m_progress;
    mutable ProcessRunner m_processes;
    bool m_fvmUnavailable = false;
    bool m_projectPinned = false;
};

} // namespace vantelo
