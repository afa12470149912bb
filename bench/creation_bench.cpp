// Creation wall-time benchmark: one creation with FVM, three flavors and a
// logo, where every outside tool is a fake that sleeps a fixed time per call
// (VANTELO_FAKE_TOOL_DELAY) and reports its own run time (VANTELO_FAKE_TIMING).
// The generator should add little beyond the tools' own time, and
// `flutter create` should resolve nothing.
//   creation_bench [DELAY_SECONDS] [RUNS]

#include "app/data/services/project_generator_service.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

using namespace vantelo;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));
    const double delay = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 1.0;
    const int runs = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;

    qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + qgetenv("PATH"));
    qputenv("VANTELO_FAKE_TOOL_DELAY", QByteArray::number(delay));
    qputenv("VANTELO_FAKE_FVM_VERSIONS", "3.24.3");

    std::printf("fake tools sleep %.2f s per call; %d runs\n", delay, runs);
    bool allFast = true;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("calls.log"));
        qputenv("VANTELO_FAKE_LOG", log.toUtf8());
        const QString timing = dir.filePath(QStringLiteral("timing.log"));
        qputenv("VANTELO_FAKE_TIMING", timing.toUtf8());
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QFile logoFile(logo);
        if (!logoFile.open(QIODevice::WriteOnly) || logoFile.write("png") != 3)
            return 1;
        logoFile.close();
        QDir().mkpath(dir.filePath(QStringLiteral("projects")));

        ProjectGeneratorService service;
        service.updateProjectName(QStringLiteral("bench_app"));
        service.updatePackageName(QStringLiteral("com.example.bench"));
        service.updateProjectPath(dir.filePath(QStringLiteral("projects")));
        service.togglePlatform(PlatformType::mobile);
        service.updateArchitecture(ArchitectureType::provider);
        service.updateFlutterVersion(QStringLiteral("3.24.3"), QStringLiteral("3.5.3"));
        service.updateAppLogoPath(logo);
        service.updateIDEOption(IDEOption::none);
        service.config().useFlavors = true;
        bool completed = false;
        service.setCallbacks([&completed] { completed = true; });

        QElapsedTimer clock;
        clock.start();
        test::waitFor(service.createProject());
        const double wall = clock.nsecsElapsed() / 1e9;
        if (!completed) {
            std::printf("run %d: the creation failed\n", run + 1);
            return 1;
        }

        QFile calls(log);
        if (!calls.open(QIODevice::ReadOnly))
            return 1;
        int toolRuns = 0;
        int resolutions = 0;
        bool createResolved = false;
        for (const QByteArray &line : calls.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            ++toolRuns;
            const QList<QByteArray> fields = line.split('\t');
            if (fields.contains("create") && !fields.contains("--no-pub"))
                createResolved = true;
            if (fields.contains("pub") && fields.contains("get"))
                ++resolutions;
        }
        // Each tool's own run time, as it measured itself.
        QFile times(timing);
        if (!times.open(QIODevice::ReadOnly))
            return 1;
        double tools = 0;
        for (const QByteArray &line : times.readAll().split('\n')) {
            if (!line.isEmpty())
                tools += line.toLongLong() / 1e9;
        }
        const double ratio = wall / tools;
        allFast = allFast && ratio <= 1.1 && !createResolved;
        std::printf("run %d: wall %.2f s, %d tool runs taking %.2f s, ratio %.3f; pub get runs %d; "
                    "flutter create resolved: %s\n",
                    run + 1, wall, toolRuns, tools, ratio, resolutions, createResolved ? "yes" : "no");
    }
    std::printf(allFast ? "target met: wall <= 1.1 x tool time, create resolves nothing\n"
                        : "TARGET MISSED\n");
    return allFast ? 0 : 1;
}
