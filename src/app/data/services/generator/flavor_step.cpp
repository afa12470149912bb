#include "app/data/services/generator/flavor_step.h"

#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/project_file_editors.h"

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
        run.report(QStringLiteral("🔧 Detected Kotlin DSL (build.gradle.kts)"));
        kotlin = true;
        file = kotlinFile;
    } else if (run.files().exists(groovyFile)) {
        run.report(QStringLiteral("🔧 Detected Groovy (build.gradle)"));
        file = groovyFile;
    } else {
        run.report(QStringLiteral("⚠️ build.gradle(.kts) not found, skipping Android flavor setup"));
        return;
    }

    const QString block = CodeBase::gradleFlavorBlock(run.config.projectName, run.config.flavorNames, kotlin);
    const bool changed = run.files().editText(
            file,
            [&run, &block](const QString &text) -> std::optional<QString> {
                if (text.contains(QLatin1String("flavorDimensions"))) {
                    run.report(QStringLiteral("✓ Android flavors already configured"));
                    return std::nullopt;
                }
                return ProjectFileEditors::insertFlavorBlock(text, block);
            },
            QStringLiteral("Unless flavors are configured already, inserts right after `android {`:\n\n") + block);
    if (!changed)
        return;
    run.report(kotlin ? QStringLiteral("✓ Updated build.gradle.kts with flavors")
                      : QStringLiteral("✓ Updated build.gradle with flavors"));
}

void updateAndroidManifest(CreationRun &run)
{
    const QString file = run.projectFile(QStringLiteral("android/app/src/main/AndroidManifest.xml"));
    if (!run.files().exists(file)) {
        run.report(QStringLiteral("⚠️ AndroidManifest.xml not found"));
        return;
    }
    const bool changed = run.files().editText(
            file,
            [&run](const QString &text) -> std::optional<QString> {
                if (text.contains(QLatin1String("@string/app_name"))) {
                    run.report(QStringLiteral("✓ AndroidManifest.xml already configured"));
                    return std::nullopt;
                }
                return ProjectFileEditors::useAppNameResource(text);
            },
            QStringLiteral("Every android:label becomes android:label=\"@string/app_name\", so each flavor shows "
                           "its own name."));
    if (!changed)
        return;
    run.report(QStringLiteral("✓ Updated AndroidManifest.xml to use flavor-specific app names"));
}

void createFlavorStringResources(CreationRun &run)
{
    run.report(QStringLiteral("📝 Creating string resources for flavors..."));
    for (const QString &flavor : run.config.flavorNames) {
        const QString folder = run.projectFile(QStringLiteral("android/app/src/%1/res/values").arg(flavor));
        run.files().makePath(folder);
        run.files().writeText(folder + QStringLiteral("/strings.xml"),
                             CodeBase::flavorStringsXml(CodeBase::flavorDisplayName(run.config.projectName, flavor)));
    }
    run.report(QStringLiteral("✓ Created string resources for %1 flavors").arg(run.config.flavorNames.size()));
}

QCoro::Task<void> syncGradle(CreationRun &run)
{
    run.report(QStringLiteral("🔄 Syncing Gradle..."));
    const QStringList pubGet = {QStringLiteral("pub"), QStringLiteral("get")};
    auto syncing = run.runFlutterDirect(pubGet, run.projectDirectory(), ProcessTimeouts::pubGet);
    const ProcessResult result = co_await syncing;
    if (result.exitCode == 0) {
        run.report(QStringLiteral("✓ Gradle synced successfully"));
    } else {
        run.report(QStringLiteral("⚠️ Gradle sync completed with warnings (safe to ignore)"));
        // Still a `pub get` that failed: the project does not resolve.
        run.addProblem(QStringLiteral("Fetching packages (pub get)"), pubGet, result);
    }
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
    run.report(QStringLiteral("✅ Created launch.json with flavor configurations"));

    run.report(QStringLiteral("⚙️ Configuring Android flavors..."));
    updateAndroidBuildGradle(run);
    updateAndroidManifest(run);
    createFlavorStringResources(run);
    co_await syncGradle(run);
    run.report(QStringLiteral("✅ Android flavors configured automatically!"));
}

} // namespace vantelo::FlavorStep
