// IDE detection benchmark: the three IDE probes each take 300 ms, so
// detection that runs them side by side answers in about 300 ms, and one
// that runs them in turn needs 900 ms. Target: under 450 ms.
//   ide_detection_bench [RUNS]
// Two set-ups: the detection's own command runner answering after a timer
// (no process cost), and real stand-in programs on PATH, where the command
// search (`which`) sleeps 300 ms before it answers.

#include "app/data/services/ide_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <QCoroTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

constexpr double kTargetMs = 450;
const QString kFakeBin = QStringLiteral("/fake/bin/");

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The command search finds every tool, after 300 ms; nothing else answers.
QCoro::Task<ProcessResult> slowSearch(ProcessRunner &, QString program, QStringList arguments)
{
    auto pause = QCoro::sleepFor(300ms);
    co_await pause;
    if (program == QLatin1String("which") && !arguments.isEmpty())
        co_return ProcessResult{0, kFakeBin + arguments.first() + QLatin1Char('\n'), {}};
    co_return ProcessResult{1, {}, {}};
}

PlatformProfile scriptedProfile()
{
    PlatformProfile profile = PlatformProfile::forSystem(PlatformProfile::System::linux);
    profile.fileExists = [](const QString &path) { return path.startsWith(kFakeBin); };
    profile.directoryExists = [](const QString &) { return false; };
    profile.directoryEntries = [](const QString &) { return QStringList{}; };
    profile.shellRun = &slowSearch;
    return profile;
}

QCoro::Task<> measure(int runs, std::vector<double> *scripted, std::vector<double> *processes, int *installed)
{
    for (int i = 0; i < runs; ++i) {
        IDEService service(scriptedProfile());
        QElapsedTimer clock;
        clock.start();
        auto detection = service.detectAvailableIDEs();
        const QList<DetectedIDE> found = co_await detection;
        scripted->push_back(clock.nsecsElapsed() / 1e6);
        *installed = int(std::count_if(found.begin(), found.end(), [](const DetectedIDE &e) { return e.isInstalled; }));
    }
    for (int i = 0; i < runs; ++i) {
        IDEService service(PlatformProfile::host());
        QElapsedTimer clock;
        clock.start();
        auto detection = service.detectAvailableIDEs();
        const QList<DetectedIDE> found = co_await detection;
        processes->push_back(clock.nsecsElapsed() / 1e6);
        *installed = std::min<int>(*installed, int(std::count_if(found.begin(), found.end(),
                                                                 [](const DetectedIDE &e) { return e.isInstalled; })));
    }
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));

    // Stand-ins: a slow command search and the three IDE commands it finds.
    QTemporaryDir tools;
    const auto write = [&tools](const char *name, const QByteArray &body) {
        const QString path = tools.filePath(QLatin1String(name));
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n" + body);
        script.close();
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    };
    write("which", "sleep 0.3\nd=$(dirname \"$0\")\n[ -x \"$d/$1\" ] && echo \"$d/$1\" && exit 0\nexit 1\n");
    for (const char *ide : {"code", "cursor", "android-studio"})
        write(ide, "exit 0\n");
    qputenv("PATH", tools.path().toUtf8() + ":/usr/bin:/bin");

    std::vector<double> scripted, processes;
    int installed = 6;
    auto measuring = measure(runs, &scripted, &processes, &installed);
    app.exec();

    const double runner = median(scripted), real = median(processes);
    std::printf("runs: %d (medians), three 300 ms probes each\n", runs);
    std::printf("injected runner: %.1f ms (min %.1f, max %.1f)\n", runner,
                *std::min_element(scripted.begin(), scripted.end()), *std::max_element(scripted.begin(), scripted.end()));
    std::printf("stand-ins on PATH: %.1f ms (min %.1f, max %.1f)\n", real,
                *std::min_element(processes.begin(), processes.end()),
                *std::max_element(processes.begin(), processes.end()));
    std::printf("installed entries found: %d of 6; target < %.0f ms\n", installed, kTargetMs);
    const bool ok = installed == 6 && runner < kTargetMs && real < kTargetMs;
    std::printf("%s\n", ok ? "PASS" : "FAIL");
    return ok ? 0 : 1;
}
