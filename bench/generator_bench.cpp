// Generator benchmark: the generator's own work (steps 3 to 8) for a GetX
// project with three flavors, a logo and five custom packages, with every
// outside command a no-op, next to copying the same finished tree with
// `cp -r` (the file-system floor).
//   generator_bench [RUNS]

#include "app/data/services/project_generator_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantelo;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

QCoro::Task<> measure(int runs, std::vector<double> *generator, std::vector<double> *floor, const QString &logo)
{
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir dir;
        ProjectGeneratorService service;
        service.updateProjectName(QStringLiteral("bench_app"));
        service.updatePackageName(QStringLiteral("com.example.bench_app"));
        service.updateProjectPath(dir.path());
        service.togglePlatform(PlatformType::mobile);
        service.updateArchitecture(ArchitectureType::getx);
        service.updateAppLogoPath(logo);
        service.updateIDEOption(IDEOption::none);
        service.config().useFlavors = true;
        service.config().customPackages = {"dio: ^5.4.0", "intl: ^0.19.0", "http: ^1.2.0", "equatable: ^2.0.5",
                                           "flutter_svg: ^2.0.10"};

        // The step callbacks mark where step 3 begins and step 9 begins.
        QElapsedTimer clock;
        double elapsed = 0;
        int current = 0;
        double last = 0;
        service.setCallbacks({}, {}, {}, [&](int step) {
            if (step == 3)
                clock.start();
            const double now = clock.isValid() ? clock.nsecsElapsed() / 1e6 : 0;
            if (current >= 3 && qEnvironmentVariableIsSet("BENCH_STEPS"))
                std::printf("step %d: %.2f ms\n", current, now - last);
            current = step;
            last = now;
            if (step == 9)
                elapsed = now;
        });
        auto creating = service.createProject();
        co_await creating;
        generator->push_back(elapsed);

        QElapsedTimer copyClock;
        copyClock.start();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), dir.filePath(QStringLiteral("bench_app")),
                                                 dir.filePath(QStringLiteral("copy"))});
        floor->push_back(copyClock.nsecsElapsed() / 1e6);
    }
    QCoreApplication::exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.*=false"));

    // Outside commands answer at once; the template is read from the source tree.
    QTemporaryDir tools;
    for (const char *tool : {"flutter", "fvm", "dart", "firebase", "flutterfire"}) {
        const QString path = tools.filePath(QLatin1String(tool));
        if (QLatin1String(tool) == QLatin1String("flutter")) {
            QFile::link(QStringLiteral(VANTELO_FAKES_BIN "/flutter"), path + QStringLiteral("-create"));
            QFile script(path);
            script.open(QIODevice::WriteOnly);
            script.write("#!/bin/sh\n[ \"$1\" = create ] && exec \"$0-create\" \"$@\"\nexit 0\n");
            script.close();
        } else {
            QFile::link(QStringLiteral("/bin/true"), path);
        }
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
    qputenv("PATH", tools.path().toUtf8() + ':' + qgetenv("PATH"));
    QDir::setCurrent(QStringLiteral(VANTELO_SOURCE_DIR));

    QTemporaryDir images;
    const QString logo = images.filePath(QStringLiteral("logo.png"));
    QFile image(logo);
    image.open(QIODevice::WriteOnly);
    image.write(QByteArray(64 * 1024, '\x7f'));
    image.close();

    std::vector<double> generator, floor;
    auto measuring = measure(runs, &generator, &floor, logo);
    app.exec();

    const double steps = median(generator), copy = median(floor);
    std::printf("runs: %d (medians)\n", runs);
    std::printf("steps 3-8: %.2f ms, cp -r of the same tree: %.2f ms, ratio %.2f (target <= 3.00)\n", steps, copy,
                steps / copy);
    return 0;
}
