/*
 * Finds installed editors and opens a project folder in one of them, with the system's file
 * explorer as the last resort. Detection tries fixed install paths first and turns to running
 * commands only when those miss. Opening VS Code or Cursor runs the bare command without detecting
 * it first, while Android Studio is detected again each time it is opened. Paths and system
 * differences come from m_profile, and the commands that are awaited share m_processes, so
 * stopPrograms reaches them all. Standard exceptions are caught and logged inside the steps, so a
 * failure reaches callers as "not installed", false or simply no window.
 */
#include "app/data/services/ide_service.h"

#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"

#include <QRegularExpression>

#include <exception>

namespace vantelo {

namespace {

using System = PlatformProfile::System;

DetectedIDE notInstalled(IDEOption ide)
{
    return DetectedIDE{ide, false, std::nullopt};
}

// The path is not necessarily a file: detectEditor also passes a label such as "code (in PATH)".
DetectedIDE installedAt(IDEOption ide, const QString &path)
{
    return DetectedIDE{ide, true, path};
}

// Reads the message as UTF-8, so text put into an exception has to be encoded that way to be
// logged correctly.
QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// The first line of a command's output, without its line end and blanks.
QString firstLine(const QString &output)
{
    return output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

} // namespace

IDEService::IDEService(PlatformProfile profile)
    : m_profile(std::move(profile))
{
}

QString IDEService::_normalizePath(const QString &path) const
{
    return m_profile.normalizePath(path);
}

// ---------------------------------------------------------------------------
// Where each IDE usually lives on each system.

QStringList IDEService::vscodeCandidates() const
{
    // Order is preference, because detectEditor takes the first path that exists. On Windows a
    // per-user Code.exe wins over one under Program Files, and both win over the Insiders builds.
    const PlatformProfile &p = m_profile;
    switch (p.system) {
    case System::windows:
        return {
            p.localAppData() + QStringLiteral("\\Programs\\Microsoft VS Code\\Code.exe"),
            p.programFiles() + QStringLiteral("\\Microsoft VS Code\\Code.exe"),
            p.programFilesX86() + QStringLiteral("\\Microsoft VS Code\\Code.exe"),
            p.localAppData() + QStringLiteral("\\Programs\\Microsoft VS Code Insiders\\Code - Insiders.exe"),
            p.programFiles() + QStringLiteral("\\Microsoft VS Code Insiders\\Code - Insiders.exe"),
            QStringLiteral("C:\\VSCode\\Code.exe"),
            QStringLiteral("D:\\VSCode\\Code.exe"),
        };
    case System::macos:
        // These entries name the command-line launcher inside the app bundle, not the bundle
        // folder, because the check is for a file.
        return {
            QStringLiteral("/Applications/Visual Studio Code.app/Contents/Resources/app/bin/code"),
            p.join(p.homeDirectory(), QStringLiteral("Applications/Visual Studio Code.app/Contents/Resources/app/bin/code")),
            QStringLiteral("/usr/local/bin/code"),
            QStringLiteral("/opt/homebrew/bin/code"),
        };
    case System::linux:
        // Linux breaks out to the list after the switch, which also gives the function a return
        // value on every path. The other system switches here are built the same way.
        break;
    }
    return {
        QStringLiteral("/usr/bin/code"),
        QStringLiteral("/usr/share/code/bin/code"),
        QStringLiteral("/snap/bin/code"),
        QStringLiteral("/usr/local/bin/code"),
        p.join(p.homeDirectory(), QStringLiteral(".local/bin/code")),
    };
}

QStringList IDEService::cursorCandidates() const
{
    const PlatformProfile &p = m_profile;
    switch (p.system) {
    case System::windows:
        return {
            p.localAppData() + QStringLiteral("\\Programs\\cursor\\Cursor.exe"),
            p.localAppData() + QStringLiteral("\\cursor\\Cursor.exe"),
            p.programFiles() + QStringLiteral("\\Cursor\\Cursor.exe"),
            p.programFilesX86() + QStringLiteral("\\Cursor\\Cursor.exe"),
            QStringLiteral("C:\\Cursor\\Cursor.exe"),
            QStringLiteral("D:\\Cursor\\Cursor.exe"),
        };
    case System::macos:
        return {
            QStringLiteral("/Applications/Cursor.app/Contents/Resources/app/bin/cursor"),
            p.join(p.homeDirectory(), QStringLiteral("Applications/Cursor.app/Contents/Resources/app/bin/cursor")),
            QStringLiteral("/usr/local/bin/cursor"),
        };
    case System::linux:
        break;
    }
    // An AppImage is found only under this exact name and folder; a file name with a version in it
    // does not match.
    return {
        QStringLiteral("/usr/bin/cursor"),
        QStringLiteral("/opt/cursor/cursor"),
        QStringLiteral("/opt/Cursor/cursor"),
        p.join(p.homeDirectory(), QStringLiteral("Applications/cursor.AppImage")),
        p.join(p.homeDirectory(), QStringLiteral(".local/bin/cursor")),
    };
}

// The order matters twice: detection takes the first existing path, and androidStudioFallbacks
// cuts its list from the front by position. Inserting or moving an entry near the top therefore
// changes the fallbacks too.
QStringList IDEService::androidStudioCandidates() const
{
    const PlatformProfile &p = m_profile;
    switch (p.system) {
    case System::windows:
        // The studio.exe entries come last, so they are chosen only when none of the studio64.exe
        // paths exists.
        return {
            p.programFiles() + QStringLiteral("\\Android\\Android Studio\\bin\\studio64.exe"),
            p.programFilesX86() + QStringLiteral("\\Android\\Android Studio\\bin\\studio64.exe"),
            p.localAppData() + QStringLiteral("\\Programs\\Android Studio\\bin\\studio64.exe"),
            p.localAppData() + QStringLiteral("\\Android\\Android Studio\\bin\\studio64.exe"),
            p.localAppData() + QStringLiteral("\\JetBrains\\Toolbox\\apps\\AndroidStudio\\ch-0\\bin\\studio64.exe"),
            QStringLiteral("C:\\Android\\Android Studio\\bin\\studio64.exe"),
            QStringLiteral("D:\\Android Studio\\bin\\studio64.exe"),
            QStringLiteral("D:\\Program Files\\Android\\Android Studio\\bin\\studio64.exe"),
            p.programFiles() + QStringLiteral("\\Android\\Android Studio\\bin\\studio.exe"),
            p.programFilesX86() + QStringLiteral("\\Android\\Android Studio\\bin\\studio.exe"),
        };
    case System::macos:
        return {
            QStringLiteral("/Applications/Android Studio.app/Contents/MacOS/studio"),
            p.join(p.homeDirectory(), QStringLiteral("Applications/Android Studio.app/Contents/MacOS/studio")),
        };
    case System::linux:
        break;
    }
    return {
        QStringLiteral("/opt/android-studio/bin/studio.sh"),
        p.join(p.homeDirectory(), QStringLiteral("android-studio/bin/studio.sh")),
        QStringLiteral("/usr/local/android-studio/bin/studio.sh"),
        QStringLiteral("/snap/bin/android-studio"),
        p.join(p.homeDirectory(), QStringLiteral(".local/share/JetBrains/Toolbox/apps/android-studio/bin/studio.sh")),
    };
}

// Takes the leading candidates by count. On Windows the four are the two program folders and the
// two plain installs under local app data, leaving out Toolbox and the fixed drive paths. On macOS
// two is the whole list, and on Linux it is the /opt and home folder installs.
QStringList IDEService::androidStudioFallbacks() const
{
    if (m_profile.isWindows())
        return androidStudioCandidates().mid(0, 4);
    return androidStudioCandidates().mid(0, 2);
}

// The folder whose children _findAndroidStudioInToolbox walks as channels. The Windows candidate
// under ch-0 lies inside it, so that one is found before any walk starts.
QString IDEService::toolboxFolder() const
{
    const PlatformProfile &p = m_profile;
    switch (p.system) {
    case System::windows:
        return p.localAppData() + QStringLiteral("\\JetBrains\\Toolbox\\apps\\AndroidStudio");
    case System::macos:
        return p.join(p.homeDirectory(), QStringLiteral("Library/Application Support/JetBrains/Toolbox/apps/AndroidStudio"));
    case System::linux:
        break;
    }
    return p.join(p.homeDirectory(), QStringLiteral(".local/share/JetBrains/Toolbox/apps/AndroidStudio"));
}

// Relative to a channel or build folder, to which the Toolbox walk joins it. On macOS the app
// bundle is therefore part of the relative path.
QString IDEService::toolboxExecutable() const
{
    switch (m_profile.system) {
    case System::windows:
        return QStringLiteral("bin\\studio64.exe");
    case System::macos:
        return QStringLiteral("Android Studio.app/Contents/MacOS/studio");
    case System::linux:
        break;
    }
    return QStringLiteral("bin/studio.sh");
}

// A bare name for searchCommand, so it helps only when the launcher's folder is on the search
// path.
QString IDEService::androidStudioCommand() const
{
    switch (m_profile.system) {
    case System::windows:
        return QStringLiteral("studio64.exe");
    case System::macos:
        return QStringLiteral("studio");
    case System::linux:
        break;
    }
    return QStringLiteral("android-studio");
}

IDEService::~IDEService() = default;

// Reaches the searches, probes, editor commands and file explorer calls, which all run through
// m_processes. Android Studio is started with startDetached, which is not given that object.
void IDEService::stopPrograms()
{
    m_processes->cancel();
}

// ---------------------------------------------------------------------------
// Detection

QCoro::Task<QList<DetectedIDE>> IDEService::detectAvailableIDEs()
{
    // Tasks start on creation, so the three run side by side.
    auto vscode = detectVSCode();
    auto androidStudio = detectAndroidStudio();
    auto cursor = detectCursor();
    // Awaiting in a fixed order costs no extra time, as all three are already under way, and it
    // keeps the list's order the same whichever finishes first.
    const DetectedIDE vscodeResult = co_await vscode;
    const DetectedIDE androidStudioResult = co_await androidStudio;
    const DetectedIDE cursorResult = co_await cursor;
    // Auto-detect, file explorer and none are choices rather than programs to look for, so they
    // are reported as available without a check and without a path.
    co_return QList<DetectedIDE>{
        DetectedIDE{IDEOption::autoDetect, true, std::nullopt},
        vscodeResult,
        androidStudioResult,
        cursorResult,
        DetectedIDE{IDEOption::fileExplorer, true, std::nullopt},
        DetectedIDE{IDEOption::none, true, std::nullopt},
    };
}

QCoro::Task<DetectedIDE> IDEService::detectVSCode()
{
    auto task = detectEditor(IDEOption::vscode, vscodeCandidates(), QStringLiteral("code"));
    co_return co_await task;
}

QCoro::Task<DetectedIDE> IDEService::detectCursor()
{
    auto task = detectEditor(IDEOption::cursor, cursorCandidates(), QStringLiteral("cursor"));
    co_return co_await task;
}

// Takes the command by value because a suspended coroutine can outlive the caller's string. The
// result is empty when the search exits with anything but 0 or when its first line is blank.
QCoro::Task<std::optional<QString>> IDEService::searchCommand(QString command)
{
    auto task = m_profile.shellRun(*m_processes, m_profile.commandSearch(), QStringList{command});
    const ProcessResult result = co_await task;
    if (result.exitCode != 0)
        co_return std::nullopt;
    // A search can list several matches, and the first is used:
    // "/usr/bin/code\n/usr/local/bin/code\n" gives "/usr/bin/code". Trimming also removes the
    // carriage return of a Windows line end.
    const QString path = firstLine(result.standardOutput);
    if (path.isEmpty())
        co_return std::nullopt;
    co_return path;
}

// Goes from cheap to costly: file checks, then a command search, then running the command itself.
// The first hit ends the work. An exception in the search or the probe is logged and counts as a
// miss, while one in the file checks ends the detection as not installed.
QCoro::Task<DetectedIDE> IDEService::detectEditor(IDEOption ide, QStringList candidates, QString command)
{
    try {
        // std::as_const keeps the loop from detaching the list, which would copy its shared data.
        for (const QString &candidate : std::as_const(candidates))
            if (m_profile.fileExists(candidate))
                co_return installedAt(ide, candidate);
    } catch (const std::exception &error) {
        qCDebug(lcIde).noquote() << "Path check failed:" << errorText(error);
        co_return notInstalled(ide);
    }

    try {
        auto search = searchCommand(command);
        const std::optional<QString> found = co_await search;
        if (found)
            co_return installedAt(ide, *found);
    } catch (const std::exception &error) {
        qCDebug(lcIde).noquote() << "Command search failed:" << errorText(error);
    }

    try {
        // Exit code 0 shows that the command runs but not where it lives, so the path becomes a
        // label such as "cursor (in PATH)", which must not be used as a file name.
        auto probe = m_profile.shellRun(*m_processes, command, QStringList{QStringLiteral("--version")});
        const ProcessResult result = co_await probe;
        if (result.exitCode == 0)
            co_return installedAt(ide, command + QStringLiteral(" (in PATH)"));
    } catch (const std::exception &error) {
        qCDebug(lcIde).noquote() << "Version probe failed:" << errorText(error);
    }
    co_return notInstalled(ide);
}

// Tries the fixed paths, the Toolbox folder, the registry on Windows and at last a command search.
// Unlike detectEditor it has no version probe, and each route checks the file before reporting it,
// so a reported path can be started directly by openInAndroidStudio. An exception in the first two
// steps ends the detection without trying the others.
QCoro::Task<DetectedIDE> IDEService::detectAndroidStudio()
{
    const IDEOption ide = IDEOption::androidStudio;
    try {
        for (const QString &candidate : androidStudioCandidates())
            if (m_profile.fileExists(candidate))
                co_return installedAt(ide, candidate);

        const QString toolbox = toolboxFolder();
        if (m_profile.directoryExists(toolbox)) {
            auto walk = _findAndroidStudioInToolbox(toolbox);
            const std::optional<QString> found = co_await walk;
            if (found)
                co_return installedAt(ide, *found);
        }
    } catch (const std::exception &error) {
        qCDebug(lcIde).noquote() << "Android Studio path check failed:" << errorText(error);
        co_return notInstalled(ide);
    }

    if (m_profile.isWindows()) {
        try {
            auto query = m_profile.shellRun(*m_processes, 
                QStringLiteral("reg"),
                QStringList{QStringLiteral("query"), QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Android Studio"),
                            QStringLiteral("/v"), QStringLiteral("Path")});
            const ProcessResult result = co_await query;
            if (result.exitCode == 0) {
                // Picks the value out of reg's table: the line "Path    REG_SZ    D:\Studio"
                // captures "D:\Studio", which becomes "D:\Studio\bin\studio64.exe" below. Being
                // static, the pattern is compiled only once.
                static const QRegularExpression value(QStringLiteral("Path\\s+REG_SZ\\s+(.+)"));
                const QRegularExpressionMatch match = value.match(result.standardOutput);
                if (match.hasMatch()) {
                    const QString executable =
                        m_profile.join(match.captured(1).trimmed(), QStringLiteral("bin\\studio64.exe"));
                    // A registry entry can outlive the installation it names, so the file itself
                    // has to be there.
                    if (m_profile.fileExists(executable))
                        co_return installedAt(ide, executable);
                }
            }
        } catch (const std::exception &error) {
            qCDebug(lcIde).noquote() << "Registry query failed:" << errorText(error);
        }
    }

    try {
        auto search = searchCommand(androidStudioCommand());
        const std::optional<QString> found = co_await search;
        // A search may answer with something that is not a file path, so the answer counts only
        // when that file exists.
        if (found && m_profile.fileExists(*found))
            co_return installedAt(ide, *found);
    } catch (const std::exception &error) {
        qCDebug(lcIde).noquote() << "Command search failed:" << errorText(error);
    }
    co_return notInstalled(ide);
}

// Looks two levels deep, at channel/executable and then channel/build/executable. On Linux that
// means ch-0/bin/studio.sh before ch-0/<build>/bin/studio.sh. With several builds the listing
// order decides, not the version number.
QCoro::Task<std::optional<QString>> IDEService::_findAndroidStudioInToolbox(QString folder)
{
    try {
        if (!m_profile.directoryExists(folder))
            co_return std::nullopt;
        const QString executable = toolboxExecutable();
        // First match in listing order: a channel's own executable before its builds.
        for (const QString &child : m_profile.directoryEntries(folder)) {
            const QString channel = m_profile.join(folder, child);
            // Plain files can lie beside the channel folders; they have no entries to walk.
            if (!m_profile.directoryExists(channel))
                continue;
            const QString direct = m_profile.join(channel, executable);
            if (m_profile.fileExists(direct))
                co_return direct;
            for (const QString &grandchild : m_profile.directoryEntries(channel)) {
                const QString build = m_profile.join(channel, grandchild);
                if (!m_profile.directoryExists(build))
                    continue;
                const QString nested = m_profile.join(build, executable);
                if (m_profile.fileExists(nested))
                    co_return nested;
            }
        }
    } catch (const std::exception &error) {
        // Caught here, so the caller sees "nothing found" and goes on to the registry and the
        // command search. If it escaped, detectAndroidStudio would stop as not installed.
        qCDebug(lcIde).noquote() << "Toolbox walk failed:" << errorText(error);
    }
    co_return std::nullopt;
}

// ---------------------------------------------------------------------------
// Opening

QCoro::Task<void> IDEService::openProjectInIDE(QString path, IDEOption option)
{
    // Within the switch, co_return means the request is done and break means the file explorer
    // takes over. An editor that fails to open therefore still leaves the user with the folder on
    // screen.
    try {
        switch (option) {
        case IDEOption::autoDetect: {
            // _openWithAutoDetect has its own file explorer fallback, so this case must return; a
            // break would open the folder a second time.
            auto task = _openWithAutoDetect(path);
            co_await task;
            co_return;
        }
        case IDEOption::vscode: {
            auto task = openInVSCode(path);
            if (co_await task)
                co_return;
            break;
        }
        case IDEOption::androidStudio: {
            auto task = openInAndroidStudio(path);
            if (co_await task)
                co_return;
            break;
        }
        case IDEOption::cursor: {
            auto task = openInCursor(path);
            if (co_await task)
                co_return;
            break;
        }
        case IDEOption::fileExplorer:
            break;
        case IDEOption::none:
            co_return;
        }
        auto explorer = _openInFileExplorer(path);
        co_await explorer;
    } catch (const std::exception &error) {
        qCWarning(lcIde).noquote() << "Open project error:" << errorText(error);
    }
}

// Each attempt is awaited before the next begins, so a later editor starts only after the earlier
// ones have answered false. Starting them together, as detection does, could open the project in
// several editors at once.
QCoro::Task<void> IDEService::_openWithAutoDetect(QString path)
{
    auto vscode = openInVSCode(path);
    if (co_await vscode)
        co_return;
    auto androidStudio = openInAndroidStudio(path);
    if (co_await androidStudio)
        co_return;
    auto cursor = openInCursor(path);
    if (co_await cursor)
        co_return;
    auto explorer = _openInFileExplorer(path);
    co_await explorer;
}

// Answers true when run returns without an exception; the process result, and with it the exit
// code, is not looked at. The label is used only in the log line.
QCoro::Task<bool> IDEService::openInEditor(QString command, QString label, QString path)
{
    try {
        // Done inside the try so that a failure to normalize also becomes false and leads to the
        // caller's fallback.
        const QString folder = _normalizePath(path);
        auto task = m_processes->run(command, QStringList{folder}, QString(), ProcessTimeouts::openTool);
        co_await task;
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcIde).noquote() << label + QStringLiteral(" error: ") + errorText(error);
    }
    co_return false;
}

QCoro::Task<bool> IDEService::openInVSCode(QString path)
{
    auto task = openInEditor(QStringLiteral("code"), QStringLiteral("VS Code"), path);
    co_return co_await task;
}

QCoro::Task<bool> IDEService::openInCursor(QString path)
{
    auto task = openInEditor(QStringLiteral("cursor"), QStringLiteral("Cursor"), path);
    co_return co_await task;
}

// Answers false both when no executable is found, which is not logged, and when starting it fails,
// which is. True means the program was started, not that it has loaded the project.
QCoro::Task<bool> IDEService::openInAndroidStudio(QString path)
{
    try {
        const QString folder = _normalizePath(path);
        auto detection = detectAndroidStudio();
        const DetectedIDE detected = co_await detection;

        QString executable;
        if (detected.isInstalled && detected.path && !detected.path->contains(QStringLiteral("(in PATH)"))) {
            executable = *detected.path;
        } else {
            // Reached when detection gave no usable path, for example because an exception cut it
            // short; the most common locations then get a second look.
            for (const QString &candidate : androidStudioFallbacks()) {
                if (m_profile.fileExists(candidate)) {
                    executable = candidate;
                    break;
                }
            }
        }
        if (executable.isEmpty())
            co_return false;
        // Started detached because the IDE is meant to keep running on its own, so there is no
        // exit code to wait for. The exception goes to the catch below, which logs it and lets the
        // function answer false.
        if (!m_profile.startDetached(executable, QStringList{folder}))
            throw ProcessException(textOf(QStringLiteral("could_not_start")).arg(OutsideText::leftToRight(executable)));
        co_return true;
    } catch (const std::exception &error) {
        qCWarning(lcIde).noquote() << QStringLiteral("Android Studio error: ") + errorText(error);
    }
    co_return false;
}

// The last step of every fallback, so it has no result to return and its problems are only logged.
QCoro::Task<void> IDEService::_openInFileExplorer(QString path)
{
    try {
        const QString folder = _normalizePath(path);
        // Checked first so that a missing folder gets a clear log line instead of depending on
        // what the explorer does with an unknown path.
        if (!m_profile.directoryExists(folder)) {
            qCWarning(lcIde).noquote() << QStringLiteral("Directory does not exist: ") + folder;
            co_return;
        }
        auto task = m_profile.shellRun(*m_processes, m_profile.fileExplorer(), QStringList{folder});
        // Exit code 1 goes on to the success line, and so does -1 with an empty standard error;
        // only -1 together with an error text is thrown.
        const ProcessResult result = co_await task;
        // Its exit code means nothing (explorer answers 1 on success); only a failed start counts.
        if (result.exitCode == -1 && !result.standardError.isEmpty())
            throw ProcessException(result.standardError.trimmed());
        qCInfo(lcIde).noquote() << QStringLiteral("Opened in file explorer: ") + folder;
    } catch (const std::exception &error) {
        qCWarning(lcIde).noquote() << QStringLiteral("File explorer error: ") + errorText(error);
    }
}

} // namespace vantelo
