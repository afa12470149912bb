#include "app/data/services/generator/flavor_step.h"

#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/code_base.h"
#include "app/core/utils/exceptions.h"
#include "app/data/services/generator/app_id_editor.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/generator/xcode_flavors.h"
#include "app/data/services/project_file_editors.h"

#include <QDir>
#include <QFileInfo>

namespace vantelo::FlavorStep {

namespace {

void updateAndroidBuildGradle(CreationRun &run)
{
    const QString kotlinFile = run.projectFile(QStringLiteral("android/app/build.gradle.kts"));
    const QString groovyFile = run.projectFile(QStringLiteral("android/app/build.gradle"));
    bool kotlin = false;
    QString file;
    if (run.files().exists(kotlinFile)) {
        run.report(textOf(QStringLiteral("progress_detected_kotlin_dsl")).arg(OutsideText::leftToRight(QStringLiteral("build.gradle.kts"))));
        kotlin = true;
        file = kotlinFile;
    } else if (run.files().exists(groovyFile)) {
        run.report(textOf(QStringLiteral("progress_detected_groovy")).arg(OutsideText::leftToRight(QStringLiteral("build.gradle"))));
        file = groovyFile;
    } else {
        run.report(textOf(QStringLiteral("progress_gradle_missing")).arg(OutsideText::leftToRight(QStringLiteral("build.gradle(.kts)"))));
        return;
    }

    const QString block = CodeBase::gradleFlavorBlock(run.config.projectName, run.config.flavorNames, kotlin);
    const bool changed = run.files().editText(
            file,
            [&run, &block](const QString &text) -> std::optional<QString> {
                if (text.contains(QLatin1String("flavorDimensions"))) {
                    run.report(textOf(QStringLiteral("progress_android_flavors_present")));
                    return std::nullopt;
                }
                return ProjectFileEditors::insertFlavorBlock(text, block);
            },
            textOf(QStringLiteral("plan_gradle_flavors")).arg(OutsideText::leftToRight(QStringLiteral("android {"))) + block);
    if (!changed)
        return;
    run.report(textOf(QStringLiteral("progress_gradle_updated"))
                       .arg(OutsideText::leftToRight(kotlin ? QStringLiteral("build.gradle.kts") : QStringLiteral("build.gradle"))));
}

void updateAndroidManifest(CreationRun &run)
{
    const QString file = run.projectFile(QStringLiteral("android/app/src/main/AndroidManifest.xml"));
    if (!run.files().exists(file)) {
        run.report(textOf(QStringLiteral("progress_file_not_found")).arg(OutsideText::leftToRight(QStringLiteral("AndroidManifest.xml"))));
        return;
    }
    const bool changed = run.files().editText(
            file,
            [&run](const QString &text) -> std::optional<QString> {
                if (text.contains(QLatin1String("@string/app_name"))) {
                    run.report(textOf(QStringLiteral("progress_manifest_present")).arg(OutsideText::leftToRight(QStringLiteral("AndroidManifest.xml"))));
                    return std::nullopt;
                }
                return ProjectFileEditors::useAppNameResource(text);
            },
            textOf(QStringLiteral("plan_manifest_label"))
                    .arg(OutsideText::leftToRight(QStringLiteral("android:label")),
                         OutsideText::leftToRight(QStringLiteral("android:label=\"@string/app_name\""))));
    if (!changed)
        return;
    run.report(textOf(QStringLiteral("progress_manifest_updated")).arg(OutsideText::leftToRight(QStringLiteral("AndroidManifest.xml"))));
}

void createFlavorStringResources(CreationRun &run)
{
    run.report(textOf(QStringLiteral("progress_creating_flavor_strings")));
    for (const QString &flavor : run.config.flavorNames) {
        const QString folder = run.projectFile(QStringLiteral("android/app/src/%1/res/values").arg(flavor));
        run.files().makePath(folder);
        run.files().writeText(folder + QStringLiteral("/strings.xml"),
                             CodeBase::flavorStringsXml(CodeBase::flavorDisplayName(run.config.projectName, flavor)));
    }
    run.report(textOf(QStringLiteral("progress_flavor_strings_created")).arg(run.config.flavorNames.size()));
}

QCoro::Task<void> syncGradle(CreationRun &run)
{
    run.report(textOf(QStringLiteral("progress_syncing_gradle")));
    const QStringList pubGet = {QStringLiteral("pub"), QStringLiteral("get")};
    auto syncing = run.runFlutterDirect(pubGet, run.projectDirectory(), ProcessTimeouts::pubGet);
    const ProcessResult result = co_await syncing;
    if (result.exitCode == 0) {
        run.report(textOf(QStringLiteral("progress_gradle_synced")));
    } else {
        run.report(textOf(QStringLiteral("progress_gradle_sync_warnings")));
        // Still a `pub get` that failed: the project does not resolve.
        run.addProblem(textOf(QStringLiteral("problem_pub_get")).arg(OutsideText::leftToRight(QStringLiteral("pub get"))), pubGet, result);
    }
}

// The app id on Apple platforms once the creation has set the package.
QString appleAppId(const ProjectConfig &config)
{
    const QString package =
            config.packageName.isEmpty() ? QStringLiteral("com.example.") + config.projectName : config.packageName;
    return AppIdEditor::appleBundleId(package);
}

// The Xcode files as the flavor edits leave them, worked out before any is
// written, so a file that cannot be edited leaves all of them as they were.
struct EditedAppleFiles {
    QString pbxproj;
    QString infoPlist;
    QStringList schemes; // one per flavor, in order
    QString podfile;
};

struct AppleFiles {
    QString pbxproj;
    QString infoPlist;
    QString runnerScheme;
    QString schemesFolder;
    QString podfile;

    AppleFiles(const CreationRun &run, XcodeFlavors::ApplePlatform platform)
    {
        const QString folder = XcodeFlavors::folderName(platform);
        pbxproj = run.projectFile(folder + QStringLiteral("/Runner.xcodeproj/project.pbxproj"));
        infoPlist = run.projectFile(folder + QStringLiteral("/Runner/Info.plist"));
        schemesFolder = run.projectFile(folder + QStringLiteral("/Runner.xcodeproj/xcshareddata/xcschemes"));
        runnerScheme = schemesFolder + QStringLiteral("/Runner.xcscheme");
        podfile = run.projectFile(folder + QStringLiteral("/Podfile"));
    }
};

// A file the flavor edits could not read or edit.
struct AppleFileProblem {
    QString file;
    QString message;
};

// What `edit` answers; its failure raised as a problem of `file`.
template<typename Edit>
auto editing(const QString &file, Edit edit)
{
    try {
        return edit();
    } catch (const Exception &error) {
        throw AppleFileProblem{file, error.message()};
    }
}

EditedAppleFiles editAppleFiles(const CreationRun &run, const AppleFiles &files, XcodeFlavors::ApplePlatform platform,
                                const QList<XcodeFlavors::Flavor> &flavors)
{
    using namespace XcodeFlavors;
    EditedAppleFiles edited;
    ProjectFacts facts;
    editing(files.pbxproj, [&] {
        const QString pbxproj = run.files().readText(files.pbxproj);
        facts = readProjectFacts(pbxproj, platform);
        edited.pbxproj = addFlavorConfigurations(pbxproj, flavors, plainDisplayName(platform, run.config.projectName));
        return 0;
    });
    edited.infoPlist = editing(files.infoPlist, [&] {
        return useDisplayNameSetting(run.files().readText(files.infoPlist), platform);
    });
    editing(files.runnerScheme, [&] {
        const QString runnerScheme = run.files().readText(files.runnerScheme);
        for (const Flavor &flavor : flavors)
            edited.schemes << flavorScheme(runnerScheme, flavor.name, facts.runnerTargetId);
        return 0;
    });
    edited.podfile = podfile(platform,
                             facts.deploymentTarget.isEmpty() ? defaultDeploymentTarget(platform) : facts.deploymentTarget,
                             run.config.flavorNames);
    return edited;
}

// Debug-f, Profile-f and Release-f in every configuration list, a shared
// scheme per flavor, the app's name and id per flavor, and a Podfile that
// builds Debug-f in debug mode: what `flutter run --flavor f` needs on iOS
// and macOS. A project file that cannot be edited is a problem to finish by
// hand, and none of the platform's files changes.
void configureAppleFlavors(CreationRun &run, XcodeFlavors::ApplePlatform platform)
{
    using namespace XcodeFlavors;
    const QString name = XcodeFlavors::displayName(platform);
    const AppleFiles files(run, platform);
    if (!run.files().exists(files.pbxproj)) {
        run.report(textOf(QStringLiteral("progress_apple_project_missing")).arg(name));
        return;
    }
    run.report(textOf(QStringLiteral("progress_configuring_flavors")).arg(name));
    const QList<Flavor> flavors = flavorsFor(run.config.projectName, appleAppId(run.config), run.config.flavorNames);
    const QString plainName = plainDisplayName(platform, run.config.projectName);

    std::optional<EditedAppleFiles> edited;
    if (!run.isPlanning()) {
        try {
            edited = editAppleFiles(run, files, platform, flavors);
        } catch (const AppleFileProblem &problem) {
            const QString file = QDir(run.projectDirectory()).relativeFilePath(problem.file);
            run.addFileProblem(textOf(QStringLiteral("problem_flavors")).arg(name), file, problem.message);
            run.report(textOf(QStringLiteral("progress_flavors_not_configured")).arg(name, OutsideText::leftToRight(file), problem.message));
            return;
        }
    }
    const auto editedText = [&edited](QString EditedAppleFiles::*member) {
        return [&edited, member](const QString &) -> std::optional<QString> {
            return edited ? std::optional<QString>(*edited.*member) : std::nullopt;
        };
    };
    run.files().editText(files.pbxproj, editedText(&EditedAppleFiles::pbxproj),
                         describeConfigurations(platform, flavors, plainName));
    run.files().editText(files.infoPlist, editedText(&EditedAppleFiles::infoPlist),
                         textOf(QStringLiteral("plan_info_plist_name"))
                                 .arg(OutsideText::leftToRight(platform == ApplePlatform::ios
                                                                       ? QStringLiteral("CFBundleDisplayName")
                                                                       : QStringLiteral("CFBundleName")),
                                      OutsideText::leftToRight(QStringLiteral("$(%1)").arg(QLatin1String(kDisplayNameSetting)))));
    for (qsizetype i = 0; i < flavors.size(); ++i) {
        const QString &flavor = flavors.at(i).name;
        run.files().writeFrom(
                files.runnerScheme, files.schemesFolder + QStringLiteral("/%1.xcscheme").arg(flavor),
                [&edited, i](const QString &) { return edited->schemes.at(i); },
                textOf(QStringLiteral("plan_flavor_scheme"))
                        .arg(OutsideText::leftToRight(QStringLiteral("Runner.xcscheme")),
                             OutsideText::leftToRight(QStringLiteral("Debug-") + flavor),
                             OutsideText::leftToRight(QStringLiteral("Profile-") + flavor),
                             OutsideText::leftToRight(QStringLiteral("Release-") + flavor)));
    }
    run.files().writeFrom(
            files.pbxproj, files.podfile, [&edited](const QString &) { return edited->podfile; },
            textOf(QStringLiteral("plan_podfile"))
                    .arg(OutsideText::leftToRight(run.config.flavorNames.join(QStringLiteral(", ")))));
    run.report(textOf(QStringLiteral("progress_flavors_configured"))
                   .arg(name, OutsideText::leftToRight(run.config.flavorNames.join(QStringLiteral(", ")))));
}

} // namespace

QCoro::Task<void> generateFlavors(CreationRun &run)
{
    const ProjectConfig &config = run.config;
    const QStringList flavors = config.flavorNames;
    if (!config.useFlavors || flavors.isEmpty())
        co_return;

    run.files().writeText(run.projectFile(QStringLiteral("lib/flavors.dart")), CodeBase::flavorsFile(flavors));
    for (const QString &flavor : flavors)
        run.files().writeText(run.projectFile(QStringLiteral("lib/main_%1.dart").arg(flavor)), CodeBase::flavorMain(flavor));
    const QString mainFile = run.projectFile(QStringLiteral("lib/main.dart"));
    if (run.files().exists(mainFile))
        run.files().writeText(mainFile, CodeBase::mainWithFlavors(config.projectName, config.architecture, flavors));

    run.files().makePath(run.projectFile(QStringLiteral(".vscode")));
    run.files().writeText(run.projectFile(QStringLiteral(".vscode/launch.json")),
                         CodeBase::launchJson(config.projectName, flavors));
    run.report(textOf(QStringLiteral("progress_launch_json_created")).arg(OutsideText::leftToRight(QStringLiteral("launch.json"))));

    // Without the Android platform there is no android/ folder to configure.
    if (config.platforms.contains(PlatformType::mobile)) {
        run.report(textOf(QStringLiteral("progress_configuring_flavors")).arg(QStringLiteral("Android")));
        updateAndroidBuildGradle(run);
        updateAndroidManifest(run);
        createFlavorStringResources(run);
        co_await syncGradle(run);
        run.report(textOf(QStringLiteral("progress_android_flavors_configured")));
        configureAppleFlavors(run, XcodeFlavors::ApplePlatform::ios);
    }
    if (config.platforms.contains(PlatformType::desktop))
        configureAppleFlavors(run, XcodeFlavors::ApplePlatform::macos);
}

} // namespace vantelo::FlavorStep
