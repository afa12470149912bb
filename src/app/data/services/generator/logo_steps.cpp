#include "app/data/services/generator/logo_steps.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"

namespace vantelo::LogoSteps {

QCoro::Task<void> setupAppLogo(CreationRun &run)
{
    run.report(textOf(QStringLiteral("progress_copying_logo")));
    try {
        const QString images = run.projectFile(QStringLiteral("assets/images"));
        run.files().makePath(images);
        run.files().copyFile(run.config.appLogoPath, images + QLatin1Char('/') + CodeBase::logoFileName(run.config.appLogoPath));
        run.report(textOf(QStringLiteral("progress_logo_copied")));
    } catch (const std::exception &error) {
        const QString text = QString::fromUtf8(error.what());
        run.report(textOf(QStringLiteral("progress_logo_copy_failed")).arg(text));
        throw Exception(textOf(QStringLiteral("logo_setup_failed")).arg(text));
    }
    co_return;
}

QCoro::Task<void> generateAppIcons(CreationRun &run)
{
    try {
        run.report(textOf(QStringLiteral("progress_generating_icons")));
        run.report(textOf(QStringLiteral("progress_may_take_moments")));
        const QStringList arguments = {QStringLiteral("pub"), QStringLiteral("run"),
                                       QStringLiteral("flutter_launcher_icons")};
        auto generating = run.runFlutterDirect(arguments, run.projectDirectory(), ProcessTimeouts::launcherIcons);
        const ProcessResult result = co_await generating;
        if (result.exitCode == 0) {
            run.report(textOf(QStringLiteral("progress_icons_generated")));
        } else {
            run.report(textOf(QStringLiteral("progress_icons_issue")));
            run.report(textOf(QStringLiteral("progress_icons_run_manually"))
                               .arg(OutsideText::leftToRight(QStringLiteral("flutter pub run flutter_launcher_icons"))));
            run.addProblem(textOf(QStringLiteral("problem_launcher_icons")), arguments, result);
        }
    } catch (const std::exception &error) {
        run.report(textOf(QStringLiteral("progress_icons_skipped")).arg(QString::fromUtf8(error.what())));
    }
}

} // namespace vantelo::LogoSteps
