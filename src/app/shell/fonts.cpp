#include "app/shell/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QResource>

namespace vantelo {

namespace {

// Registers a font straight from the program's resource data. The bytes are
// not copied: the font engine reads only the tables it needs, which keeps the
// 10 MB emoji font from costing its full size at start.
void addEmbeddedFont(const char *path)
{
    const QResource resource(QString::fromLatin1(path));
    const QByteArray data = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
            : QByteArray();
    if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
        qWarning().noquote() << "⚠️ [fonts] Could not load" << path;
}

} // namespace

void AppFonts::load()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    // Read the system's fonts first: a system copy of a built-in family registered after
    // ours would take its place.
    QFontDatabase::families();
    for (const char *path : {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf",
                             ":/fonts/NotoSansArabic-Regular.ttf", ":/fonts/NotoSansArabic-Bold.ttf",
                             ":/fonts/MaterialIcons-Regular.ttf", ":/fonts/JetBrainsMono-Regular.ttf",
                             ":/fonts/NotoColorEmoji.ttf"})
        addEmbeddedFont(path);
    // A family list, not a substitution: each character comes from the first
    // family that has it, so digits and spaces stay in the text family and only
    // emoji reach the colour font.
    QFont font = QGuiApplication::font();
    font.setFamilies(textFamilies());
    QGuiApplication::setFont(font);
}

} // namespace vantelo
