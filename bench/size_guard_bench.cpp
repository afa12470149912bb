// What the size guard costs: a catalogue just under its 16 MB limit, served
// over loopback and read by the client with the guard and without it, turn
// about. Prints the medians and fails when the guard costs more than 5 %.
//   size_guard_bench [RUNS]   (default 15 each)

#include "app/core/network/http_client.h"
#include "app/data/models/flutter_version_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <QCoroTask>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

using namespace vantelo;

namespace {

// Releases shaped like the real catalogue's, padded to just under the limit.
QByteArray buildCatalogue(qint64 size)
{
    nlohmann::ordered_json releases = nlohmann::ordered_json::array();
    std::string body;
    for (int i = 0;; ++i) {
        const std::string version = "3." + std::to_string(i / 40) + "." + std::to_string(i % 40);
        releases.push_back({{"hash", std::string(40, char('a' + i % 6))},
                            {"channel", i % 3 ? "beta" : "stable"},
                            {"version", version},
                            {"dart_sdk_version", "3." + std::to_string(i / 100) + ".0"},
                            {"dart_sdk_arch", "x64"},
                            {"release_date", "2024-05-14T17:59:42.123456Z"},
                            {"archive", "stable/linux/flutter_linux_" + version + "-stable.tar.xz"},
                            {"sha256", std::string(64, char('0' + i % 10))}});
        if (i % 1000 == 999) {
            nlohmann::ordered_json catalogue{{"base_url", "https://storage.googleapis.com/flutter_infra_release/releases"},
                                             {"current_release", {{"stable", releases[0]["hash"]}}},
                                             {"releases", releases}};
            const std::string text = catalogue.dump(4);
            if (qint64(text.size()) > size)
                break;
            body = text;
        }
    }
    QByteArray padded = QByteArray::fromStdString(body);
    padded.append(QByteArray(size - padded.size(), ' '));
    return padded;
}

QCoro::Task<qint64> readOnce(QString url, qint64 limit, double *ms)
{
    QElapsedTimer clock;
    clock.start();
    HttpClient client;
    client.setMaximumBodySize(limit);
    auto request = client.get(url, std::chrono::seconds(60));
    const HttpResponse response = co_await request;
    const FlutterVersion catalogue = FlutterVersion::fromJsonText(response.body);
    *ms = clock.nsecsElapsed() / 1e6;
    co_return catalogue.releases.size();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    const QByteArray catalogue = buildCatalogue(answer_limits::catalogue - 4096);
    httplib::Server server;
    server.Get(".*", [&catalogue](const httplib::Request &, httplib::Response &response) {
        // A type the server does not compress: Qt asks for brotli, and compressing
        // 16 MB on every read would be all this measured.
        response.set_content(catalogue.constData(), std::size_t(catalogue.size()), "application/octet-stream");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    const QString url = QStringLiteral("http://127.0.0.1:%1/releases_linux.json").arg(port);

    std::vector<double> guarded, unguarded;
    qint64 releases = 0;
    double ms = 0;
    releases = QCoro::waitFor(readOnce(url, -1, &ms)); // warm-up
    for (int run = 0; run < runs; ++run) {
        // Turn about, so a slow patch of the machine hits both sides.
        for (const bool guard : run % 2 ? std::vector{true, false} : std::vector{false, true}) {
            const qint64 read = QCoro::waitFor(readOnce(url, guard ? answer_limits::catalogue : -1, &ms));
            if (read != releases) {
                std::fprintf(stderr, "read %lld releases, expected %lld\n", (long long)read, (long long)releases);
                return 1;
            }
            (guard ? guarded : unguarded).push_back(ms);
        }
    }
    server.stop();
    serving.join();

    const double with = median(guarded);
    const double without = median(unguarded);
    const double overhead = (with - without) / without * 100;
    std::printf("catalogue: %.1f MB, %lld releases, %d runs each\n", catalogue.size() / 1048576.0,
                (long long)releases, runs);
    std::printf("without guard: %8.1f ms (median)\n", without);
    std::printf("with guard:    %8.1f ms (median)\n", with);
    std::printf("overhead:      %+7.2f %% (limit 5 %%)\n", overhead);
    const bool ok = overhead <= 5.0;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
