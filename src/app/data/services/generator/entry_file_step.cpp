#include "app/data/services/generator/entry_file_step.h"

#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"

namespace vantelo::EntryFileStep {

QCoro::Task<void> generateFiles(CreationRun &run)
{
    const ProjectConfig &config = run.config;
    run.files().writeText(run.projectFile(QStringLiteral("lib/main.dart")),
                         CodeBase::mainFor(config.architecture, config.projectName));
    run.files().makePath(run.projectFile(QStringLiteral("test")));
    run.files().writeText(run.projectFile(QStringLiteral("test/widget_test.dart")),
                         CodeBase::widgetTest(config.architecture, config.projectName));
    co_return;
}

} // namespace vantelo::EntryFileStep
