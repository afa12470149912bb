// vantelo-cli ai: sign in, have an AI service write a project, create it.

#include "cli/cli_output.h"
#include "cli/commands/backend_settings.h"
#include "cli/commands/commands.h"

#include "app/core/registry/service_registry.h"
#include "app/data/services/ai_project_creator.h"
#include "app/data/services/ai_service.h"
#include "app/data/services/auth_service.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace vantelo::cli {

namespace {

// One line from standard input; on a terminal without echo, after a prompt.
QString readPassword()
{
    // Stays empty when input ends at once, which the caller treats as no password given.
    std::string line;
#ifdef Q_OS_WIN
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    // Fails for a pipe or a file, so redirected input is read with no prompt and no change of
    // mode.
    if (GetConsoleMode(input, &mode)) {
        err() << "Password: " << Qt::flush;
        // Only the echo bit is cleared; line input stays on, so Backspace still works and the read
        // ends at Enter.
        SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
        std::getline(std::cin, line);
        SetConsoleMode(input, mode);
        // The Enter typed was not echoed either; without this the next message would continue the
        // prompt's line.
        err() << Qt::endl;
    } else {
        std::getline(std::cin, line);
    }
#else
    termios saved{};
    // Both must hold: the saved settings are the only way back to the terminal's earlier state.
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        err() << "Password: " << Qt::flush;
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also drops what was typed but not yet read, so keys hit before the prompt do
        // not become part of the password.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        std::getline(std::cin, line);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err() << Qt::endl;
    } else {
        std::getline(std::cin, line);
    }
#endif
    // getline removes only the line feed. A piped "abc\r\n" arrives as "abc\r" and would otherwise
    // fail as a wrong password.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

} // namespace

// The prompt is taken by value because the coroutine goes on after its caller's expression has
// ended; the parser is only pointed to and must outlive the task. A UsageError thrown here is kept
// in the task and reaches whoever awaits it.
QCoro::Task<int> aiCommand(const QCommandLineParser *parser, QString prompt)
{
    // All input is checked before the password is asked for and before any request, so a mistyped
    // command line costs the user nothing.
    for (const char *required : {"email", "path"}) {
        if (!parser->isSet(QLatin1String(required)))
            throw UsageError{QStringLiteral("ai needs --%1").arg(QLatin1String(required))};
    }
    const AiServiceType serviceType =
            choose(QStringLiteral("service"), parser->value(QStringLiteral("service")), kServiceNames);
    prompt = prompt.trimmed();
    if (prompt.isEmpty())
        throw UsageError{QStringLiteral("Please enter a project description")};
    // A relative path is resolved against the working directory, and an empty one means that
    // directory itself. The folder must exist already; the project is created under it.
    const QString projectPath = QDir::cleanPath(QDir(parser->value(QStringLiteral("path"))).absolutePath());
    if (!QFileInfo(projectPath).isDir())
        throw UsageError{QStringLiteral("No folder at %1").arg(projectPath)};
    // Blanks around the address are dropped, but the password is used exactly as typed, since
    // blanks may belong to it.
    const QString email = parser->value(QStringLiteral("email")).trimmed();
    const QString password = readPassword();
    if (password.isEmpty())
        throw UsageError{QStringLiteral("No password given")};

    const FirestoreSettings firestore = backendFirestoreSettings();
    const IdentitySettings identity = backendIdentitySettings();

    // The configuration first, as the app starts: it names the AI services.
    auto config = std::make_shared<FirebaseConfigService>(firestore);
    // Registered and then loaded before the sign-in and before AiService::create, which come later
    // in this function; keep that order.
    ServiceRegistry::instance().put(config);
    try {
        auto loading = config->initialize();
        co_await loading;
    } catch (const std::exception &error) {
        err() << "Cannot access AI features: " << QString::fromUtf8(error.what()) << Qt::endl;
        co_return failed;
    }

    auto auth = std::make_shared<AuthService>(identity);
    ServiceRegistry::instance().put(auth);
    // Connected before the sign-in starts, because the failure branch below prints nothing itself:
    // the reason reaches the user only through this signal. With the service as context object,
    // the connection ends when the service does.
    QObject::connect(auth.get(), &AuthService::userMessage, auth.get(), [](const UserMessage &message) {
        err() << message.title << ": " << message.text << Qt::endl;
    });
    auto signingIn = auth->signInWithEmailAndPassword(email, password);
    if (!co_await signingIn)
        co_return failed;

    std::unique_ptr<AiService> service = AiService::create(serviceType);
    AiGeneratedProject project;
    try {
        auto generating = service->generateProject(prompt, [](const QString &notice) {
            err() << "Retrying...: " << notice << Qt::endl;
        });
        project = co_await generating;
    } catch (const RateLimitException &failure) {
        err() << "Rate Limit Exceeded: " << failure.waitAdvice() << Qt::endl;
        co_return failed;
    } catch (const std::exception &failure) {
        err() << "Generation failed: " << QString::fromUtf8(failure.what()) << Qt::endl;
        co_return failed;
    }
    // A reply can arrive without an exception and still be unusable, so it passes three checks: it
    // was parsed, it is valid, and it holds a manifest.
    if (project.error) {
        err() << "Failed to parse AI response: " << *project.error << Qt::endl;
        co_return failed;
    }
    if (!project.isValid()) {
        err() << "Invalid configuration. Please try again." << Qt::endl;
        co_return failed;
    }

    // The list is printed before the manifest check, so a rejected reply still shows what was
    // generated. Nothing has been handed to the creator yet.
    out() << project.projectName << " (" << project.architecture << "; " << project.platformsDisplay() << "), "
          << project.files.size() << " files:" << Qt::endl;
    for (const GeneratedFile &file : std::as_const(project.files))
        out() << "  " << file.path << Qt::endl;

    // The match is exact: "app/pubspec.yaml" or "Pubspec.yaml" does not count as the manifest.
    const bool hasManifest = std::any_of(project.files.cbegin(), project.files.cend(), [](const GeneratedFile &file) {
        return file.path == QLatin1String("pubspec.yaml");
    });
    if (!hasManifest) {
        err() << "AI did not generate pubspec.yaml. Please regenerate." << Qt::endl;
        co_return failed;
    }

    // Kept outside the try block because the same creator opens the folder further down.
    AiProjectCreator creator;
    QString projectDir;
    try {
        auto creating = creator.create(project, projectPath, [](const QString &status) { out() << status << Qt::endl; });
        projectDir = co_await creating;
    } catch (const ProjectExistsException &failure) {
        err() << failure.message() << Qt::endl;
        co_return failed;
    } catch (const std::exception &failure) {
        err() << "Project creation failed: " << QString::fromUtf8(failure.what()) << Qt::endl;
        co_return failed;
    }
    out() << QStringLiteral("Project \"%1\" created at %2").arg(project.projectName, projectDir) << Qt::endl;
    // The project exists by now, so any result of opening the folder is ignored and the command
    // still ends with success.
    if (parser->isSet(QStringLiteral("open"))) {
        auto opening = creator._openProjectFolder(projectDir);
        co_await opening;
    }
    co_return success;
}

} // namespace vantelo::cli
