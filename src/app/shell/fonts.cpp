#include "app/shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QLoggingCategory>

namespace vantelo {

void AppFonts::load()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    for (const char *file : {":/fonts/MaterialIcons-Regular.ttf", ":/fonts/JetBrainsMono-Regular.ttf",
                             ":/fonts/NotoColorEmoji.ttf"}) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(file)) < 0)
            qWarning().noquote() << "⚠️ [fonts] Could not load" << file;
    }
    // Emoji in progress texts and titles come from the colour font.
    QFont::insertSubstitution(QFont().family(), emoji());
}

} // namespace vantelo
