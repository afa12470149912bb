#pragma once

#include "app/core/utils/process_runner.h"
#include "app/data/models/dart_version.h"
#include "app/data/models/project_config.h"
#include "app/data/services/generator/creation_plan.h"
#include "app/data/services/generator/creation_report.h"
#include "app/data/services/generator/project_files.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vantelo {

class PackageVersions;
class RecordingProjectFiles;

// What one creation's steps share: the configuration as it was when the
// creation started, which SDK command to use, and what went wrong on the way.
//
// A run either creates the project or only plans it: a plan keeps the
// project's files in memory and records the programs that would change
// something instead of starting them, so the same step code answers what a
// creation would do. Read-only questions (probe) run in both.
class CreationRun
{
public:
    enum class Mode { create, plan };

    CreationRun(ProjectConfig config, std::function<void(const QString &)> progress, bool verifyWithAnalyze,
                Mode mode = Mode::create);
    ~CreationRun();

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

    bool isPlanning() const { return m_recording != nullptr; }
    // Where the steps read and write the project's files.
    ProjectFiles &files() const { return *m_files; }

    // A program that may change something: started, or in a plan recorded and
    // answered as a silent success (empty output, exit code 0).
    QCoro::Task<QString> runProgram(QString program, QStringList arguments, QString workingDirectory,
                                    std::chrono::milliseconds idleTimeout) const;
    QCoro::Task<int> runProgramStreamed(QString program, QStringList arguments, QString workingDirectory,
                                        std::function<void(const QString &)> onOutput,
                                        std::function<void(const QString &)> onError,
                                        std::chrono::milliseconds idleTimeout) const;
    QCoro::Task<int> runProgramAttached(QString program, QStringList arguments, QString workingDirectory,
                                        std::chrono::milliseconds timeout) const;
    // A read-only question (`flutter --version`, `fvm list`): runs in a plan
    // too, where it is recorded as probed.
    QCoro::Task<QString> probe(QString program, QStringList arguments, QString workingDirectory,
                               std::chrono::milliseconds idleTimeout) const;
    // In a plan, records that the project would be opened with `tool`.
    void recordOpening(const QString &tool, const QString &path) const;

    // The dependencies pubspec.yaml gets, as the manifest step chose them.
    QList<PlannedPackage> resolvedPackages;
    // Registry answers had before the run (the command line asks for the
    // architecture's packages first), with what is left of their budget; the
    // manifest step asks its own when this is empty.
    std::shared_ptr<PackageVersions> packageVersions;
    // What the plan recorded so far; empty for a creation.
    CreationPlan plan() const;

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
    // Records a file, relative to the project, that a step could not change as it should.
    void addFileProblem(const QString &step, const QString &file, const QString &message);

    // The last lines worth showing of a tool's output.
    static QStringList outputTail(const ProcessResult &result, int lines = 8);

private:
    void record(PlannedCommand::Kind kind, const QString &program, const QStringList &arguments,
                const QString &workingDirectory) const;

    std::function<void(const QString &)> m_progress;
    std::unique_ptr<ProjectFiles> m_files;
    RecordingProjectFiles *m_recording = nullptr; // m_files, when planning
    mutable QList<PlannedCommand> m_commands;
    mutable ProcessRunner m_processes;
    bool m_fvmUnavailable = false;
    bool m_projectPinned = false;
};

} // namespace vantelo
