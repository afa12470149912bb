#include "app/core/utils/windows_command_line.h"

#include <algorithm>

namespace vantelo {

namespace {

// ASCII characters that cmd.exe leaves alone outside quotes.
bool isPlainForCmd(QChar c)
{
    if (c.unicode() >= 0x80)
        return c.category() != QChar::Other_Control && c.category() != QChar::Other_Format;
    return c.isLetterOrNumber() || QStringLiteral("#$*+-./:?@\\_").contains(c);
}

// Backslashes are literal except right before a quote: there each one is
// doubled, so they stay backslashes and the quote keeps its meaning.
void appendQuoted(QString &line, const QString &argument, bool doubleQuotesByQuote)
{
    line += QLatin1Char('"');
    int backslashes = 0;
    for (const QChar c : argument) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            line += c;
            continue;
        }
        if (c == QLatin1Char('"')) {
            line += QString(backslashes, QLatin1Char('\\'));
            line += doubleQuotesByQuote ? QStringLiteral("\"\"") : QStringLiteral("\\\"");
        } else if (doubleQuotesByQuote && c == QLatin1Char('%')) {
            // "%%cd:~,%" is an empty substring of %cd%: the percent sign
            // survives, and no %NAME% around it is ever expanded.
            line += QStringLiteral("%%cd:~,%");
        } else {
            line += c;
        }
        backslashes = 0;
    }
    line += QString(backslashes, QLatin1Char('\\'));
    line += QLatin1Char('"');
}

} // namespace

bool WindowsCommandLine::isBatchScript(const QString &program)
{
    return program.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive)
        || program.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive);
}

QString WindowsCommandLine::quoteForProgram(const QString &argument)
{
    const bool needsQuotes = argument.isEmpty()
        || std::any_of(argument.begin(), argument.end(), [](QChar c) {
               return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                   || c == QLatin1Char('\v') || c == QLatin1Char('"');
           });
    if (!needsQuotes)
        return argument;
    QString quoted;
    appendQuoted(quoted, argument, false);
    return quoted;
}

QString WindowsCommandLine::quoteForScript(const QString &argument)
{
    // A trailing backslash is quoted too, or a script's "%~1" would see it
    // escape the closing quote.
    const bool needsQuotes = argument.isEmpty() || argument.endsWith(QLatin1Char('\\'))
        || !std::all_of(argument.begin(), argument.end(), isPlainForCmd);
    if (!needsQuotes)
        return argument;
    QString quoted;
    appendQuoted(quoted, argument, true);
    return quoted;
}

std::optional<WindowsCommandLine> WindowsCommandLine::build(const QString &program, const QStringList &arguments,
                                                            const QString &comSpec, QString *error)
{
    const auto fail = [error](const QString &why) -> std::optional<WindowsCommandLine> {
        if (error)
            *error = why;
        return std::nullopt;
    };

    if (!isBatchScript(program)) {
        WindowsCommandLine command{program, quoteForProgram(program)};
        for (const QString &argument : arguments) {
            if (argument.contains(QChar(u'\0')))
                return fail(QStringLiteral("An argument of %1 holds a NUL character").arg(program));
            command.commandLine += QLatin1Char(' ') + quoteForProgram(argument);
        }
        return command;
    }

    // A file name never holds a quote; a trailing backslash would escape ours.
    if (program.contains(QLatin1Char('"')) || program.endsWith(QLatin1Char('\\')))
        return fail(QStringLiteral("Cannot run the script %1: its path cannot be quoted").arg(program));
    // cmd.exe /c "<quoted script> <arguments>": the outer quotes are removed
    // whole, so the line inside is read exactly as written. /d skips AutoRun
    // commands, /e:ON allows the %cd:~,% form, /v:OFF keeps ! literal.
    QString line = QStringLiteral("\"%1\" /e:ON /v:OFF /d /c \"\"%2\"").arg(comSpec, program);
    for (const QString &argument : arguments) {
        if (argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r'))
            || argument.contains(QChar(u'\0')))
            return fail(QStringLiteral("Cannot pass an argument with a line break or NUL to %1: cmd.exe would end "
                                       "the command there")
                                .arg(program));
        line += QLatin1Char(' ') + quoteForScript(argument);
    }
    line += QLatin1Char('"');
    return WindowsCommandLine{comSpec, line};
}

} // namespace vantelo
