// libFuzzer target: the flavor block goes right behind the brace of the same
// `android {` that the lazy pattern android\s*\{[\s\S]*?defaultConfig\s*\{
// finds first, or nowhere when the pattern finds nothing; never a crash.

#include "app/data/services/project_file_editors.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString gradle = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString block = QStringLiteral("<<BLOCK>>");
    const std::optional<QString> result = vantelo::ProjectFileEditors::insertFlavorBlock(gradle, block);

    // The pattern itself is the oracle; kept to small inputs, where it is quick.
    if (gradle.size() > 4096)
        return 0;
    static const QRegularExpression pattern(
        QStringLiteral("android\\s*\\{[\\s\\S]*?defaultConfig\\s*\\{"));
    const QRegularExpressionMatch match = pattern.match(gradle);
    if (!match.hasMatch()) {
        if (result)
            std::abort();
        return 0;
    }
    const qsizetype brace = match.capturedStart() + match.captured().indexOf(QLatin1Char('{'));
    QString expected = gradle;
    expected.insert(brace + 1, QLatin1Char('\n') + block + QLatin1Char('\n'));
    if (!result || *result != expected)
        std::abort();
    return 0;
}
