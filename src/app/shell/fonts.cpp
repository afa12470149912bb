#include "app/shell/fonts.h"

#include "app/core/values/localization/app_translations.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QResource>

#include <initializer_list>

namespace vantelo {

namespace {

// Registers a font straight from the program's resource data. The bytes are
// not copied: the font engine reads only the tables it needs, which keeps the
// 10 MB emoji font from costing its full size.
void addEmbeddedFont(const char *path)
{
    const QResource resource(QString::fromLatin1(path));
    const QByteArray data = resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), resource.size())
            : QByteArray();
    if (data.isEmpty() || QFontDatabase::addApplicationFontFromData(data) < 0)
        qWarning().noquote() << "⚠️ [fonts] Could not load" << path;
}

// Read the system's fonts before adding any of ours: a system copy of a built-in
// family registered after ours would take its place.
void readSystemFontsFirst()
{
    static bool read = false;
    if (!read)
        QFontDatabase::families();
    read = true;
}

// Each group is registered once, the first time it is asked for.
void addOnce(bool &done, std::initializer_list<const char *> paths)
{
    if (done)
        return;
    done = true;
    readSystemFontsFirst();
    for (const char *path : paths)
        addEmbeddedFont(path);
}

bool speaksArabic()
{
    return AppTranslations::instance().locale().language() == QLocale::Arabic;
}

bool s_textLoaded = false;
bool s_arabicLoaded = false;
bool s_emojiLoaded = false;

// A family list, not a substitution: each character comes from the first
// family that has it, so digits and spaces stay in the text family and only
// emoji reach the colour font.
void applyTextFamilies()
{
    QFont font = QApplication::font();
    font.setFamilies(AppFonts::textFamilies());
    // Widgets on show take it up from the event loop, and lay their texts out again.
    QApplication::setFont(font);
}

} // namespace

QStringList AppFonts::textFamilies()
{
    QStringList families{text()};
    if (s_arabicLoaded)
        families << arabic();
    if (s_emojiLoaded)
        families << emoji();
    return families;
}

void AppFonts::load()
{
    if (s_textLoaded)
        return;
    addOnce(s_textLoaded,
            {":/fonts/NotoSans-Regular.ttf", ":/fonts/NotoSans-Bold.ttf", ":/fonts/MaterialIcons-Regular.ttf"});
    applyTextFamilies();

    // Connected before any screen is: the font is registered before they lay out their new texts.
    QObject::connect(&AppTranslations::instance(), &AppTranslations::localeChanged, qApp, [] {
        if (speaksArabic())
            loadArabic();
    });
    if (speaksArabic())
        loadArabic();
}

void AppFonts::loadArabic()
{
    if (s_arabicLoaded)
        return;
    addOnce(s_arabicLoaded, {":/fonts/NotoSansArabic-Regular.ttf", ":/fonts/NotoSansArabic-Bold.ttf"});
    if (s_textLoaded)
        applyTextFamilies();
}

void AppFonts::loadEmoji()
{
    if (s_emojiLoaded)
        return;
    addOnce(s_emojiLoaded, {":/fonts/NotoColorEmoji.ttf"});
    if (s_textLoaded)
        applyTextFamilies();
}

QString AppFonts::code()
{
    static bool done = false;
    addOnce(done, {":/fonts/JetBrainsMono-Regular.ttf"});
    return QStringLiteral("JetBrains Mono");
}

} // namespace vantelo
