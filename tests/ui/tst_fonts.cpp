// Which font draws each character, on the X11 platform the app really uses:
// the offscreen platform has its own font database and would hide the faults.
// The system's copies of the built-in families are hidden, as on a machine
// without them, so only a font the program registered can draw them.
#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/shell/fonts.h"
#include "app/shell/my_app.h"
#include "app/shell/navigator.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

using namespace vantelo;

namespace {

// The families whose glyphs draw text in font, each once.
QStringList familiesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
    families.removeDuplicates();
    return families;
}

const QList<QPair<const char *, const TextStyle *>> &textStyles()
{
    static const QList<QPair<const char *, const TextStyle *>> styles{
            {"h1", &AppTextStyles::h1},         {"h2", &AppTextStyles::h2},
            {"h3", &AppTextStyles::h3},         {"h4", &AppTextStyles::h4},
            {"h5", &AppTextStyles::h5},         {"bodyLarge", &AppTextStyles::bodyLarge},
            {"bodyMedium", &AppTextStyles::bodyMedium}, {"bodySmall", &AppTextStyles::bodySmall},
            {"caption", &AppTextStyles::caption}, {"button", &AppTextStyles::button},
            {"hint", &AppTextStyles::hint},     {"label", &AppTextStyles::label},
    };
    return styles;
}

const QString kArabicText = QStringLiteral("إنشاء مشروع جديد ١٢٣");

// The system's font set without its copies of the built-in families.
bool hideSystemCopies(const QTemporaryDir &folder)
{
    QFile config(folder.filePath(QStringLiteral("fonts.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    QByteArray rejected;
    for (const char *family : {"Noto Sans", "Noto Sans Arabic", "Noto Color Emoji", "JetBrains Mono", "Material Icons"})
        rejected += QByteArray("<pattern><patelt name=\"family\"><string>") + family + "</string></patelt></pattern>";
    config.write("<?xml version=\"1.0\"?><fontconfig>"
                 "<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                 "<selectfont><rejectfont>" + rejected + "</rejectfont></selectfont></fontconfig>");
    return qputenv("FONTCONFIG_FILE", QFile::encodeName(config.fileName()));
}

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs the xcb platform (run through xvfb-run)");
        QVERIFY(!QFontDatabase::families().contains(AppFonts::text()));
        MyApp::configure(*qApp);
    }

    void cleanup() { AppTranslations::instance().setLocale(QLocale(QLocale::English)); }

    // First: the later tests register the rest.
    void startUpRegistersWhatTheFirstScreenDraws()
    {
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(AppFonts::text()));
        QVERIFY(families.contains(AppFonts::icons()));
        // By name: asking AppFonts for the code family registers it.
        for (const QString &later : {AppFonts::arabic(), AppFonts::emoji(), QStringLiteral("JetBrains Mono")})
            QVERIFY2(!families.contains(later), qPrintable(later));
        QCOMPARE(QFont().families(), QStringList{AppFonts::text()});
    }

    void textIsDrawnByTheTextFamily_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        for (const auto &[name, style] : textStyles()) {
            const QFont font = style->font();
            QTest::addRow("%s digits", name) << font << QStringLiteral("3.27.1 0123456789");
            QTest::addRow("%s words", name) << font << QStringLiteral("Flutter SDK #1 *new* (11 files)");
        }
        QTest::addRow("application font") << QFont() << QStringLiteral("Dart 3.6.0, 12 Dec 2026");
    }

    void textIsDrawnByTheTextFamily()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        QCOMPARE(familiesDrawing(text, font), QStringList{AppFonts::text()});
        QCOMPARE(QFontInfo(font).family(), AppFonts::text());
    }

    void arabicIsDrawnByTheArabicFamilyOnceTheLanguageIsArabic_data()
    {
        QTest::addColumn<int>("styleIndex");
        for (int i = 0; i < textStyles().size(); ++i)
            QTest::addRow("%s", textStyles().at(i).first) << i;
    }

    void arabicIsDrawnByTheArabicFamilyOnceTheLanguageIsArabic()
    {
        QFETCH(int, styleIndex);
        const TextStyle *style = textStyles().at(styleIndex).second;
        // A label from before the change, as every screen on show has.
        QLabel label(kArabicText);
        AppTranslations::instance().setLocale(QLocale(QLocale::Arabic));
        QTRY_VERIFY(label.font().families().contains(AppFonts::arabic()));
        for (const QFont &font : {style->font(), label.font()}) {
            const QStringList families = familiesDrawing(kArabicText, font);
            QVERIFY2(families.contains(AppFonts::arabic()), qPrintable(families.join(u',')));
            for (const QString &family : families)
                QVERIFY2(family == AppFonts::text() || family == AppFonts::arabic(), qPrintable(family));
        }
        // Latin text stays in the text family.
        QCOMPARE(familiesDrawing(QStringLiteral("Flutter 3.27.1"), style->font()), QStringList{AppFonts::text()});
    }

    void emojiComeFromTheColourFontOnLaterScreens()
    {
        const QString progress = QStringLiteral("✅ Project created 🎉 in 12 s");
        Navigator navigator({{QStringLiteral("/first"), [] { return new QWidget; }, {}, Transition::none},
                             {QStringLiteral("/later"), [progress] { return new QLabel(progress); }, {},
                              Transition::none}});
        QVERIFY(navigator.toNamed(QStringLiteral("/first")));
        QVERIFY(navigator.toNamed(QStringLiteral("/later")));
        auto *line = navigator.findChild<QLabel *>();
        QVERIFY(line);
        QTRY_VERIFY(line->font().families().contains(AppFonts::emoji()));

        const QFont font = AppTextStyles::h3.font();
        QCOMPARE(familiesDrawing(QStringLiteral("🚀"), font), QStringList{AppFonts::emoji()});
        // In a sentence, only the emoji leave the text family.
        for (const QFont &sentence : {font, line->font()}) {
            const QStringList families = familiesDrawing(progress, sentence);
            QVERIFY2(families.contains(AppFonts::emoji()), qPrintable(families.join(u',')));
            QVERIFY2(families.contains(AppFonts::text()), qPrintable(families.join(u',')));
            for (const QString &family : families)
                QVERIFY2(family == AppFonts::text() || family == AppFonts::emoji(), qPrintable(family));
        }
    }

    void codeKeepsTheMonospaceFamily()
    {
        const QStringList families = familiesDrawing(QStringLiteral("flutter_bloc: ^8.1.6"), creator::monospace(14));
        QCOMPARE(families, QStringList{AppFonts::code()});
    }

    void spacesKeepTheirTextWidth()
    {
        // A space as wide as three was the sign of emoji glyphs standing in.
        const QFontMetricsF metrics(AppTextStyles::bodyMedium.font());
        QVERIFY(metrics.horizontalAdvance(QLatin1Char(' ')) < metrics.horizontalAdvance(QLatin1Char('n')));
    }
};

int main(int argc, char *argv[])
{
    // Before the application exists: the font configuration is read once.
    QTemporaryDir folder;
    if (!folder.isValid() || !hideSystemCopies(folder))
        return 1;
    QApplication app(argc, argv);
    TestFonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
