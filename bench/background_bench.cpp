// Animated background benchmark: paints 600 frames of AnimatedBackground at
// 1920 x 1080 into a QImage with the raster engine on one thread, one frame per 1/60 s of
// its clock, and prints the median, mean, 95th percentile and worst frame.
//   background_bench [FRAMES]

#include "app/core/widgets/animated_background.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The raster engine hands large fills to the global pool; one thread measures the
    // painting itself, not the hand-offs.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;

    vantelo::AnimatedBackground background;
    background.resize(1920, 1080);
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);

    std::vector<double> times;
    times.reserve(frames);
    QElapsedTimer clock;
    for (int frame = 0; frame < frames; ++frame) {
        background.setClock(frame / 60.0);
        clock.start();
        background.render(&target);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }

    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / times.size();
    std::sort(times.begin(), times.end());
    auto at = [&times](double fraction) {
        return times[std::min(times.size() - 1, size_t(fraction * times.size()))];
    };
    std::printf("frames %zu at 1920x1080\n", times.size());
    std::printf("median %.2f ms, mean %.2f ms, p95 %.2f ms, worst %.2f ms\n", at(0.5), mean, at(0.95),
                times.back());
    return 0;
}
