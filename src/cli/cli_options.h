#pragma once

#include "app/data/models/project_config.h"
#include "app/data/services/ai_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

class QCommandLineParser;

namespace vantelo::cli {

// How a shell completes an option's value.
enum class ValueKind {
    none,           // a switch: no value
    text,           // free text, nothing to offer
    file,
    directory,
    choice,         // one of `choices`
    choiceList,     // comma-separated `choices`
    flutterVersion, // the installed and saved versions, from `vantelo-cli __complete flutter`
};

// One option as the parser, the completion scripts and the usage text know it.
struct CliOption {
    QString name;          // long name, without the dashes
    QString valueName;     // empty for a switch
    QString help;          // one line, for completion menus
    QStringList commands;  // the commands that take it; empty: every command
    ValueKind kind = ValueKind::none;
    QStringList choices;
    QString defaultValue;
    QString shortName;     // a one-letter alias, rarely
    bool repeatable = false;
};

struct CliCommand {
    QString name;
    QString help;
    // Words after the command, if any: completed from `choices`, else left to the user.
    QString argument;
    QStringList choices;
    bool hidden = false; // for the completion scripts themselves
};

// Every option and command the program knows. A new option is one entry here
// (and its handling in the command that reads it).
const QList<CliOption> &options();
const QList<CliCommand> &commands();

void addOptions(QCommandLineParser &parser);
bool takesOption(const CliOption &option, const QString &command);

// The names of the values of an option that maps onto an enumeration.
template<class Enum>
using NameTable = std::initializer_list<std::pair<const char *, Enum>>;

extern const NameTable<PlatformType> kPlatformNames;
extern const NameTable<ArchitectureType> kArchitectureNames;
extern const NameTable<IDEOption> kIdeNames;
extern const NameTable<AiServiceType> kServiceNames;

template<class Enum>
QStringList namesOf(NameTable<Enum> table)
{
    QStringList names;
    for (const auto &entry : table)
        names.append(QLatin1String(entry.first));
    return names;
}

// The command-line name of an IDE choice ("android-studio").
QString ideName(IDEOption option);

// The usage text of --help and of bad usage.
extern const char *const kUsage;

} // namespace vantelo::cli
