// vantelo-cli: the project generator without windows.

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/models/pub_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/ide_service.h"
#include "app/data/services/project_generator_service.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

using namespace vantelo;

namespace {

enum ExitCode { success = 0, failed = 1, badUsage = 2 };

const char *const kUsage = R"(Usage:
  vantelo-cli create --name NAME --path DIR --platforms mobile[,desktop][,web]
                     [--package ID] [--flutter VERSION]
                     [--architecture none|getx|bloc|provider|riverpod|clean]
                     [--flavors NAME,NAME,...] [--dependency NAME:VERSION]...
                     [--logo FILE] [--ide auto|vscode|android-studio|cursor|file-explorer|none]
  vantelo-cli releases                 the catalogue's stable releases: version, Dart version, date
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
  --flavors       build flavors; the first is the default one
  --dependency    an extra package and its version constraint, may be repeated
  --logo          an image used as the app logo and launcher icon
  --ide           where to open the result (default none)
Progress texts go to standard output, one per line; problems to standard error.

Exit codes: 0 success, 1 the creation or a request failed, 2 bad usage or invalid input.
The registry and catalogue addresses follow PUB_HOSTED_URL and FLUTTER_STORAGE_BASE_URL.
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

// The versions the packages step gives an architecture's required packages:
// the registry's latest, else the version of the dependency line at the same place.
QCoro::Task<void> fillRequiredPackageVersions(ProjectConfig *config, FlutterPackagesProvider *registry)
{
    const QStringList names = requiredPackageNames(config->architecture);
    const QStringList lines = dependencies(config->architecture);
    for (int i = 0; i < names.size(); ++i) {
        const QStringList pieces = i < lines.size() ? lines[i].split(QStringLiteral(": ")) : QStringList();
        QString version = pieces.size() >= 2 ? pieces[1] : QStringLiteral("^1.0.0");
        try {
            auto asking = registry->getPackageDetails(names[i]);
            const PubResponse response = co_await asking;
            if (response.isUsable()) {
                const PubPackageDetails details = PubPackageDetails::fromJson(response.body);
                if (details.version && !details.version->isEmpty())
                    version = *details.version;
            }
        } catch (const std::exception &) {
            // The fallback stands, as in the wizard.
        }
        config->architecturePackageVersions.insert(names[i], version);
    }
}

QCoro::Task<QString> dartVersionOf(QString flutterVersion)
{
    FlutterVersionProvider catalogue;
    auto fetching = catalogue.getFlutterVersions();
    const FlutterVersion versions = co_await fetching;
    for (const Release &release : versions.releases) {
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
        config.customPackages.append(name + QStringLiteral(": ") + version);
    }
    if (parser->isSet(QStringLiteral("logo"))) {
        const QFileInfo logo(parser->value(QStringLiteral("logo")));
        if (!logo.isFile())
            throw UsageError{QStringLiteral("No logo file at %1").arg(logo.filePath())};
        generator->updateAppLogoPath(logo.absoluteFilePath());
    }
    if (parser->isSet(QStringLiteral("flutter"))) {
        const QString version = parser->value(QStringLiteral("flutter"));
        auto looking = dartVersionOf(version);
        generator->updateFlutterVersion(version, co_await looking);
    }
    auto filling = fillRequiredPackageVersions(&config, registry.get());
    co_await filling;

    bool completed = false;
    bool validationFailed = true;
    generator->setCallbacks([&completed] { completed = true; },
                            [&validationFailed](bool) { validationFailed = false; },
                            [](const QString &text) { out() << text << Qt::endl; });
    QObject::connect(generator.get(), &ProjectGeneratorService::errorShown, generator.get(),
                     [](const QString &, const QString &message, int) { err() << message << Qt::endl; });
    auto creating = generator->createProject();
    co_await creating;
    generator->setCallbacks({});
    if (completed)
        co_return success;
    co_return validationFailed ? badUsage : failed;
}

QCoro::Task<int> releases()
{
    FlutterVersionProvider catalogue;
    auto fetching = catalogue.getFlutterVersions();
    const FlutterVersion versions = co_await fetching;
    for (const Release &release : versions.releases) {
        if (release.channel != QLatin1String("stable"))
            continue;
        out() << release.version << '\t' << release.dartSdkVersion << '\t'
              << release.releaseDate.toString(Qt::ISODate) << Qt::endl;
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
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("create, releases, search or ides"));
    for (const char *name : {"name", "path", "platforms", "package", "flutter", "flavors", "dependency", "logo", "page"})
        parser.addOption({QLatin1String(name), QString(), QStringLiteral("value")});
    parser.addOption({QStringLiteral("architecture"), QString(), QStringLiteral("value"), QStringLiteral("none")});
    parser.addOption({QStringLiteral("ide"), QString(), QStringLiteral("value"), QStringLiteral("none")});
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QString()});

    if (!parser.parse(app.arguments())) {
        err() << parser.errorText() << Qt::endl << Qt::endl << kUsage;
        return badUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << kUsage;
        return success;
    }

    int exitCode = failed;
    bool finished = false;
    auto running = [](const QCommandLineParser *options, int *result, bool *done) -> QCoro::Task<> {
        auto command = runCommand(options);
        *result = co_await command;
        *done = true;
        QCoreApplication::exit(0);
    }(&parser, &exitCode, &finished);
    // A command that ended without waiting for anything needs no loop.
    if (!finished)
        app.exec();
    ServiceRegistry::instance().clear();
    return exitCode;
}
