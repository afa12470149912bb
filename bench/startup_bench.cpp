// Start-up benchmark: time from process start to the first shown frame of
// "/home", and peak resident memory, for the app against the local backend
// and for a bare Qt window (the floor), alternating runs of each.
//   startup_bench [RUNS]

#include "local_backend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

struct Sample {
    double milliseconds = 0;
    double peakMiB = 0;
};

double peakResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

Sample measure(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    QByteArray output;
    Sample sample;
    while (process.waitForReadyRead(10000)) {
        output += process.readAll();
        if (output.contains("first frame shown")) {
            sample.milliseconds = clock.nsecsElapsed() / 1e6;
            // Let the process settle, then read its high-water mark.
            QThread::msleep(300);
            sample.peakMiB = peakResidentMiB(process.processId());
            break;
        }
    }
    process.terminate();
    process.waitForFinished(5000);
    if (sample.milliseconds == 0)
        std::fprintf(stderr, "no first frame from %s:\n%s\n", qPrintable(program), output.constData());
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    vantelo::backend::BackendOptions options;
    options.projectId = VANTELO_PROJECT_ID;
    options.apiKey = VANTELO_API_KEY;
    options.seed = vantelo::backend::readSeedFile(VANTELO_DEFAULT_SEED);
    vantelo::backend::LocalBackend backend(options);
    backend.bind(0);
    std::thread serving([&backend] { backend.serve(); });

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("vantelo.navigation.debug=true"));
    environment.insert(QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), QString::fromStdString(backend.baseUrl()));

    std::vector<double> appTimes, appMemory, floorTimes, floorMemory;
    for (int i = 0; i < runs; ++i) {
        const Sample floor = measure(QStringLiteral(VANTELO_FLOOR_PROGRAM), environment);
        const Sample vantelo = measure(QStringLiteral(VANTELO_APP_PROGRAM), environment);
        floorTimes.push_back(floor.milliseconds);
        floorMemory.push_back(floor.peakMiB);
        appTimes.push_back(vantelo.milliseconds);
        appMemory.push_back(vantelo.peakMiB);
    }
    backend.stop();
    serving.join();

    const double appTime = median(appTimes), floorTime = median(floorTimes);
    const double appPeak = median(appMemory), floorPeak = median(floorMemory);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("start to first frame: app %.1f ms, floor %.1f ms, ratio %.2f (target <= 2.00)\n", appTime,
                floorTime, appTime / floorTime);
    std::printf("peak resident memory: app %.1f MiB, floor %.1f MiB, ratio %.2f (target <= 1.50)\n", appPeak,
                floorPeak, appPeak / floorPeak);
    return 0;
}
