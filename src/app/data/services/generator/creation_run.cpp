#include "app/data/services/generator/creation_run.h"

#include "app/data/services/generator/disk_project_files.h"
#include "app/data/services/generator/recording_project_files.h"

#include <QDir>

namespace vantelo {

CreationRun::CreationRun(ProjectConfig config, std::function<void(const QString &)> progress,
                         bool verifyWithAnalyze, Mode mode)
    : config(std::move(config))
    , verifyWithAnalyze(verifyWithAnalyze)
    , m_progress(std::move(progress))
{
    if (mode == Mode::plan) {
        auto recording = std::make_unique<RecordingProjectFiles>(projectDirectory());
        m_recording = recording.get();
        m_files = std::move(recording);
    } else {
        m_files = std::make_unique<DiskProjectFiles>();
    }
}

CreationRun::~CreationRun() = default;

void CreationRun::record(PlannedCommand::Kind kind, const QString &program, const QStringList &arguments,
                         const QString &workingDirectory) const
{
    m_commands.append({kind, program, arguments, workingDirectory});
}

QCoro::Task<QString> CreationRun::runProgram(QString program, QStringList arguments, QString workingDirectory,
                                             std::chrono::milliseconds idleTimeout) const
{
    if (isPlanning()) {
        record(PlannedCommand::Kind::run, program, arguments, workingDirectory);
        co_return QString();
    }
    auto running = m_processes.run(program, arguments, workingDirectory, idleTimeout);
    co_return co_await running;
}

QCoro::Task<int> CreationRun::runProgramStreamed(QString program, QStringList arguments, QString workingDirectory,
                                                 std::function<void(const QString &)> onOutput,
                                                 std::function<void(const QString &)> onError,
                                                 std::chrono::milliseconds idleTimeout) const
{
    if (isPlanning()) {
        record(PlannedCommand::Kind::run, program, arguments, workingDirectory);
        co_return 0;
    }
    auto running = m_processes.runStreamed(program, arguments, workingDirectory, std::move(onOutput),
                                           std::move(onError), idleTimeout);
    co_return co_await running;
}

QCoro::Task<int> CreationRun::runProgramAttached(QString program, QStringList arguments, QString workingDirectory,
                                                 std::chrono::milliseconds timeout) const
{
    if (isPlanning()) {
        record(PlannedCommand::Kind::run, program, arguments, workingDirectory);
        co_return 0;
    }
    auto running = m_processes.runAttached(program, arguments, workingDirectory, timeout);
    co_return co_await running;
}

QCoro::Task<QString> CreationRun::probe(QString program, QStringList arguments, QString workingDirectory,
                                        std::chrono::milliseconds idleTimeout) const
{
    if (isPlanning())
        record(PlannedCommand::Kind::probe, program, arguments, workingDirectory);
    auto running = m_processes.run(program, arguments, workingDirectory, idleTimeout);
    co_return co_await running;
}

void CreationRun::recordOpening(const QString &tool, const QString &path) const
{
    if (isPlanning())
        record(PlannedCommand::Kind::open, tool, {path}, QString());
}

CreationPlan CreationRun::plan() const
{
    CreationPlan plan;
    plan.projectDirectory = projectDirectory();
    plan.commands = m_commands;
    plan.resolvedPackages = resolvedPackages;
    if (m_recording)
        plan.files = m_recording->plannedFiles();
    return plan;
}

QString CreationRun::projectDirectory() const
{
    return QDir(config.projectPath).filePath(config.projectName);
}

QString CreationRun::projectFile(const QString &relative) const
{
    return QDir(projectDirectory()).filePath(relative);
}

void CreationRun::report(const QString &text) const
{
    if (m_progress)
        m_progress(text);
}

bool CreationRun::shouldUseFvm(const QString &flutterVersion)
{
    static const QStringList channels = {QStringLiteral("stable"), QStringLiteral("beta"), QStringLiteral("dev"),
                                         QStringLiteral("master")};
    return !flutterVersion.isEmpty() && !channels.contains(flutterVersion.toLower());
}

bool CreationRun::usesFvm() const
{
    return shouldUseFvm(config.flutterVersion) && !m_fvmUnavailable;
}

QStringList CreationRun::flutterCommand() const
{
    if (!usesFvm())
        return {QStringLiteral("flutter")};
    if (m_projectPinned)
        return {QStringLiteral("fvm"), QStringLiteral("flutter")};
    return {QStringLiteral("fvm"), QStringLiteral("spawn"), config.flutterVersion};
}

QString CreationRun::displayFlutterCommand(const QStringList &arguments) const
{
    // In the project folder a pinned SDK is reached through `fvm flutter`.
    const QStringList command = usesFvm() ? QStringList{QStringLiteral("fvm"), QStringLiteral("flutter")}
                                          : QStringList{QStringLiteral("flutter")};
    return ProcessRunner::displayCommand(command.first(), command.mid(1) + arguments);
}

QCoro::Task<QString> CreationRun::runFlutter(QStringList arguments, QString workingDirectory,
                                             std::chrono::milliseconds idleTimeout) const
{
    QStringList command = flutterCommand();
    const QString program = command.takeFirst();
    auto running = runProgram(program, command + arguments, workingDirectory, idleTimeout);
    co_return co_await running;
}

QCoro::Task<ProcessResult> CreationRun::runFlutterDirect(QStringList arguments, QString workingDirectory,
                                                         std::chrono::milliseconds idleTimeout) const
{
    QStringList command = flutterCommand();
    const QString program = command.takeFirst();
    if (isPlanning()) {
        record(PlannedCommand::Kind::run, program, command + arguments, workingDirectory);
        co_return ProcessResult{0, QString(), QString()};
    }
    auto running = m_processes.runDirect(program, command + arguments, workingDirectory, idleTimeout);
    co_return co_await running;
}

void CreationRun::addProblem(const QString &step, const QStringList &arguments, const ProcessResult &result)
{
    const QString command = displayFlutterCommand(arguments);
    // The same command failing twice (pub get, then the Gradle sync) is one thing to fix.
    for (CreationProblem &problem : creationReport.problems) {
        if (problem.command == command) {
            problem.outputTail = outputTail(result);
            return;
        }
    }
    creationReport.problems.append({step, outputTail(result), command});
}

void CreationRun::addFileProblem(const QString &step, const QString &file, const QString &message)
{
    creationReport.problems.append({QStringLiteral("%1 (%2)").arg(step, file), {message}, QString()});
}

QStringList CreationRun::outputTail(const ProcessResult &result, int lines)
{
    QStringList kept;
    const QString text = result.standardOutput + QLatin1Char('\n') + result.standardError;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            kept.append(trimmed.left(300));
    }
    return kept.mid(qMax(0, kept.size() - lines));
}

} // namespace vantelo
