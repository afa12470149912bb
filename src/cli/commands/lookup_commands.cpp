// vantelo-cli releases, search and ides: what the wizard's steps list, as lines or JSON.

#include "cli/cli_output.h"
#include "cli/commands/commands.h"

#include "app/data/models/pub_package.h"
#include "app/data/providers/flutter_packages_provider.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/installed_flutter_versions.h"
#include "app/data/services/ide_service.h"

namespace vantelo::cli {

namespace {

using Json = nlohmann::ordered_json;

void printFailure(const QString &message)
{
    printJson({{"error", jsonText(message)}});
}

Json releasesJson(const QList<Release> &stable, const QList<InstalledFlutterVersion> &installed)
{
    Json list = Json::array();
    for (const Release &release : stable) {
        list.push_back({{"version", jsonText(release.version)},
                        {"dartSdkVersion", jsonTextOrNull(release.dartSdkVersion)},
                        {"releaseDate", release.releaseDate.isValid()
                                                ? jsonText(release.releaseDate.toString(Qt::ISODate))
                                                : Json()},
                        {"installed", InstalledFlutterVersions::contains(installed, release.version)}});
    }
    return list;
}

} // namespace

QCoro::Task<int> releasesCommand(bool json)
{
    // Both at once: FVM answers from its own cache while the request runs.
    auto probing = InstalledFlutterVersions::probe();
    FlutterVersionProvider catalogue;
    auto fetching = catalogue.getFlutterVersionsOrSaved();
    std::optional<LoadedCatalogue> loaded;
    QString networkError;
    try {
        loaded = co_await fetching;
    } catch (const std::exception &error) {
        networkError = QString::fromUtf8(error.what());
    }
    const QList<InstalledFlutterVersion> installed = co_await probing;

    QList<Release> stable;
    Json document;
    if (loaded) {
        for (const Release &release : std::as_const(loaded->catalogue.releases)) {
            if (release.channel == QLatin1String("stable"))
                stable.append(release);
        }
        if (!loaded->savedAt)
            err() << "Source: release catalogue (network)" << Qt::endl;
        else
            err() << "Source: saved catalogue as of " << savedDay(*loaded->savedAt) << " (offline: "
                  << loaded->networkError << ')' << Qt::endl;
        document["source"] = loaded->savedAt ? "saved" : "network";
        document["savedAt"] = loaded->savedAt ? jsonText(loaded->savedAt->toUTC().toString(Qt::ISODate)) : Json();
        document["offlineReason"] = jsonTextOrNull(loaded->networkError);
    } else {
        stable = InstalledFlutterVersions::asReleases(installed);
        if (stable.isEmpty()) {
            err() << networkError << Qt::endl
                  << "No saved catalogue and no versions installed with FVM" << Qt::endl;
            if (json)
                printFailure(networkError);
            co_return failed;
        }
        err() << "Source: versions installed with FVM only (offline: " << networkError << ')' << Qt::endl;
        document["source"] = "installed";
        document["savedAt"] = nullptr;
        document["offlineReason"] = jsonText(networkError);
    }

    if (json) {
        document["releases"] = releasesJson(stable, installed);
        printJson(document);
        co_return success;
    }
    for (const Release &release : std::as_const(stable)) {
        out() << field(release.version) << '\t' << field(release.dartSdkVersion) << '\t'
              << (release.releaseDate.isValid() ? release.releaseDate.toString(Qt::ISODate) : QString());
        if (InstalledFlutterVersions::contains(installed, release.version))
            out() << "\tinstalled";
        out() << Qt::endl;
    }
    co_return success;
}

QCoro::Task<int> searchCommand(QString query, int page, bool json)
{
    FlutterPackagesProvider registry;
    auto searching = registry.searchPackages(query, page);
    const PubResponse response = co_await searching;
    if (!response.isUsable()) {
        // A 200 whose body is no package list says why, not "200 OK".
        const QString message = response.statusCode == 200
                                        ? QStringLiteral("Search failed: the registry's answer is not a package list")
                                        : QStringLiteral("Search failed: %1 %2").arg(response.statusCode).arg(response.statusText);
        err() << message << Qt::endl;
        if (json)
            printFailure(message);
        co_return failed;
    }
    const PubPackageSearchResult result = PubPackageSearchResult::fromJson(response.body);
    if (json) {
        Json packages = Json::array();
        for (const PubPackage &package : result.packages)
            packages.push_back({{"name", jsonText(package.package)},
                                {"version", package.version ? jsonText(*package.version) : Json()}});
        printJson({{"query", jsonText(query)},
                   {"page", page},
                   {"packages", packages},
                   {"nextPage", result.next ? Json(page + 1) : Json()}});
        co_return success;
    }
    for (const PubPackage &package : result.packages) {
        out() << field(package.package);
        if (package.version)
            out() << '\t' << field(*package.version);
        out() << Qt::endl;
    }
    if (result.next)
        out() << "next page: " << (page + 1) << Qt::endl;
    co_return success;
}

QCoro::Task<int> idesCommand(bool json)
{
    IDEService service;
    auto detecting = service.detectAvailableIDEs();
    const QList<DetectedIDE> found = co_await detecting;
    if (json) {
        Json ides = Json::array();
        for (const DetectedIDE &entry : found)
            ides.push_back({{"name", jsonText(ideName(entry.ide))},
                            {"installed", entry.isInstalled},
                            {"path", entry.path ? jsonText(*entry.path) : Json()}});
        printJson({{"ides", ides}});
        co_return success;
    }
    for (const DetectedIDE &entry : found) {
        out() << ideName(entry.ide) << '\t' << (entry.isInstalled ? "installed" : "not installed");
        if (entry.path)
            out() << '\t' << field(*entry.path);
        out() << Qt::endl;
    }
    co_return success;
}

} // namespace vantelo::cli
