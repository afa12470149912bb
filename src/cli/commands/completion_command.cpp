// vantelo-cli completion bash|zsh|fish: completion scripts written from the
// option table, and the run-time values they ask for (__complete flutter).

#include "cli/cli_options.h"
#include "cli/cli_output.h"
#include "cli/commands/commands.h"

#include "app/core/utils/outside_text.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/installed_flutter_versions.h"

#include <QLoggingCategory>
#include <QSet>

namespace vantelo::cli {

namespace {

using namespace std::chrono_literals;

// A completion waits on this: FVM gets a short while, the network none at all.
constexpr std::chrono::milliseconds kCompletionProbeTimeout = 3s;

QList<CliCommand> visibleCommands()
{
    // Hidden commands still run when typed; they are just never offered. The table's order is kept
    // and becomes the order in the scripts.
    QList<CliCommand> visible;
    for (const CliCommand &command : commands()) {
        if (!command.hidden)
            visible.append(command);
    }
    return visible;
}

QStringList optionWords(const QString &command)
{
    // An empty command stands for "none typed yet" and yields every option. One-letter aliases are
    // left out.
    QStringList words;
    for (const CliOption &option : options()) {
        if (command.isEmpty() || takesOption(option, command))
            words.append(QStringLiteral("--") + option.name);
    }
    return words;
}

QStringList commandNames()
{
    QStringList names;
    for (const CliCommand &command : visibleCommands())
        names.append(command.name);
    return names;
}

// --- bash --------------------------------------------------------------------

QString bashValueCase(const CliOption &option)
{
    // Each result is a bash statement for one branch of _vantelo_cli_values and relies on that
    // function's $cur and $program. The choices go in unquoted and separated by blanks, so a
    // choice must be a single plain word.
    const QString choices = option.choices.join(QLatin1Char(' '));
    switch (option.kind) {
    case ValueKind::choice:
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(choices);
    case ValueKind::choiceList:
        // The choices become separate arguments of the helper, which compares them with the items
        // already typed.
        return QStringLiteral("_vantelo_cli_list \"$cur\" %1").arg(choices);
    case ValueKind::file:
        // The filenames option makes bash treat the candidates as paths, with a slash after a
        // directory and blanks quoted. Where compopt is not available its error is hidden and the
        // candidates are still offered.
        return QStringLiteral("compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- \"$cur\"))");
    case ValueKind::directory:
        return QStringLiteral("compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- \"$cur\"))");
    case ValueKind::flutterVersion:
        return QStringLiteral("_vantelo_cli_lines \"$cur\" \"$program\" __complete flutter");
    case ValueKind::text:
    case ValueKind::none:
        break;
    }
    // Clearing the list means free text gets no suggestions, rather than ones left from before.
    return QStringLiteral("COMPREPLY=()");
}

QString bashScript()
{
    // The names of options that take a value. The script uses them to tell a value from a command
    // word: in "--opt x cmd", x is skipped only because opt is listed here.
    QStringList valued;
    QString valueCases;
    for (const CliOption &option : options()) {
        // A switch must stay out of the list, or the script would take the word after it for its
        // value and miss a command standing there.
        if (option.valueName.isEmpty())
            continue;
        valued.append(option.name);
        // The two-argument form of arg() fills both places in one pass, so a percent sign inside
        // an inserted text is not taken for a place mark.
        valueCases += QStringLiteral("        %1) %2 ;;\n").arg(option.name, bashValueCase(option));
    }
    QString optionCases;
    QString argumentCases;
    QStringList bare; // commands without a free argument: a blank word offers their options
    for (const CliCommand &command : visibleCommands()) {
        optionCases += QStringLiteral("        %1) words=\"%2\" ;;\n").arg(command.name, optionWords(command.name).join(QLatin1Char(' ')));
        // The script counts the command word too, so a count of 1 means the cursor is on the first
        // word after the command; at 2 the test fails and nothing is offered. A command with a
        // free argument but no choices lands in neither list, so a blank word after it completes
        // to nothing.
        if (!command.choices.isEmpty())
            argumentCases += QStringLiteral("        %1) (( arguments == 1 )) && COMPREPLY=($(compgen -W \"%2\" -- \"$cur\")) ;;\n")
                                     .arg(command.name, command.choices.join(QLatin1Char(' ')));
        else if (command.argument.isEmpty())
            bare.append(command.name);
    }

    // The script first looks for an option value, then for the command. With "--opt=va" kept as
    // one word, head becomes "--opt=" and cur "va"; the candidates get the head put back because
    // bash replaces the whole word. In the list helper, "a,b" with choices a, b and bc gives head
    // "a,", skips a, and offers "a,b" and "a,bc".
    QString script = QStringLiteral(R"SCRIPT(# bash completion for vantelo-cli, written by `vantelo-cli completion bash`.

# Comma-separated values: keeps what is typed before the last comma, offers the choices not yet given.
_vantelo_cli_list() {
    local cur="$1" head="" value
    shift
    [[ "$cur" == *,* ]] && head="${cur%,*},"
    COMPREPLY=()
    for value in "$@"; do
        [[ ",$head" == *",$value,"* ]] && continue
        [[ "$value" == "${cur##*,}"* ]] && COMPREPLY+=("$head$value")
    done
    # Room for another comma.
    compopt -o nospace 2>/dev/null
    return 0
}

# The lines a command prints that start with the word typed, taken as they are:
# compgen -W would expand them again ($(...), ${...}, globs) and run what they hold.
_vantelo_cli_lines() {
    local cur="$1" value
    shift
    COMPREPLY=()
    while IFS= read -r value; do
        [[ -n "$value" && "$value" == "$cur"* ]] && COMPREPLY+=("$value")
    done < <("$@" 2>/dev/null)
    return 0
}

_vantelo_cli_values() {
    local option="$1" cur="$2" program="$3"
    case "$option" in
@VALUE_CASES@        *) COMPREPLY=() ;;
    esac
}

_vantelo_cli() {
    local valued=" @VALUED@ "
    local cur="${COMP_WORDS[COMP_CWORD]}" prev="" option="" head="" program="${COMP_WORDS[0]}"
    (( COMP_CWORD > 0 )) && prev="${COMP_WORDS[COMP_CWORD-1]}"
    type -P "$program" >/dev/null 2>&1 || program=vantelo-cli

    # The value of an option: "--ide vs", "--ide=vs" split at "=" into three words, or kept whole.
    if [[ "$cur" == "=" && "$prev" == --* ]]; then
        option="${prev#--}"
        cur=""
    elif [[ "$prev" == "=" ]] && (( COMP_CWORD > 1 )); then
        option="${COMP_WORDS[COMP_CWORD-2]#--}"
    elif [[ "$cur" == --*=* ]]; then
        option="${cur%%=*}"
        option="${option#--}"
        head="${cur%%=*}="
        cur="${cur#*=}"
    elif [[ "$prev" == --* ]]; then
        option="${prev#--}"
    fi
    if [[ -n "$option" && "$valued" == *" $option "* ]]; then
        _vantelo_cli_values "$option" "$cur" "$program"
        [[ -n "$head" ]] && COMPREPLY=("${COMPREPLY[@]/#/$head}")
        return 0
    fi

    # The command is the first word that is neither an option nor an option's value.
    local command="" arguments=0 i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word="${COMP_WORDS[i]}"
        case "$word" in
            =) ((i++)) ;;
            --*=*) ;;
            --*)
                if [[ "$valued" == *" ${word#--} "* && "${COMP_WORDS[i+1]}" != "=" ]]; then
                    ((i++))
                fi
                ;;
            -*) ;;
            *)
                [[ -z "$command" ]] && command="$word"
                ((arguments++))
                ;;
        esac
    done

    local words
    case "$command" in
@OPTION_CASES@        *) words="@ALL_OPTIONS@" ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return 0
    fi
    COMPREPLY=()
    case "$command" in
        "") COMPREPLY=($(compgen -W "@COMMANDS@" -- "$cur")) ;;
@ARGUMENT_CASES@        @BARE@) COMPREPLY=($(compgen -W "$words" -- "$cur")) ;;
    esac
    return 0
}

complete -F _vantelo_cli vantelo-cli
)SCRIPT");
    // Each inserted branch brings its own indentation and line end, which is why the marks stand
    // at the start of a line with the next branch right behind them. A replacement also scans text
    // inserted earlier, so no table entry may contain one of the later marks.
    script.replace(QStringLiteral("@VALUE_CASES@"), valueCases);
    // The template puts a blank on both sides of this list and the script searches for " name ",
    // so an option called path is not found inside a longer name such as my-path.
    script.replace(QStringLiteral("@VALUED@"), valued.join(QLatin1Char(' ')));
    script.replace(QStringLiteral("@OPTION_CASES@"), optionCases);
    // The fallback for a line with no command yet, or with a word that is not a visible command.
    script.replace(QStringLiteral("@ALL_OPTIONS@"), optionWords({}).join(QLatin1Char(' ')));
    script.replace(QStringLiteral("@COMMANDS@"), commandNames().join(QLatin1Char(' ')));
    script.replace(QStringLiteral("@ARGUMENT_CASES@"), argumentCases);
    // Joined into one case pattern, as in "a|b)". The branches with choices stand before it, and a
    // command is in one group or the other, so their order does not change the result.
    script.replace(QStringLiteral("@BARE@"), bare.join(QLatin1Char('|')));
    return script;
}

// --- zsh ---------------------------------------------------------------------

// Inside single quotes, with the characters _arguments reads escaped.
QString zshQuoted(QString text)
{
    // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one is added
    // and it is opened again: it's becomes 'it'\''s'. Colons and brackets pass unchanged, so those
    // that structure a spec keep their meaning.
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString zshEscaped(QString text)
{
    // The backslash must come first: later rounds add backslashes that would otherwise be doubled.
    // "a:b" becomes "a\:b".
    for (const char *special : {"\\", "[", "]", ":"})
        text.replace(QLatin1String(special), QLatin1Char('\\') + QLatin1String(special));
    return text;
}

QString zshAction(const CliOption &option)
{
    // The result is the last field of an _arguments spec and says how zsh finds the values.
    switch (option.kind) {
    case ValueKind::choice:
        return QLatin1Char('(') + option.choices.join(QLatin1Char(' ')) + QLatin1Char(')');
    case ValueKind::choiceList:
        // The value name serves as the heading of the list and stands unquoted before the choices,
        // so it has to be one word.
        return QStringLiteral("_values -s , %1 %2").arg(option.valueName, option.choices.join(QLatin1Char(' ')));
    case ValueKind::file:
        return QStringLiteral("_files");
    case ValueKind::directory:
        return QStringLiteral("_files -/");
    case ValueKind::flutterVersion:
        return QStringLiteral("_vantelo_cli_flutter");
    case ValueKind::text:
    case ValueKind::none:
        break;
    }
    // A single blank tells _arguments that a value is expected but that there is nothing to offer,
    // so only the value's name is shown.
    return QStringLiteral(" ");
}

QString zshOptionSpec(const CliOption &option)
{
    // The brackets added here mark the description; those inside the help text are escaped, or the
    // first "]" in it would end the description early.
    const QString help = QLatin1Char('[') + zshEscaped(option.help) + QLatin1Char(']');
    if (option.valueName.isEmpty())
        return zshQuoted(QStringLiteral("--") + option.name + help);
    // zsh stops offering an option once it is on the line; the leading star keeps a repeatable one
    // available.
    const QString repeat = option.repeatable ? QStringLiteral("*") : QString();
    // The "=" after the name accepts both "--opt value" and "--opt=value". A directory option
    // comes out as '--opt=[help]:name:_files -/'.
    return zshQuoted(QStringLiteral("%1--%2=%3:%4:%5")
                             .arg(repeat, option.name, help, zshEscaped(option.valueName), zshAction(option)));
}

QString zshScript()
{
    QString commandList;
    QString cases;
    for (const CliCommand &command : visibleCommands()) {
        // _describe splits at the first unescaped colon, so the one added here separates name from
        // help while those in the help are escaped.
        commandList += QStringLiteral("        %1\n").arg(zshQuoted(command.name + QLatin1Char(':') + zshEscaped(command.help)));
        QStringList specs;
        for (const CliOption &option : options()) {
            if (takesOption(option, command.name))
                specs.append(zshOptionSpec(option));
        }
        // By the time this spec is read, the "*::" state has cut the words down to the command and
        // what follows, so position 1 is the first word after the command.
        if (!command.argument.isEmpty()) {
            const QString action = command.choices.isEmpty()
                    ? QStringLiteral(" ")
                    : QLatin1Char('(') + command.choices.join(QLatin1Char(' ')) + QLatin1Char(')');
            specs.append(zshQuoted(QStringLiteral("1:%1:%2").arg(command.argument, action)));
        }
        // The backslash at each line end keeps all specs in a single _arguments call; a missing
        // one would make zsh run the next spec as a command.
        cases += QStringLiteral("                %1)\n                    _arguments -s -S \\\n                        %2\n"
                                "                    ;;\n")
                         .arg(command.name, specs.join(QStringLiteral(" \\\n                        ")));
    }

    // The program name is saved before _arguments runs, because the "*::" state replaces $words
    // and its first entry is then the command. The version helper sees that local variable since
    // zsh locals are visible in called functions. The closing test serves both ways of loading:
    // autoloaded as _vantelo-cli the script completes at once, while sourced it only registers the
    // function.
    QString script = QStringLiteral(R"SCRIPT(#compdef vantelo-cli
# zsh completion for vantelo-cli, written by `vantelo-cli completion zsh`.

# One version a line, added as plain words: _describe would read a ":" as the
# start of a description, compadd quotes what it inserts.
_vantelo_cli_flutter() {
    local -a versions expl
    versions=(${(f)"$("$_vantelo_cli_program" __complete flutter 2>/dev/null)"})
    _wanted versions expl 'Flutter version' compadd -a versions
}

_vantelo_cli() {
    local _vantelo_cli_program=$words[1] curcontext="$curcontext" state line
    local -a commands
    commands=(
@COMMANDS@    )
    _arguments -C \
        '(- *)'{-h,--help}'[show the usage]' \
        '1: :->command' \
        '*:: :->argument' && return
    case $state in
        command)
            _describe -t commands 'vantelo-cli command' commands
            ;;
        argument)
            curcontext="${curcontext%:*:*}:vantelo-cli-$words[1]:"
            case $words[1] in
@CASES@            esac
            ;;
    esac
}

if [[ "$funcstack[1]" == "_vantelo-cli" ]]; then
    _vantelo_cli "$@"
else
    compdef _vantelo_cli vantelo-cli
fi
)SCRIPT");
    script.replace(QStringLiteral("@COMMANDS@"), commandList);
    script.replace(QStringLiteral("@CASES@"), cases);
    return script;
}

// --- fish --------------------------------------------------------------------

QString fishQuoted(QString text)
{
    // Backslashes are doubled before quotes are escaped; the other way round, the backslash added
    // to a quote would be doubled and the quote would end the string. it's becomes 'it\'s'.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString fishOptionLine(const CliOption &option)
{
    QString line = QStringLiteral("complete -c vantelo-cli");
    // Without a condition fish offers the option everywhere, which is what an empty command list
    // means in the table.
    if (!option.commands.isEmpty())
        line += QStringLiteral(" -n ") + fishQuoted(QStringLiteral("__fish_seen_subcommand_from ") + option.commands.join(QLatin1Char(' ')));
    if (!option.shortName.isEmpty())
        line += QStringLiteral(" -s ") + option.shortName;
    line += QStringLiteral(" -l ") + option.name;
    switch (option.kind) {
    case ValueKind::none:
        break;
    case ValueKind::text:
        // -x demands a value and keeps file names out of the suggestions.
        line += QStringLiteral(" -x");
        break;
    case ValueKind::file:
        // -F brings file names back for this option, as the script's general "complete -c
        // vantelo-cli -f" line turns them off.
        line += QStringLiteral(" -r -F");
        break;
    case ValueKind::directory:
        line += QStringLiteral(" -x -a '(__fish_complete_directories)'");
        break;
    case ValueKind::choice:
        line += QStringLiteral(" -x -a ") + fishQuoted(option.choices.join(QLatin1Char(' ')));
        break;
    case ValueKind::choiceList:
        // Single quotes delay the substitution: fish calls the helper on each completion, when the
        // typed items are known, not when the script is loaded.
        line += QStringLiteral(" -x -a ") + fishQuoted(QStringLiteral("(__vantelo_cli_list %1)").arg(option.choices.join(QLatin1Char(' '))));
        break;
    case ValueKind::flutterVersion:
        line += QStringLiteral(" -x -a '(__vantelo_cli_flutter)'");
        break;
    }
    return line + QStringLiteral(" -d ") + fishQuoted(option.help);
}

QString fishScript()
{
    // For the word "--opt=a,b" the list helper strips "--opt=", takes "a," as head and a as given,
    // then prints every other choice as "a,choice". It does not compare with the b already typed;
    // fish filters the candidates itself. The version helper runs the program as typed and falls
    // back to vantelo-cli when that is not a command.
    QString script = QStringLiteral(R"SCRIPT(# fish completion for vantelo-cli, written by `vantelo-cli completion fish`.

# Comma-separated values: keeps what is typed before the last comma, offers the choices not yet given.
function __vantelo_cli_list
    set -l token (commandline -ct | string replace -r -- '^--[^=]*=' '')
    set -l head (string replace -r -- '[^,]*$' '' $token)
    set -l given (string split , -- $head)
    for value in $argv
        contains -- $value $given; or printf '%s%s\n' $head $value
    end
end

function __vantelo_cli_flutter
    set -l program (commandline -opc)[1]
    command -q $program; or set program vantelo-cli
    $program __complete flutter 2>/dev/null
end

complete -c vantelo-cli -f
)SCRIPT");
    // Collected apart so that all command lines come first in the script and the lines for their
    // arguments follow.
    QString subcommands;
    for (const CliCommand &command : visibleCommands()) {
        script += QStringLiteral("complete -c vantelo-cli -n __fish_use_subcommand -a %1 -d %2\n")
                          .arg(command.name, fishQuoted(command.help));
        // The condition holds once the command is typed and until one of its choices is, so a
        // second choice is not suggested.
        if (!command.choices.isEmpty())
            subcommands += QStringLiteral("complete -c vantelo-cli -n %1 -a %2\n")
                                   .arg(fishQuoted(QStringLiteral("__fish_seen_subcommand_from %1; and not __fish_seen_subcommand_from %2")
                                                           .arg(command.name, command.choices.join(QLatin1Char(' ')))),
                                        fishQuoted(command.choices.join(QLatin1Char(' '))));
    }
    script += subcommands;
    for (const CliOption &option : options())
        script += fishOptionLine(option) + QLatin1Char('\n');
    return script;
}

} // namespace

int completionCommand(const QString &shell)
{
    // An unknown shell throws before anything is printed, so a redirected file never gets half a
    // script. out() shows control characters other than tabs and line breaks as \xHH, so the
    // script texts must not contain any.
    if (shell == QLatin1String("bash"))
        out() << bashScript();
    else if (shell == QLatin1String("zsh"))
        out() << zshScript();
    else if (shell == QLatin1String("fish"))
        out() << fishScript();
    else
        throw UsageError{QStringLiteral("Unknown shell \"%1\": completion takes bash, zsh or fish").arg(shell)};
    out() << Qt::flush;
    return success;
}

// The kind is taken by value because it must survive the suspension at the probe. The scripts
// discard standard error and read each line of standard output as a candidate, so no message may
// be written there.
QCoro::Task<int> completeCommand(QString kind)
{
    // Whatever goes wrong, a completion prints nothing but values.
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));
    // An unknown kind is reported by the exit code alone; a UsageError would bring the usage text
    // with it.
    if (kind != QLatin1String("flutter"))
        co_return badUsage;

    // The stable releases of the saved catalogue, then what FVM has that it lacks.
    auto probing = InstalledFlutterVersions::probe(kCompletionProbeTimeout);
    // In order, each once: a set keeps a large catalogue linear.
    QStringList versions;
    // Looking each version up in the list itself would take time growing with the square of its
    // length.
    QSet<QString> seen;
    const auto offer = [&versions, &seen](const QString &version) {
        if (!seen.contains(version)) {
            seen.insert(version);
            versions.append(version);
        }
    };
    // The probe is already running here, since a QCoro task starts when it is created, so reading
    // the saved catalogue overlaps with the wait for FVM.
    for (const QString &version : FlutterVersionProvider().savedStableVersions())
        offer(version);
    // Installed versions go after the saved ones: saved 3.2 and 3.1 with installed 3.1 and 2.9
    // give 3.2, 3.1, 2.9.
    for (const Release &release : InstalledFlutterVersions::asReleases(co_await probing))
        offer(release.version);
    // A shell reads these: only what the catalogue's rule lets through.
    for (const QString &version : std::as_const(versions)) {
        // A version that does not pass is skipped without a word, as a message would be of no use
        // to the shell.
        if (OutsideText::isReleaseVersion(version))
            out() << version << '\n';
    }
    out() << Qt::flush;
    // An empty list is a success too: with no saved catalogue and no FVM versions the shell simply
    // has nothing to offer.
    co_return success;
}

} // namespace vantelo::cli
