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

bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// Length of the device prefix and drive ("\\?\", "\\.\", "\??\", "C:"): the
// only place where a colon belongs to the path rather than naming a stream.
qsizetype rootLength(const QString &path)
{
    qsizetype length = 0;
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[3])
        && ((isSeparator(path[1]) && (path[2] == QLatin1Char('?') || path[2] == QLatin1Char('.')))
            || (path[1] == QLatin1Char('?') && path[2] == QLatin1Char('?'))))
        length = 4;
    if (path.size() >= length + 2 && isAsciiLetter(path[length]) && path[length + 1] == QLatin1Char(':'))
        length += 2;
    return length;
}

// The names between separators after the root, empty ones left out.
QStringList pathNames(const QString &path)
{
    QStringList names;
    QString name;
    for (qsizetype i = rootLength(path); i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            if (!name.isEmpty())
                names << name;
            name.clear();
        } else {
            name += path[i];
        }
    }
    return names;
}

bool isDotsAndBlanks(const QString &name)
{
    return std::all_of(name.begin(), name.end(),
                       [](QChar c) { return c == QLatin1Char('.') || c == QLatin1Char(' '); });
}

// Why Windows might open some other file than the path seems to name, or
// the line could not hold the path intact; empty when neither.
QString programPathProblem(const QString &program)
{
    if (program.contains(QLatin1Char('"')))
        return QStringLiteral("Cannot run %1: a quote in its path would end the program's name early, and no "
                              "Windows file name holds one")
                .arg(program);
    if (std::any_of(program.begin(), program.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return QStringLiteral("Cannot run %1: its path holds a control character, which no Windows file name holds")
                .arg(program);
    if (program.indexOf(QLatin1Char(':'), rootLength(program)) >= 0)
        return QStringLiteral("Cannot run %1: the colon in its path names an alternate data stream, not a file")
                .arg(program);
    // Windows reads names such as "..." or ". " in more than one way, so the
    // file it finally opens cannot be told from the text.
    const QStringList names = pathNames(program);
    const bool ambiguous = std::any_of(names.begin(), names.end(), [](const QString &name) {
        return isDotsAndBlanks(name) && name != QLatin1String(".") && name != QLatin1String("..");
    });
    if (ambiguous)
        return QStringLiteral("Cannot run %1: its path holds a name made only of dots and blanks").arg(program);
    return {};
}

// cmd.exe expands % and may take ^ as an escape even inside the quotes
// around the script's path.
QString scriptPathProblem(const QString &script)
{
    if (script.contains(QLatin1Char('%')))
        return QStringLiteral("Cannot run the script %1: cmd.exe would expand the % in its path and could run "
                              "another file")
                .arg(script);
    if (script.contains(QLatin1Char('^')))
        return QStringLiteral("Cannot run the script %1: cmd.exe may read the ^ in its path as an escape").arg(script);
    // Also keeps a backslash from standing before the closing quote.
    if (!script.isEmpty() && isSeparator(script.back()))
        return QStringLiteral("Cannot run the script %1: its path ends in a separator, so it names a folder")
                .arg(script);
    return {};
}

} // namespace

bool WindowsCommandLine::isBatchScript(const QString &program)
{
    // Windows folds "." and ".." and drops trailing dots and blanks from the
    // name it opens, then runs a .bat or .cmd through cmd.exe.
    QStringList kept;
    for (const QString &name : pathNames(program)) {
        if (name == QLatin1String("..")) {
            if (!kept.isEmpty())
                kept.removeLast();
        } else if (name != QLatin1String(".")) {
            kept << name;
        }
    }
    QString name = kept.isEmpty() ? QString() : kept.last();
    while (!name.isEmpty() && (name.back() == QLatin1Char('.') || name.back() == QLatin1Char(' ')))
        name.chop(1);
    return name.endsWith(QLatin1String(".bat"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".cmd"), Qt::CaseInsensitive);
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

    if (const QString problem = programPathProblem(program); !problem.isEmpty())
        return fail(problem);

    if (!isBatchScript(program)) {
        // The program's own name is read up to the next quote, with no
        // backslash escapes, by both CreateProcess and the C runtime.
        const bool blank = program.isEmpty() || program.contains(QLatin1Char(' '));
        WindowsCommandLine command{program, blank ? QLatin1Char('"') + program + QLatin1Char('"') : program};
        for (const QString &argument : arguments) {
            if (argument.contains(QChar(u'\0')))
                return fail(QStringLiteral("An argument of %1 holds a NUL character").arg(program));
            command.commandLine += QLatin1Char(' ') + quoteForProgram(argument);
        }
        return command;
    }

    if (const QString problem = scriptPathProblem(program); !problem.isEmpty())
        return fail(problem);
    if (comSpec.contains(QLatin1Char('"')))
        return fail(QStringLiteral("Cannot run the script %1: the path of cmd.exe, %2, holds a quote")
                            .arg(program, comSpec));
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
