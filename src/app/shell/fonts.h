#pragma once

#include <QString>
#include <QStringList>

namespace vantelo {

// The fonts built into the program, so the interface looks the same on every
// system: the text family with its Arabic companion, icons, the code font and
// colour emoji.
struct AppFonts {
    // Registers the built-in fonts and makes the text families the application font.
    static void load();
    static QString text() { return QStringLiteral("Noto Sans"); }
    static QString arabic() { return QStringLiteral("Noto Sans Arabic"); }
    static QString icons() { return QStringLiteral("Material Icons"); }
    static QString code() { return QStringLiteral("JetBrains Mono"); }
    static QString emoji() { return QStringLiteral("Noto Color Emoji"); }
    // The application font's family list: text first, emoji only for what
    // the text families lack.
    static QStringList textFamilies() { return {text(), arabic(), emoji()}; }
};

} // namespace vantelo
