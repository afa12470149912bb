#pragma once

#include "app/core/utils/exceptions.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <functional>

class QProcess;

namespace vantelo {

// A program that could not be started, or ended with a non-zero exit code.
class ProcessException : public Exception
{
public:
    ProcessException(const QString &message, int exitCode = -1);
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

struct ProcessResult {
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// How long a program may stay silent before it is stopped, by job. The clock
// restarts with each chunk of output, so a long download that keeps
// reporting runs on while a hung one ends.
namespace ProcessTimeouts {
using namespace std::chrono_literals;
inline constexpr std::chrono::milliseconds versionProbe = 20s;      // `flutter --version`, `fvm list`, …
inline constexpr std::chrono::milliseconds ideProbe = 10s;          // `which`, `reg query`, `code --version`
inline constexpr std::chrono::milliseconds openTool = 30s;          // an editor or file manager being opened
inline constexpr std::chrono::milliseconds flutterCreate = 5min;
inline constexpr std::chrono::milliseconds pubGet = 5min;
inline constexpr std::chrono::milliseconds fvmUse = 2min;
inline constexpr std::chrono::milliseconds fvmInstall = 30min;
inline constexpr std::chrono::milliseconds analyze = 5min;
inline constexpr std::chrono::milliseconds launcherIcons = 5min;
inline constexpr std::chrono::milliseconds toolActivation = 5min;   // `dart pub global activate`
// Interactive: the user answers on the terminal, which the clock cannot see.
inline constexpr std::chrono::milliseconds interactive = 30min;
// Between asking a stopped program to end and killing it.
inline constexpr std::chrono::milliseconds terminateGrace = 500ms;
} // namespace ProcessTimeouts

// A run that ended because its runner was cancelled or went away.
class ProcessCancelled : public ProcessException
{
public:
    explicit ProcessCancelled(const QString &command);
};

// Every outside program is started here. Arguments always travel as a list,
// so a path with quotes, blanks or shell characters reaches the program whole:
// no shell sees them on Linux and macOS, and on Windows they are quoted for
// the C runtime, or fenced in for cmd.exe when the program is a .bat or .cmd
// script (flutter, fvm, code and cursor are), see WindowsCommandLine.
//
// A runner owns the programs it starts, with everything they start in turn
// (their own process group on Unix, the process tree on Windows): cancel()
// stops them, asking first and killing after a short grace, and destroying
// the runner kills them at once. A program that stays silent for longer than
// its idle time-out is stopped the same way and its run fails.
class ProcessRunner : public QObject
{
    Q_OBJECT

public:
    explicit ProcessRunner(QObject *parent = nullptr);
    ~ProcessRunner() override;

    // The runner of work that no screen or creation owns; stopAll() ends its children too.
    static ProcessRunner &shared();
    // Kills the children of every runner and cancels them all; for quitting.
    static void stopAll();

    // Stops every running child and refuses new ones: their runs raise ProcessCancelled.
    void cancel();
    bool isCancelled() const { return m_cancelled; }
    // Children started and not yet ended.
    int runningCount() const { return int(m_children.size()); }

    // Of each stream of a program run for its output, only this many last bytes
    // are kept: a tool that prints without end must not fill memory, and a
    // problem still shows how its output ended.
    static constexpr qsizetype kMaximumKeptOutput = 1024 * 1024;

    // Splits a command line the way a shell does: blanks separate, double quotes group.
    static QStringList splitCommandLine(const QString &commandLine);

    // Full path of a program found on PATH (on Windows also trying PATHEXT), or empty.
    static QString findProgram(const QString &name);
    // The same search with the rules and values given, so the Windows rules
    // can be checked anywhere. `isExecutableFile` answers for a full path.
    static QString findProgramIn(const QString &name, const QString &searchPath, const QString &pathExt,
                                 bool windowsRules,
                                 const std::function<bool(const QString &)> &isExecutableFile);

    // The runner: echoes the command and its output on the console (lcProcess), returns standard
    // output; raises ProcessException when the program is missing, cannot start, exits non-zero
    // (message holds the program, the exit code and the trimmed standard error) or times out.
    QCoro::Task<QString> run(QString commandLine, std::chrono::milliseconds idleTimeout,
                             QString workingDirectory = {});
    QCoro::Task<QString> run(QString program, QStringList arguments, QString workingDirectory,
                             std::chrono::milliseconds idleTimeout);

    // Direct run: never raises for a non-zero exit; a program that cannot start or times out
    // gives exitCode -1 and the reason in standardError. Raises ProcessCancelled only.
    QCoro::Task<ProcessResult> runDirect(QString program, QStringList arguments, QString workingDirectory,
                                         std::chrono::milliseconds idleTimeout);

    // Streamed: standard output and standard error decoded as UTF-8 and handed over chunk by
    // chunk while the program runs; completes with the exit code; raises ProcessException when
    // it cannot start or times out.
    QCoro::Task<int> runStreamed(QString program, QStringList arguments, QString workingDirectory,
                                 std::function<void(const QString &)> onOutput,
                                 std::function<void(const QString &)> onError,
                                 std::chrono::milliseconds idleTimeout);

    // Runs with the application's own console as its input and output; completes with the exit
    // code; raises ProcessException when it cannot start or outlives `timeout` (the output is not
    // seen here, so this clock does not restart).
    QCoro::Task<int> runAttached(QString program, QStringList arguments, QString workingDirectory,
                                 std::chrono::milliseconds timeout);

    // Starts detached, owned by nobody (an editor stays open after the app); true when started.
    static bool startDetached(QString program, QStringList arguments, QString workingDirectory = {});

    // The command as a person would type it, for log lines.
    static QString displayCommand(const QString &program, const QStringList &arguments);
    // "20 s", "5 min", "1 h 30 min": a time-out as messages show it.
    static QString displayDuration(std::chrono::milliseconds duration);

private:
    struct Child;
    struct Outcome;
    QCoro::Task<Outcome> startAndWait(QProcess *process, QString program, QStringList arguments,
                                      QString workingDirectory, std::chrono::milliseconds idleTimeout,
                                      bool ownGroup);
    static void stopChild(Child &child, bool force);
    // Raises ProcessCancelled for a cancelled run and ProcessException for one that never started.
    static void raiseUnlessStarted(const Outcome &outcome, const QString &command);

    QList<Child *> m_children;
    bool m_cancelled = false;
};

} // namespace vantelo
