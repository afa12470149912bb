#pragma once

#include <QString>
#include <QStringList>

namespace vantelo {

// The fonts built into the program, so the interface looks the same on every
// system: the text family with its Arabic companion, icons, the code font and
// colour emoji. Start-up reads only what the first screen draws; the Arabic,
// code and emoji fonts follow the first time something needs them.
struct AppFonts {
    // Registers the text and icon fonts and makes the text families the
    // application font. The Arabic font comes along whenever the interface
    // speaks Arabic, now or after a change of language.
    static void load();
    static QString text() { return QStringLiteral("Noto Sans"); }
    static QString arabic() { return QStringLiteral("Noto Sans Arabic"); }
    static QString icons() { return QStringLiteral("Material Icons"); }
    // The code font's family; asking for it registers the font, so every code
    // view and command box has it.
    static QString code();
    static QString emoji() { return QStringLiteral("Noto Color Emoji"); }
    // The application font's family list: text first, then the Arabic and
    // emoji fonts once they are registered, so emoji only fill in what the
    // text families lack. Every family in the list makes each font lookup
    // dearer, which is why the first screen has the text family alone.
    static QStringList textFamilies();

    // Register their font and add it to the application font's families.
    static void loadArabic();
    // For the screens and messages that show emoji; the first screen has none.
    static void loadEmoji();
};

} // namespace vantelo
