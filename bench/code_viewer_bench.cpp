// Code viewer benchmarks: colouring throughput on Dart lines, opening a
// 100,000-line file up to its first painted screen, and painting a scrolled
// page. Widgets paint into a QImage under the offscreen platform.
//   code_viewer_bench [benchmark options]

#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/ai_create_project/widgets/syntax_colouring.h"
#include "app/shell/fonts.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

using namespace vantelo;

// A screen of everyday Flutter code: imports, a widget class, strings,
// annotations, numbers and comments.
const char *const kSample[] = {
    "import 'package:flutter/material.dart';",
    "import 'package:get/get.dart';",
    "",
    "// The counter page with its controller.",
    "class CounterPage extends StatelessWidget {",
    "  const CounterPage({super.key, required this.title});",
    "",
    "  final String title;",
    "  final CounterController controller = Get.put(CounterController());",
    "",
    "  @override",
    "  Widget build(BuildContext context) {",
    "    return Scaffold(",
    "      appBar: AppBar(title: Text(title)),",
    "      body: Center(",
    "        child: Obx(() => Text('Pressed ${controller.count} times', style: const TextStyle(fontSize: 24.0))),",
    "      ),",
    "      floatingActionButton: FloatingActionButton(",
    "        onPressed: controller.increment, // adds one",
    "        child: const Icon(Icons.add),",
    "      ),",
    "    );",
    "  }",
    "}",
    "",
    "Future<List<Map<String, dynamic>>> load(int page, {double ratio = 1.5}) async {",
    "  if (page < 0 || ratio > 2) throw ArgumentError(\"page must not be negative\");",
    "  final items = await api.fetch(page * 20, limit: 20);",
    "  return items.where((item) => item['visible'] == true).toList();",
    "}",
};

QStringList sampleLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    const int size = int(std::size(kSample));
    for (int i = 0; i < count; ++i)
        lines << QString::fromUtf8(kSample[i % size]);
    return lines;
}

void colourDartLines(benchmark::State &state)
{
    const QStringList lines = sampleLines(3000);
    for (auto _ : state) {
        for (const QString &line : lines) {
            auto runs = SyntaxColouring::colourLine(line, SyntaxColouring::Language::dart);
            benchmark::DoNotOptimize(runs);
        }
    }
    state.SetItemsProcessed(state.iterations() * lines.size());
}
BENCHMARK(colourDartLines);

// Set the text of a 100,000-line file and paint its first screen.
void openLongFile(benchmark::State &state)
{
    const QString content = sampleLines(100000).join(QLatin1Char('\n'));
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    CodeViewerWidget viewer;
    viewer.resize(target.size());
    viewer.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        viewer.setContent(content, QStringLiteral("dart"));
        viewer.render(&target);
        state.PauseTiming();
        viewer.setContent(QString(), QString()); // the next round starts from an empty viewer
        state.ResumeTiming();
    }
    state.counters["widgets"] = double(viewer.findChildren<QWidget *>().size());
}
BENCHMARK(openLongFile)->Unit(benchmark::kMillisecond);

// Page down through the file, painting each page (new lines every time).
void scrollPages(benchmark::State &state)
{
    const QString content = sampleLines(100000).join(QLatin1Char('\n'));
    QImage target(1200, 800, QImage::Format_ARGB32_Premultiplied);
    CodeViewerWidget viewer;
    viewer.resize(target.size());
    viewer.show();
    viewer.setContent(content, QStringLiteral("dart"));
    QCoreApplication::processEvents();
    QScrollBar *bar = viewer.verticalScrollBar();
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        viewer.render(&target);
    }
    state.counters["cachedLines"] = viewer.cachedLineCount();
}
BENCHMARK(scrollPages)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppFonts::load();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
