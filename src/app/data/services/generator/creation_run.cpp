#include "app/data/services/generator/creation_run.h"

#include <QDir>

namespace vantelo {

CreationRun::CreationRun(ProjectConfig config, std::function<void(const QString &)> progress,
                         bool verifyWithAnalyze)
    : config(std::move(config))
    , verifyWithAnalyze(verifyWithAnalyze)
    , m_progress(std::move(progress))
{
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
    auto running = m_processes.run(program, command + arguments, workingDirectory, idleTimeout);
    co_return co_await running;
}

QCoro::Task<ProcessResult> CreationRun::runFlutterDirect(QStringList arguments, QString workingDirectory,
                                                         std::chrono::milliseconds idleTimeout) const
{
    QStringList command = flutterCommand();
    const QString program = command.takeFirst();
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
