// vantelo-cli doctor: whether the tools and services a creation uses answer,
// each checked through the service the wizard uses, all at once.

#include "cli/cli_output.h"
#include "cli/commands/backend_settings.h"
#include "cli/commands/commands.h"

#include "app/core/utils/process_runner.h"
#include "app/core/values/build_settings.h"
#include "app/data/models/dart_version.h"
#include "app/data/models/pub_package.h"
#include "app/data/providers/catalogue_cache.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/installed_flutter_versions.h"
#include "app/data/services/ide_service.h"

#include <QRegularExpression>
#include <QUrl>

namespace vantelo::cli {

namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// The registry's own time-out is made for a slow search page; the doctor keeps
// every network check within the configuration read's 10 s.
constexpr std::chrono::milliseconds kRegistryTimeout = 10s;
// A saved catalogue older than this misses the newer releases.
constexpr int kStaleCacheDays = 30;
// A package every new project's manifest holds: if the registry serves it, pub get can start.
const char *const kProbePackage = "flutter_lints";

// A warning does not block anything: doctorCommand counts just the failed rows that are also
// required.
enum class Status { ok, warning, failed };

// The words appear in the table and in the JSON, so renaming one changes what scripts read. The
// switch has no default, which lets the compiler warn about a new value without a name.
QString statusName(Status status)
{
    switch (status) {
    case Status::ok:
        return QStringLiteral("ok");
    case Status::warning:
        return QStringLiteral("warning");
    case Status::failed:
        break;
    }
    return QStringLiteral("failed");
}

// A row starts as failed, so a check that returns early needs to fill in just the detail and hint,
// and success must be stated. The checks build it as {name, required}, so these two fields have to
// stay first and in this order.
struct DoctorRow {
    QString name;
    bool required = false; // create cannot work without it
    Status status = Status::failed;
    QString detail;
    QString hint; // what to do, when the row is not ok
};

// The first trim removes leading blank lines, which would otherwise give an empty result; the
// second removes the carriage return of a Windows line ending. "\nFlutter 3.24.3\r\nTools" gives
// "Flutter 3.24.3".
QString firstLine(const QString &text)
{
    return text.trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

// An address as the rows show it: a mirror's user and password stay out.
QString displayAddress(const QString &address)
{
    return QUrl(address).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Why a program gave no usable answer: the runner's reason, else its own words.
QString processFailure(const ProcessResult &result)
{
    // Here -1 stands for a program that gave no exit code of its own, and the reason is in the
    // error text. runProbe builds the same shape for a cancelled run, so "stopped" is shown
    // without an exit code.
    if (result.exitCode == -1)
        return firstLine(result.standardError);
    // Standard output is the fallback for tools that print their errors there. Exit code 1 with
    // the text "no SDK" reads "exit code 1: no SDK"; a silent program gives "exit code 1".
    const QString said = firstLine(result.standardError.isEmpty() ? result.standardOutput : result.standardError);
    return said.isEmpty() ? QStringLiteral("exit code %1").arg(result.exitCode)
                          : QStringLiteral("exit code %1: %2").arg(result.exitCode).arg(said);
}

// An unset variable and an empty one look the same here. A set value goes through displayAddress,
// so a mirror's password does not reach the hint.
QString mirrorNote(const char *variable)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QStringLiteral("%1 is not set").arg(QLatin1String(variable))
                           : QStringLiteral("%1 is %2").arg(QLatin1String(variable), displayAddress(value));
}

// Turns a cancelled probe into an ordinary result, so callers have one thing to test, the exit
// code, and one stopped program does not cost the user the other rows. The program and arguments
// are taken by value, so they belong to the coroutine while it waits.
QCoro::Task<ProcessResult> runProbe(QString program, QStringList arguments)
{
    try {
        auto running = ProcessRunner::shared().runDirect(std::move(program), std::move(arguments), QString(),
                                                         ProcessTimeouts::versionProbe);
        co_return co_await running;
    } catch (const ProcessCancelled &) {
        co_return ProcessResult{-1, QString(), QStringLiteral("stopped")};
    }
}

// One of the two required rows. It has three endings: failed if the program does not answer with
// exit code 0, warning if it runs but prints no recognisable version, and ok otherwise.
QCoro::Task<DoctorRow> checkFlutter()
{
    DoctorRow row{QStringLiteral("flutter"), true};
    auto asking = runProbe(QStringLiteral("flutter"), {QStringLiteral("--version")});
    const ProcessResult result = co_await asking;
    if (result.exitCode != 0) {
        row.detail = processFailure(result);
        row.hint = QStringLiteral("Install Flutter and put its bin folder on PATH: "
                                  "https://docs.flutter.dev/get-started/install");
        co_return row;
    }
    // Each pattern captures up to the next space: "Flutter 3.24.3 • channel stable" gives "3.24.3"
    // and "stable". Being static, they are compiled once.
    static const QRegularExpression version(QStringLiteral("Flutter\\s+(\\S+)"));
    static const QRegularExpression channel(QStringLiteral("channel\\s+(\\S+)"));
    const QRegularExpressionMatch versionMatch = version.match(result.standardOutput);
    if (!versionMatch.hasMatch()) {
        // A warning and not a failure, so the doctor can still report ready although this row is
        // required.
        row.status = Status::warning;
        row.detail = QStringLiteral("runs, but names no version: ") + firstLine(result.standardOutput);
        row.hint = QStringLiteral("Check that `flutter` on PATH is the Flutter SDK's tool");
        co_return row;
    }
    row.status = Status::ok;
    row.detail = QStringLiteral("Flutter ") + versionMatch.captured(1);
    // Channel and Dart version are extras: if the output lacks one, the detail is shorter and the
    // row stays ok.
    if (const QRegularExpressionMatch match = channel.match(result.standardOutput); match.hasMatch())
        row.detail += QStringLiteral(", channel ") + match.captured(1);
    if (const auto dart = dartSdkVersionFrom(result.standardOutput))
        row.detail += QStringLiteral(", Dart ") + dart->toString();
    co_return row;
}

// An optional row, since FVM matters just for --flutter. QCoro tasks start when they are created,
// so both questions run side by side and the time-outs do not add up.
QCoro::Task<DoctorRow> checkFvm()
{
    DoctorRow row{QStringLiteral("fvm")};
    auto asking = runProbe(QStringLiteral("fvm"), {QStringLiteral("--version")});
    auto listing = InstalledFlutterVersions::probe(ProcessTimeouts::versionProbe);
    const ProcessResult result = co_await asking;
    // Awaited before the exit code is tested, so the listing has ended even when the fvm program
    // is missing and the function returns early.
    const QList<InstalledFlutterVersion> installed = co_await listing;
    if (result.exitCode != 0) {
        row.detail = processFailure(result);
        row.hint = QStringLiteral("Only --flutter VERSION needs it: install FVM, "
                                  "https://fvm.app/documentation/getting-started/installation");
        co_return row;
    }
    row.status = Status::ok;
    row.detail = QStringLiteral("FVM ") + firstLine(result.standardOutput);
    QStringList names;
    for (const InstalledFlutterVersion &version : installed)
        names.append(version.name);
    // Having no SDK installed with FVM is normal on a new machine, so it is mentioned but leaves
    // the row ok.
    row.detail += names.isEmpty() ? QStringLiteral("; no Flutter SDK installed with it yet")
                                  : QStringLiteral("; installed: ") + names.join(QStringLiteral(", "));
    co_return row;
}

// Asks the IDE service for all choices and keeps the installed editors. The service is a local of
// the coroutine, so it stays alive while the detection is awaited.
QCoro::Task<DoctorRow> checkIdes()
{
    DoctorRow row{QStringLiteral("ides")};
    IDEService service;
    auto detecting = service.detectAvailableIDEs();
    const QList<DetectedIDE> detected = co_await detecting;
    QStringList found;
    for (const DetectedIDE &entry : detected) {
        // The other choices (auto, file explorer, none) are there on every system.
        const bool isEditor = entry.ide == IDEOption::vscode || entry.ide == IDEOption::androidStudio
                || entry.ide == IDEOption::cursor;
        if (isEditor && entry.isInstalled)
            found.append(ideName(entry.ide) + (entry.path ? QStringLiteral(" at ") + *entry.path : QString()));
    }
    if (found.isEmpty()) {
        // Finding no editor is a warning, as projects can be created and opened in the file
        // explorer without one.
        row.status = Status::warning;
        row.detail = QStringLiteral("none of VS Code, Android Studio, Cursor found");
        row.hint = QStringLiteral("Install one to open projects with --ide; --ide file-explorer works without one");
        co_return row;
    }
    row.status = Status::ok;
    row.detail = found.join(QStringLiteral(", "));
    co_return row;
}

// Optional, because --flutter can work from the saved catalogue. A failure keeps the row's initial
// status, so the catch block sets the texts alone.
QCoro::Task<DoctorRow> checkCatalogue()
{
    DoctorRow row{QStringLiteral("catalogue")};
    // No cache folder: a check leaves the saved copy as it was.
    FlutterVersionProvider provider(BuildSettings::releasesBaseUrl(), FlutterVersionProvider::hostCatalogueFile(),
                                    QString());
    const QString address = displayAddress(provider.catalogueUrl());
    try {
        // The plain fetch is used and not the one that falls back to the saved copy: the fallback
        // would hide the very network failure this row is meant to show.
        auto fetching = provider.getFlutterVersions();
        const FlutterVersion catalogue = co_await fetching;
        QStringList stable;
        for (const Release &release : catalogue.releases) {
            if (release.channel == QLatin1String("stable"))
                stable.append(release.version);
        }
        row.status = Status::ok;
        row.detail = QStringLiteral("%1: %2 stable releases").arg(address).arg(stable.size());
        // Takes the first stable entry as the newest, which relies on the catalogue listing newer
        // releases first. The test before it is needed because first() must not be called on an
        // empty list.
        if (!stable.isEmpty())
            row.detail += QStringLiteral(", newest ") + stable.first();
    } catch (const std::exception &error) {
        // Both values go in through one arg() call, so a percent sequence in the address, such as
        // %20, is not taken for a placeholder.
        row.detail = QStringLiteral("%1: %2").arg(address, errorText(error));
        row.hint = QStringLiteral("--flutter falls back to the saved catalogue. Check the network or proxy; "
                                  "behind a mirror set FLUTTER_STORAGE_BASE_URL (%1)")
                           .arg(mirrorNote("FLUTTER_STORAGE_BASE_URL"));
    }
    co_return row;
}

// The other required row. Instead of a general ping it asks for the details of one package, so a
// server that answers but does not serve packages also counts as failed.
QCoro::Task<DoctorRow> checkRegistry()
{
    DoctorRow row{QStringLiteral("registry"), true};
    const QString base = BuildSettings::pubApiBaseUrl();
    FlutterPackagesProvider registry(base);
    // Has to come before the request, which starts as soon as its task is created and would
    // otherwise run with the longer time-out.
    registry.setTimeout(kRegistryTimeout);
    auto asking = registry.getPackageDetails(QLatin1String(kProbePackage));
    const PubResponse response = co_await asking;
    const QString address = displayAddress(base);
    // A failed request is seen in the response and not as an exception, so the status code and
    // text can go straight into the row.
    if (!response.isUsable()) {
        row.detail = QStringLiteral("%1: %2 %3").arg(address).arg(response.statusCode).arg(response.statusText);
        row.hint = QStringLiteral("create picks package versions here and `flutter pub get` downloads from it. "
                                  "Check the network or proxy; behind a mirror set PUB_HOSTED_URL (%1)")
                           .arg(mirrorNote("PUB_HOSTED_URL"));
        co_return row;
    }
    row.status = Status::ok;
    const PubPackageDetails details = PubPackageDetails::fromJson(response.body);
    // A missing version shows as "?" and the row stays ok, because the registry has answered.
    row.detail = QStringLiteral("%1: %2 %3").arg(address, QLatin1String(kProbePackage), details.version.value_or(QStringLiteral("?")));
    co_return row;
}

// Optional, as creating projects does not use it. Reading the configuration is the test:
// initialize() throws when it cannot, and the row keeps its initial failed status.
QCoro::Task<DoctorRow> checkBackend()
{
    DoctorRow row{QStringLiteral("backend")};
    const FirestoreSettings settings = backendFirestoreSettings();
    // The address only: the key travels in the query and stays out of the row.
    const QString address = displayAddress(settings.baseUrl);
    FirebaseConfigService service(settings);
    try {
        auto loading = service.initialize();
        co_await loading;
        row.status = Status::ok;
        row.detail = address + QStringLiteral(": configuration read");
    } catch (const std::exception &error) {
        // Cut to the first line, since an error of several lines would break the table's columns.
        row.detail = QStringLiteral("%1: %2").arg(address, firstLine(errorText(error)));
        row.hint = QStringLiteral("Only `vantelo-cli ai` needs it. For development start vantelo-local-backend; "
                                  "otherwise check the network or proxy");
    }
    co_return row;
}

// Minutes below one hour, hours below 48 hours, then days, each rounded down: 5400 s gives "1 h",
// 172799 s gives "47 h" and 172800 s gives "2 days". If the clock was set back the age is
// negative, and the lower limit turns that into "0 min".
QString ageText(qint64 seconds)
{
    if (seconds < 3600)
        return QStringLiteral("%1 min").arg(std::max<qint64>(seconds / 60, 0));
    if (seconds < 48 * 3600)
        return QStringLiteral("%1 h").arg(seconds / 3600);
    return QStringLiteral("%1 days").arg(seconds / 86400);
}

// The one check that is not a task: it reads the saved file and needs no network. A missing or old
// copy is a warning at most, since it matters just for working offline.
DoctorRow checkCache()
{
    DoctorRow row{QStringLiteral("cache")};
    const CatalogueCache cache(CatalogueCache::defaultFolder(), FlutterVersionProvider::hostCatalogueFile());
    const std::optional<CachedCatalogue> saved = cache.load();
    if (!saved) {
        row.status = Status::warning;
        row.detail = QStringLiteral("no saved catalogue at ") + cache.filePath();
        row.hint = QStringLiteral("Run `vantelo-cli releases` once while online: --flutter then works offline");
        return row;
    }
    const qint64 seconds = saved->savedAt.secsTo(QDateTime::currentDateTimeUtc());
    // Filled before the age is judged, so a stale copy shows its date and place as well as a fresh
    // one.
    row.detail = QStringLiteral("saved %1 ago (%2), %3").arg(ageText(seconds), savedDay(saved->savedAt), cache.filePath());
    // The limit is 30 * 86400 = 2592000 seconds. A copy of exactly that age is still ok; one
    // second more makes it a warning.
    if (seconds > qint64(kStaleCacheDays) * 86400) {
        row.status = Status::warning;
        row.hint = QStringLiteral("Run `vantelo-cli releases` to refresh it; newer releases are missing");
        return row;
    }
    row.status = Status::ok;
    return row;
}

void printTable(const QList<DoctorRow> &rows, bool ready)
{
    // Six is the least width; the extra 1 per name leaves room for the asterisk of a required row.
    // The longest name, "catalogue", gives 9 + 1 = 10, and the two spaces added in the line helper
    // make the column 12 wide.
    qsizetype nameWidth = 6;
    for (const DoctorRow &row : rows)
        nameWidth = std::max(nameWidth, row.name.size() + 1);
    const auto line = [nameWidth](const QString &name, const QString &status, const QString &detail) {
        out() << name.leftJustified(nameWidth + 2) << status.leftJustified(9) << detail << '\n';
    };
    line(QStringLiteral("CHECK"), QStringLiteral("STATUS"), QStringLiteral("DETAIL"));
    for (const DoctorRow &row : rows) {
        line(row.name + (row.required ? QStringLiteral("*") : QString()), statusName(row.status), row.detail);
        // The hint gets a line of its own with empty name and status, so it lines up under the
        // detail column.
        if (row.status != Status::ok && !row.hint.isEmpty())
            line(QString(), QString(), QStringLiteral("fix: ") + row.hint);
    }
    // The rows above end with a plain newline; the endl here flushes them together with the
    // verdict.
    out() << '\n' << "* needed by create. "
          << (ready ? "Ready to create projects." : "Not ready: fix the failed rows marked *.") << Qt::endl;
}

} // namespace

// Starts the six tasks first and awaits them afterwards, then builds one verdict that feeds both
// output forms and the exit code.
QCoro::Task<int> doctorCommand(bool json)
{
    // The rows carry every failure; the services' own console lines are off unless --verbose.
    // All at once: the slowest check's time-out bounds the whole run.
    auto flutter = checkFlutter();
    auto fvm = checkFvm();
    auto ides = checkIdes();
    auto catalogue = checkCatalogue();
    auto registry = checkRegistry();
    auto backend = checkBackend();
    QList<DoctorRow> rows;
    // The rows are collected in this fixed order and not as the checks finish, so the output looks
    // the same on every run. Waiting for a slow one costs nothing extra, since the others go on
    // meanwhile.
    rows.append(co_await flutter);
    rows.append(co_await fvm);
    rows.append(co_await ides);
    rows.append(co_await catalogue);
    rows.append(co_await registry);
    rows.append(co_await backend);
    rows.append(checkCache());

    // Just a required row that failed makes the answer no. With fvm and backend failed but flutter
    // and registry ok, the result is ready and the exit code is success.
    const bool ready = std::none_of(rows.cbegin(), rows.cend(), [](const DoctorRow &row) {
        return row.required && row.status == Status::failed;
    });
    if (json) {
        Json checks = Json::array();
        for (const DoctorRow &row : std::as_const(rows)) {
            // The hint is null for an ok row, so a script can take a hint that is present as
            // something to do.
            checks.push_back({{"name", jsonText(row.name)},
                              {"status", jsonText(statusName(row.status))},
                              {"required", row.required},
                              {"detail", jsonText(row.detail)},
                              {"hint", row.status == Status::ok ? Json() : jsonTextOrNull(row.hint)}});
        }
        printJson({{"ready", ready}, {"checks", checks}});
    } else {
        printTable(rows, ready);
    }
    co_return ready ? success : failed;
}

} // namespace vantelo::cli
