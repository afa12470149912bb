#include "app/core/utils/process_runner.h"

#include "app/core/utils/file_utils.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/windows_command_line.h"

#include "app/core/utils/platform_profile.h"
#include "app/core/values/localization/app_translations.h"

#include <QCoroProcess>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace vantelo {

ProcessException::ProcessException(const QString &message, int exitCode)
    : Exception(QStringLiteral("ProcessException"), message)
    , m_exitCode(exitCode)
{
}

ProcessCancelled::ProcessCancelled(const QString &command)
    : ProcessException(QStringLiteral("Cancelled: ") + command)
{
}

// One started program as its runner and its waiting run both see it. Lives
// in the run's frame; the runner only points at it while it runs.
struct ProcessRunner::Child {
    enum class Stop { none, cancelled, timedOut };

    QProcess *process = nullptr;
    qint64 pid = 0;
    // In a process group of its own, so stopping it reaches what it started.
    bool ownGroup = true;
    Stop stop = Stop::none;
};

struct ProcessRunner::Outcome {
    QString failure; // why it could not be started
    Child::Stop stop = Child::Stop::none;
};

namespace {

constexpr bool kWindowsHost =
#ifdef Q_OS_WIN
    true;
#else
    false;
#endif

// Waits until a process leaves the starting state without blocking the loop.
// QCoro's own wait only listens for `started`, so a failed start would sit
// out its whole time-out; this one also ends on the start error.
class StartAwaiter
{
public:
    explicit StartAwaiter(QProcess *process)
        : m_process(process)
    {
    }

    bool await_ready() const noexcept { return m_process->state() != QProcess::Starting; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        auto fired = std::make_shared<bool>(false);
        // Queued, so the coroutine never resumes inside the process's own signal.
        auto resume = [this, fired, waiting]() {
            if (*fired)
                return;
            *fired = true;
            QObject::disconnect(m_started);
            QObject::disconnect(m_failed);
            waiting.resume();
        };
        m_started = QObject::connect(m_process, &QProcess::started, m_process, resume, Qt::QueuedConnection);
        m_failed = QObject::connect(
            m_process, &QProcess::errorOccurred, m_process, [resume](QProcess::ProcessError) { resume(); },
            Qt::QueuedConnection);
    }

    bool await_resume() const noexcept { return m_process->error() != QProcess::FailedToStart; }

private:
    QProcess *m_process;
    QMetaObject::Connection m_started;
    QMetaObject::Connection m_failed;
};

// Gives the process its program and arguments. On Windows the command line
// is made here rather than by Qt, which quotes only arguments with blanks and
// so lets cmd.exe split "D:\R&D\app" or expand "%PATH%" for a script.
bool setCommand(QProcess &process, const QString &path, const QStringList &arguments, QString *error)
{
#ifdef Q_OS_WIN
    const QString comSpec =
        qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\Windows")) + QStringLiteral("\\System32\\cmd.exe");
    const auto command = WindowsCommandLine::build(QDir::toNativeSeparators(path), arguments, comSpec, error);
    if (!command)
        return false;
    process.setProgram(command->application);
    process.setArguments({});
    process.setCreateProcessArgumentsModifier(
        [line = command->commandLine](QProcess::CreateProcessArguments *call) { call->arguments = line; });
#else
    Q_UNUSED(error)
    process.setProgram(path);
    process.setArguments(arguments);
#endif
    return true;
}

// Exit code of a finished process; a crash counts as -1.
int exitCodeOf(const QProcess &process)
{
    return process.exitStatus() == QProcess::CrashExit ? -1 : process.exitCode();
}

QString quoteForDisplay(const QString &argument)
{
    if (!argument.isEmpty() && !argument.contains(QLatin1Char(' ')) && !argument.contains(QLatin1Char('"')))
        return argument;
    QString escaped = argument;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

bool isExecutableHostFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && (kWindowsHost || info.isExecutable());
}


// Sends the stop to the program and, when it has a group of its own, to
// everything it started. `force` kills; otherwise the program is asked to end.
// Once the program itself has been collected its pid may be someone else's:
// then only its group is reached.
void signalTree(qint64 pid, bool ownGroup, bool force, bool programRunning)
{
    if (pid <= 0)
        return;
#ifdef Q_OS_WIN
    Q_UNUSED(ownGroup)
    if (!programRunning)
        return;
    const auto command = PlatformProfile::host().treeStopCommand(pid, force);
    QProcess::startDetached(command.first, command.second);
#else
    const int signal = force ? SIGKILL : SIGTERM;
    if (ownGroup && ::kill(-pid_t(pid), signal) == 0)
        return;
    // Right after the start the child may not have made its group yet.
    if (programRunning)
        ::kill(pid_t(pid), signal);
#endif
}

// Asks the program to end, and kills it when it is still there after the grace.
void askToEnd(QProcess *process, qint64 pid, bool ownGroup)
{
    signalTree(pid, ownGroup, false, process->state() != QProcess::NotRunning);
    QTimer::singleShot(ProcessTimeouts::terminateGrace, process, [process, pid, ownGroup] {
        if (process->state() != QProcess::NotRunning)
            signalTree(pid, ownGroup, true, true);
    });
}

QList<ProcessRunner *> &liveRunners()
{
    static QList<ProcessRunner *> runners;
    return runners;
}

} // namespace

QStringList ProcessRunner::splitCommandLine(const QString &commandLine)
{
    QStringList parts;
    QString current;
    bool inWord = false;
    bool quoted = false;
    for (const QChar ch : commandLine) {
        if (ch == QLatin1Char('"')) {
            quoted = !quoted;
            inWord = true; // "" is an empty argument of its own
        } else if (!quoted && ch.isSpace()) {
            if (inWord)
                parts << current;
            current.clear();
            inWord = false;
        } else {
            current += ch;
            inWord = true;
        }
    }
    if (inWord)
        parts << current;
    return parts;
}

QString ProcessRunner::findProgramIn(const QString &name, const QString &searchPath, const QString &pathExt,
                                     bool windowsRules,
                                     const std::function<bool(const QString &)> &isExecutableFile)
{
    if (name.isEmpty())
        return {};

    // On Windows a bare name runs only with one of the known endings
    // ("flutter" is flutter.bat); a name that already has one is tried as is.
    QStringList endings{QString()};
    if (windowsRules) {
        QStringList known = pathExt.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (known.isEmpty())
            known = QStringList{QStringLiteral(".COM"), QStringLiteral(".EXE"), QStringLiteral(".BAT"),
                                QStringLiteral(".CMD")};
        endings.clear();
        const qsizetype nameStart =
            qMax(name.lastIndexOf(QLatin1Char('\\')), name.lastIndexOf(QLatin1Char('/'))) + 1;
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > nameStart) {
            const QString ending = name.mid(dot);
            const bool knownEnding = std::any_of(known.cbegin(), known.cend(), [&](const QString &candidate) {
                return candidate.trimmed().compare(ending, Qt::CaseInsensitive) == 0;
            });
            if (knownEnding)
                endings << QString();
        }
        for (const QString &candidate : known)
            endings << candidate.trimmed().toLower();
    }

    const auto firstMatch = [&](const QString &base) -> QString {
        for (const QString &ending : std::as_const(endings))
            if (isExecutableFile(base + ending))
                return base + ending;
        return {};
    };

    const bool hasFolder =
        name.contains(QLatin1Char('/')) || (windowsRules && name.contains(QLatin1Char('\\')));
    if (hasFolder)
        return firstMatch(name);

    const QChar listSeparator = windowsRules ? QLatin1Char(';') : QLatin1Char(':');
    const QChar separator = windowsRules ? QLatin1Char('\\') : QLatin1Char('/');
    for (QString folder : searchPath.split(listSeparator, Qt::SkipEmptyParts)) {
        if (windowsRules)
            folder.remove(QLatin1Char('"'));
        if (folder.isEmpty())
            continue;
        const bool endsWithSeparator =
            folder.endsWith(separator) || folder.endsWith(QLatin1Char('/'));
        const QString found = firstMatch(endsWithSeparator ? folder + name : folder + separator + name);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString ProcessRunner::findProgram(const QString &name)
{
    const QString found = findProgramIn(name, qEnvironmentVariable("PATH"), qEnvironmentVariable("PATHEXT"),
                                        kWindowsHost, isExecutableHostFile);
    return found.isEmpty() ? found : QFileInfo(found).absoluteFilePath();
}

QString ProcessRunner::displayCommand(const QString &program, const QStringList &arguments)
{
    QStringList parts{quoteForDisplay(program)};
    for (const QString &argument : arguments)
        parts << quoteForDisplay(argument);
    return parts.join(QLatin1Char(' '));
}

QString ProcessRunner::displayDuration(std::chrono::milliseconds duration)
{
    const qint64 milliseconds = duration.count();
    if (milliseconds < 1000)
        return QStringLiteral("%1 ms").arg(milliseconds);
    const qint64 seconds = milliseconds / 1000;
    if (seconds < 60)
        return QStringLiteral("%1 s").arg(seconds);
    if (seconds % 60 == 0)
        return QStringLiteral("%1 min").arg(seconds / 60);
    return QStringLiteral("%1 min %2 s").arg(seconds / 60).arg(seconds % 60);
}

// ---- Ownership ----------------------------------------------------------------

ProcessRunner::ProcessRunner(QObject *parent)
    : QObject(parent)
{
    liveRunners().append(this);
}

ProcessRunner::~ProcessRunner()
{
    liveRunners().removeOne(this);
    m_cancelled = true;
    // No time for a grace: the runs still waiting learn of it as a cancellation.
    for (Child *child : std::as_const(m_children))
        stopChild(*child, true);
    m_children.clear();
}

ProcessRunner &ProcessRunner::shared()
{
    // Never deleted: runs may still be waiting on it while the process ends.
    static ProcessRunner *runner = new ProcessRunner;
    return *runner;
}

void ProcessRunner::stopAll()
{
    for (ProcessRunner *runner : std::as_const(liveRunners())) {
        runner->m_cancelled = true;
        for (Child *child : std::as_const(runner->m_children))
            stopChild(*child, true);
    }
}

void ProcessRunner::cancel()
{
    m_cancelled = true;
    for (Child *child : std::as_const(m_children)) {
        if (child->stop == Child::Stop::none)
            child->stop = Child::Stop::cancelled;
        stopChild(*child, false);
    }
}

void ProcessRunner::stopChild(Child &child, bool force)
{
    if (child.stop == Child::Stop::none)
        child.stop = Child::Stop::cancelled;
    if (force)
        signalTree(child.pid, child.ownGroup, true, child.process->state() != QProcess::NotRunning);
    else
        askToEnd(child.process, child.pid, child.ownGroup);
}

// Looks the program up, starts it and waits for its end, stopping it when it
// stays silent for `idleTimeout` or the runner is cancelled.
QCoro::Task<ProcessRunner::Outcome> ProcessRunner::startAndWait(QProcess *process, QString program,
                                                                QStringList arguments, QString workingDirectory,
                                                                std::chrono::milliseconds idleTimeout,
                                                                bool ownGroup)
{
    Outcome outcome;
    if (m_cancelled) {
        outcome.stop = Child::Stop::cancelled;
        co_return outcome;
    }
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        outcome.failure = textOf(QStringLiteral("program_not_found")).arg(OutsideText::leftToRight(program));
        co_return outcome;
    }
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    QString refused;
    if (!setCommand(*process, path, arguments, &refused)) {
        outcome.failure = refused;
        co_return outcome;
    }
#ifndef Q_OS_WIN
    if (ownGroup)
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif

    Child child;
    child.process = process;
    child.ownGroup = ownGroup;
    const QPointer<ProcessRunner> self(this);
    m_children.append(&child);
    const auto unregister = qScopeGuard([self, &child] {
        if (self)
            self->m_children.removeOne(&child);
    });

    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(idleTimeout);
    QObject::connect(&idle, &QTimer::timeout, process, [&child] {
        if (child.stop != Child::Stop::none)
            return;
        child.stop = Child::Stop::timedOut;
        if (child.process->state() != QProcess::NotRunning)
            askToEnd(child.process, child.pid, child.ownGroup);
    });
    const auto heardFrom = [&idle] {
        if (idle.isActive())
            idle.start();
    };
    QObject::connect(process, &QProcess::readyReadStandardOutput, &idle, heardFrom);
    QObject::connect(process, &QProcess::readyReadStandardError, &idle, heardFrom);

    process->start();
    // Known from the fork on, so a cancel during the start reaches it.
    child.pid = process->processId();
    idle.start();

    StartAwaiter starting(process);
    const bool started = co_await starting;
    if (!started) {
        outcome.failure = textOf(QStringLiteral("program_not_started")).arg(OutsideText::leftToRight(program), process->errorString());
        co_return outcome;
    }

    if (process->state() != QProcess::NotRunning) {
        auto finishing = qCoro(process).waitForFinished(std::chrono::milliseconds{-1});
        co_await finishing;
    }
    idle.stop();
    outcome.stop = child.stop;
    // What the stopped program started may outlive it in its group.
    if (child.stop != Child::Stop::none)
        signalTree(child.pid, child.ownGroup, true, false);
    co_return outcome;
}

namespace {

// The last kMaximumKeptOutput bytes of one stream, read as they come.
class OutputTail
{
public:
    OutputTail(QProcess &process, QProcess::ProcessChannel channel)
        : m_process(process)
        , m_channel(channel)
    {
        const auto signal = channel == QProcess::StandardOutput ? &QProcess::readyReadStandardOutput
                                                                : &QProcess::readyReadStandardError;
        QObject::connect(&process, signal, &process, [this] { take(); });
    }

    // What is left, then the text: a note of how much was left out, and the end.
    QString text()
    {
        take();
        cut(ProcessRunner::kMaximumKeptOutput);
        const QString kept = QString::fromUtf8(m_bytes);
        if (m_leftOut == 0)
            return kept;
        return textOf(QStringLiteral("output_left_out")).arg(FileUtils::sizeText(m_leftOut)) + QLatin1Char('\n') + kept;
    }

private:
    void take()
    {
        m_bytes += m_channel == QProcess::StandardOutput ? m_process.readAllStandardOutput()
                                                         : m_process.readAllStandardError();
        // Cut once twice the limit has gathered, so each byte moves at most once.
        if (m_bytes.size() > 2 * ProcessRunner::kMaximumKeptOutput)
            cut(ProcessRunner::kMaximumKeptOutput);
    }

    void cut(qsizetype keep)
    {
        if (m_bytes.size() <= keep)
            return;
        qsizetype from = m_bytes.size() - keep;
        // Never inside a UTF-8 sequence.
        while (from < m_bytes.size() && (uchar(m_bytes.at(from)) & 0xC0) == 0x80)
            ++from;
        m_leftOut += from;
        m_bytes.remove(0, from);
    }

    QProcess &m_process;
    QProcess::ProcessChannel m_channel;
    QByteArray m_bytes;
    qint64 m_leftOut = 0;
};

QString timeOutMessage(const QString &command, std::chrono::milliseconds idleTimeout, bool restarts)
{
    return textOf(restarts ? QStringLiteral("program_silent_too_long") : QStringLiteral("program_timed_out"))
            .arg(OutsideText::leftToRight(command), ProcessRunner::displayDuration(idleTimeout));
}

} // namespace

QCoro::Task<QString> ProcessRunner::run(QString commandLine, std::chrono::milliseconds idleTimeout,
                                        QString workingDirectory)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty())
        throw ProcessException(QStringLiteral("Empty command line"));
    const QString program = parts.takeFirst();
    auto task = run(program, parts, workingDirectory, idleTimeout);
    co_return co_await task;
}

void ProcessRunner::raiseUnlessStarted(const Outcome &outcome, const QString &command)
{
    if (outcome.stop == Child::Stop::cancelled)
        throw ProcessCancelled(command);
    if (!outcome.failure.isEmpty()) {
        qCWarning(lcProcess).noquote() << outcome.failure;
        throw ProcessException(outcome.failure);
    }
}

QCoro::Task<QString> ProcessRunner::run(QString program, QStringList arguments, QString workingDirectory,
                                        std::chrono::milliseconds idleTimeout)
{
    const QString command = displayCommand(program, arguments);
    qCInfo(lcProcess).noquote() << "$" << command;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    OutputTail outputTail(process, QProcess::StandardOutput);
    OutputTail errorTail(process, QProcess::StandardError);
    auto task = startAndWait(&process, program, arguments, workingDirectory, idleTimeout, true);
    const Outcome outcome = co_await task;
    raiseUnlessStarted(outcome, command);

    const QString output = outputTail.text();
    const QString errors = errorTail.text().trimmed();
    if (!output.trimmed().isEmpty())
        qCInfo(lcProcess).noquote() << output.trimmed();
    if (!errors.isEmpty())
        qCWarning(lcProcess).noquote() << errors;

    if (outcome.stop == Child::Stop::timedOut) {
        const QString message = timeOutMessage(command, idleTimeout, true);
        qCWarning(lcProcess).noquote() << message;
        throw ProcessException(message);
    }
    const int exitCode = exitCodeOf(process);
    if (exitCode != 0) {
        QString message = textOf(QStringLiteral("program_exit_code")).arg(OutsideText::leftToRight(program)).arg(exitCode);
        if (!errors.isEmpty())
            message += QStringLiteral(": ") + errors;
        throw ProcessException(message, exitCode);
    }
    co_return output;
}

QCoro::Task<ProcessResult> ProcessRunner::runDirect(QString program, QStringList arguments,
                                                    QString workingDirectory, std::chrono::milliseconds idleTimeout)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    OutputTail outputTail(process, QProcess::StandardOutput);
    OutputTail errorTail(process, QProcess::StandardError);
    auto task = startAndWait(&process, program, arguments, workingDirectory, idleTimeout, true);
    const Outcome outcome = co_await task;
    if (outcome.stop == Child::Stop::cancelled)
        throw ProcessCancelled(displayCommand(program, arguments));
    if (!outcome.failure.isEmpty()) {
        qCDebug(lcProcess).noquote() << outcome.failure;
        co_return ProcessResult{-1, QString(), outcome.failure};
    }

    ProcessResult result{exitCodeOf(process), outputTail.text(), errorTail.text()};
    if (outcome.stop == Child::Stop::timedOut) {
        const QString message = timeOutMessage(displayCommand(program, arguments), idleTimeout, true);
        qCWarning(lcProcess).noquote() << message;
        if (!result.standardError.isEmpty() && !result.standardError.endsWith(QLatin1Char('\n')))
            result.standardError += QLatin1Char('\n');
        result.standardError += message;
        result.exitCode = -1;
    } else if (process.exitStatus() == QProcess::CrashExit) {
        result.standardError += QStringLiteral("%1 crashed").arg(program);
    }
    qCDebug(lcProcess).noquote() << displayCommand(program, arguments) << "exited with" << result.exitCode;
    co_return result;
}

QCoro::Task<int> ProcessRunner::runStreamed(QString program, QStringList arguments, QString workingDirectory,
                                            std::function<void(const QString &)> onOutput,
                                            std::function<void(const QString &)> onError,
                                            std::chrono::milliseconds idleTimeout)
{
    const QString command = displayCommand(program, arguments);
    qCInfo(lcProcess).noquote() << "$" << command;

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    // One decoder per stream keeps a character split across reads whole.
    QStringDecoder outputDecoder(QStringDecoder::Utf8);
    QStringDecoder errorDecoder(QStringDecoder::Utf8);
    const auto hand = [](QStringDecoder &decoder, const QByteArray &bytes,
                         const std::function<void(const QString &)> &sink) {
        const QString text = decoder.decode(bytes);
        if (!text.isEmpty() && sink)
            sink(text);
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process, [&]() {
        hand(outputDecoder, process.readAllStandardOutput(), onOutput);
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, &process, [&]() {
        hand(errorDecoder, process.readAllStandardError(), onError);
    });

    auto task = startAndWait(&process, program, arguments, workingDirectory, idleTimeout, true);
    const Outcome outcome = co_await task;
    raiseUnlessStarted(outcome, command);
    process.disconnect();
    hand(outputDecoder, process.readAllStandardOutput(), onOutput);
    hand(errorDecoder, process.readAllStandardError(), onError);
    if (outcome.stop == Child::Stop::timedOut) {
        const QString message = timeOutMessage(command, idleTimeout, true);
        qCWarning(lcProcess).noquote() << message;
        throw ProcessException(message);
    }
    co_return exitCodeOf(process);
}

QCoro::Task<int> ProcessRunner::runAttached(QString program, QStringList arguments, QString workingDirectory,
                                            std::chrono::milliseconds timeout)
{
    const QString command = displayCommand(program, arguments);
    qCInfo(lcProcess).noquote() << "$" << command;

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    // On a terminal the program must stay in the terminal's group to read from
    // it (Ctrl-C there reaches it and its children anyway); without one, it
    // gets a group of its own like the others.
#ifdef Q_OS_WIN
    const bool ownGroup = true;
#else
    const bool ownGroup = !::isatty(STDIN_FILENO);
#endif
    auto task = startAndWait(&process, program, arguments, workingDirectory, timeout, ownGroup);
    const Outcome outcome = co_await task;
    raiseUnlessStarted(outcome, command);
    if (outcome.stop == Child::Stop::timedOut)
        throw ProcessException(timeOutMessage(command, timeout, false));
    co_return exitCodeOf(process);
}

bool ProcessRunner::startDetached(QString program, QStringList arguments, QString workingDirectory)
{
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        qCWarning(lcProcess).noquote() << "Program not found:" << program;
        return false;
    }
    QProcess process;
    QString refused;
    if (!setCommand(process, path, arguments, &refused)) {
        qCWarning(lcProcess).noquote() << refused;
        return false;
    }
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    const bool started = process.startDetached();
    qCInfo(lcProcess).noquote() << (started ? "Started" : "Could not start") << displayCommand(path, arguments);
    return started;
}

} // namespace vantelo
