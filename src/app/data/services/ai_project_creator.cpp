#include "app/data/services/ai_project_creator.h"

#include "app/core/utils/file_utils.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"
#include "app/data/models/project_config.h"
#include "app/data/services/ide_service.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vantelo {

namespace {

const QString kFlutter = QStringLiteral("flutter");

bool isInside(const QString &canonicalRoot, const QString &canonicalPath)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// "..", and the dotted forms Windows trims to it ("...", ".. ").
bool isClimbingPiece(const QString &piece)
{
    if (piece.size() < 2)
        return false;
    for (const QChar c : piece) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return false;
    }
    return true;
}

// A file of the answer that may not be written; the project made so far goes with it.
class RefusedPath : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] void refuse(const QString &path, const QString &reason)
{
    // The path is the answer's text: shown with its control characters neutralised.
    const QString shown = OutsideText::forTerminal(path);
    qCWarning(lcGenerator).noquote() << QStringLiteral("⚠️ [AiCreateProject] Refused file path \"%1\": %2").arg(shown, reason);
    throw RefusedPath(textOf(QStringLiteral("ai_refused_path")).arg(OutsideText::leftToRight(shown), reason));
}

// The rules a path must meet whatever is on disk, so they can be checked
// before anything is made. Answers the path with '/' separators.
QString checkedRelativePath(const QString &path)
{
    if (path.isEmpty())
        refuse(path, textOf(QStringLiteral("path_empty")));
    // A NUL would end the name early; no file name holds a control character.
    if (std::any_of(path.cbegin(), path.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
        refuse(path, textOf(QStringLiteral("path_control_character")));
    // Either separator counts: Windows takes both.
    const QString relative = QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.endsWith(QLatin1Char('/')))
        refuse(path, textOf(QStringLiteral("path_not_file_name")));
    if (relative.startsWith(QLatin1Char('/')))
        refuse(path, textOf(QStringLiteral("path_absolute")));
    // "C:x" is relative to drive C's current folder, not to the project; a
    // colon further on names an alternate data stream there.
    if (relative.contains(QLatin1Char(':')))
        refuse(path, textOf(QStringLiteral("path_drive_qualified")));
    for (const QString &piece : relative.split(QLatin1Char('/'))) {
        if (isClimbingPiece(piece))
            refuse(path, textOf(QStringLiteral("path_climbs_out")));
    }
    return relative;
}

// On Windows `flutter` is a batch file, so its arguments pass through the
// command interpreter: only plain names may reach it.
void checkArguments(const AiGeneratedProject &project, const QString &org)
{
    static const QRegularExpression plainName(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9_]+")));
    if (!plainName.match(project.projectName).hasMatch())
        throw Exception(textOf(QStringLiteral("ai_invalid_project_name")).arg(project.projectName));
    if (!ProjectConfig::_isValidPackageName(org))
        throw Exception(textOf(QStringLiteral("ai_invalid_organization")).arg(OutsideText::leftToRight(org)));
    for (const QString &platform : project.platforms) {
        if (!AiProjectCreator::supportedPlatforms().contains(platform))
            throw Exception(textOf(QStringLiteral("ai_unsupported_platform")).arg(platform));
    }
}

} // namespace

ProjectExistsException::ProjectExistsException(const QString &projectDir)
    : Exception(textOf(QStringLiteral("project_directory_exists")).arg(OutsideText::leftToRight(projectDir)))
    , m_projectDir(projectDir)
{
}

const QStringList &AiProjectCreator::supportedPlatforms()
{
    static const QStringList platforms{QStringLiteral("android"), QStringLiteral("ios"),   QStringLiteral("web"),
                                       QStringLiteral("windows"), QStringLiteral("macos"), QStringLiteral("linux")};
    return platforms;
}

AiProjectCreator::AiProjectCreator(PlatformProfile profile)
    : m_profile(std::move(profile))
{
}

QString AiProjectCreator::projectDirectory(const QString &projectPath, const QString &projectName)
{
    return projectPath + QLatin1Char('/') + projectName;
}

QCoro::Task<QString> AiProjectCreator::create(AiGeneratedProject project, QString projectPath, StatusCallback onStatus)
{
    const auto status = [&onStatus](const QString &text) {
        if (onStatus)
            onStatus(text);
    };
    status(QStringLiteral("Initializing..."));

    const QString projectDir = projectDirectory(projectPath, project.projectName);
    if (QFileInfo(projectDir).isDir())
        throw ProjectExistsException(projectDir);

    const QString org = _getOrgFromPackage(project.packageName);
    checkArguments(project, org);
    // A path refused on its face stops the creation before anything is made.
    for (const GeneratedFile &file : std::as_const(project.files))
        checkedRelativePath(file.path);

    const auto removeProject = [&projectDir] {
        if (!FileUtils::removeTree(projectDir))
            qCWarning(lcAi).noquote() << "Could not remove all of" << projectDir;
    };
    try {
        auto running = runTools(project, projectPath, projectDir, org, status);
        co_await running;
    } catch (const ProcessCancelled &) {
        removeProject();
        throw;
    } catch (const RefusedPath &) {
        // Only a link on disk can refuse a path this late: what this run made goes.
        removeProject();
        throw;
    }
    status(textOf(QStringLiteral("ai_status_created")));
    co_return projectDir;
}

void AiProjectCreator::cancel()
{
    m_processes->cancel();
}

QCoro::Task<void> AiProjectCreator::runTools(const AiGeneratedProject &project, const QString &projectPath,
                                             const QString &projectDir, const QString &org,
                                             StatusCallback status)
{
    status(textOf(QStringLiteral("ai_status_flutter_create")).arg(OutsideText::leftToRight(QStringLiteral("flutter create"))));
    auto creating = m_processes->run(kFlutter,
                                     {QStringLiteral("create"), QStringLiteral("--org"), org,
                                      QStringLiteral("--platforms"), project.platforms.join(QLatin1Char(',')),
                                      project.projectName},
                                     projectPath, ProcessTimeouts::flutterCreate);
    co_await creating;

    const int count = int(project.files.size());
    status(textOf(QStringLiteral("ai_status_applying")).arg(count));
    for (int i = 0; i < count; ++i) {
        const GeneratedFile &file = project.files.at(i);
        status(textOf(QStringLiteral("ai_status_writing"))
                       .arg(QString::number(i + 1), QString::number(count), OutsideText::leftToRight(file.path.section(QLatin1Char('/'), -1))));
        _writeFile(projectDir, file);
    }

    status(textOf(QStringLiteral("ai_status_pub_get")).arg(OutsideText::leftToRight(QStringLiteral("flutter pub get"))));
    auto fetching = m_processes->run(kFlutter, {QStringLiteral("pub"), QStringLiteral("get")}, projectDir,
                                     ProcessTimeouts::pubGet);
    co_await fetching;
}

QCoro::Task<void> AiProjectCreator::_openProjectFolder(QString projectDir)
{
    IDEService ide(m_profile);
    auto editor = ide.openInVSCode(projectDir);
    if (co_await editor)
        co_return;
    auto explorer = ide._openInFileExplorer(projectDir);
    co_await explorer;
}

void AiProjectCreator::_writeFile(const QString &projectDir, const GeneratedFile &file)
{
    const QString &path = file.path;
    const QString relative = checkedRelativePath(path);

    const QString root = QFileInfo(projectDir).canonicalFilePath();
    if (root.isEmpty())
        throw Exception(textOf(QStringLiteral("project_folder_not_found")).arg(OutsideText::leftToRight(projectDir)));
    const QString target = QDir::cleanPath(projectDir + QLatin1Char('/') + relative);

    // The nearest part of the target that exists decides where the write
    // lands; a link there or above it must not lead out of the project.
    for (QString probe = target;; probe = QFileInfo(probe).path()) {
        const QFileInfo info(probe);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath(); // empty for a dangling link
            if (canonical.isEmpty() || !isInside(root, canonical))
                refuse(path, textOf(QStringLiteral("path_leads_out")));
            if (canonical == root && probe == target)
                refuse(path, textOf(QStringLiteral("path_not_file_name")));
            break;
        }
    }

    FileUtils::makePath(QFileInfo(target).path());
    FileUtils::writeText(target, file.content);
}

QString AiProjectCreator::_getOrgFromPackage(const QString &packageName)
{
    const QStringList pieces = packageName.split(QLatin1Char('.'));
    if (pieces.size() < 2)
        return QStringLiteral("com.example");
    return pieces[0] + QLatin1Char('.') + pieces[1];
}

} // namespace vantelo
