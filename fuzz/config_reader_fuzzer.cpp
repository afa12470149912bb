// libFuzzer target: any answer to the configuration request must end in the
// five values or in an Exception, never a crash or a hang.

#include "app/core/utils/exceptions.h"
#include "app/data/services/config_document_reader.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    if (size == 0)
        return 0;
    static const int statuses[] = {200, 403, 404, 500};
    const int status = statuses[data[0] % 4];
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const vantelo::ConfigDocumentReader reader(QStringLiteral("https://console.test/rules"),
                                               QStringLiteral("https://console.test/api"));
    try {
        reader.read(status, body);
    } catch (const vantelo::Exception &) {
    }
    return 0;
}
