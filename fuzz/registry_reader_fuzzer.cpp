// libFuzzer target: the registry readers end in a record or FormatException,
// never another exception; the version order stays a consistent ordering.

#include "app/core/utils/exceptions.h"
#include "app/data/models/pub_package.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

int sign(int value)
{
    return (value > 0) - (value < 0);
}

void checkOrder(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('\n');
    const QString a = QString::fromUtf8(parts.value(0));
    const QString b = QString::fromUtf8(parts.value(1));
    const QString c = QString::fromUtf8(parts.value(2));
    const int ab = sign(vantelo::compareVersions(a, b));
    const int bc = sign(vantelo::compareVersions(b, c));
    if (sign(vantelo::compareVersions(a, a)) != 0 || ab != -sign(vantelo::compareVersions(b, a)))
        std::abort();
    // a <= b and b <= c give a <= c; equal on both sides gives equal.
    const int ac = sign(vantelo::compareVersions(a, c));
    if (ab <= 0 && bc <= 0 && ac > 0)
        std::abort();
    if (ab == 0 && bc == 0 && ac != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const int reader = data[0] % 4;
    if (reader == 3) {
        checkOrder(text);
        return 0;
    }
    // As the registry client decodes: null for what is not JSON or nests too deeply.
    const nlohmann::json json = vantelo::decodeRegistryAnswer(text);
    if (json.is_null())
        return 0;
    try {
        if (reader == 0) {
            vantelo::PubPackage::fromJson(json);
        } else if (reader == 1) {
            vantelo::PubPackageSearchResult::fromJson(json);
        } else {
            const vantelo::PubPackageDetails details = vantelo::PubPackageDetails::fromJson(json);
            if (details.sortedVersions().size() != details.versions.size())
                std::abort();
        }
    } catch (const vantelo::FormatException &) {
    }
    return 0;
}
