/*
 * Makes the Flutter project by running command-line tools: it finds the SDK, prepares a chosen
 * version through FVM, runs `flutter create`, pins the version and sets the app id.
 * checkFlutterInstallation has to run first, as it stores the installed SDK's Dart version that
 * createFlutterProject returns to when FVM is given up. The steps share one CreationRun, through
 * which they start programs, report progress and record files. In a planning run the app id change
 * is only described, not made. The functions on plain text further down build the arguments and
 * read the output of the tools.
 */
#include "app/data/services/generator/sdk_steps.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/generator/app_id_editor.h"
#include "app/data/services/generator/creation_run.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vantelo::SdkSteps {

namespace {

// The org `flutter create` gets, as runFlutterCreate passes it.
QString defaultOrg(const ProjectConfig &config)
{
    // "com.example.shop" gives "com.example"; a name without a dot has no org and gets
    // com.example, which `flutter create` itself uses without `--org`. This must follow the same
    // rule as runFlutterCreate, or the plan names the wrong files.
    const QString org = buildOrgParameter(config.packageName);
    return config.packageName.isEmpty() || org.isEmpty() ? QStringLiteral("com.example") : org;
}

// Where `flutter create` puts MainActivity for an app id (Kotlin).
QString mainActivityFile(const QString &package)
{
    // For com.example.shop the file lies in kotlin/com/example/shop/.
    return QStringLiteral("android/app/src/main/kotlin/%1/MainActivity.kt")
            .arg(QString(package).replace(QLatin1Char('.'), QLatin1Char('/')));
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Only reports whether FVM answers. A failure here neither stops the creation nor gives up FVM;
// that decision falls in setupFvm.
QCoro::Task<void> checkFvmInstallation(CreationRun &run)
{
    try {
        auto checking = run.probe(QStringLiteral("fvm"), {QStringLiteral("--version")}, QString(),
                                  ProcessTimeouts::versionProbe);
        co_await checking;
        run.report(textOf(QStringLiteral("progress_fvm_detected")).arg(OutsideText::leftToRight(run.config.flutterVersion)));
    } catch (const std::exception &) {
        run.report(textOf(QStringLiteral("progress_fvm_missing")));
    }
}

// The version is taken by value, so the coroutine keeps its own copy while it waits. A failed
// listing counts as not installed, which makes setupFvm try the installation.
QCoro::Task<bool> isFvmVersionInstalled(CreationRun &run, QString version)
{
    try {
        auto listing = run.probe(QStringLiteral("fvm"), {QStringLiteral("list")}, run.config.projectPath,
                                 ProcessTimeouts::versionProbe);
        const QString output = co_await listing;
        co_return listsVersion(output, version);
    } catch (const std::exception &) {
        co_return false;
    }
}

QCoro::Task<void> installFvmVersion(CreationRun &run, QString version)
{
    run.report(textOf(QStringLiteral("progress_downloading_flutter")).arg(OutsideText::leftToRight(version)));
    auto installing = run.runProgramStreamed(
            QStringLiteral("fvm"), {QStringLiteral("install"), version}, run.config.projectPath,
            [&run](const QString &chunk) {
                // One chunk of output may hold several lines. Those that classifyFvmLine does not
                // know are dropped, so the user sees only download, install and success messages.
                for (const QString &line : chunk.trimmed().split(QLatin1Char('\n'))) {
                    if (line.isEmpty())
                        continue;
                    if (const auto text = classifyFvmLine(line))
                        run.report(*text);
                }
            },
            [](const QString &chunk) { qCWarning(lcGenerator).noquote() << "FVM Error: " + chunk; },
            ProcessTimeouts::fvmInstall);
    const int exitCode = co_await installing;
    // setupFvm catches this and carries on without FVM, so a failed download does not end the
    // creation.
    if (exitCode != 0)
        throw Exception(textOf(QStringLiteral("fvm_install_failed")).arg(exitCode));
    run.report(textOf(QStringLiteral("progress_flutter_installed")).arg(OutsideText::leftToRight(version)));
}

// Makes sure FVM holds the version. Nothing is pinned here: `fvm use` in the
// parent would leave a .fvmrc there that pins every project below it.
QCoro::Task<void> setupFvm(CreationRun &run)
{
    const QString version = run.config.flutterVersion;
    run.report(textOf(QStringLiteral("progress_preparing_flutter")).arg(OutsideText::leftToRight(version)));
    try {
        if (co_await isFvmVersionInstalled(run, version))
            run.report(textOf(QStringLiteral("progress_flutter_already_installed")).arg(OutsideText::leftToRight(version)));
        else
            co_await installFvmVersion(run, version);
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << "FVM preparation failed:" << errorText(error);
        run.report(textOf(QStringLiteral("progress_fvm_unavailable")));
        // The creation goes on with the SDK on PATH. createFlutterProject asks usesFvm again after
        // this step, because the answer can change here.
        run.giveUpFvm();
    }
}

// Pins the version in the new project; `--skip-pub-get` because the manifest
// is replaced and resolved by a later step.
QCoro::Task<void> pinFvmVersion(CreationRun &run)
{
    const QString version = run.config.flutterVersion;
    run.report(textOf(QStringLiteral("progress_pinning_flutter")).arg(OutsideText::leftToRight(version)));
    try {
        // Runs inside the new project, so the folder must already exist: this step has to come
        // after runFlutterCreate.
        auto pinning = run.runProgram(
                QStringLiteral("fvm"),
                {QStringLiteral("use"), version, QStringLiteral("--force"), QStringLiteral("--skip-pub-get")},
                run.projectDirectory(), ProcessTimeouts::fvmUse);
        co_await pinning;
        // Reached only when the command did not raise. After a failure the project stays unmarked,
        // and the creation still continues.
        run.markProjectPinned();
        run.report(textOf(QStringLiteral("progress_fvm_configured")));
    } catch (const std::exception &error) {
        // Later commands keep naming the version through `fvm spawn`.
        run.report(textOf(QStringLiteral("progress_pin_failed")).arg(OutsideText::leftToRight(version), errorText(error)));
    }
}

QCoro::Task<void> runFlutterCreate(CreationRun &run)
{
    const ProjectConfig &config = run.config;
    // The name is relative, so the command must run in projectPath for the project folder to
    // appear below it.
    QStringList arguments = {QStringLiteral("create"), config.projectName};
    const QString org = buildOrgParameter(config.packageName);
    // Without an org the argument is left out rather than passed empty, and the tool's default
    // applies, as defaultOrg assumes.
    if (!config.packageName.isEmpty() && !org.isEmpty())
        arguments << QStringLiteral("--org") << org;
    arguments << QStringLiteral("--platforms=") + buildPlatformString(config.platforms);
    // The manifest is replaced in step 4 and resolved there; resolving the
    // one `flutter create` writes would be thrown away.
    arguments << QStringLiteral("--no-pub");
    // Without a pinned version the SDK on PATH makes the project.
    run.report(run.usesFvm() ? textOf(QStringLiteral("progress_flutter_create")).arg(OutsideText::leftToRight(config.flutterVersion))
                             : textOf(QStringLiteral("progress_flutter_create_path")));
    auto creating = run.runFlutter(arguments, config.projectPath, ProcessTimeouts::flutterCreate);
    co_await creating;
}

// A plan cannot see the ids `flutter create` wrote, so it names the files
// AppIdEditor::rewriteAppId changes and what changes in them.
void planAppId(CreationRun &run)
{
    const ProjectConfig &config = run.config;
    // The id `flutter create` gives: org plus project name. For the package com.example.shop and
    // the project shop_app that is com.example.shop_app, so a change is planned; with a project
    // called shop both are equal and nothing is left to do.
    const QString made = defaultOrg(config) + QLatin1Char('.') + config.projectName;
    if (config.packageName == made)
        return;
    const QString directory = run.projectDirectory();
    const QString change = textOf(QStringLiteral("plan_app_id_becomes"))
                                 .arg(OutsideText::leftToRight(made), OutsideText::leftToRight(config.packageName));
    // The plan holds these files as made by a tool, so editText records the description and does
    // not call this. It answers nothing, which would leave a file alone if it were called.
    const auto unchanged = [](const QString &) -> std::optional<QString> { return std::nullopt; };
    // The files are picked by name from createdFiles, so a file missing there gets no planned
    // change. Android and Linux take the id as it is, the Apple files take the form appleBundleId
    // gives.
    for (const QString &file : createdFiles(config)) {
        const bool android = file.endsWith(QLatin1String(".gradle.kts"));
        const bool apple = file.endsWith(QLatin1String(".pbxproj")) || file.endsWith(QLatin1String(".xcconfig"));
        const bool linux = file == QLatin1String("linux/CMakeLists.txt");
        if (android || linux)
            run.files().editText(QDir(directory).filePath(file), unchanged, change);
        if (apple) {
            run.files().editText(QDir(directory).filePath(file), unchanged,
                                 textOf(QStringLiteral("plan_bundle_id_becomes"))
                                         .arg(OutsideText::leftToRight(AppIdEditor::appleBundleId(config.packageName))));
        }
    }
    if (!config.platforms.contains(PlatformType::mobile))
        return;
    // MainActivity moves into the folders of the package.
    const QString activity = mainActivityFile(config.packageName);
    // The order matters: the old file is marked as removed, then the new one is declared as made,
    // because editText raises an exception for a file that is not recorded. The plan then shows a
    // removal and an edited file.
    run.files().removeFile(QDir(directory).filePath(mainActivityFile(made)));
    run.files().madeByTool(directory, {activity});
    run.files().editText(QDir(directory).filePath(activity), unchanged,
                         textOf(QStringLiteral("plan_main_activity_moves"))
                                 .arg(OutsideText::leftToRight(mainActivityFile(made)),
                                      OutsideText::leftToRight(QStringLiteral("package ") + config.packageName)));
}

} // namespace

QCoro::Task<void> checkFlutterInstallation(CreationRun &run)
{
    // Asked even when a version is chosen, and not caught: without a working `flutter` on PATH the
    // exception leaves this step.
    auto checking = run.probe(QStringLiteral("flutter"), {QStringLiteral("--version")}, QString(),
                              ProcessTimeouts::versionProbe);
    run.systemDartSdk = dartSdkVersionFrom(co_await checking);
    // Kept twice, because dartSdk is replaced below for a chosen version, while systemDartSdk
    // stays for the way back when FVM fails.
    run.dartSdk = run.systemDartSdk;
    if (CreationRun::shouldUseFvm(run.config.flutterVersion)) {
        // The Dart version of the chosen release comes from the configuration, since the probe
        // above asked the installed SDK and not that release.
        run.dartSdk = dartSdkVersionFrom(run.config.dartSdkVersion);
        co_await checkFvmInstallation(run);
    }
}

QCoro::Task<void> createFlutterProject(CreationRun &run)
{
    // `flutter create` fills a folder that exists instead of refusing it, and
    // the later steps would overwrite the user's files there.
    const QString projectDirectory = run.projectDirectory();
    // Asks the real disk and not run.files(), so a planning run is refused for an existing folder
    // as well. It stands before the FVM step, so that no SDK is downloaded for a project that
    // cannot be made.
    if (QFileInfo::exists(projectDirectory))
        throw Exception(textOf(QStringLiteral("project_directory_exists")).arg(OutsideText::leftToRight(projectDirectory)));

    if (run.usesFvm()) {
        co_await setupFvm(run);
        // Without FVM the installed SDK makes the project: its Dart decides what fits.
        if (!run.usesFvm())
            run.dartSdk = run.systemDartSdk;
    }
    co_await runFlutterCreate(run);
    // Must come before planAppId, which edits these files and needs them recorded. For a project
    // on disk this changes nothing.
    run.files().madeByTool(projectDirectory, createdFiles(run.config));
    // Asked again, as setupFvm may have given FVM up in the meantime.
    if (run.usesFvm())
        co_await pinFvmVersion(run);

    if (run.config.packageName.isEmpty())
        co_return;
    if (run.isPlanning()) {
        planAppId(run);
        co_return;
    }
    // Works on the files `flutter create` has just written, so it cannot run earlier or in a plan.
    // An empty answer means that no file changed, and then nothing is reported.
    const QStringList changed = AppIdEditor::rewriteAppId(projectDirectory, run.config.packageName);
    if (!changed.isEmpty())
        run.report(textOf(QStringLiteral("progress_app_id_set")).arg(OutsideText::leftToRight(run.config.packageName)));
}

// Paths are relative to the project. A planning run knows of the tool's files only through this
// list: a later step that edits a file not named here would fail in the plan.
QStringList createdFiles(const ProjectConfig &config)
{
    QStringList files = {QStringLiteral("pubspec.yaml"), QStringLiteral("lib/main.dart"),
                         QStringLiteral("test/widget_test.dart")};
    if (config.platforms.contains(PlatformType::mobile)) {
        files << QStringLiteral("android/app/build.gradle.kts")
              << QStringLiteral("android/app/src/main/AndroidManifest.xml")
              << mainActivityFile(defaultOrg(config) + QLatin1Char('.') + config.projectName)
              << QStringLiteral("ios/Runner.xcodeproj/project.pbxproj") << QStringLiteral("ios/Runner/Info.plist")
              << QStringLiteral("ios/Runner.xcodeproj/xcshareddata/xcschemes/Runner.xcscheme");
    }
    if (config.platforms.contains(PlatformType::desktop)) {
        files << QStringLiteral("macos/Runner.xcodeproj/project.pbxproj") << QStringLiteral("macos/Runner/Info.plist")
              << QStringLiteral("macos/Runner.xcodeproj/xcshareddata/xcschemes/Runner.xcscheme")
              << QStringLiteral("macos/Runner/Configs/AppInfo.xcconfig") << QStringLiteral("linux/CMakeLists.txt");
    }
    return files;
}

// Keeps the order of the list and does not drop repeated platforms. An empty list gives an empty
// string.
QString buildPlatformString(const QList<PlatformType> &platforms)
{
    QStringList parts;
    for (PlatformType platform : platforms)
        parts.append(flutterPlatforms(platform));
    return parts.join(QLatin1Char(','));
}

// Drops the last segment: "com.example.shop" gives "com.example". A name without a dot gives an
// empty string, which the callers take as having no org.
QString buildOrgParameter(const QString &packageName)
{
    QStringList segments = packageName.split(QLatin1Char('.'));
    if (segments.size() < 2)
        return {};
    segments.removeLast();
    return segments.join(QLatin1Char('.'));
}

bool listsVersion(const QString &fvmListOutput, const QString &version)
{
    // An empty version would leave a pattern of two lookarounds only, which can match between two
    // spaces and report a version that is not there.
    if (version.isEmpty())
        return false;
    // A version stands alone: 3.24.1 is not found inside 3.24.10 or 3.24.1-beta.
    const QRegularExpression token(QStringLiteral("(?<![\\w.+-])") + QRegularExpression::escape(version)
                                   + QStringLiteral("(?![\\w.+-])"));
    return token.match(fvmListOutput).hasMatch();
}

// The first group that matches wins and upper and lower case count: "Extracting 40%" gets the
// download sign because of its '%', although it also holds a word of the second group. Nothing
// means that the line is not worth showing.
std::optional<QString> classifyFvmLine(const QString &line)
{
    const auto containsAny = [&line](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&line](const char *word) { return line.contains(QLatin1String(word)); });
    };
    if (containsAny({"%", "Downloading", "MB"}))
        return QStringLiteral("⬇️ ") + line;
    if (containsAny({"Installing", "Extracting"}))
        return QStringLiteral("📦 ") + line;
    if (containsAny({"Complete", "Success"}))
        return QStringLiteral("✅ ") + line;
    return std::nullopt;
}

} // namespace vantelo::SdkSteps
