#include "app/core/utils/process_runner.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/windows_command_line.h"

#include <QCoroProcess>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <coroutine>
#include <memory>

namespace vantelo {

ProcessException::ProcessException(const QString &message, int exitCode)
    : Exception(QStringLiteral("ProcessException"), message)
    , m_exitCode(exitCode)
{
}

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

// Looks the program up, starts it and waits for its end. Answers an empty
// text, or why it could not be started.
QCoro::Task<QString> startAndWait(QProcess *process, QString program, QStringList arguments,
                                  QString workingDirectory)
{
    const QString path = ProcessRunner::findProgram(program);
    if (path.isEmpty())
        co_return QStringLiteral("Program not found: %1").arg(program);
    if (!workingDirectory.isEmpty())
        process->setWorkingDirectory(workingDirectory);
    QString refused;
    if (!setCommand(*process, path, arguments, &refused))
        co_return refused;
    process->start();

    StartAwaiter starting(process);
    const bool started = co_await starting;
    if (!started)
        co_return QStringLiteral("Could not start %1: %2").arg(program, process->errorString());

    if (process->state() != QProcess::NotRunning) {
        auto finishing = qCoro(process).waitForFinished(std::chrono::milliseconds{-1});
        co_await finishing;
    }
    co_return QString();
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

QCoro::Task<QString> ProcessRunner::run(QString commandLine, QString workingDirectory)
{
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty())
        throw ProcessException(QStringLiteral("Empty command line"));
    const QString program = parts.takeFirst();
    auto task = run(program, parts, workingDirectory);
    co_return co_await task;
}

QCoro::Task<QString> ProcessRunner::run(QString program, QStringList arguments, QString workingDirectory)
{
    qCInfo(lcProcess).noquote() << "$" << displayCommand(program, arguments);

    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    auto task = startAndWait(&process, program, arguments, workingDirectory);
    const QString failure = co_await task;
    if (!failure.isEmpty()) {
        qCWarning(lcProcess).noquote() << failure;
        throw ProcessException(failure);
    }

    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    const QString errors = QString::fromUtf8(process.readAllStandardError()).trimmed();
    if (!output.trimmed().isEmpty())
        qCInfo(lcProcess).noquote() << output.trimmed();
    if (!errors.isEmpty())
        qCWarning(lcProcess).noquote() << errors;

    const int exitCode = exitCodeOf(process);
    if (exitCode != 0) {
        QString message = QStringLiteral("%1 exited with code %2").arg(program).arg(exitCode);
        if (!errors.isEmpty())
            message += QStringLiteral(": ") + errors;
        throw ProcessException(message, exitCode);
    }
    co_return output;
}

QCoro::Task<ProcessResult> ProcessRunner::runDirect(QString program, QStringList arguments,
                                                    QString workingDirectory)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    auto task = startAndWait(&process, program, arguments, workingDirectory);
    const QString failure = co_await task;
    if (!failure.isEmpty()) {
        qCDebug(lcProcess).noquote() << failure;
        co_return ProcessResult{-1, QString(), failure};
    }

    ProcessResult result{exitCodeOf(process), QString::fromUtf8(process.readAllStandardOutput()),
                         QString::fromUtf8(process.readAllStandardError())};
    if (process.exitStatus() == QProcess::CrashExit)
        result.standardError += QStringLiteral("%1 crashed").arg(program);
    qCDebug(lcProcess).noquote() << displayCommand(program, arguments) << "exited with" << result.exitCode;
    co_return result;
}

QCoro::Task<int> ProcessRunner::runStreamed(QString program, QStringList arguments, QString workingDirectory,
                                            std::function<void(const QString &)> onOutput,
                                            std::function<void(const QString &)> onError)
{
    qCInfo(lcProcess).noquote() << "$" << displayCommand(program, arguments);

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

    auto task = startAndWait(&process, program, arguments, workingDirectory);
    const QString failure = co_await task;
    if (!failure.isEmpty()) {
        qCWarning(lcProcess).noquote() << failure;
        throw ProcessException(failure);
    }
    process.disconnect();
    hand(outputDecoder, process.readAllStandardOutput(), onOutput);
    hand(errorDecoder, process.readAllStandardError(), onError);
    co_return exitCodeOf(process);
}

QCoro::Task<int> ProcessRunner::runAttached(QString program, QStringList arguments, QString workingDirectory)
{
    qCInfo(lcProcess).noquote() << "$" << displayCommand(program, arguments);

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    auto task = startAndWait(&process, program, arguments, workingDirectory);
    const QString failure = co_await task;
    if (!failure.isEmpty()) {
        qCWarning(lcProcess).noquote() << failure;
        throw ProcessException(failure);
    }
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
