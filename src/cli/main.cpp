// vantelo-cli: the project generator without windows.

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/interrupt_signal.h"
#include "app/core/utils/process_runner.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/models/pub_package.h"
#include "app/data/models/selected_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/installed_flutter_versions.h"
#include "app/data/services/ai_project_creator.h"
#include "app/data/services/ai_service.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/ide_service.h"
#include "app/data/services/project_generator_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

using namespace vantelo;

namespace {

enum ExitCode { success = 0, failed = 1, badUsage = 2, createdWithProblems = 3, interrupted = 130 };

const char *const kUsage = R"(Usage:
  vantelo-cli create --name NAME --path DIR --platforms mobile[,desktop][,web]
                     [--package ID] [--flutter VERSION]
                     [--architecture none|getx|bloc|provider|riverpod|clean]
                     [--flavors NAME,NAME,...] [--dependency NAME:VERSION]...
                     [--logo FILE] [--ide auto|vscode|android-studio|cursor|file-explorer|none]
                     [--verify]
  vantelo-cli ai --email ADDRESS --path DIR [--service groq|gemini] [--open] PROMPT
  vantelo-cli releases                 the catalogue's stable releases: version, Dart version, date,
                                       "installed" when FVM has it; the source used goes to standard error
  vantelo-cli search QUERY [--page N]  one page of registry results
  vantelo-cli ides                     the IDE choices and whether each is installed

create makes the Flutter project DIR/NAME the way the desktop wizard would:
  --name          project name (lower case, digits and underscores; blanks become "_")
  --path          the folder the project is created in
  --platforms     comma-separated platform groups: mobile, desktop, web
  --package       package name such as com.example.app (its org goes to flutter create)
  --flutter       a stable Flutter version from the release catalogue, pinned with FVM;
                  without it the installed SDK is used
  --architecture  folder layout and state management (default none)
  --flavors       build flavors; the first is the default one. Each name is a lowercase
                  letter followed by lowercase letters, digits or _, not a Dart reserved
                  word, not starting with "test", unique; at most 20
  --dependency    an extra package and its version constraint, may be repeated
  --logo          an image used as the app logo and launcher icon
  --ide           where to open the result (default none)
  --verify        check the result with `flutter analyze` at the end
The architecture's packages and the build tools get the newest versions that fit the
chosen Flutter release's Dart SDK (or the installed SDK's); the versions picked for the
architecture are printed before the creation starts.
Progress texts go to standard output, one per line; problems to standard error.

ai signs in, has the chosen AI service generate a project from PROMPT and creates it in DIR:
  --email         the account to sign in with; the password is asked for on the
                  terminal, or read as one line from standard input when that is not one
  --path          the folder the project is created in
  --service       groq (default) or gemini
  --open          open the result in VS Code (else the file explorer) afterwards

Exit codes: 0 success, 1 the creation or a request failed, 2 bad usage or invalid input,
3 created with problems: the project is on disk, but a step failed (pub get, launcher
icons) or `flutter analyze` found issues; what to run again is printed.
The registry and catalogue addresses follow PUB_HOSTED_URL and FLUTTER_STORAGE_BASE_URL.
Without a network, releases and --flutter use the catalogue as last read (kept in the
user's cache folder); releases falls back to the versions installed with FVM.
)";

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

struct UsageError {
    QString message;
};

template<class Enum>
Enum choose(const QString &option, const QString &value, std::initializer_list<std::pair<const char *, Enum>> table)
{
    for (const auto &[name, member] : table) {
        if (value == QLatin1String(name))
            return member;
    }
    throw UsageError{QStringLiteral("Unknown value \"%1\" for --%2").arg(value, option)};
}

const std::initializer_list<std::pair<const char *, IDEOption>> kIdeNames = {
        {"auto", IDEOption::autoDetect},   {"vscode", IDEOption::vscode},
        {"android-studio", IDEOption::androidStudio}, {"cursor", IDEOption::cursor},
        {"file-explorer", IDEOption::fileExplorer},  {"none", IDEOption::none}};

QString ideName(IDEOption option)
{
    for (const auto &[name, member] : kIdeNames) {
        if (member == option)
            return QLatin1String(name);
    }
    return enumName(option);
}

QStringList listOption(const QString &value)
{
    QStringList items;
    for (const QString &item : value.split(QLatin1Char(','))) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

// "12 Dec 2026", the day a saved catalogue was read, in the user's time.
QString savedDay(const QDateTime &savedAt)
{
    return QLocale::c().toString(savedAt.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

QCoro::Task<QString> dartVersionOf(QString flutterVersion)
{
    FlutterVersionProvider catalogue;
    auto fetching = catalogue.getFlutterVersionsOrSaved();
    const LoadedCatalogue loaded = co_await fetching;
    if (loaded.savedAt) {
        err() << "Offline (" << loaded.networkError << "): using the catalogue as of " << savedDay(*loaded.savedAt)
              << Qt::endl;
    }
    for (const Release &release : loaded.catalogue.releases) {
        if (release.channel == QLatin1String("stable") && release.version == flutterVersion)
            co_return release.dartSdkVersion;
    }
    throw UsageError{QStringLiteral("Flutter %1 is not a stable release in the catalogue").arg(flutterVersion)};
}

QCoro::Task<int> create(const QCommandLineParser *parser)
{
    for (const char *required : {"name", "path", "platforms"}) {
        if (!parser->isSet(QLatin1String(required)))
            throw UsageError{QStringLiteral("create needs --%1").arg(QLatin1String(required))};
    }

    const auto generator = ProjectGeneratorService::instance();
    ServiceRegistry::instance().put(generator);
    auto registry = std::make_shared<FlutterPackagesProvider>();
    ServiceRegistry::instance().put(registry);

    generator->updateProjectName(parser->value(QStringLiteral("name")));
    generator->updatePackageName(parser->value(QStringLiteral("package")));
    generator->updateProjectPath(QDir::cleanPath(QDir(parser->value(QStringLiteral("path"))).absolutePath()));
    for (const QString &platform : listOption(parser->value(QStringLiteral("platforms")))) {
        const PlatformType type = choose<PlatformType>(QStringLiteral("platforms"), platform,
                                                       {{"mobile", PlatformType::mobile},
                                                        {"desktop", PlatformType::desktop},
                                                        {"web", PlatformType::web}});
        if (!generator->config().platforms.contains(type))
            generator->togglePlatform(type);
    }
    generator->updateArchitecture(choose<ArchitectureType>(
            QStringLiteral("architecture"), parser->value(QStringLiteral("architecture")),
            {{"none", ArchitectureType::none},
             {"getx", ArchitectureType::getx},
             {"bloc", ArchitectureType::bloc},
             {"provider", ArchitectureType::provider},
             {"riverpod", ArchitectureType::riverpod},
             {"clean", ArchitectureType::cleanArchitecture}}));
    generator->updateIDEOption(choose<IDEOption>(QStringLiteral("ide"), parser->value(QStringLiteral("ide")), kIdeNames));

    ProjectConfig &config = generator->config();
    if (parser->isSet(QStringLiteral("flavors"))) {
        config.flavorNames = listOption(parser->value(QStringLiteral("flavors")));
        config.useFlavors = !config.flavorNames.isEmpty();
    }
    for (const QString &dependency : parser->values(QStringLiteral("dependency"))) {
        const int colon = dependency.indexOf(QLatin1Char(':'));
        const QString name = dependency.left(colon).trimmed();
        const QString version = dependency.mid(colon + 1).trimmed();
        if (colon < 0 || name.isEmpty() || version.isEmpty())
            throw UsageError{QStringLiteral("--dependency needs NAME:VERSION, got \"%1\"").arg(dependency)};
        if (const QString problem = SelectedPackage::dependencyProblem(name, version); !problem.isEmpty())
            throw UsageError{QStringLiteral("--dependency: ") + problem};
        config.customPackages.append(name + QStringLiteral(": ") + version);
    }
    if (parser->isSet(QStringLiteral("logo"))) {
        const QFileInfo logo(parser->value(QStringLiteral("logo")));
        if (!logo.isFile())
            throw UsageError{QStringLiteral("No logo file at %1").arg(logo.filePath())};
        generator->updateAppLogoPath(logo.absoluteFilePath());
    }
    if (parser->isSet(QStringLiteral("verify")))
        generator->setVerifyWithAnalyze(true);

    QObject::connect(generator.get(), &ProjectGeneratorService::userMessage, generator.get(),
                     [](const UserMessage &message) { err() << message.text << Qt::endl; });
    // Bad input stops here, before any request or program runs.
    if (!generator->validateForm())
        co_return badUsage;

    if (parser->isSet(QStringLiteral("flutter"))) {
        const QString version = parser->value(QStringLiteral("flutter"));
        auto looking = dartVersionOf(version);
        generator->updateFlutterVersion(version, co_await looking);
    }
    auto knowingSdk = projectDartSdk(config);
    PackageVersions versions(registry, co_await knowingSdk);
    auto resolving = resolveArchitecturePackages(&config, &versions);
    for (const ArchitecturePackage &package : co_await resolving)
        out() << package.name << ' ' << package.version << Qt::endl;

    bool completed = false;
    bool validationFailed = true;
    generator->setCallbacks([&completed] { completed = true; },
                            [&validationFailed](bool) { validationFailed = false; },
                            [](const QString &text) { out() << text << Qt::endl; });
    auto creating = generator->createProject();
    co_await creating;
    generator->setCallbacks({});
    if (generator->lastCreationCancelled())
        co_return interrupted;
    if (!completed)
        co_return validationFailed ? badUsage : failed;

    const CreationReport &report = generator->lastReport();
    if (report.analysis) {
        if (report.analysis->issueCount == 0) {
            out() << "flutter analyze: No issues found" << Qt::endl;
        } else {
            err() << "flutter analyze: " << report.analysis->issueCount << " issue(s) found" << Qt::endl;
            for (const QString &line : report.analysis->firstLines)
                err() << "  " << line << Qt::endl;
        }
    }
    if (!report.hasProblems())
        co_return success;
    if (!report.problems.isEmpty())
        err() << "Created with problems:" << Qt::endl;
    for (const CreationProblem &problem : report.problems) {
        err() << "  " << problem.step << " failed" << Qt::endl;
        for (const QString &line : problem.outputTail)
            err() << "    | " << line << Qt::endl;
        err() << "    Run again in the project folder: " << problem.command << Qt::endl;
    }
    co_return createdWithProblems;
}

// One line from standard input; on a terminal without echo, after a prompt.
QString readPassword()
{
    std::string line;
#ifdef Q_OS_WIN
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode)) {
        err() << "Password: " << Qt::flush;
        SetConsoleMode(input, mode & ~ENABLE_ECHO_INPUT);
        std::getline(std::cin, line);
        SetConsoleMode(input, mode);
        err() << Qt::endl;
    } else {
        std::getline(std::cin, line);
    }
#else
    termios saved{};
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
        err() << "Password: " << Qt::flush;
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
        std::getline(std::cin, line);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        err() << Qt::endl;
    } else {
        std::getline(std::cin, line);
    }
#endif
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

#ifdef VANTELO_TEST_OVERRIDES
// Only the test build of the program: lets tests point it at a local backend.
void applyTestOverrides(FirestoreSettings &firestore, IdentitySettings &identity)
{
    if (qEnvironmentVariableIsSet("VANTELO_TEST_FIRESTORE_BASE_URL"))
        firestore.baseUrl = qEnvironmentVariable("VANTELO_TEST_FIRESTORE_BASE_URL");
    if (qEnvironmentVariableIsSet("VANTELO_TEST_IDENTITY_BASE_URL"))
        identity.baseUrl = qEnvironmentVariable("VANTELO_TEST_IDENTITY_BASE_URL");
}
#endif

QCoro::Task<int> ai(const QCommandLineParser *parser, QString prompt)
{
    for (const char *required : {"email", "path"}) {
        if (!parser->isSet(QLatin1String(required)))
            throw UsageError{QStringLiteral("ai needs --%1").arg(QLatin1String(required))};
    }
    const AiServiceType serviceType = choose<AiServiceType>(
            QStringLiteral("service"), parser->value(QStringLiteral("service")),
            {{"groq", AiServiceType::groq}, {"gemini", AiServiceType::gemini}});
    prompt = prompt.trimmed();
    if (prompt.isEmpty())
        throw UsageError{QStringLiteral("Please enter a project description")};
    const QString projectPath = QDir::cleanPath(QDir(parser->value(QStringLiteral("path"))).absolutePath());
    if (!QFileInfo(projectPath).isDir())
        throw UsageError{QStringLiteral("No folder at %1").arg(projectPath)};
    const QString email = parser->value(QStringLiteral("email")).trimmed();
    const QString password = readPassword();
    if (password.isEmpty())
        throw UsageError{QStringLiteral("No password given")};

    FirestoreSettings firestore = FirestoreSettings::fromBuild();
    IdentitySettings identity = IdentitySettings::fromBuild();
#ifdef VANTELO_TEST_OVERRIDES
    applyTestOverrides(firestore, identity);
#endif

    // The configuration first, as the app starts: it names the AI services.
    auto config = std::make_shared<FirebaseConfigService>(firestore);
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
    if (project.error) {
        err() << "Failed to parse AI response: " << *project.error << Qt::endl;
        co_return failed;
    }
    if (!project.isValid()) {
        err() << "Invalid configuration. Please try again." << Qt::endl;
        co_return failed;
    }

    out() << project.projectName << " (" << project.architecture << "; " << project.platformsDisplay() << "), "
          << project.files.size() << " files:" << Qt::endl;
    for (const GeneratedFile &file : std::as_const(project.files))
        out() << "  " << file.path << Qt::endl;

    const bool hasManifest = std::any_of(project.files.cbegin(), project.files.cend(), [](const GeneratedFile &file) {
        return file.path == QLatin1String("pubspec.yaml");
    });
    if (!hasManifest) {
        err() << "AI did not generate pubspec.yaml. Please regenerate." << Qt::endl;
        co_return failed;
    }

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
    if (parser->isSet(QStringLiteral("open"))) {
        auto opening = creator._openProjectFolder(projectDir);
        co_await opening;
    }
    co_return success;
}

QCoro::Task<int> releases()
{
    // Both at once: FVM answers from its own cache while the request runs.
    auto probing = InstalledFlutterVersions::probe();
    FlutterVersionProvider catalogue;
    auto fetching = catalogue.getFlutterVersionsOrSaved();
    std::optional<LoadedCatalogue> loaded;
    QString networkError;
    try {
        loaded = co_await fetching;
    } catch (const std::exception &error) {
        networkError = QString::fromUtf8(error.what());
    }
    const QList<InstalledFlutterVersion> installed = co_await probing;

    QList<Release> stable;
    if (loaded) {
        for (const Release &release : std::as_const(loaded->catalogue.releases)) {
            if (release.channel == QLatin1String("stable"))
                stable.append(release);
        }
        if (!loaded->savedAt)
            err() << "Source: release catalogue (network)" << Qt::endl;
        else
            err() << "Source: saved catalogue as of " << savedDay(*loaded->savedAt) << " (offline: "
                  << loaded->networkError << ')' << Qt::endl;
    } else {
        stable = InstalledFlutterVersions::asReleases(installed);
        if (stable.isEmpty()) {
            err() << networkError << Qt::endl
                  << "No saved catalogue and no versions installed with FVM" << Qt::endl;
            co_return failed;
        }
        err() << "Source: versions installed with FVM only (offline: " << networkError << ')' << Qt::endl;
    }

    for (const Release &release : std::as_const(stable)) {
        out() << release.version << '\t' << release.dartSdkVersion << '\t'
              << (release.releaseDate.isValid() ? release.releaseDate.toString(Qt::ISODate) : QString());
        if (InstalledFlutterVersions::contains(installed, release.version))
            out() << "\tinstalled";
        out() << Qt::endl;
    }
    co_return success;
}

QCoro::Task<int> search(QString query, int page)
{
    FlutterPackagesProvider registry;
    auto searching = registry.searchPackages(query, page);
    const PubResponse response = co_await searching;
    if (!response.isUsable()) {
        err() << "Search failed: " << response.statusCode << ' ' << response.statusText << Qt::endl;
        co_return failed;
    }
    const PubPackageSearchResult result = PubPackageSearchResult::fromJson(response.body);
    for (const PubPackage &package : result.packages) {
        out() << package.package;
        if (package.version)
            out() << '\t' << *package.version;
        out() << Qt::endl;
    }
    if (result.next)
        out() << "next page: " << (page + 1) << Qt::endl;
    co_return success;
}

QCoro::Task<int> ides()
{
    IDEService service;
    auto detecting = service.detectAvailableIDEs();
    const QList<DetectedIDE> found = co_await detecting;
    for (const DetectedIDE &entry : found) {
        out() << ideName(entry.ide) << '\t' << (entry.isInstalled ? "installed" : "not installed");
        if (entry.path)
            out() << '\t' << *entry.path;
        out() << Qt::endl;
    }
    co_return success;
}

QCoro::Task<int> runCommand(const QCommandLineParser *parser)
{
    const QStringList arguments = parser->positionalArguments();
    const QString command = arguments.value(0);
    try {
        if (command == QLatin1String("create") && arguments.size() == 1) {
            auto running = create(parser);
            co_return co_await running;
        }
        if (command == QLatin1String("ai") && arguments.size() == 2) {
            auto running = ai(parser, arguments[1]);
            co_return co_await running;
        }
        if (command == QLatin1String("releases") && arguments.size() == 1) {
            auto running = releases();
            co_return co_await running;
        }
        if (command == QLatin1String("search") && arguments.size() == 2) {
            bool isNumber = false;
            const int page = parser->isSet(QStringLiteral("page")) ? parser->value(QStringLiteral("page")).toInt(&isNumber) : 1;
            if (parser->isSet(QStringLiteral("page")) && (!isNumber || page < 1))
                throw UsageError{QStringLiteral("--page needs a whole number from 1")};
            auto running = search(arguments[1], page);
            co_return co_await running;
        }
        if (command == QLatin1String("ides") && arguments.size() == 1) {
            auto running = ides();
            co_return co_await running;
        }
        throw UsageError{command.isEmpty() ? QStringLiteral("No command given")
                                           : QStringLiteral("Unknown command: ") + arguments.join(QLatin1Char(' '))};
    } catch (const UsageError &error) {
        err() << error.message << Qt::endl << Qt::endl << kUsage;
        co_return badUsage;
    } catch (const std::exception &error) {
        err() << QString::fromUtf8(error.what()) << Qt::endl;
        co_return failed;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vantelo-cli"));
    // Console lines stay plain; the progress texts are the output.
    qSetMessagePattern(QStringLiteral("%{message}"));

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, ai, releases, search or ides"));
    for (const char *name : {"name", "path", "platforms", "package", "flutter", "flavors", "dependency", "logo", "page",
                             "email"})
        parser.addOption({QLatin1String(name), QString(), QStringLiteral("value")});
    parser.addOption({QStringLiteral("architecture"), QString(), QStringLiteral("value"), QStringLiteral("none")});
    parser.addOption({QStringLiteral("ide"), QString(), QStringLiteral("value"), QStringLiteral("none")});
    parser.addOption({QStringLiteral("service"), QString(), QStringLiteral("value"), QStringLiteral("groq")});
    parser.addOption({QStringLiteral("open"), QString()});
    parser.addOption({QStringLiteral("verify"), QString()});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});

    if (!parser.parse(app.arguments())) {
        err() << parser.errorText() << Qt::endl << Qt::endl << kUsage;
        return badUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << kUsage;
        return success;
    }

    // Ctrl-C: a running creation stops its tool and removes the folder it made,
    // then ends with 130; anything else (or a second Ctrl-C) stops the tools and ends at once.
    InterruptSignal interrupt;
    QObject::connect(&interrupt, &InterruptSignal::interrupted, &app, [] {
        static bool asked = false;
        const auto generator = ProjectGeneratorService::instance();
        if (!asked && generator->isCreating()) {
            asked = true;
            err() << "Cancelling..." << Qt::endl;
            generator->cancelCreation();
            return;
        }
        ProcessRunner::stopAll();
        QCoreApplication::exit(interrupted);
    });

    int exitCode = failed;
    bool finished = false;
    auto running = [](const QCommandLineParser *options, int *result, bool *done) -> QCoro::Task<> {
        auto command = runCommand(options);
        *result = co_await command;
        *done = true;
        QCoreApplication::exit(0);
    }(&parser, &exitCode, &finished);
    // A command that ended without waiting for anything needs no loop.
    if (!finished && app.exec() == interrupted)
        exitCode = interrupted;
    ProcessRunner::stopAll();
    ServiceRegistry::instance().clear();
    return exitCode;
}
