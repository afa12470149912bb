// Package list benchmark: 300 loaded search results in the step-5 list at
// 1920 x 1080, then (a) appending one more page of 30 and (b) scrolling the
// whole list in 60-pixel steps. Each sample is the rebuild of the list (rows
// from packages, sizing, placing the cards on screen) plus painting the
// visible list into an image; prints median, p95 and worst per case.
//   package_list_bench [PAGES_APPENDED]

#include "app/core/widgets/create_project_flow_shared_widgets/package_list_view.h"
#include "app/shell/design_scale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vantelo;

namespace {

QList<PubPackage> page(int from, int count)
{
    QList<PubPackage> packages;
    for (int i = from; i < from + count; ++i) {
        PubPackage package;
        package.package = QStringLiteral("package_%1").arg(i);
        package.description = QStringLiteral("A package that does useful thing number %1 for Flutter apps, with a "
                                             "description long enough to need a second line on narrow cards.")
                                  .arg(i);
        package.version = QStringLiteral("1.%1.0").arg(i);
        package.likes = 100 + i;
        package.grantedPoints = 100 + i % 60;
        package.maxPoints = 160;
        packages.append(package);
    }
    return packages;
}

// What the step's refresh does with the packages before handing them over.
QList<PackageCard::Data> rows(const QList<PubPackage> &packages)
{
    QList<PackageCard::Data> result;
    result.reserve(packages.size());
    for (int i = 0; i < packages.size(); ++i) {
        PackageCard::Data data;
        data.package = packages.at(i);
        data.isSelected = i % 7 == 0;
        if (data.isSelected)
            data.selectedPackage = SelectedPackage{data.package.package, *data.package.version, std::nullopt, false};
        result.append(std::move(data));
    }
    return result;
}

void report(const char *name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    auto at = [&times](double fraction) { return times[std::min(times.size() - 1, size_t(fraction * times.size()))]; };
    std::printf("%-28s samples %4zu  median %6.2f ms  p95 %6.2f ms  worst %6.2f ms\n", name, times.size(), at(0.5),
                at(0.95), times.back());
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int appends = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    DesignScale::instance().setWindowSize(DesignScale::kDesignSize);

    PackageListView list;
    list.resize(1400, 760);
    list.show();
    QImage target(list.size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer clock;

    // (a) 300 results on screen, the list scrolled near the end, one page more arrives.
    // Round 0 is a warm-up and is not counted: in the app the fonts and glyph caches are
    // loaded long before a 300-result list exists.
    std::vector<double> append;
    for (int round = 0; round <= appends; ++round) {
        QList<PubPackage> packages = page(0, 300);
        list.setRows(rows(packages), true, false);
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        app.processEvents();
        list.render(&target); // what the user sees before the page arrives
        packages.append(page(300, 30));
        clock.start();
        list.setRows(rows(packages), false, true);
        list.render(&target);
        if (round > 0)
            append.push_back(clock.nsecsElapsed() / 1e6);
    }

    // (b) scrolling the 330 rows from top to bottom.
    list.setRows(rows(page(0, 330)), false, false);
    app.processEvents();
    std::vector<double> scroll;
    QScrollBar *bar = list.verticalScrollBar();
    for (int value = 0; value <= bar->maximum(); value += 60) {
        clock.start();
        bar->setValue(value);
        list.render(&target);
        scroll.push_back(clock.nsecsElapsed() / 1e6);
    }

    std::printf("list %dx%d, %d rows, content %d px\n", list.width(), list.height(), list.rowCount(),
                list.contentHeight());
    report("append a page to 300", append);
    report("scroll step (60 px)", scroll);
    return 0;
}
