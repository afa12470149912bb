#pragma once

#include <QString>

namespace vantelo {

// The fonts built into the program: icons, the code font and colour emoji.
struct AppFonts {
    static void load();
    static QString icons() { return QStringLiteral("Material Icons"); }
    static QString code() { return QStringLiteral("JetBrains Mono"); }
    static QString emoji() { return QStringLiteral("Noto Color Emoji"); }
};

} // namespace vantelo
