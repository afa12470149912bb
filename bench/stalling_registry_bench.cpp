// Stalling registry benchmark: `vantelo-cli create --architecture bloc` with
// fake tools, once against a registry nobody listens on (every look-up fails
// at once) and once against one that trickles its answers a byte at a time.
// The stalling registry should cost the creation no more than the registry
// budget, however many packages it is asked about.
//   stalling_registry_bench [RUNS]

#include "app/data/services/generator/package_versions.h"
#include "support/trickling_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantelo;

namespace {

struct Outcome {
    double seconds = 0;
    bool ok = false;
    bool namedFallback = false;
};

Outcome create(const QString &registryUrl)
{
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QStringLiteral(VANTELO_FAKES_BIN ":") + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("VANTELO_FAKE_LOG"), dir.filePath(QStringLiteral("calls.log")));
    environment.insert(QStringLiteral("PUB_HOSTED_URL"), registryUrl);
    QProcess cli;
    cli.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    cli.start(QStringLiteral(VANTELO_CLI), {"create", "--json", "--name", "app", "--path", dir.path(), "--platforms",
                                            "mobile", "--architecture", "bloc", "--ide", "none"});
    const bool ended = cli.waitForFinished(180000);
    Outcome outcome;
    outcome.seconds = clock.nsecsElapsed() / 1e9;
    outcome.ok = ended && cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 0;
    outcome.namedFallback = cli.readAllStandardOutput().contains("No version from the package registry for flutter_bloc, bloc");
    return outcome;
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
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 3;
    const double budget = PackageVersions::kBudget.count() / 1000.0;

    QTcpServer probe; // a free port, then nobody on it
    probe.listen(QHostAddress::LocalHost, 0);
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();
    test::TricklingServer stalling(std::chrono::milliseconds(1000));

    std::printf("registry budget %.1f s; %d runs each\n", budget, runs);
    std::vector<double> fast;
    std::vector<double> slow;
    bool allRight = true;
    for (int run = 0; run < runs; ++run) {
        const Outcome refused = create(unreachable);
        const Outcome trickled = create(stalling.url());
        allRight = allRight && refused.ok && trickled.ok && trickled.namedFallback;
        fast.push_back(refused.seconds);
        slow.push_back(trickled.seconds);
        std::printf("run %d: unreachable registry %.2f s, trickling registry %.2f s (fallback named: %s)\n", run + 1,
                    refused.seconds, trickled.seconds, trickled.namedFallback ? "yes" : "no");
    }
    const double cost = median(slow) - median(fast);
    std::printf("median: unreachable %.2f s, trickling %.2f s; the stall costs %.2f s of a %.1f s budget; "
                "%lld requests reached the trickling registry\n",
                median(fast), median(slow), cost, budget, static_cast<long long>(stalling.paths().size()));
    const bool met = allRight && cost <= budget + 0.5;
    std::printf(met ? "target met: a stalling registry costs at most the budget\n" : "TARGET MISSED\n");
    return met ? 0 : 1;
}
