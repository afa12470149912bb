#include "cli/cli_options.h"

#include <QCommandLineParser>

namespace vantelo::cli {

const NameTable<PlatformType> kPlatformNames = {
        {"mobile", PlatformType::mobile}, {"desktop", PlatformType::desktop}, {"web", PlatformType::web}};

const NameTable<ArchitectureType> kArchitectureNames = {
        {"none", ArchitectureType::none},         {"getx", ArchitectureType::getx},
        {"bloc", ArchitectureType::bloc},         {"provider", ArchitectureType::provider},
        {"riverpod", ArchitectureType::riverpod}, {"clean", ArchitectureType::cleanArchitecture}};

const NameTable<IDEOption> kIdeNames = {
        {"auto", IDEOption::autoDetect},   {"vscode", IDEOption::vscode},
        {"android-studio", IDEOption::androidStudio}, {"cursor", IDEOption::cursor},
        {"file-explorer", IDEOption::fileExplorer},  {"none", IDEOption::none}};

const NameTable<AiServiceType> kServiceNames = {{"groq", AiServiceType::groq}, {"gemini", AiServiceType::gemini}};

QString ideName(IDEOption option)
{
    for (const auto &[name, member] : kIdeNames) {
        if (member == option)
            return QLatin1String(name);
    }
    return enumName(option);
}

const QList<CliOption> &options()
{
    using K = ValueKind;
    const QStringList create{QStringLiteral("create")};
    const QStringList ai{QStringLiteral("ai")};
    static const QList<CliOption> table = {
            {"name", "NAME", "project name", create, K::text},
            {"path", "DIR", "the folder the project is created in", {"create", "ai"}, K::directory},
            {"platforms", "LIST", "platform groups, comma-separated", create, K::choiceList, namesOf(kPlatformNames)},
            {"package", "ID", "package name such as com.example.app", create, K::text},
            {"flutter", "VERSION", "a stable Flutter version, pinned with FVM", create, K::flutterVersion},
            {"architecture", "NAME", "folder layout and state management", create, K::choice,
             namesOf(kArchitectureNames), "none"},
            {"flavors", "LIST", "build flavors, comma-separated", create, K::text},
            {"dependency", "NAME:VERSION", "an extra package and its version constraint", create, K::text, {}, {}, {}, true},
            {"logo", "FILE", "an image used as the app logo and launcher icon", create, K::file},
            {"ide", "NAME", "where to open the result", create, K::choice, namesOf(kIdeNames), "none"},
            {"verify", {}, "check the result with flutter analyze", create},
            {"dry-run", {}, "show what create would do, run and write nothing", create},
            {"preset", "FILE", "a saved preset; the options given here win over it", create, K::file},
            {"email", "ADDRESS", "the account to sign in with", ai, K::text},
            {"service", "NAME", "the AI service", ai, K::choice, namesOf(kServiceNames), "groq"},
            {"open", {}, "open the result afterwards", ai},
            {"page", "N", "the page of results, from 1", {"search"}, K::text},
            {"json", {}, "print JSON on standard output", {"create", "releases", "search", "ides", "doctor"}},
            {"verbose", {}, "also print what the tools and services log", {"releases", "search", "ides", "doctor"}},
            {"help", {}, "show the usage", {}, K::none, {}, {}, "h"},
    };
    return table;
}

const QList<CliCommand> &commands()
{
    static const QList<CliCommand> table = {
            {"create", "make a Flutter project"},
            {"ai", "generate a project with an AI service", "PROMPT"},
            {"releases", "the catalogue's stable Flutter releases"},
            {"search", "search the package registry", "QUERY"},
            {"ides", "the IDE choices and whether each is installed"},
            {"doctor", "check the tools and services create needs"},
            {"completion", "print a completion script", "SHELL", {"bash", "zsh", "fish"}},
            {"__complete", "values for the completion scripts", "KIND", {"flutter"}, true},
    };
    return table;
}

bool takesOption(const CliOption &option, const QString &command)
{
    return option.commands.isEmpty() || option.commands.contains(command);
}

void addOptions(QCommandLineParser &parser)
{
    for (const CliOption &option : options()) {
        QStringList names{option.name};
        if (!option.shortName.isEmpty())
            names.prepend(option.shortName);
        parser.addOption(QCommandLineOption(names, option.help, option.valueName, option.defaultValue));
    }
}

const char *const kUsage = R"(Usage:
  vantelo-cli create --name NAME --path DIR --platforms mobile[,desktop][,web]
                     [--package ID] [--flutter VERSION]
                     [--architecture none|getx|bloc|provider|riverpod|clean]
                     [--flavors NAME,NAME,...] [--dependency NAME:VERSION]...
                     [--logo FILE] [--ide auto|vscode|android-studio|cursor|file-explorer|none]
                     [--preset FILE] [--verify] [--dry-run] [--json]
  vantelo-cli ai --email ADDRESS --path DIR [--service groq|gemini] [--open] PROMPT
  vantelo-cli releases                 the catalogue's stable releases: version, Dart version, date,
                                       "installed" when FVM has it; the source used goes to standard error
  vantelo-cli search QUERY [--page N]  one page of registry results
  vantelo-cli ides                     the IDE choices and whether each is installed
  vantelo-cli doctor                   checks the tools and services, with a fix for each that fails
  releases, search, ides and doctor take --json, and --verbose to also print what the tools
  and services they ask log on standard error
  vantelo-cli completion bash|zsh|fish prints a completion script for the shell

create makes the Flutter project DIR/NAME the way the desktop wizard would:
  --name          project name (lower case, digits and underscores; blanks become "_")
  --path          the folder the project is created in
  --platforms     comma-separated platform groups: mobile, desktop, web
  --package       package name such as com.example.app (its org goes to flutter create)
  --flutter       a stable Flutter version from the release catalogue, pinned with FVM;
                  without it the installed SDK is used
  --architecture  folder layout and state management (default none)
  --flavors       build flavors; the first is the default one. Each name is a lowercase
                  letter followed by lowercase letters, digits or _, not a Dart reserved
                  word, not starting with "test", unique; at most 20
  --dependency    an extra package and its version constraint, may be repeated
  --logo          an image used as the app logo and launcher icon
  --ide           where to open the result (default none)
  --preset        a preset saved from the wizard's review step (a JSON file): its platforms,
                  Flutter version, architecture, flavors, packages, IDE and package prefix
                  stand in for the options not given; --platforms may then be left out.
                  Settings it holds that are unknown or no longer valid are skipped and named
  --verify        check the result with `flutter analyze` at the end
  --dry-run       show what the creation would do, and run and write nothing: every command
                  with its folder, the files as a tree, the package versions, then each
                  file's content (an edit of a file `flutter create` makes, in words).
                  Only read-only questions run: `flutter --version`, `fvm list`, the registry
The architecture's packages and the build tools get the newest versions that fit the
chosen Flutter release's Dart SDK (or the installed SDK's); the versions picked for the
architecture are printed before the creation starts. The registry gets 6 seconds in all;
packages it gives no version for in that time keep built-in versions, named in the progress.
Progress texts go to standard output, one per line; problems to standard error.

ai signs in, has the chosen AI service generate a project from PROMPT and creates it in DIR:
  --email         the account to sign in with; the password is asked for on the
                  terminal, or read as one line from standard input when that is not one
  --path          the folder the project is created in
  --service       groq (default) or gemini
  --open          open the result in VS Code (else the file explorer) afterwards

--json (create, releases, search, ides, doctor): standard output holds JSON only, one
document; create prints one object per line, its progress and then a summary with the
outcome. Messages for people still go to standard error.

doctor checks flutter, fvm, the IDEs, the catalogue, the registry, the backend and the
saved catalogue at once and prints one row each; it exits 0 when flutter runs and the
registry answers (what create needs), 1 otherwise.

completion prints a script for the shell: source it, e.g. in ~/.bashrc
  source <(vantelo-cli completion bash)

Exit codes: 0 success, 1 the creation or a request failed, 2 bad usage or invalid input,
3 created with problems: the project is on disk, but a step failed (pub get, launcher
icons) or `flutter analyze` found issues; what to run again is printed.
The registry and catalogue addresses follow PUB_HOSTED_URL and FLUTTER_STORAGE_BASE_URL.
Without a network, releases and --flutter use the catalogue as last read (kept in the
user's cache folder); releases falls back to the versions installed with FVM.
)";

} // namespace vantelo::cli
