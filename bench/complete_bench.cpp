// Time of `vantelo-cli __complete flutter`, what a shell runs on each Tab after
// --flutter, with a valid saved catalogue of about 15 MB: 40,000 stable
// releases. Prints the median of the runs and fails past its ceiling.
//   complete_bench [RUNS [CACHE-FOLDER]]   (the folder is kept, for a look with other tools)

#include "app/data/models/flutter_version_model.h"
#include "app/data/providers/catalogue_cache.h"
#include "app/data/providers/flutter_version_provider.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantelo;

namespace {

constexpr int kReleases = 40000;
constexpr double kCeilingMs = 200;

FlutterVersion bigCatalogue()
{
    nlohmann::ordered_json releases = nlohmann::ordered_json::array();
    for (int i = 0; i < kReleases; ++i) {
        const std::string version = "3." + std::to_string(i / 100) + "." + std::to_string(i % 100);
        const std::string hash = QByteArray::number(i).toHex().leftJustified(40, '0').toStdString();
        releases.push_back({{"hash", hash},
                            {"channel", "stable"},
                            {"version", version},
                            {"dart_sdk_version", "3.5." + std::to_string(i % 10)},
                            {"dart_sdk_arch", "x64"},
                            {"release_date", "2024-08-06T12:00:00.000000Z"},
                            {"archive", "stable/linux/flutter_linux_" + version + "-stable.tar.xz"},
                            {"sha256", hash + hash.substr(0, 24)}});
    }
    const nlohmann::ordered_json document{{"base_url", "https://storage.googleapis.com/flutter_infra_release/releases"},
                                          {"current_release", {{"beta", "0"}, {"dev", "0"}, {"stable", "0"}}},
                                          {"releases", releases}};
    return FlutterVersion::fromJsonText(QByteArray::fromStdString(document.dump()));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The command line's own cache folder.
    QCoreApplication::setApplicationName(QStringLiteral("vantelo-cli"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    QTemporaryDir scratch;
    const QString cacheHome = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.filePath(QStringLiteral("cache"));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome));
    CatalogueCache cache(CatalogueCache::defaultFolder(), FlutterVersionProvider::hostCatalogueFile());
    cache.store(bigCatalogue(), QDateTime::currentDateTimeUtc());
    const qint64 size = QFileInfo(cache.filePath()).size();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin")); // no FVM to ask
    std::vector<double> times;
    qsizetype offered = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess cli;
        cli.setProcessEnvironment(environment);
        QElapsedTimer clock;
        clock.start();
        cli.start(QStringLiteral(VANTELO_CLI), {QStringLiteral("__complete"), QStringLiteral("flutter")});
        cli.waitForFinished(60000);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        offered = cli.readAllStandardOutput().count('\n');
    }
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("__complete flutter, saved catalogue of %.1f MB (%lld versions offered): median %.1f ms of %d "
                "runs (ceiling %.0f ms)\n",
                double(size) / 1e6, static_cast<long long>(offered), median, runs, kCeilingMs);
    if (offered != kReleases) {
        std::printf("FAIL: %lld versions offered, %d expected\n", static_cast<long long>(offered), kReleases);
        return 1;
    }
    return median < kCeilingMs ? 0 : 1;
}
