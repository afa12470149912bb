// vantelo-cli create: the wizard's creation, driven by options.

#include "cli/cli_output.h"
#include "cli/commands/commands.h"

#include "app/core/registry/service_registry.h"
#include "app/core/utils/exceptions.h"
#include "app/core/utils/file_utils.h"
#include "app/core/utils/outside_text.h"
#include "app/data/models/preset.h"
#include "app/data/models/selected_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/services/generator/creation_plan.h"
#include "app/data/services/generator/package_versions.h"
#include "app/data/services/project_generator_service.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

namespace vantelo::cli {

// The moment is turned into local time before its date is taken, so the day is the user's own: a
// copy saved on 1 March at 23:30 UTC reads "2 Mar 2024" two hours east of it. The C locale keeps
// the month names English whatever the system language. The doctor's cache row uses the same form.
QString savedDay(const QDateTime &savedAt)
{
    return QLocale::c().toString(savedAt.toLocalTime().date(), QStringLiteral("d MMM yyyy"));
}

namespace {

using Json = nlohmann::ordered_json;

// Looks the version up in the release catalogue and gives the Dart version listed with it. An
// unknown version ends as a UsageError, so runCreate stops before the generator is told about it.
// The parameters are taken by value because the coroutine still reads them after it has been
// suspended.
QCoro::Task<QString> dartVersionOf(QString flutterVersion, bool dryRun)
{
    FlutterVersionProvider catalogue;
    // A dry run asks the provider not to keep what it fetched; the same rule holds in loadPreset.
    catalogue.setKeepsCopy(!dryRun);
    auto fetching = catalogue.getFlutterVersionsOrSaved();
    const LoadedCatalogue loaded = co_await fetching;
    // A set savedAt means the network failed and the saved copy answered. The run goes on with it,
    // but the user is told how old the data is, since a newer release may be missing from it.
    if (loaded.savedAt) {
        err() << "Offline (" << loaded.networkError << "): using the catalogue as of " << savedDay(*loaded.savedAt)
              << Qt::endl;
    }
    for (const Release &release : loaded.catalogue.releases) {
        // The version has to match as a whole string and on the stable channel, so a beta entry
        // with the same number does not count.
        if (release.channel == QLatin1String("stable") && release.version == flutterVersion)
            co_return release.dartSdkVersion;
    }
    throw UsageError{QStringLiteral("Flutter %1 is not a stable release in the catalogue").arg(flutterVersion)};
}

// A preset file, its Flutter version checked against the catalogue unless --flutter
// replaces it; without a catalogue (offline, nothing saved) the version is kept unchecked.
QCoro::Task<PresetLoad> loadPreset(QString filePath, bool flutterGiven, bool dryRun)
{
    PresetLoad preset;
    // Whatever goes wrong while reading the file is turned into a UsageError: a preset that cannot
    // be loaded is bad input, reported with the option's name in front, and not a failed creation.
    try {
        preset = Preset::load(filePath);
    } catch (const std::exception &error) {
        throw UsageError{QStringLiteral("--preset: ") + QString::fromUtf8(error.what())};
    }
    // Without a version to check there is no reason to ask the network: either --flutter will
    // replace the preset's version later in runCreate, or the preset names none.
    if (flutterGiven || preset.config.flutterVersion.isEmpty())
        co_return preset;
    // Unlike the load above, a failure here is no reason to stop. The catch prints a note and the
    // preset goes back with the version it came with.
    try {
        FlutterVersionProvider catalogue;
        catalogue.setKeepsCopy(!dryRun);
        auto fetching = catalogue.getFlutterVersionsOrSaved();
        const LoadedCatalogue loaded = co_await fetching;
        Preset::checkSdk(preset, loaded.catalogue.releases);
    } catch (const std::exception &error) {
        err() << "The preset's Flutter version is kept unchecked: " << QString::fromUtf8(error.what()) << Qt::endl;
    }
    co_return preset;
}

// What --json reports at the end, whatever the outcome.
struct CreationSummary {
    // Stays empty until the form has passed validation, so a command refused earlier reports no
    // path.
    QString projectPath;
    // Starts as an array because a default Json value is null: a run that stops early then reports
    // an empty list and readers need no special case.
    Json packages = Json::array();
    // Gathers the preset's skipped lines, the generator's user messages and, with --json, the text
    // of the error that ended the run.
    QStringList messages;
};

// The entries of pubspec.yaml as the creation (or the plan) wrote them.
Json packagesJson(const QList<PlannedPackage> &packages)
{
    // Indexed by the integer value of the package's source, so the order of these names must
    // follow that enum. A value added there without a name here would read past the end of the
    // array.
    static const char *const sources[] = {"architecture", "option", "tool"};
    Json list = Json::array();
    for (const PlannedPackage &package : packages)
        list.push_back({{"name", jsonText(package.name)},
                        {"version", jsonText(package.version)},
                        {"source", sources[int(package.source)]},
                        {"dev", package.dev}});
    return list;
}

// Joins two sources: what runCreate put into the summary, and the problems and analysis from the
// shared generator's last report. It has to be called after runCreate has returned or thrown, when
// both hold their final state.
Json summaryJson(int exitCode, const CreationSummary &summary)
{
    const CreationReport &report = ProjectGeneratorService::instance()->lastReport();
    Json problems = Json::array();
    for (const CreationProblem &problem : report.problems) {
        Json output = Json::array();
        for (const QString &line : problem.outputTail)
            output.push_back(jsonText(line));
        problems.push_back({{"step", jsonText(problem.step)}, {"command", jsonText(problem.command)}, {"output", output}});
    }
    Json analysis; // null unless --verify ran the analyzer
    if (report.analysis) {
        Json lines = Json::array();
        for (const QString &line : report.analysis->firstLines)
            lines.push_back(jsonText(line));
        analysis = {{"issues", report.analysis->issueCount}, {"lines", lines}};
    }
    Json messages = Json::array();
    for (const QString &message : summary.messages)
        messages.push_back(jsonText(message));
    return {{"event", "summary"},
            {"outcome", jsonText(outcomeName(exitCode))},
            {"exitCode", exitCode},
            {"projectPath", jsonTextOrNull(summary.projectPath)},
            {"packages", summary.packages},
            {"problems", problems},
            {"analysis", analysis},
            {"messages", messages}};
}

// A file's content as text, or as base64 when it is not UTF-8 (an image).
void addContent(Json &entry, const QByteArray &content)
{
    // The decoder converts lazily, when its result is assigned to a QString. The QString type of
    // text therefore matters: with auto, hasError() would be asked before any byte was decoded. A
    // PNG begins with the byte 0x89, which cannot start a UTF-8 character, so it ends up as
    // base64.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        entry["contentBase64"] = content.toBase64().toStdString();
    else
        entry["content"] = jsonText(text);
}

Json planJson(const CreationPlan &plan)
{
    // Indexed by the command's kind, under the same rule as the source names in packagesJson: keep
    // the order of the enum.
    static const char *const commandKinds[] = {"run", "probe", "open"};
    Json commands = Json::array();
    for (const PlannedCommand &command : plan.commands) {
        // The arguments stay separate array items instead of one joined line, so a path with
        // spaces needs no quoting and no parsing by the reader.
        Json arguments = Json::array();
        for (const QString &argument : command.arguments)
            arguments.push_back(jsonText(argument));
        commands.push_back({{"kind", commandKinds[int(command.kind)]},
                            {"program", jsonText(command.program)},
                            {"arguments", arguments},
                            {"workingDirectory", jsonTextOrNull(command.workingDirectory)}});
    }
    Json files = Json::array();
    for (const PlannedFile &file : plan.files) {
        // Path and kind are there for each file; the other keys are added when the plan knows
        // them. A reader has to test for a missing key, not for null.
        Json entry = {{"path", jsonText(file.path)}, {"kind", jsonText(plannedFileKindName(file.kind))}};
        if (file.content)
            addContent(entry, *file.content);
        // A negative size marks a file without a known size. Zero is a real size, so an empty file
        // still gets its size and hash.
        if (file.size >= 0) {
            entry["size"] = file.size;
            entry["sha256"] = file.sha256.toStdString();
        }
        if (!file.change.isEmpty())
            entry["change"] = jsonText(file.change);
        if (!file.source.isEmpty())
            entry["source"] = jsonText(file.source);
        files.push_back(entry);
    }
    Json packages = Json::array();
    for (const PlannedPackage &package : plan.resolvedPackages)
        packages.push_back({{"name", jsonText(package.name)}, {"version", jsonText(package.version)}, {"dev", package.dev}});
    return {{"event", "plan"},
            {"projectPath", jsonText(plan.projectDirectory)},
            {"commands", commands},
            {"files", files},
            {"packages", packages}};
}

// Works in a fixed order: options and preset into the generator's config, validation, then the
// requests for versions, then either the plan or the creation. It returns the exit code and throws
// UsageError for most bad input. The parser and the summary are plain pointers, so both must live
// until the task has finished; createCommand keeps the summary in its own frame while it waits.
QCoro::Task<int> runCreate(const QCommandLineParser *parser, bool json, CreationSummary *summary)
{
    // A preset stands in for the settings it holds; options given here win over it.
    const bool hasPreset = parser->isSet(QStringLiteral("preset"));
    // Name and path are needed even with a preset, while the platforms may come from it. The names
    // are C strings, so qstrcmp compares their text where == would compare pointers.
    for (const char *required : {"name", "path", "platforms"}) {
        if (!parser->isSet(QLatin1String(required)) && !(hasPreset && qstrcmp(required, "platforms") == 0))
            throw UsageError{QStringLiteral("create needs --%1").arg(QLatin1String(required))};
    }

    const auto generator = ProjectGeneratorService::instance();
    ServiceRegistry::instance().put(generator);
    // Shared, because the same provider is put into the service registry and later handed to
    // PackageVersions.
    auto registry = std::make_shared<FlutterPackagesProvider>();
    ServiceRegistry::instance().put(registry);
#ifdef VANTELO_TEST_OVERRIDES
    // Only the test build: a stalling registry need not cost a test the whole budget.
    if (qEnvironmentVariableIsSet("VANTELO_TEST_REGISTRY_BUDGET_MS"))
        PackageVersions::setDefaultBudget(
                std::chrono::milliseconds(qEnvironmentVariableIntValue("VANTELO_TEST_REGISTRY_BUDGET_MS")));
#endif

    // Without a preset this is true for each option, so value() can supply an option's default.
    // With a preset it is true for options typed by the user, as a default would otherwise
    // overwrite what the preset says.
    const auto given = [parser, hasPreset](const char *option) {
        return !hasPreset || parser->isSet(QLatin1String(option));
    };
    generator->updateProjectName(parser->value(QStringLiteral("name")));
    // The project goes into a folder that is there: refused now, a dry run says
    // what the run would say instead of success.
    const QFileInfo folder(parser->value(QStringLiteral("path")));
    if (!folder.exists())
        throw UsageError{QStringLiteral("--path %1: no such folder").arg(field(folder.filePath()))};
    if (!folder.isDir())
        throw UsageError{QStringLiteral("--path %1 is not a folder").arg(field(folder.filePath()))};
    // Made absolute and cleaned, so the path no longer depends on the current folder: started in
    // /home/dev/work, "../apps/./x" becomes /home/dev/apps/x.
    generator->updateProjectPath(QDir::cleanPath(folder.absoluteFilePath()));
    // The preset has to be applied before the options below, since they overwrite single settings
    // in the same config.
    if (hasPreset) {
        auto loading = loadPreset(parser->value(QStringLiteral("preset")), parser->isSet(QStringLiteral("flutter")),
                                  parser->isSet(QStringLiteral("dry-run")));
        const PresetLoad preset = co_await loading;
        Preset::applyTo(generator->config(), preset);
        for (const QString &line : preset.skipped) {
            err() << "Preset: " << line << Qt::endl;
            summary->messages.append(line);
        }
    }
    if (given("package"))
        generator->updatePackageName(parser->value(QStringLiteral("package")));
    // A plain isSet is enough here: without a preset the check at the top has already made this
    // option required.
    if (parser->isSet(QStringLiteral("platforms"))) {
        QList<PlatformType> platforms;
        for (const QString &platform : listOption(parser->value(QStringLiteral("platforms"))))
            platforms.append(choose(QStringLiteral("platforms"), platform, kPlatformNames));
        // The generator offers a toggle and no setter, so a platform is toggled just where the
        // config and the wish differ. With mobile in the config and --platforms web, mobile goes
        // off, desktop is left alone and web goes on. A repeated name does no harm, because
        // contains() is asked and not a count. A platform missing from this list could not be
        // switched.
        for (PlatformType type : {PlatformType::mobile, PlatformType::desktop, PlatformType::web}) {
            if (generator->config().platforms.contains(type) != platforms.contains(type))
                generator->togglePlatform(type);
        }
    }
    if (given("architecture"))
        generator->updateArchitecture(
                choose(QStringLiteral("architecture"), parser->value(QStringLiteral("architecture")), kArchitectureNames));
    if (given("ide"))
        generator->updateIDEOption(choose(QStringLiteral("ide"), parser->value(QStringLiteral("ide")), kIdeNames));

    ProjectConfig &config = generator->config();
    // The switch follows the list, so an empty list turns flavors off even if the preset had them
    // on.
    if (parser->isSet(QStringLiteral("flavors"))) {
        config.flavorNames = listOption(parser->value(QStringLiteral("flavors")));
        config.useFlavors = !config.flavorNames.isEmpty();
    }
    for (const QString &dependency : parser->values(QStringLiteral("dependency"))) {
        // The first colon separates the parts, so "http:^1.2.0" gives "http" and "^1.2.0", and
        // later colons stay in the version. With no colon, left(-1) and mid(0) both return the
        // whole text; both parts are then filled, and the colon < 0 test is what refuses it.
        const int colon = dependency.indexOf(QLatin1Char(':'));
        const QString name = dependency.left(colon).trimmed();
        const QString version = dependency.mid(colon + 1).trimmed();
        if (colon < 0 || name.isEmpty() || version.isEmpty())
            throw UsageError{QStringLiteral("--dependency needs NAME:VERSION, got \"%1\"").arg(dependency)};
        if (const QString problem = SelectedPackage::dependencyProblem(name, version); !problem.isEmpty())
            throw UsageError{QStringLiteral("--dependency: ") + problem};
        // Over a preset's package of the same name.
        config.customPackages.removeIf([&name](const QString &line) { return line.section(QLatin1Char(':'), 0, 0) == name; });
        // Written as "name: version", the shape the removal above relies on when it compares the
        // text before the first colon. If --dependency names a package twice, the later one stays.
        config.customPackages.append(name + QStringLiteral(": ") + version);
    }
    if (parser->isSet(QStringLiteral("logo"))) {
        const QFileInfo logo(parser->value(QStringLiteral("logo")));
        // Opened once here, so a FIFO or a device stops the command before anything runs.
        try {
            FileUtils::openRegularFile(logo.filePath());
        } catch (const Exception &error) {
            throw UsageError{QStringLiteral("--logo: ") + error.message()};
        }
        generator->updateAppLogoPath(logo.absoluteFilePath());
    }
    if (parser->isSet(QStringLiteral("verify")))
        generator->setVerifyWithAnalyze(true);

    // Connected before validateForm and the creation, so a message from either is shown to the
    // user and also kept for the summary.
    QObject::connect(generator.get(), &ProjectGeneratorService::userMessage, generator.get(),
                     [summary](const UserMessage &message) {
                         err() << message.text << Qt::endl;
                         summary->messages.append(message.text);
                     });
    // Bad input stops here, before any request or program runs.
    if (!generator->validateForm())
        co_return badUsage;
    summary->projectPath = QDir(config.projectPath).filePath(config.projectName);

    if (parser->isSet(QStringLiteral("flutter"))) {
        const QString version = parser->value(QStringLiteral("flutter"));
        // FVM gets the version as an argument: "--help" or "../x" must not get that far.
        if (!OutsideText::isReleaseVersion(version))
            throw UsageError{QStringLiteral("--flutter takes a release version such as 3.24.3, not \"%1\"")
                                     .arg(OutsideText::quoted(version))};
        // The config must hold the chosen SDK before projectDartSdk reads it below, as the package
        // versions are looked up with that result.
        auto looking = dartVersionOf(version, parser->isSet(QStringLiteral("dry-run")));
        generator->updateFlutterVersion(version, co_await looking);
    }
    auto knowingSdk = projectDartSdk(config);
    auto versions = std::make_shared<PackageVersions>(registry, co_await knowingSdk);
    auto resolving = resolveArchitecturePackages(&config, versions.get());
    // Awaited with --json as well: the resolving has to happen in both modes, and the flag
    // silences nothing but the printed lines.
    for (const ArchitecturePackage &package : co_await resolving) {
        if (!json)
            out() << field(package.name) << ' ' << field(package.version) << Qt::endl;
    }
    // The creation asks only what is still unknown, within the same budget.
    generator->usePackageVersions(versions);

    // The plan is made after the same validation and version lookup as a real run. This branch
    // returns before createProject, so the callbacks below are not needed for it.
    if (parser->isSet(QStringLiteral("dry-run"))) {
        auto planning = generator->planCreation();
        const CreationPlan plan = co_await planning;
        summary->packages = packagesJson(plan.resolvedPackages);
        if (json)
            printJson(planJson(plan));
        else
            out() << renderCreationPlan(plan) << Qt::flush;
        co_return success;
    }

    bool completed = false;
    // Starts as true and is cleared by the second callback, so the two flags tell three endings
    // apart. If neither callback came, the input was refused and the result is badUsage; if the
    // second came without the first, it is failed; once completed is set, the report decides.
    bool validationFailed = true;
    // Set by the last callback and read by the progress callback, so each JSON progress line
    // carries the latest step number, or 0 before the first step.
    int step = 0;
    generator->setCallbacks(
            [&completed] { completed = true; }, [&validationFailed](bool) { validationFailed = false; },
            [json, &step](const QString &text) {
                if (json)
                    printJson({{"event", "progress"}, {"step", step}, {"text", jsonText(text)}});
                else
                    out() << text << Qt::endl;
            },
            [&step](int number) { step = number; });
    auto creating = generator->createProject();
    co_await creating;
    // The callbacks refer to locals of this coroutine, while the generator is shared and outlives
    // them, so they are taken out before going on.
    generator->setCallbacks({});
    // Stored before the outcome is looked at, so a cancelled or failed run also reports the
    // packages it got to.
    summary->packages = packagesJson(generator->lastReport().packages);
    // Asked before the completed flag, because a cancelled run would otherwise be reported as
    // failed or as bad usage.
    if (generator->lastCreationCancelled())
        co_return interrupted;
    if (!completed)
        co_return validationFailed ? badUsage : failed;

    const CreationReport &report = generator->lastReport();
    if (report.analysis) {
        // A clean analysis is printed as normal output and left out with --json, where the summary
        // carries it. Issues go to err() in both modes.
        if (report.analysis->issueCount == 0) {
            if (!json)
                out() << "flutter analyze: No issues found" << Qt::endl;
        } else {
            err() << "flutter analyze: " << report.analysis->issueCount << " issue(s) found" << Qt::endl;
            for (const QString &line : report.analysis->firstLines)
                err() << "  " << line << Qt::endl;
        }
    }
    // hasProblems() decides the exit code, while the heading below depends on the list itself, so
    // no heading is printed over an empty list.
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

} // namespace

// For bad usage met outside createCommand: prints the same kind of summary line, with one message,
// no path and an empty package list, so a --json reader finds one format.
void printCreateUsageSummary(const QString &message)
{
    CreationSummary summary;
    summary.messages.append(message);
    printJson(summaryJson(badUsage, summary));
}

// Without --json, errors pass straight through to the caller. With it, the summary is printed
// first and the same error is thrown on, so the caller handles both modes alike.
QCoro::Task<int> createCommand(const QCommandLineParser *parser, bool json)
{
    CreationSummary summary;
    if (!json) {
        auto running = runCreate(parser, false, &summary);
        co_return co_await running;
    }
    // Every way out ends with the summary line, bad input and failures too.
    try {
        auto running = runCreate(parser, true, &summary);
        const int exitCode = co_await running;
        printJson(summaryJson(exitCode, summary));
        co_return exitCode;
    } catch (const UsageError &error) {
        // UsageError has its own handler, placed first, because it carries its text in a member
        // and stands for badUsage; other exceptions are reported as failed.
        summary.messages.append(error.message);
        printJson(summaryJson(badUsage, summary));
        throw;
    } catch (const std::exception &error) {
        summary.messages.append(QString::fromUtf8(error.what()));
        printJson(summaryJson(failed, summary));
        throw;
    }
}

} // namespace vantelo::cli
