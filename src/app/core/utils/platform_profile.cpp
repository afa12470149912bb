#include "app/core/utils/platform_profile.h"

#include <QDir>
#include <QFileInfo>

namespace vantelo {

namespace {

bool isDriveRoot(const QString &path)
{
    return path.size() >= 3 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':')
           && path.at(2) == QLatin1Char('\\');
}

bool hasDrive(const QString &path)
{
    return path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':');
}

} // namespace

PlatformProfile PlatformProfile::host()
{
#if defined(Q_OS_WIN)
    return forSystem(System::windows);
#elif defined(Q_OS_MACOS)
    return forSystem(System::macos);
#else
    return forSystem(System::linux);
#endif
}

PlatformProfile PlatformProfile::forSystem(System system)
{
    PlatformProfile profile;
    profile.system = system;
    profile.environment = [](const QString &name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); };
    profile.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    profile.directoryExists = [](const QString &path) { return QFileInfo(path).isDir(); };
    profile.directoryEntries = [](const QString &path) {
        return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                    QDir::Unsorted);
    };
    // No command interpreter: the helper programs are real executables.
    profile.shellRun = [](ProcessRunner &runner, QString program, QStringList arguments) {
        return runner.runDirect(std::move(program), std::move(arguments), QString(),
                                                 ProcessTimeouts::ideProbe);
    };
    profile.startDetached = [](QString program, QStringList arguments) {
        return ProcessRunner::startDetached(std::move(program), std::move(arguments));
    };
    profile.currentDirectory = []() { return QDir::currentPath(); };
    return profile;
}

std::pair<QString, QStringList> PlatformProfile::treeStopCommand(qint64 pid, bool force) const
{
    if (!isWindows())
        return {};
    QStringList arguments{QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/T")};
    if (force)
        arguments << QStringLiteral("/F");
    return {QStringLiteral("taskkill"), arguments};
}

QString PlatformProfile::variable(const QString &name) const
{
    return environment ? environment(name) : QString();
}

QChar PlatformProfile::separator() const
{
    return isWindows() ? QLatin1Char('\\') : QLatin1Char('/');
}

QString PlatformProfile::join(const QString &base, const QString &relative) const
{
    QString tail = relative;
    if (isWindows())
        tail.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (base.endsWith(separator()))
        return base + tail;
    return base + separator() + tail;
}

QString PlatformProfile::normalizePath(const QString &path) const
{
    const QString current = currentDirectory ? currentDirectory() : QDir::currentPath();
    return isWindows() ? normalizeWindowsPath(path, current) : normalizePosixPath(path, current);
}

QString PlatformProfile::normalizeWindowsPath(const QString &path, const QString &currentDirectory)
{
    QString full = path;
    full.replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString current = currentDirectory;
    current.replace(QLatin1Char('/'), QLatin1Char('\\'));

    if (full.startsWith(QStringLiteral("\\\\"))) {
        // UNC: \\server\share stays the root.
    } else if (full.startsWith(QLatin1Char('\\'))) {
        // Root of the current drive.
        full = (hasDrive(current) ? current.left(2) : QString()) + full;
    } else if (hasDrive(full) && !isDriveRoot(full)) {
        // "D:folder": taken as relative to that drive's root.
        full = full.left(2) + QLatin1Char('\\') + full.mid(2);
    } else if (!hasDrive(full)) {
        full = current + QLatin1Char('\\') + full;
    }

    QString root;
    QString rest;
    if (full.startsWith(QStringLiteral("\\\\"))) {
        const QStringList parts = full.mid(2).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        root = QStringLiteral("\\\\") + parts.mid(0, 2).join(QLatin1Char('\\')) + QLatin1Char('\\');
        rest = parts.mid(2).join(QLatin1Char('\\'));
    } else if (isDriveRoot(full)) {
        root = full.left(3);
        rest = full.mid(3);
    } else {
        root = QStringLiteral("\\");
        rest = full;
    }

    QStringList segments;
    for (const QString &segment : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (segment == QLatin1String("."))
            continue;
        if (segment == QLatin1String("..")) {
            if (!segments.isEmpty())
                segments.removeLast();
            continue;
        }
        segments << segment;
    }
    if (segments.isEmpty() && root.startsWith(QStringLiteral("\\\\")))
        root.chop(1);
    return root + segments.join(QLatin1Char('\\'));
}

QString PlatformProfile::normalizePosixPath(const QString &path, const QString &currentDirectory)
{
    const QString full = path.startsWith(QLatin1Char('/')) ? path : currentDirectory + QLatin1Char('/') + path;
    return QDir::cleanPath(full);
}

QString PlatformProfile::fileExplorer() const
{
    switch (system) {
    case System::windows:
        return QStringLiteral("explorer");
    case System::macos:
        return QStringLiteral("open");
    case System::linux:
        break;
    }
    return QStringLiteral("xdg-open");
}

QString PlatformProfile::commandSearch() const
{
    return isWindows() ? QStringLiteral("where") : QStringLiteral("which");
}

QString PlatformProfile::homeDirectory() const
{
    if (isWindows()) {
        const QString profile = variable(QStringLiteral("USERPROFILE"));
        return profile.isEmpty() ? QStringLiteral("C:\\Users\\") + userName() : profile;
    }
    const QString home = variable(QStringLiteral("HOME"));
    return home.isEmpty() ? QDir::homePath() : home;
}

QString PlatformProfile::localAppData() const
{
    const QString value = variable(QStringLiteral("LOCALAPPDATA"));
    if (!value.isEmpty())
        return value;
    return QStringLiteral("C:\\Users\\") + userName() + QStringLiteral("\\AppData\\Local");
}

QString PlatformProfile::programFiles() const
{
    const QString value = variable(QStringLiteral("ProgramFiles"));
    return value.isEmpty() ? QStringLiteral("C:\\Program Files") : value;
}

QString PlatformProfile::programFilesX86() const
{
    const QString value = variable(QStringLiteral("ProgramFiles(x86)"));
    return value.isEmpty() ? QStringLiteral("C:\\Program Files (x86)") : value;
}

QString PlatformProfile::userName() const
{
    const QString value = variable(QStringLiteral("USERNAME"));
    return value.isEmpty() ? QStringLiteral("Default") : value;
}

} // namespace vantelo
