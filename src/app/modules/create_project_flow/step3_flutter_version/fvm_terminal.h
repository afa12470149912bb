#pragma once

#include "app/core/utils/platform_profile.h"

#include <QString>
#include <QStringList>

namespace vantelo {

// A program and its arguments, started detached.
struct TerminalLaunch {
    QString program;
    QStringList arguments;
};

// How this system opens a console window that runs `fvm list` and stays
// open. Windows asks cmd to start a second cmd; Linux takes the first
// terminal found on PATH; macOS hands Terminal a small script (written to
// the temporary folder here). Raises Exception when no terminal is found.
TerminalLaunch fvmListTerminalLaunch(const PlatformProfile &profile);

// Linux terminals in the order they are tried.
QStringList linuxTerminalCandidates();

// Starts the launch through the profile; raises Exception when it does not start.
void openFvmListTerminal(const PlatformProfile &profile);

} // namespace vantelo
