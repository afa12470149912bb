/*
 * Opens a console window showing the FVM list, in two stages: one function works out the program
 * and arguments for the given profile, the other starts them detached. Keeping the stages apart
 * lets the command be inspected without opening a window, though on macOS working it out already
 * writes a script file. Failures in both stages surface as exceptions carrying translated text.
 */
#include "app/modules/create_project_flow/step3_flutter_version/fvm_terminal.h"

#include "app/core/utils/exceptions.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/process_runner.h"
#include "app/core/values/localization/app_translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vantelo {

namespace {

const QString kFvmList = QStringLiteral("fvm list");
// Fixed text, no user input: the shell only keeps the window open afterwards.
const QString kKeepOpenScript = QStringLiteral("fvm list; exec \"${SHELL:-/bin/sh}\"");

// Returns the path of a script with a fixed name in the temporary folder, so each call replaces
// the previous one instead of leaving more files behind.
QString writeMacScript()
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("vantelo-fvm-list.command"));
    // QSaveFile writes to a side file and puts it in place on commit, so a failed write does not
    // leave half a script under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(textOf(QStringLiteral("cannot_write")).arg(OutsideText::leftToRight(path)));
    file.write("#!/bin/sh\n");
    file.write(kKeepOpenScript.toUtf8() + '\n');
    if (!file.commit())
        throw Exception(textOf(QStringLiteral("cannot_write")).arg(OutsideText::leftToRight(path)));
    // Terminal runs a .command file only if it is executable, and a newly saved file is not.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

} // namespace

QStringList linuxTerminalCandidates()
{
    return {QStringLiteral("x-terminal-emulator"), QStringLiteral("gnome-terminal"), QStringLiteral("konsole"),
            QStringLiteral("xterm")};
}

TerminalLaunch fvmListTerminalLaunch(const PlatformProfile &profile)
{
    switch (profile.system) {
    case PlatformProfile::System::windows:
        // The first cmd ends after "start" has opened the new window; /k keeps the second one open
        // once the list is printed.
        return {QStringLiteral("cmd"),
                {QStringLiteral("/c"), QStringLiteral("start"), QStringLiteral("cmd"), QStringLiteral("/k"), kFvmList}};
    case PlatformProfile::System::macos:
        return {QStringLiteral("open"), {QStringLiteral("-a"), QStringLiteral("Terminal"), writeMacScript()}};
    case PlatformProfile::System::linux:
        break;
    }

    const QString searchPath = profile.environment ? profile.environment(QStringLiteral("PATH")) : QString();
    const auto isExecutable = [&profile](const QString &path) {
        // Both tests must pass when the profile supplies a file check; without one, the executable
        // test decides alone.
        return (!profile.fileExists || profile.fileExists(path)) && QFileInfo(path).isExecutable();
    };
    // The exec replaces sh with the user's own shell, or /bin/sh when SHELL is unset or empty, so
    // the window stays usable after the list.
    const QStringList shell{QStringLiteral("sh"), QStringLiteral("-c"), kKeepOpenScript};
    for (const QString &name : linuxTerminalCandidates()) {
        const QString program = ProcessRunner::findProgramIn(name, searchPath, QString(), false, isExecutable);
        if (program.isEmpty())
            continue;
        // gnome-terminal takes the command after "--"; the others after "-e".
        const QString marker = name == QLatin1String("gnome-terminal") ? QStringLiteral("--") : QStringLiteral("-e");
        // For xterm the arguments become: -e sh -c and then the script as one single argument.
        return {program, QStringList{marker} + shell};
    }
    throw Exception(textOf(QStringLiteral("no_terminal_found"))
                            .arg(OutsideText::leftToRight(linuxTerminalCandidates().join(QStringLiteral(", ")))));
}

void openFvmListTerminal(const PlatformProfile &profile)
{
    const TerminalLaunch launch = fvmListTerminalLaunch(profile);
    // A start function set in the profile takes precedence over really launching a process.
    const bool started = profile.startDetached ? profile.startDetached(launch.program, launch.arguments)
                                               : ProcessRunner::startDetached(launch.program, launch.arguments);
    if (!started)
        throw Exception(textOf(QStringLiteral("could_not_start"))
                                .arg(OutsideText::leftToRight(ProcessRunner::displayCommand(launch.program, launch.arguments))));
}

} // namespace vantelo
