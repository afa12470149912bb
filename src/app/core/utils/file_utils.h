#pragma once

#include <QString>

namespace vantelo::FileUtils {

// Each raises Exception with the path and the system's reason on failure.

// Creates the folder with its missing parents; an existing folder is fine.
void makePath(const QString &path);
// Writes the whole file atomically, as UTF-8, replacing any existing one.
void writeText(const QString &path, const QString &text);
QString readText(const QString &path);
// Copies a file over any existing one.
void copyFile(const QString &source, const QString &target);
// Removes a file; true when there was one.
bool removeFile(const QString &path);
// Removes a folder with everything in it, or a link in its place (never what the link
// points to); true when nothing is left. Does not raise: a creation cleaning up after a
// cancel reports what stayed instead.
bool removeTree(const QString &path);

} // namespace vantelo::FileUtils
