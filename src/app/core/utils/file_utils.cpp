#include "app/core/utils/file_utils.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <optional>

namespace vantelo::FileUtils {

void makePath(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw Exception(textOf(QStringLiteral("cannot_create_folder")).arg(OutsideText::leftToRight(QDir::toNativeSeparators(path))));
}

namespace {

// Writes beside the target and renames over it: a crash leaves the old file
// or the new one, never half of either. Unlike QSaveFile (and QFile::copy)
// this does not force each file to disk, which made a generated project of a
// few dozen files wait on the disk once per file.
void replaceAtomically(const QString &path, const QByteArray &bytes, std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(path);
    const auto fail = [&path](const QString &reason) {
        throw Exception(textOf(QStringLiteral("cannot_write_file")).arg(OutsideText::leftToRight(QDir::toNativeSeparators(path)), reason));
    };
    if (target.isDir())
        fail(textOf(QStringLiteral("folder_stands_there")));
    QTemporaryFile file(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!file.open())
        fail(file.errorString());
    if (file.write(bytes) != bytes.size() || !file.flush())
        fail(file.errorString());
    // A replaced file keeps its permissions; a new one gets the usual ones.
    if (!permissions && target.exists())
        permissions = target.permissions();
    file.setPermissions(permissions.value_or(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                             | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    file.close();
    // Paths go to the standard library as Qt's own path objects: a narrow
    // string would be read in the ANSI code page on Windows, where a folder
    // such as C:\Users\José could then not be written.
    std::error_code error;
    std::filesystem::rename(file.filesystemFileName(), QFileInfo(path).filesystemFilePath(), error);
    if (error)
        fail(QString::fromStdString(error.message()));
    file.setAutoRemove(false);
}

} // namespace

void writeText(const QString &path, const QString &text)
{
    replaceAtomically(path, text.toUtf8(), std::nullopt);
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(textOf(QStringLiteral("cannot_read_file")).arg(OutsideText::leftToRight(QDir::toNativeSeparators(path)), file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void copyFile(const QString &source, const QString &target)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(textOf(QStringLiteral("cannot_copy_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(source)), OutsideText::leftToRight(QDir::toNativeSeparators(target)),
                                     file.errorString()));
    }
    replaceAtomically(target, file.readAll(), file.permissions());
}

bool removeFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    if (!QFile::remove(path))
        throw Exception(textOf(QStringLiteral("cannot_delete_file")).arg(OutsideText::leftToRight(QDir::toNativeSeparators(path))));
    return true;
}

bool removeTree(const QString &path)
{
    const QFileInfo entry(path);
    if (entry.isSymLink())
        return QFile::remove(path);
    if (!entry.exists())
        return true;
    return QDir(path).removeRecursively();
}

} // namespace vantelo::FileUtils
