#include "app/data/services/generator/structure_step.h"

#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/services/code_base.h"
#include "app/data/services/generator/creation_run.h"
#include "app/data/services/project_file_editors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vantelo::StructureStep {

namespace {

QString join(const QString &directory, const QString &name)
{
    return QDir(directory).filePath(name);
}

void createFolders(ProjectFiles &files, const QString &base, const QStringList &folders)
{
    for (const QString &folder : folders)
        files.makePath(join(base, folder));
}

// Copies a folder tree, replacing files that exist; links are skipped.
void copyDirectory(ProjectFiles &files, const QString &source, const QString &target)
{
    files.makePath(target);
    const QFileInfoList entries =
            QDir(source).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            continue;
        const QString destination = join(target, entry.fileName());
        if (entry.isDir())
            copyDirectory(files, entry.filePath(), destination);
        else if (entry.isFile())
            files.copyFile(entry.filePath(), destination);
    }
}

void cleanupFlavorFiles(CreationRun &run)
{
    const QString lib = run.projectFile(QStringLiteral("lib"));
    if (run.config.useFlavors) {
        // The template's own entry files name Flavor.dev and Flavor.prod; the
        // user's flavors get theirs in step 6, so one whose flavor is not
        // among them would not compile.
        for (const QString &flavor : {QStringLiteral("dev"), QStringLiteral("prod")}) {
            const QString file = QStringLiteral("main_%1.dart").arg(flavor);
            if (!run.config.flavorNames.contains(flavor) && run.files().removeFile(join(lib, file)))
                run.report(textOf(QStringLiteral("progress_removed_file")).arg(OutsideText::leftToRight(file)));
        }
        return;
    }
    for (const QString &file : {QStringLiteral("main_common.dart"), QStringLiteral("main_dev.dart"),
                               QStringLiteral("main_prod.dart"), QStringLiteral("flavors.dart")}) {
        if (run.files().removeFile(join(lib, file)))
            run.report(textOf(QStringLiteral("progress_removed_file")).arg(OutsideText::leftToRight(file)));
    }
    const QString mainFile = join(lib, QStringLiteral("main.dart"));
    if (!run.files().exists(mainFile))
        run.files().writeText(mainFile, CodeBase::mainGetX(run.config.projectName));
}

void fixTemplateFlavorReferences(CreationRun &run)
{
    const QString appFile = run.projectFile(QStringLiteral("lib/my_app.dart"));
    if (!run.files().exists(appFile))
        return;
    const QString text = run.files().readText(appFile);
    run.files().writeText(appFile, run.config.useFlavors
                                           ? ProjectFileEditors::fixFlavorNames(text)
                                           : ProjectFileEditors::removeFlavorReferences(text, run.config.projectName));
}

void updatePubspecWithTemplate(CreationRun &run)
{
    const QString manifest = run.projectFile(QStringLiteral("pubspec.yaml"));
    if (!run.files().exists(manifest))
        return;
    run.files().editText(
            manifest, [](const QString &text) -> std::optional<QString> { return ProjectFileEditors::addAssetsSection(text); },
            textOf(QStringLiteral("plan_assets_section")).arg(OutsideText::leftToRight(QStringLiteral("flutter:"))));
}

void copyGetXTemplate(CreationRun &run)
{
    const QString projectDirectory = run.projectDirectory();
    const QString templatePath = localTemplatePath();
    if (!QFileInfo(templatePath).isDir()) {
        createFolders(run.files(), projectDirectory + QStringLiteral("/lib"), foldersFor(ArchitectureType::getx));
        return;
    }
    run.report(textOf(QStringLiteral("progress_copying_getx_template")));
    for (const QString &folder : {QStringLiteral("lib"), QStringLiteral("assets")}) {
        const QString source = join(templatePath, folder);
        if (QFileInfo(source).isDir())
            copyDirectory(run.files(), source, join(projectDirectory, folder));
    }
    cleanupFlavorFiles(run);
    fixTemplateFlavorReferences(run);
    updatePubspecWithTemplate(run);
}

} // namespace

QCoro::Task<void> setupProjectStructure(CreationRun &run)
{
    if (run.config.architecture == ArchitectureType::getx && run.config.useGetXTemplate)
        copyGetXTemplate(run);
    else
        createFolders(run.files(), run.projectFile(QStringLiteral("lib")), foldersFor(run.config.architecture));
    co_return;
}

QStringList foldersFor(ArchitectureType architecture)
{
    switch (architecture) {
    case ArchitectureType::getx:
        return {"app/modules/home/bindings", "app/modules/home/controllers", "app/modules/home/views",
                "app/data/models", "app/data/services", "app/data/providers", "app/routes",
                "app/core/values", "app/core/widgets", "app/core/helpers", "app/core/utliz",
                "app/core/exceptions"};
    case ArchitectureType::bloc:
        return {"bloc", "views", "models", "repositories", "services", "core/constants", "core/widgets"};
    case ArchitectureType::provider:
        return {"providers", "views", "models", "services", "core/constants", "core/widgets"};
    case ArchitectureType::cleanArchitecture:
        return {"data/datasources", "data/repositories", "data/models", "domain/entities",
                "domain/usecases", "domain/repositories", "presentation/pages", "presentation/widgets",
                "presentation/bloc", "core/constants", "core/utils", "core/error"};
    case ArchitectureType::none:
    case ArchitectureType::riverpod:
        break;
    }
    return {"screens", "widgets", "models", "services", "utils"};
}

QString localTemplatePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    // Last the installed layout: /usr/bin/vantelo reads /usr/share/vantelo/templates.
    for (const char *candidate : {"/data/flutter_assets/templates/getx_template", "/../../templates/getx_template",
                                  "/templates/getx_template", "/../share/vantelo/templates/getx_template"}) {
        const QString path = dir + QLatin1String(candidate);
        if (QFileInfo(path).isDir())
            return path;
    }
    return QStringLiteral("templates/getx_template");
}

} // namespace vantelo::StructureStep
