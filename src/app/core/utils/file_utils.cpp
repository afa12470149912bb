#include "app/core/utils/file_utils.h"

#include "app/core/utils/exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vantelo::FileUtils {

void makePath(const QString &path)
{
    if (QFileInfo(path).isDir())
        return;
    if (!QDir().mkpath(path) || !QFileInfo(path).isDir())
        throw Exception(QStringLiteral("Could not create the folder %1").arg(QDir::toNativeSeparators(path)));
}

void writeText(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        throw Exception(QStringLiteral("Could not write %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Could not read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return QString::fromUtf8(file.readAll());
}

void copyFile(const QString &source, const QString &target)
{
    // QFile::copy never overwrites, so the old file goes first.
    if (QFileInfo(target).isFile() && !QFile::remove(target))
        throw Exception(QStringLiteral("Could not replace %1").arg(QDir::toNativeSeparators(target)));
    QFile file(source);
    if (!file.copy(target)) {
        throw Exception(QStringLiteral("Could not copy %1 to %2: %3")
                                .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                                     file.errorString()));
    }
}

bool removeFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    if (!QFile::remove(path))
        throw Exception(QStringLiteral("Could not delete %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace vantelo::FileUtils
