#include "app/core/utils/file_utils.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QLocale>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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
    return QString::fromUtf8(readRegularFile(path, kMaximumTextSize));
}

std::unique_ptr<QFile> tryOpenRegularFile(const QString &path, QString &reason)
{
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_UNIX
    // Checked on the opened file itself, so nothing can be swapped in between.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        reason = textOf(QStringLiteral("not_a_regular_file"));
        return nullptr;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        reason = file->errorString();
        return nullptr;
    }
#else
    // Windows keeps pipes and devices out of the file system's folders.
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) {
        reason = textOf(QStringLiteral("not_a_regular_file"));
        return nullptr;
    }
    if (!file->open(QIODevice::ReadOnly)) {
        reason = file->errorString();
        return nullptr;
    }
#endif
    return file;
}

std::optional<QByteArray> tryReadRegularFile(const QString &path, qint64 maximumSize, QString &reason)
{
    const std::unique_ptr<QFile> file = tryOpenRegularFile(path, reason);
    if (!file)
        return std::nullopt;
    // One byte past the limit, so a file that grows meanwhile is still refused.
    QByteArray bytes = file->read(maximumSize + 1);
    if (file->error() != QFileDevice::NoError) {
        reason = file->errorString();
        return std::nullopt;
    }
    if (bytes.size() > maximumSize) {
        reason = textOf(QStringLiteral("file_larger_than")).arg(sizeText(maximumSize));
        return std::nullopt;
    }
    return bytes;
}

namespace {

Exception cannotRead(const QString &path, const QString &reason)
{
    return Exception(textOf(QStringLiteral("cannot_read_file"))
                             .arg(OutsideText::leftToRight(QDir::toNativeSeparators(path)), reason));
}

} // namespace

std::unique_ptr<QFile> openRegularFile(const QString &path)
{
    QString reason;
    std::unique_ptr<QFile> file = tryOpenRegularFile(path, reason);
    if (!file)
        throw cannotRead(path, reason);
    return file;
}

QByteArray readRegularFile(const QString &path, qint64 maximumSize)
{
    QString reason;
    std::optional<QByteArray> bytes = tryReadRegularFile(path, maximumSize, reason);
    if (!bytes)
        throw cannotRead(path, reason);
    return std::move(*bytes);
}

QString sizeText(qint64 bytes)
{
    return QLocale::c().formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

void copyFile(const QString &source, const QString &target)
{
    QString reason;
    const std::optional<QByteArray> bytes = tryReadRegularFile(source, kMaximumTextSize, reason);
    if (!bytes) {
        throw Exception(textOf(QStringLiteral("cannot_copy_file"))
                                .arg(OutsideText::leftToRight(QDir::toNativeSeparators(source)),
                                     OutsideText::leftToRight(QDir::toNativeSeparators(target)), reason));
    }
    replaceAtomically(target, *bytes, QFile::permissions(source));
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
