// The Xcode side of build flavors for one creation: both projects that the
// fake `flutter create` writes from the Flutter tool's templates, edited for
// three flavors (configurations, Info.plist, a scheme per flavor, Podfile).
// The target is well under 50 ms for both platforms together.

#include "app/data/services/generator/xcode_flavors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace vantelo::XcodeFlavors;

QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

struct AppleProject {
    ApplePlatform platform;
    QString pbxproj;
    QString infoPlist;
    QString runnerScheme;
};

QList<AppleProject> g_projects;

void editBothProjects(benchmark::State &state)
{
    const QStringList names = {QStringLiteral("dev"), QStringLiteral("staging"), QStringLiteral("prod")};
    const QList<Flavor> flavors = flavorsFor(QStringLiteral("shop_app"), QStringLiteral("com.acme.shopApp"), names);
    qsizetype written = 0;
    for (auto _ : state) {
        for (const AppleProject &project : std::as_const(g_projects)) {
            const ProjectFacts facts = readProjectFacts(project.pbxproj, project.platform);
            const QString pbxproj = addFlavorConfigurations(project.pbxproj, flavors,
                                                            plainDisplayName(project.platform, QStringLiteral("shop_app")));
            const QString plist = useDisplayNameSetting(project.infoPlist, project.platform);
            written += pbxproj.size() + plist.size();
            for (const Flavor &flavor : flavors)
                written += flavorScheme(project.runnerScheme, flavor.name, facts.runnerTargetId).size();
            written += podfile(project.platform, facts.deploymentTarget, names).size();
        }
    }
    benchmark::DoNotOptimize(written);
}
BENCHMARK(editBothProjects)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    QProcess create;
    create.setWorkingDirectory(dir.path());
    create.start(QStringLiteral(VANTELO_FAKES_BIN "/flutter"),
                 {QStringLiteral("create"), QStringLiteral("shop_app"), QStringLiteral("--org"), QStringLiteral("com.acme"),
                  QStringLiteral("--platforms=ios,macos"), QStringLiteral("--no-pub")});
    if (!create.waitForFinished(30000) || create.exitCode() != 0) {
        std::fprintf(stderr, "the fake flutter create failed\n");
        return 1;
    }
    const QDir project(dir.filePath(QStringLiteral("shop_app")));
    for (const ApplePlatform platform : {ApplePlatform::ios, ApplePlatform::macos}) {
        const QString folder = folderName(platform);
        g_projects.append({platform, readFile(project.filePath(folder + QStringLiteral("/Runner.xcodeproj/project.pbxproj"))),
                           readFile(project.filePath(folder + QStringLiteral("/Runner/Info.plist"))),
                           readFile(project.filePath(folder + QStringLiteral("/Runner.xcodeproj/xcshareddata/xcschemes/Runner.xcscheme")))});
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
