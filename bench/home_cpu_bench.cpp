// Home screen CPU benchmark: shows the home screen in a real window, lets
// start-up and the entrance animations settle, then samples this process's
// CPU time (/proc/self/stat, user + system) over a window of wall time and
// prints it as a percentage of one core, with the frames drawn meanwhile.
// The window is 1440 x 900 unless another size is given, and it is made the
// active window: an inactive one animates at a lower rate.
// Run it on a display; bench/run-home-cpu-bench uses Xvfb.
// With "background" it shows only the animated background at the same size,
// the share of the cost that every screen pays.
//   home_cpu_bench [SECONDS] [WIDTHxHEIGHT] [background]

#include "app/core/registry/service_registry.h"
#include "app/data/services/auth_service.h"
#include "app/data/services/firebase_config_service.h"
#include "app/data/services/project_generator_service.h"
#include "app/core/widgets/animated_background.h"
#include "app/shell/my_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

double cpuSeconds()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold spaces.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 here.
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks / double(sysconf(_SC_CLK_TCK));
}

// Counts the frames the window draws.
class FrameCounter : public QObject
{
public:
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++frames;
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    vantelo::MyApp::configure(app);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QSize windowSize(1440, 900);
    bool onlyBackground = false;
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "background") {
            onlyBackground = true;
        } else if (const QList<QByteArray> sides = arg.split('x'); sides.size() == 2) {
            windowSize = QSize(sides[0].toInt(), sides[1].toInt());
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return 2;
        }
    }
    constexpr int kSettleMs = 4000; // start-up plus the longest entrance

    using namespace vantelo;
    ServiceRegistry &registry = ServiceRegistry::instance();
    registry.put(std::make_shared<FirebaseConfigService>()); // the home screen reads it only on taps
    registry.put(ProjectGeneratorService::instance());
    registry.put(std::make_shared<AuthService>());

    MyApp appWindow;
    appWindow.resize(windowSize);
    std::unique_ptr<QWidget> backgroundOnly;
    QWidget *shown = &appWindow;
    if (onlyBackground) {
        backgroundOnly = std::make_unique<AnimatedBackground>();
        backgroundOnly->resize(windowSize);
        shown = backgroundOnly.get();
    }
    QWidget &window = *shown;
    window.show();
    window.activateWindow();
    FrameCounter counter;
    window.installEventFilter(&counter);

    double cpuStart = 0;
    int framesStart = 0;
    QElapsedTimer wall;
    QTimer::singleShot(kSettleMs, &app, [&] {
        cpuStart = cpuSeconds();
        framesStart = counter.frames;
        wall.start();
        QTimer::singleShot(seconds * 1000, &app, [&] {
            const double elapsed = wall.nsecsElapsed() / 1e9;
            const double cpu = cpuSeconds() - cpuStart;
            std::printf("window %dx%d on %s, %s, %.1f s sampled\n", window.width(), window.height(),
                        qPrintable(QGuiApplication::platformName()),
                        window.isActiveWindow() ? "active" : "NOT active", elapsed);
            std::printf("frames: %.1f per second\n", (counter.frames - framesStart) / elapsed);
            std::printf("CPU: %.1f %% of one core (target <= 10 %%)\n", 100.0 * cpu / elapsed);
            QCoreApplication::quit();
        });
    });
    const int code = app.exec();
    registry.clear();
    return code;
}
