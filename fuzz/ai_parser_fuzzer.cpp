// libFuzzer target: any model answer must end in a project (possibly one
// carrying an error), never a crash, a hang or a raised failure; the two
// cleaning routines must take any text.

#include "app/data/models/ai_generated_project.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    const vantelo::AiGeneratedProject project =
        vantelo::AiGeneratedProject::_parseAiResponse(text, QStringLiteral("GeminiAI"));
    // A failed parse leaves nothing behind but the error.
    if (project.error && (!project.files.isEmpty() || !project.projectName.isEmpty() || project.isValid()))
        std::abort();
    for (const auto &file : project.files) {
        (void)file.folder();
        (void)file.extension();
    }

    const QString name = vantelo::AiGeneratedProject::_sanitizeProjectName(text);
    for (const QChar c : name) {
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
              || c == QLatin1Char('_')))
            std::abort();
    }
    if (name.contains(QLatin1String("__")) || name.startsWith(QLatin1Char('_')) || name.endsWith(QLatin1Char('_')))
        std::abort();

    // Every replacement shortens the text.
    if (vantelo::AiGeneratedProject::_unescapeContent(text).size() > text.size())
        std::abort();
    return 0;
}
