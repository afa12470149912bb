#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QFile;

namespace vantelo::FileUtils {

// Each raises Exception with the path and the system's reason on failure.

// Creates the folder with its missing parents; an existing folder is fine.
void makePath(const QString &path);
// Writes the whole file atomically, as UTF-8, replacing any existing one.
void writeText(const QString &path, const QString &text);
// At most kMaximumTextSize bytes of a regular file, as UTF-8.
QString readText(const QString &path);
inline constexpr qint64 kMaximumTextSize = 64 * 1024 * 1024;

// Opens a regular file for reading. A FIFO, a device or a folder is refused
// without waiting (opening a FIFO for reading would wait for a writer).
std::unique_ptr<QFile> openRegularFile(const QString &path);
// The bytes of a regular file of at most `maximumSize` bytes; a larger one is
// refused, whatever size it claimed when asked.
QByteArray readRegularFile(const QString &path, qint64 maximumSize);
// As openRegularFile and readRegularFile, with the reason in `reason` instead of an exception.
std::unique_ptr<QFile> tryOpenRegularFile(const QString &path, QString &reason);
std::optional<QByteArray> tryReadRegularFile(const QString &path, qint64 maximumSize, QString &reason);
// "16 MB", "64 KB": a limit as a message names it.
QString sizeText(qint64 bytes);

// Copies a regular file of at most kMaximumTextSize bytes over any existing one.
void copyFile(const QString &source, const QString &target);
// Removes a file; true when there was one.
bool removeFile(const QString &path);
// Removes a folder with everything in it, or a link in its place (never what the link
// points to); true when nothing is left. Does not raise: a creation cleaning up after a
// cancel reports what stayed instead.
bool removeTree(const QString &path);

} // namespace vantelo::FileUtils
