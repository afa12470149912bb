#include "app/data/services/generator/firebase_setup.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"

#include <algorithm>

namespace vantelo::FirebaseSetup {

namespace {

void createFirebaseInstructions(CreationRun &run)
{
    run.report(textOf(QStringLiteral("progress_firebase_manual")));
    run.files().writeText(run.projectDirectory() + QStringLiteral("/FIREBASE_SETUP.md"),
                         CodeBase::firebaseSetupInstructions());
}

} // namespace

bool hasFirebaseFeatures(const ProjectConfig &config)
{
    return std::any_of(config.selectedFeatureIds.cbegin(), config.selectedFeatureIds.cend(),
                       [](const QString &id) { return id.startsWith(QLatin1String("firebase")); });
}

QCoro::Task<void> setupFirebase(CreationRun &run)
{
    const QString projectDirectory = run.projectDirectory();
    int exitCode = -1;
    bool toolsAnswered = false;
    try {
        run.report(textOf(QStringLiteral("progress_checking_firebase_cli")));
        auto checking = run.runProgram(QStringLiteral("firebase"), {QStringLiteral("--version")}, projectDirectory,
                                       ProcessTimeouts::versionProbe);
        co_await checking;
        run.report(textOf(QStringLiteral("progress_checking_flutterfire_cli")));
        try {
            auto activating = run.runProgram(
                    QStringLiteral("dart"),
                    {QStringLiteral("pub"), QStringLiteral("global"), QStringLiteral("activate"),
                     QStringLiteral("flutterfire_cli")},
                    projectDirectory, ProcessTimeouts::toolActivation);
            co_await activating;
        } catch (const std::exception &) {
            // Already activated or not needed: `flutterfire` below tells.
        }

        run.report(textOf(QStringLiteral("progress_configuring_firebase")));
        run.report(textOf(QStringLiteral("progress_complete_firebase_setup")));
        auto configuring = run.runProgramAttached(QStringLiteral("flutterfire"), {QStringLiteral("configure")},
                                                  projectDirectory, ProcessTimeouts::interactive);
        exitCode = co_await configuring;
        toolsAnswered = true;
    } catch (const std::exception &error) {
        qCWarning(lcGenerator).noquote() << "Firebase tools failed:" << QString::fromUtf8(error.what());
    }

    if (!toolsAnswered) {
        run.report(textOf(QStringLiteral("progress_firebase_cli_missing")));
        createFirebaseInstructions(run);
    } else if (exitCode == 0) {
        run.report(textOf(QStringLiteral("progress_firebase_configured")));
    } else {
        createFirebaseInstructions(run);
    }
}

} // namespace vantelo::FirebaseSetup
