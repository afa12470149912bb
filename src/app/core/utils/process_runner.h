#pragma once

#include "app/core/utils/exceptions.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>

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

// Every outside program is started here. Arguments always travel as a list,
// so a path with quotes, blanks or shell characters reaches the program whole:
// no shell sees them on Linux and macOS, and on Windows they are quoted for
// the C runtime, or fenced in for cmd.exe when the program is a .bat or .cmd
// script (flutter, fvm, code and cursor are), see WindowsCommandLine.
class ProcessRunner
{
public:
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
    // output; raises ProcessException when the program is missing, cannot start, or exits non-zero
    // (message holds the program, the exit code and the trimmed standard error).
    static QCoro::Task<QString> run(QString commandLine, QString workingDirectory = {});
    static QCoro::Task<QString> run(QString program, QStringList arguments, QString workingDirectory);

    // Direct run: never raises for a non-zero exit; a program that cannot start gives exitCode -1
    // and the reason in standardError.
    static QCoro::Task<ProcessResult> runDirect(QString program, QStringList arguments,
                                                QString workingDirectory = {});

    // Streamed: standard output and standard error decoded as UTF-8 and handed over chunk by
    // chunk while the program runs; completes with the exit code; raises ProcessException when
    // it cannot start.
    static QCoro::Task<int> runStreamed(QString program, QStringList arguments, QString workingDirectory,
                                        std::function<void(const QString &)> onOutput,
                                        std::function<void(const QString &)> onError);

    // Runs with the application's own console as its input and output; completes with the exit
    // code; raises ProcessException when it cannot start.
    static QCoro::Task<int> runAttached(QString program, QStringList arguments, QString workingDirectory);

    // Starts detached; true when started.
    static bool startDetached(QString program, QStringList arguments, QString workingDirectory = {});

    // The command as a person would type it, for log lines.
    static QString displayCommand(const QString &program, const QStringList &arguments);
};

} // namespace vantelo
