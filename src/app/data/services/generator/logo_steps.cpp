#include "app/data/services/generator/logo_steps.h"

#include "app/core/utils/exceptions.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"

namespace vantelo::LogoSteps {

QCoro::Task<void> setupAppLogo(CreationRun &run)
{
    run.report(QStringLiteral("📸 Copying app logo to project..."));
    try {
        const QString images = run.projectFile(QStringLiteral("assets/images"));
        run.files().makePath(images);
        run.files().copyFile(run.config.appLogoPath, images + QLatin1Char('/') + CodeBase::logoFileName(run.config.appLogoPath));
        run.report(QStringLiteral("✅ App logo copied successfully"));
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        run.report(QStringLiteral("⚠️ Failed to copy logo: ") + text);
        throw Exception(QStringLiteral("Logo setup failed: ") + text);
    }
    co_return;
}

QCoro::Task<void> generateAppIcons(CreationRun &run)
{
    try {
        run.report(QStringLiteral("🎨 Generating app icons for Android and iOS..."));
        run.report(QStringLiteral("⏳ This may take a few moments..."));
        const QStringList arguments = {QStringLiteral("pub"), QStringLiteral("run"),
                                       QStringLiteral("flutter_launcher_icons")};
        auto generating = run.runFlutterDirect(arguments, run.projectDirectory(), ProcessTimeouts::launcherIcons);
        const ProcessResult result = co_await generating;
        if (result.exitCode == 0) {
            run.report(QStringLiteral("✅ App icons generated successfully for all platforms!"));
        } else {
            run.report(QStringLiteral("⚠️ Icon generation encountered an issue. You can run this manually later:"));
            run.report(QStringLiteral("   Run: flutter pub run flutter_launcher_icons"));
            run.addProblem(QStringLiteral("Generating launcher icons"), arguments, result);
        }
    } catch (const std::exception &error) {
        run.report(QStringLiteral("⚠️ Icon generation step skipped: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace vantelo::LogoSteps
