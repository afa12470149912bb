#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vantelo {

// How a program and its arguments become the one command line that Windows'
// CreateProcess takes. A program reads that line back with the C runtime's
// rules; a .bat or .cmd script is run by cmd.exe, which has rules of its own
// (& | < > ^ ( ) split or redirect, %NAME% expands) and must be fenced in.
struct WindowsCommandLine {
    QString application; // what CreateProcess starts: the program, or cmd.exe for a script
    QString commandLine; // the whole line, the application's own name first

    // The line for program with arguments; comSpec is cmd.exe's full path.
    // Empty, with why in *error, when an argument holds a line break or NUL
    // (cmd.exe would end the command there), when the path holds a quote, a
    // control character, a data stream (":") or a dots-only name, or when a
    // script's path holds % or ^, which cmd.exe acts on even inside quotes.
    static std::optional<WindowsCommandLine> build(const QString &program, const QStringList &arguments,
                                                   const QString &comSpec, QString *error = nullptr);

    // Whether Windows runs program through cmd.exe: the name it opens, after
    // "." and ".." and trailing dots and blanks go, ends in .bat or .cmd.
    static bool isBatchScript(const QString &program);
    // One argument as the C runtime reads it back unchanged.
    static QString quoteForProgram(const QString &argument);
    // One argument of a script run through cmd.exe, which then hands it on as typed.
    static QString quoteForScript(const QString &argument);
};

} // namespace vantelo
