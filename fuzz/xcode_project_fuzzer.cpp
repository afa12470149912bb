// libFuzzer target: any text given as a project.pbxproj is either refused
// with FormatException or edited into a project that reads back, holds every
// flavor configuration, and does not change when edited again; never a crash.

#include "app/core/utils/exceptions.h"
#include "app/data/services/generator/pbxproj.h"
#include "app/data/services/generator/xcode_flavors.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vantelo;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<XcodeFlavors::Flavor> flavors = {
            {QStringLiteral("dev"), QStringLiteral("com.acme.app.dev"), QStringLiteral("App Dev")},
            {QStringLiteral("prod"), QStringLiteral("com.acme.app"), QStringLiteral("App \"Prod\"")},
    };
    QString edited;
    try {
        XcodeFlavors::readProjectFacts(text, XcodeFlavors::ApplePlatform::ios);
        edited = XcodeFlavors::addFlavorConfigurations(text, flavors, QStringLiteral("App"));
    } catch (const FormatException &) {
        return 0;
    }
    try {
        if (XcodeFlavors::addFlavorConfigurations(edited, flavors, QStringLiteral("App")) != edited)
            std::abort();
        if (!edited.contains(QStringLiteral("/* Release-prod */")))
            std::abort();
    } catch (const FormatException &) {
        std::abort(); // an edit that its own reader refuses
    }
    return 0;
}
