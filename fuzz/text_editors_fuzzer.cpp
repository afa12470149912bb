// libFuzzer target for the manifest label edit and the starter template's text
// edits: no crash, and each keeps the promise it makes about its result.

#include "app/data/services/project_file_editors.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace Editors = vantelo::ProjectFileEditors;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every label left with a closing quote names the resource.
void manifest(const QString &text)
{
    const QString result = Editors::useAppNameResource(text);
    const QString label = QStringLiteral("android:label=\"");
    for (qsizetype at = result.indexOf(label); at >= 0; at = result.indexOf(label, at + 1)) {
        const qsizetype value = at + label.size();
        check(result.indexOf(QLatin1Char('"'), value) < 0
              || result.mid(value).startsWith(QStringLiteral("@string/app_name\"")));
    }
    check(Editors::useAppNameResource(result) == result);
}

void flavorsOff(const QString &text)
{
    const QString result = Editors::removeFlavorReferences(text, QStringLiteral("my_app"));
    for (const QString &line : result.split(QLatin1Char('\n')))
        check(!line.contains(QLatin1String("F.")) && !line.contains(QLatin1String("Flavor.")));
}

void flavorsOn(const QString &text)
{
    const QString result = Editors::fixFlavorNames(text);
    check(!result.contains(QLatin1String("F.flavorName")));
    check(result.count(QLatin1Char('\n')) == text.count(QLatin1Char('\n')));
}

void assets(const QString &text)
{
    const QString result = Editors::addAssetsSection(text);
    if (text.contains(QLatin1String("assets:")))
        check(result == text);
    else
        check(result == text || result.contains(QLatin1String("\n  assets:\n    - assets/images/\n")));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: manifest(text); break;
    case 1: flavorsOff(text); break;
    case 2: flavorsOn(text); break;
    default: assets(text); break;
    }
    return 0;
}
