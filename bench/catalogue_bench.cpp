// Throughput of the release catalogue reader on a catalogue of 1,500 releases
// shaped like the real one (pretty-printed, six fractional digits in dates).

#include "app/data/models/flutter_version_model.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

QByteArray hexOf(const QByteArray &seed, QCryptographicHash::Algorithm algorithm)
{
    return QCryptographicHash::hash(seed, algorithm).toHex();
}

QByteArray buildCatalogue(int releaseCount)
{
    static const char *const channels[] = {"stable", "beta", "dev"};
    nlohmann::ordered_json releases = nlohmann::ordered_json::array();
    for (int i = 0; i < releaseCount; ++i) {
        const QByteArray seed = QByteArray::number(i);
        const char *channel = channels[i % 3];
        const std::string version = "3." + std::to_string(i / 40) + "." + std::to_string(i % 40)
            + (i % 3 == 0 ? "" : std::string("-") + std::to_string(i % 7) + ".0.pre." + channel);
        char date[40];
        std::snprintf(date, sizeof date, "20%02d-%02d-%02dT%02d:%02d:%02d.%06dZ", 18 + i / 300,
                      1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60, (i * 7919) % 1000000);
        releases.push_back({
            {"hash", hexOf(seed, QCryptographicHash::Sha1).toStdString()},
            {"channel", channel},
            {"version", version},
            {"dart_sdk_version", "3." + std::to_string(i / 100) + "." + std::to_string(i % 10)
                 + " (build 3." + std::to_string(i / 100) + ".0-" + std::to_string(i % 300) + ".0.dev)"},
            {"dart_sdk_arch", i % 2 ? "x64" : "arm64"},
            {"release_date", date},
            {"archive", std::string(channel) + "/windows/flutter_windows_" + version + "-" + channel
                 + ".zip"},
            {"sha256", hexOf(seed, QCryptographicHash::Sha256).toStdString()},
        });
    }
    nlohmann::ordered_json catalogue{
        {"base_url", "https://storage.googleapis.com/flutter_infra_release/releases"},
        {"current_release",
         {{"beta", releases[1]["hash"]}, {"dev", releases[2]["hash"]}, {"stable", releases[0]["hash"]}}},
        {"releases", releases},
    };
    return QByteArray::fromStdString(catalogue.dump(4));
}

void readCatalogue(benchmark::State &state)
{
    const QByteArray text = buildCatalogue(1500);
    for (auto _ : state) {
        vantelo::FlutterVersion catalogue = vantelo::FlutterVersion::fromJsonText(text);
        benchmark::DoNotOptimize(catalogue);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["document_bytes"] = double(text.size());
}
BENCHMARK(readCatalogue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
