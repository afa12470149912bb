#include "app/data/services/generator/disk_project_files.h"

#include "app/core/utils/file_utils.h"

#include <QFileInfo>

namespace vantelo {

bool DiskProjectFiles::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

bool DiskProjectFiles::isDir(const QString &path) const
{
    return QFileInfo(path).isDir();
}

void DiskProjectFiles::makePath(const QString &path)
{
    FileUtils::makePath(path);
}

void DiskProjectFiles::writeText(const QString &path, const QString &text)
{
    FileUtils::writeText(path, text);
}

QString DiskProjectFiles::readText(const QString &path) const
{
    return FileUtils::readText(path);
}

void DiskProjectFiles::copyFile(const QString &source, const QString &target)
{
    FileUtils::copyFile(source, target);
}

bool DiskProjectFiles::removeFile(const QString &path)
{
    return FileUtils::removeFile(path);
}

bool DiskProjectFiles::editText(const QString &path,
                                const std::function<std::optional<QString>(const QString &)> &edit, const QString &)
{
    const QString before = FileUtils::readText(path);
    const std::optional<QString> after = edit(before);
    if (!after || *after == before)
        return false;
    FileUtils::writeText(path, *after);
    return true;
}

void DiskProjectFiles::writeFrom(const QString &source, const QString &target,
                                 const std::function<QString(const QString &)> &make, const QString &)
{
    FileUtils::writeText(target, make(FileUtils::readText(source)));
}

} // namespace vantelo
