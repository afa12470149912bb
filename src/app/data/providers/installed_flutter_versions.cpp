#include "app/data/providers/installed_flutter_versions.h"

#include "app/core/utils/json_depth.h"
#include "app/core/utils/logging.h"
#include "app/core/utils/outside_text.h"
#include "app/core/utils/process_runner.h"
#include "app/data/models/dart_version.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace vantelo {

namespace {

// Runs the program on the shared runner, which ends it when it stays silent
// past `timeout`; nothing when the runner is stopping.
QCoro::Task<std::optional<ProcessResult>> runWithin(QString program, QStringList arguments,
                                                    std::chrono::milliseconds timeout)
{
    try {
        co_return co_await ProcessRunner::shared().runDirect(std::move(program), std::move(arguments), {}, timeout);
    } catch (const ProcessCancelled &) {
        co_return std::nullopt;
    }
}

QString textMember(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// Terminal colours, which FVM puts around some cells.
QString withoutColours(QString line)
{
    static const QRegularExpression escapes(QStringLiteral("\x1B\\[[0-9;]*[A-Za-z]"));
    return line.remove(escapes);
}

} // namespace

QCoro::Task<QList<InstalledFlutterVersion>> InstalledFlutterVersions::probe(std::chrono::milliseconds timeout)
{
    const QString fvm = QStringLiteral("fvm");
    auto askingApi = runWithin(fvm, {QStringLiteral("api"), QStringLiteral("list"), QStringLiteral("--compress"),
                                     QStringLiteral("--skip-size-calculation")},
                               timeout);
    const std::optional<ProcessResult> api = co_await askingApi;
    if (!api)
        co_return {};
    if (api->exitCode == 0) {
        if (auto versions = fromApiList(api->standardOutput.toUtf8()))
            co_return *versions;
    }
    if (api->exitCode == -1) { // no fvm at all, or silent past the time-out
        qCInfo(lcCatalogue).noquote() << "fvm api list:" << api->standardError;
        co_return {};
    }

    // FVM before the JSON API (or one that answered something else): the table.
    auto askingTable = runWithin(fvm, {QStringLiteral("list")}, timeout);
    const std::optional<ProcessResult> table = co_await askingTable;
    if (!table || table->exitCode != 0) {
        qCWarning(lcCatalogue) << "fvm list did not answer";
        co_return {};
    }
    co_return fromListTable(table->standardOutput);
}

std::optional<QList<InstalledFlutterVersion>> InstalledFlutterVersions::fromApiList(const QByteArray &json)
{
    constexpr int kMaximumDepth = 16;
    if (jsonNestsDeeperThan(json.constData(), std::size_t(json.size()), kMaximumDepth))
        return std::nullopt;
    const nlohmann::json document = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (!document.is_object())
        return std::nullopt;
    const auto versions = document.find("versions");
    if (versions == document.end() || !versions->is_array())
        return std::nullopt;
    QList<InstalledFlutterVersion> installed;
    for (const nlohmann::json &entry : *versions) {
        if (!entry.is_object())
            continue;
        InstalledFlutterVersion version{textMember(entry, "name"), textMember(entry, "flutterSdkVersion"),
                                        textMember(entry, "dartSdkVersion")};
        if (!version.name.isEmpty())
            installed.append(version);
    }
    return installed;
}

QList<InstalledFlutterVersion> InstalledFlutterVersions::fromListTable(const QString &text)
{
    // Rows look like "│ 3.24.0 │ stable │ 3.24.0 │ 3.5.0 │ …"; the border lines,
    // the header row and the lines above the table hold no name.
    static const QRegularExpression name(QStringLiteral(R"(^[0-9A-Za-z][0-9A-Za-z._+@-]*$)"));
    QList<InstalledFlutterVersion> installed;
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        const QString line = withoutColours(raw).trimmed();
        if (!line.startsWith(QChar(0x2502)) && !line.startsWith(QLatin1Char('|')))
            continue;
        const QStringList cells = line.split(QRegularExpression(QStringLiteral("[\u2502|]")));
        const QString first = cells.value(1).trimmed();
        if (first.isEmpty() || first == QLatin1String("Version") || !name.match(first).hasMatch())
            continue;
        if (std::none_of(installed.cbegin(), installed.cend(),
                         [&](const InstalledFlutterVersion &known) { return known.name == first; }))
            installed.append({first, {}, {}});
    }
    return installed;
}

bool InstalledFlutterVersions::contains(const QList<InstalledFlutterVersion> &installed, const QString &version)
{
    if (version.isEmpty())
        return false;
    return std::any_of(installed.cbegin(), installed.cend(), [&](const InstalledFlutterVersion &entry) {
        return entry.name == version || entry.flutterSdkVersion == version;
    });
}

QList<Release> InstalledFlutterVersions::asReleases(const QList<InstalledFlutterVersion> &installed)
{
    // Only numbered versions: a channel name is not a version to pin.
    static const QRegularExpression numbered(QStringLiteral(R"(^\d+\.\d+\.\d+(-[\w.]+)?$)"));
    QList<std::pair<DartVersion, Release>> found;
    for (const InstalledFlutterVersion &entry : installed) {
        // The name is handed to FVM and offered by completion, so it meets the catalogue's rule too.
        if (!OutsideText::isReleaseVersion(entry.name) || !numbered.match(entry.name).hasMatch())
            continue;
        const std::optional<DartVersion> order = DartVersion::parse(entry.name);
        if (!order)
            continue;
        Release release;
        release.channel = QStringLiteral("stable");
        release.version = entry.name;
        release.dartSdkVersion = entry.dartSdkVersion;
        found.append({*order, release});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<Release> releases;
    for (const auto &[order, release] : found)
        releases.append(release);
    return releases;
}

} // namespace vantelo

