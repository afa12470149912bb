// Which font draws each character, on the X11 platform the app really uses:
// the offscreen platform has its own font database and would hide the faults.
#include "app/core/values/app_text_styles.h"
#include "app/core/widgets/create_project_flow_shared_widgets/creator_look.h"
#include "app/shell/fonts.h"
#include "app/shell/my_app.h"

#include <QApplication>
#include <QGlyphRun>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

using namespace vantelo;

namespace {

// The family of every glyph run that draws text in font, in order.
QStringList familiesDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QStringList families;
    for (const QGlyphRun &run : layout.glyphRuns())
        families << run.rawFont().familyName();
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

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("Needs the xcb platform (run through xvfb-run)");
        MyApp::configure(*qApp);
    }

    void textIsDrawnByTheTextFamilies_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("allowed");
        const QStringList latin{AppFonts::text()};
        const QStringList arabic{AppFonts::text(), AppFonts::arabic()};
        for (const auto &[name, style] : textStyles()) {
            const QFont font = style->font();
            QTest::addRow("%s digits", name) << font << QStringLiteral("3.27.1 0123456789") << latin;
            QTest::addRow("%s words", name) << font << QStringLiteral("Flutter SDK #1 *new* (11 files)") << latin;
            QTest::addRow("%s arabic", name) << font << QStringLiteral("إنشاء مشروع جديد ١٢٣") << arabic;
        }
        QTest::addRow("application font") << QFont() << QStringLiteral("Dart 3.6.0, 12 Dec 2026") << latin;
    }

    void textIsDrawnByTheTextFamilies()
    {
        QFETCH(QFont, font);
        QFETCH(QString, text);
        QFETCH(QStringList, allowed);
        const QStringList families = familiesDrawing(text, font);
        QVERIFY(!families.isEmpty());
        for (const QString &family : families)
            QVERIFY2(allowed.contains(family), qPrintable(QStringLiteral("%1 drawn with %2").arg(text, family)));
        QCOMPARE(QFontInfo(font).family(), AppFonts::text());
    }

    void emojiComeFromTheColourFont()
    {
        const QFont font = AppTextStyles::h3.font();
        QCOMPARE(familiesDrawing(QStringLiteral("🚀"), font), QStringList{AppFonts::emoji()});
        // In a sentence, only the emoji leaves the text family.
        const QStringList mixed = familiesDrawing(QStringLiteral("Project created 🎉 in 12 s"), font);
        QVERIFY(mixed.contains(AppFonts::emoji()));
        QVERIFY(mixed.contains(AppFonts::text()));
        QCOMPARE(mixed.count(AppFonts::emoji()), 1);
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

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
