// libFuzzer target: any catalogue text must read or end in FormatException.
// The streaming reader must agree with fromJson on the parsed tree, and what
// it reads must come back unchanged through toJson.

#include "app/core/utils/exceptions.h"
#include "app/data/models/flutter_version_model.h"

#include <QByteArray>

#include <cstdlib>
#include <optional>

namespace {
// The reader warns about every release it leaves out.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<vantelo::FlutterVersion> fast, tree;
    try {
        fast = vantelo::FlutterVersion::fromJsonText(text);
    } catch (const vantelo::FormatException &) {
    }
    try {
        tree = vantelo::FlutterVersion::fromJsonTree(text);
    } catch (const vantelo::FormatException &) {
    }
    if (fast.has_value() != tree.has_value() || (fast && !(*fast == *tree)))
        std::abort();
    if (fast) {
        const QByteArray written = QByteArray::fromStdString(fast->toJson().dump());
        if (!(vantelo::FlutterVersion::fromJsonText(written) == *fast))
            std::abort();
    }
    return 0;
}
