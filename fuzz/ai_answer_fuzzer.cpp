// libFuzzer target: any body from either AI service must end in the model's
// text or a FormatException, and any rate-limit answer in a wait; never a
// crash or a hang. The first byte picks the reader.

#include "app/core/utils/exceptions.h"
#include "app/data/services/ai_answer_readers.h"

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
    if (size == 0)
        return 0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString logName = QStringLiteral("GeminiAI");
    try {
        switch (data[0] % 4) {
        case 0:
            (void)vantelo::ai_answers::geminiText(body);
            break;
        case 1:
            (void)vantelo::ai_answers::groqText(body);
            break;
        case 2:
            if (vantelo::ai_answers::geminiRetryDelay(body, logName).retrySeconds < 0)
                std::abort();
            break;
        default:
            if (vantelo::ai_answers::groqRetryDelay(body, logName) < 0)
                std::abort();
            break;
        }
    } catch (const vantelo::FormatException &) {
        if (data[0] % 4 >= 2)
            std::abort(); // the wait readers never raise
    }
    return 0;
}
