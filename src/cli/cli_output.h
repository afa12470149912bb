#pragma once

#include "cli/cli_options.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <nlohmann/json.hpp>

namespace vantelo::cli {

enum ExitCode { success = 0, failed = 1, badUsage = 2, createdWithProblems = 3, interrupted = 130 };

// "success", "failed", "bad-usage", "created-with-problems", "cancelled".
QString outcomeName(int exitCode);

// Standard output holds the data; standard error the messages for people.
// Both show control characters as \xHH (tabs and line breaks stay): registry,
// catalogue and tool texts cannot drive the terminal.
QTextStream &out();
QTextStream &err();

// An outside value in one column of a line: its tabs and line breaks are shown
// as \xHH too, so it cannot forge a column or a line.
QString field(const QString &text);

// Console lines of the logging categories go to standard error, shown as out() and err() are.
void installLogHandler();

// One JSON document (or one line of a JSON lines stream) on standard output,
// every control character inside a text written as a \u escape.
void printJson(const nlohmann::ordered_json &document);
nlohmann::ordered_json jsonText(const QString &text);
// The text, or null when it is empty.
nlohmann::ordered_json jsonTextOrNull(const QString &text);

// Bad input: the message and the usage go to standard error, and the program ends with 2.
struct UsageError {
    QString message;
};

template<class Enum>
Enum choose(const QString &option, const QString &value, NameTable<Enum> table)
{
    for (const auto &[name, member] : table) {
        if (value == QLatin1String(name))
            return member;
    }
    throw UsageError{QStringLiteral("Unknown value \"%1\" for --%2").arg(value, option)};
}

// The items of a comma-separated value, trimmed, blanks left out.
QStringList listOption(const QString &value);

} // namespace vantelo::cli
