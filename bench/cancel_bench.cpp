// Cancel latency benchmark: a creation whose `flutter pub get` hangs in a
// fake that ignores SIGTERM (and has a child that does too) is cancelled;
// the time from the press to the end of the creation, with its folder
// removed, is measured. The runner asks, waits a short grace, then kills the
// whole process group, so each run should stay well under a second.
//   cancel_bench [RUNS]

#include "app/data/services/project_generator_service.h"
#include "support/process_probe.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantelo;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10;

    qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + qgetenv("PATH"));
    qputenv("VANTELO_FAKE_HANG", "flutter:pub");
    qputenv("VANTELO_FAKE_IGNORE_TERM", "1");

    std::vector<double> latencies;
    bool allClean = true;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString pids = dir.filePath(QStringLiteral("pids"));
        qputenv("VANTELO_FAKE_PIDS", pids.toUtf8());
        const QString parent = dir.filePath(QStringLiteral("projects"));
        QDir().mkpath(parent);

        ProjectGeneratorService service;
        service.updateProjectName(QStringLiteral("bench_app"));
        service.updateProjectPath(parent);
        service.togglePlatform(PlatformType::mobile);
        service.updateIDEOption(IDEOption::none);

        QElapsedTimer sincePress;
        double latency = -1;
        QObject::connect(&service, &ProjectGeneratorService::creationCancelled, &app, [&] {
            latency = double(sincePress.nsecsElapsed()) / 1e6;
            QCoreApplication::exit(0);
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (test::recordedPids(pids).size() < 2)
                return;
            poll.stop();
            sincePress.start();
            service.cancelCreation();
        });
        poll.start(5);
        QTimer::singleShot(60'000, &app, [] { QCoreApplication::exit(1); });
        QCoro::Task<> creation = service.createProject();
        if (app.exec() != 0 || latency < 0) {
            std::printf("run %d: the creation did not end\n", run + 1);
            return 1;
        }
        const bool folderGone = !QFileInfo::exists(QDir(parent).filePath(QStringLiteral("bench_app")));
        // Collected by the kernel's reaper a moment after the kill.
        QElapsedTimer settle;
        settle.start();
        while (!test::allEnded(test::recordedPids(pids)) && settle.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        const bool processesGone = test::allEnded(test::recordedPids(pids));
        allClean = allClean && folderGone && processesGone;
        latencies.push_back(latency);
        std::printf("run %2d: cancel to creation ended %7.1f ms  folder removed: %s  processes ended: %s\n", run + 1,
                    latency, folderGone ? "yes" : "NO", processesGone ? "yes" : "NO");
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    std::printf("cancel latency over %d runs: min %.1f ms, median %.1f ms, max %.1f ms (budget 1000 ms)\n", runs,
                latencies.front(), median, latencies.back());
    return latencies.back() < 1000 && allClean ? 0 : 1;
}
