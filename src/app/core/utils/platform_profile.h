#pragma once

#include "app/core/utils/process_runner.h"

#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <utility>

namespace vantelo {

// Everything that differs between the systems the app runs on: path style,
// well-known folders, the helper programs, and the file and process access
// itself. Each access is a function so tests can script a whole Windows
// machine on any host.
struct PlatformProfile {
    enum class System { windows, linux, macos };

    System system = System::linux;
    std::function<QString(const QString &)> environment;          // environment variable or empty
    std::function<bool(const QString &)> fileExists;
    std::function<bool(const QString &)> directoryExists;
    std::function<QStringList(const QString &)> directoryEntries;  // names, in the file system's order
    // Runs a helper program on the runner that owns it: runner, program, arguments.
    std::function<QCoro::Task<ProcessResult>(ProcessRunner &, QString, QStringList)> shellRun;
    std::function<bool(QString, QStringList)> startDetached;
    std::function<QString()> currentDirectory;

    static PlatformProfile host();              // the running system, real files and processes
    static PlatformProfile forSystem(System);   // that system's rules with the real files and processes

    bool isWindows() const { return system == System::windows; }
    QChar separator() const;
    // base + separator + relative, the relative part's separators put in the system's style.
    QString join(const QString &base, const QString &relative) const;
    // Absolute against the current directory, with "." and ".." resolved, repeated
    // separators collapsed and separators in the system's style.
    QString normalizePath(const QString &path) const;

    // Program that shows a folder: explorer, xdg-open or open.
    QString fileExplorer() const;
    // On Windows, the program and arguments that end a process with everything it
    // started (`taskkill /T`, with /F to force); elsewhere signals to the
    // process group do it and this is empty.
    std::pair<QString, QStringList> treeStopCommand(qint64 pid, bool force) const;

    // Program that prints where a command lives: where or which.
    QString commandSearch() const;

    // The user's home folder (USERPROFILE on Windows, HOME elsewhere).
    QString homeDirectory() const;
    // Windows folders with their usual values when the variable is not set.
    QString localAppData() const;
    QString programFiles() const;
    QString programFilesX86() const;

    // The path rules themselves, usable without a profile.
    static QString normalizeWindowsPath(const QString &path, const QString &currentDirectory);
    static QString normalizePosixPath(const QString &path, const QString &currentDirectory);

private:
    QString variable(const QString &name) const;
    QString userName() const;
};

} // namespace vantelo
