// Time to read a large model answer: 500 files, about 5 MB, fenced and
// wrapped in prose the way models write it, with contents escaped twice.

#include "app/data/models/ai_generated_project.h"
#include "app/data/services/ai_answer_readers.h"

#include <QLoggingCategory>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 500;
constexpr std::size_t kTargetBytes = 5'000'000;

// One Dart source line as a model writes it inside a JSON string: quotes,
// dollars and line breaks escaped, some of them twice.
const std::string kLine =
    R"(  final String label = \"Item \$index\";\\n  Widget build(BuildContext context) => Text(label, style: const TextStyle(fontSize: 14));\n)";

std::string buildAnswerObject()
{
    const std::size_t perFile = kTargetBytes / kFiles;
    std::string files;
    for (int i = 0; i < kFiles; ++i) {
        std::string content;
        while (content.size() + kLine.size() < perFile)
            content += kLine;
        files += std::string(i ? "," : "") + R"({"path":"lib/app/modules/feature_)" + std::to_string(i)
                 + R"(/views/view.dart","description":"Feature view","content":")" + content + R"("})";
    }
    return R"({"projectName":"Big Shop","packageName":"com.acme.shop","description":"A shop",)"
           R"("platforms":["android","ios","web"],"architecture":"GetX","recommendations":"None",)"
           R"("files":[)"
           + files + "]}";
}

QString buildAnswer()
{
    return QStringLiteral("Here is your project:\n```json\n") + QString::fromStdString(buildAnswerObject())
           + QStringLiteral("\n```\nLet me know if you need anything else!");
}

void parseAnswer(benchmark::State &state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.ai.info=false"));
    const QString answer = buildAnswer();
    for (auto _ : state) {
        vantelo::AiGeneratedProject project =
            vantelo::AiGeneratedProject::_parseAiResponse(answer, QStringLiteral("GeminiAI"));
        if (project.files.size() != kFiles)
            state.SkipWithError("the answer did not parse");
        benchmark::DoNotOptimize(project);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * answer.toUtf8().size());
    state.counters["answer_bytes"] = double(answer.toUtf8().size());
}
BENCHMARK(parseAnswer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole way from a Gemini body: the answer text is itself a JSON string.
void readGeminiBodyAndParse(benchmark::State &state)
{
    QLoggingCategory::setFilterRules(QStringLiteral("vantelo.ai.info=false"));
    const QByteArray body = QByteArray::fromStdString(
        nlohmann::json{{"candidates", {{{"content", {{"parts", {{{"text", buildAnswer().toStdString()}}}}}}}}}}
            .dump());
    for (auto _ : state) {
        vantelo::AiGeneratedProject project = vantelo::AiGeneratedProject::_parseAiResponse(
            vantelo::ai_answers::geminiText(body), QStringLiteral("GeminiAI"));
        if (project.files.size() != kFiles)
            state.SkipWithError("the answer did not parse");
        benchmark::DoNotOptimize(project);
    }
    state.counters["body_bytes"] = double(body.size());
}
BENCHMARK(readGeminiBodyAndParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
