/*
 * Qt Test suite that builds the code viewer, file icon, list row and preview header as real
 * widgets and checks both what their accessors report and what they paint. Paint checks grab a
 * widget into an image and search its pixels with the small colour helpers below; input checks
 * send mouse, wheel and key events and then read the selection, scroll position or clipboard.
 * Table-driven tests run once for each row of their matching _data slot. Widgets live on the stack
 * of one test run, so what carries over between tests is application-wide: the animation switch,
 * the fonts and the clipboard.
 */
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/code_viewer_widget.h"
#include "app/modules/ai_create_project/widgets/file_icon.h"
#include "app/modules/ai_create_project/widgets/file_list_row.h"
#include "app/modules/ai_create_project/widgets/file_preview_header.h"
#include "app/shell/animations.h"
#include "app/shell/fonts.h"

#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace vantelo;
using namespace vantelo::detail;

namespace {

// Joins instead of appending a break to each line, so the text has exactly count lines and no
// empty last one. Both %1 marks take the same number: a count of 2 gives "final line0 = 0;" and
// "final line1 = 1;".
QString numberedLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("final line%1 = %1;").arg(i);
    return lines.join(QLatin1Char('\n'));
}

// Compares channel by channel and ignores alpha. With tolerance 6, a red of 0x56 (86) accepts 80
// to 92; tolerance 0 demands the exact colour.
bool near(QRgb a, const QColor &b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Whether any pixel of the area is (almost) the colour.
bool hasColour(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 6)
{
    // Clipping keeps pixel() inside the image, and an area wholly outside it leaves an empty box
    // and returns false. Callers pass widget coordinates, which match image pixels when the grab
    // has a device pixel ratio of 1.
    const QRect box = area.intersected(image.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(image.pixel(x, y), colour, tolerance))
                return true;
    return false;
}

// Whether the area holds anything but its most common colour, i.e. some text.
bool hasInk(const QImage &image, const QRect &area)
{
    const QRect box = area.intersected(image.rect());
    // The top-left pixel stands for the background, so the corner of the area has to be free of
    // text. There is no tolerance: one differing pixel counts as ink.
    const QRgb background = image.pixel(box.topLeft());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class TestCodeViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Animations must be off because fileRows grabs the row right
    // after setSelected(true) and expects the final colours, and the fonts must be there before
    // any widget measures or draws text.
    void initTestCase()
    {
        Animations::setEnabled(false);
        AppFonts::load();
    }

    // The expected width is 24 units plus 10 for each digit of the highest line number: 9 lines
    // give 34, 10 give 44, 120 give 54 and 100000 give 84. The nine and ten rows pin the step
    // where a digit is added.
    void gutterWidths_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("units");
        QTest::newRow("one line") << 1 << 34;
        QTest::newRow("nine") << 9 << 34;
        QTest::newRow("ten") << 10 << 44;
        QTest::newRow("120") << 120 << 54;
        QTest::newRow("100000") << 100000 << 84;
    }
    void gutterWidths()
    {
        QFETCH(int, lines);
        QFETCH(int, units);
        QCOMPARE(CodeViewerWidget::gutterWidthUnits(lines), units);

        CodeViewerWidget viewer;
        viewer.resize(600, 400);
        // The last x has no line break after it, so the content has exactly the wanted number of
        // lines; for one line the repeated part is empty.
        viewer.setContent(QStringLiteral("x\n").repeated(lines - 1) + u'x', QStringLiteral("dart"));
        QCOMPARE(viewer.lineCount(), lines);
        QCOMPARE(viewer.gutterWidth(), units); // design scale 1 off screen
        // gutterWidth() leaves the divider out, while the gutter widget includes it.
        QCOMPARE(viewer.gutter()->width(), units + CodeViewerWidget::kDividerWidth);
        // QRect::right() is the last column inside the rectangle, so the code area has to start
        // one further, with neither gap nor overlap.
        QCOMPARE(viewer.viewport()->x(), viewer.gutter()->geometry().right() + 1);
    }

    // The number of lines is the number of breaks plus one, so a final break yields an empty last
    // line and empty content is still one line. A CRLF counts as one break, and its carriage
    // return is not part of the line text.
    void linesSplitAtLineBreaks_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("final line break") << "a\nb\n" << QStringList{"a", "b", ""};
        QTest::newRow("empty") << "" << QStringList{""};
        QTest::newRow("CRLF") << "a\r\nb\r\n" << QStringList{"a", "b", ""};
        QTest::newRow("blank lines") << "\n\nx" << QStringList{"", "", "x"};
    }
    void linesSplitAtLineBreaks()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, lines);
        CodeViewerWidget viewer;
        viewer.setContent(content, QStringLiteral("txt"));
        QCOMPARE(viewer.lineCount(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(viewer.lineText(i).toString(), lines[i]);
        viewer.selectAll();
        // Selecting everything gives back the content unchanged, CRLF and final break included,
        // although lineText() strips the breaks.
        QCOMPARE(viewer.selectedText(), content);
    }

    // Every line has a number in the gutter and rows beyond the end stay empty.
    void gutterNumbersTheRows()
    {
        CodeViewerWidget viewer;
        viewer.resize(400, 300);
        viewer.setContent(QStringLiteral("a\nb\nc"), QStringLiteral("dart"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage gutter = viewer.gutter()->grab().toImage();
        const int row = viewer.rowHeight();
        // The area ends short of the divider, which would otherwise count as ink in every row.
        const int numbers = viewer.gutterWidth() - 1;
        for (int line = 0; line < 3; ++line)
            QVERIFY2(hasInk(gutter, QRect(0, line * row, numbers, row)), qPrintable(QString::number(line)));
        // Covers the four rows after the last line, indexes 3 to 6.
        QVERIFY(!hasInk(gutter, QRect(0, 3 * row, numbers, 4 * row)));
        // Thin antialiased digits may not reach the full colour in any pixel, hence the wide
        // tolerance.
        QVERIFY(hasColour(gutter, QRect(0, 0, numbers, row), CodeViewerWidget::kLineNumberColour, 24));
    }

    // The painted text carries the colour of its class, by extension.
    void paintsColours_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QColor>("present");
        QTest::addColumn<QColor>("absent");
        // The word "final" is in all four rows, so its colour depends on the extension and the
        // context: keyword in dart, comment after the slashes, key in yaml, plain text in txt. The
        // absent colour catches text painted as the wrong class.
        const QColor keyword(0x56, 0x9C, 0xD6);
        const QColor yamlKey(0x9C, 0xDC, 0xFE);
        const QColor comment(0x6A, 0x99, 0x55);
        QTest::newRow("dart keyword") << "dart" << "final" << keyword << comment;
        QTest::newRow("dart comment") << "dart" << "// final" << comment << keyword;
        QTest::newRow("yaml key") << "yaml" << "final: x" << yamlKey << keyword;
        QTest::newRow("plain") << "txt" << "final" << QColor(0xD4, 0xD4, 0xD4) << keyword;
    }
    void paintsColours()
    {
        QFETCH(QString, extension);
        QFETCH(QString, line);
        QFETCH(QColor, present);
        QFETCH(QColor, absent);
        CodeViewerWidget viewer;
        viewer.resize(400, 200);
        viewer.setContent(line, extension);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const QImage image = viewer.viewport()->grab().toImage();
        const QRect firstRow(0, 0, image.width(), viewer.rowHeight());
        QVERIFY(hasColour(image, firstRow, present));
        QVERIFY(!hasColour(image, firstRow, absent));
    }

    // A long file is laid out only where it is shown, with no widget per line.
    void scrollsALongFile()
    {
        const int count = 100000;
        const QString content = numberedLines(count);
        CodeViewerWidget viewer;
        viewer.resize(800, 600);
        viewer.setContent(content, QStringLiteral("dart"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));

        QCOMPARE(viewer.lineCount(), count);
        QCOMPARE(viewer.lineText(count - 1).toString(), QStringLiteral("final line99999 = 99999;"));
        QCOMPARE(viewer.firstVisibleLine(), 0);
        const int perScreen = viewer.lastVisibleLine() + 1;
        // The viewport may be a little lower than the widget and a cut-off row may not count, so
        // two rows of slack are allowed. A row height of 20 would ask for at least 28 lines.
        QVERIFY(perScreen >= 600 / viewer.rowHeight() - 2);
        // The scroll bar counts pixels, not lines: its maximum is the height of all rows less the
        // part that is visible.
        QCOMPARE(viewer.verticalScrollBar()->maximum(),
                 count * viewer.rowHeight() - viewer.viewport()->height());

        viewer.scrollToLine(50000);
        // repaint() paints at once instead of waiting for the event loop, so this screen has
        // really been drawn before the cache is measured further down.
        viewer.viewport()->repaint();
        QCOMPARE(viewer.firstVisibleLine(), 50000);
        QCOMPARE(viewer.lastVisibleLine(), 50000 + perScreen - 1);

        // Wheel over the gutter moves the code too.
        const QPoint overGutter(viewer.gutter()->width() / 2, 100);
        // An angle delta of -120 is one notch of a common wheel, turned towards the user. The
        // event goes straight to the gutter, and only the direction of the movement is checked,
        // not its distance.
        QWheelEvent wheel(overGutter, viewer.gutter()->mapToGlobal(overGutter), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewer.gutter(), &wheel);
        QVERIFY(viewer.firstVisibleLine() > 50000);

        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(&viewer, &end);
        viewer.viewport()->repaint();
        QCOMPARE(viewer.lastVisibleLine(), count - 1);

        // The test has visited only a few places by now, so a limit of five screens leaves room
        // for them but fails if lines pile up in the cache without being dropped.
        QVERIFY(viewer.cachedLineCount() < 5 * perScreen);
        QVERIFY(viewer.findChildren<QWidget *>().size() < 10);

        // The selection must also include the lines that were never on screen.
        viewer.selectAll();
        QCOMPARE(viewer.selectedText(), content);
    }

    void wideLinesScrollSideways()
    {
        CodeViewerWidget viewer;
        viewer.resize(300, 200);
        viewer.setContent(QStringLiteral("short\n") + QString(500, u'w'), QStringLiteral("txt"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QVERIFY(viewer.horizontalScrollBar()->maximum() > 0);
        viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum());
        // The gutter stays where it is.
        QCOMPARE(viewer.gutter()->x(), 0);

        // A line beyond the shown limit still paints (bench/bounds_bench times it).
        viewer.setContent(QString(CodeViewerWidget::kMaxShownColumns * 20, u'x'), QStringLiteral("dart"));
        QVERIFY(!viewer.viewport()->grab().isNull());
    }

    void mouseSelectsAndCopies()
    {
        CodeViewerWidget viewer;
        viewer.resize(400, 200);
        viewer.setContent(QStringLiteral("alpha beta\ngamma"), QStringLiteral("dart"));
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        const int row = viewer.rowHeight();
        QWidget *area = viewer.viewport();

        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(0, row / 2));
        // A move event names no button as its cause but lists the left one as held, which marks it
        // as a drag. The end point lies right of "gamma", so the selection has to stop at the end
        // of that line.
        QMouseEvent move(QEvent::MouseMove, QPointF(area->width() - 1, row + row / 2),
                         area->mapToGlobal(QPointF(area->width() - 1, row + row / 2)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 1, row + row / 2));
        QCOMPARE(viewer.selectedText(), QStringLiteral("alpha beta\ngamma"));

        QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alpha beta\ngamma"));

        // A double click takes the word under the pointer.
        const CodeViewerWidget::Position end = viewer.positionAt(QPoint(area->width() - 1, row / 2));
        QCOMPARE(end.line, 0);
        QCOMPARE(end.column, qsizetype(10));
        QTest::mouseDClick(area, Qt::LeftButton, {}, QPoint(0, row + row / 2));
        QCOMPARE(viewer.selectedText(), QStringLiteral("gamma"));
    }

    // yaml and yml share one look. Unknown, upper-case and empty extensions all get the same grey
    // fallback, so the lookup takes the extension as written and does not lower-case it.
    void fileIcons_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<QColor>("icon");
        QTest::newRow("dart") << "dart" << 0xE00B << QColor(0x00, 0xB4, 0xAB);
        QTest::newRow("yaml") << "yaml" << 0xE8B8 << QColor(0xCB, 0x17, 0x1E);
        QTest::newRow("yml") << "yml" << 0xE8B8 << QColor(0xCB, 0x17, 0x1E);
        QTest::newRow("json") << "json" << 0xEAD3 << QColor(0xF5, 0xDE, 0x19);
        QTest::newRow("md") << "md" << 0xEF42 << QColor(0x51, 0x9A, 0xBA);
        QTest::newRow("xml") << "xml" << 0xE86F << QColor(0xE3, 0x4C, 0x26);
        QTest::newRow("other") << "gradle" << 0xE24D << QColor(0x80, 0x80, 0x80);
        QTest::newRow("case matters") << "DART" << 0xE24D << QColor(0x80, 0x80, 0x80);
        QTest::newRow("none") << "" << 0xE24D << QColor(0x80, 0x80, 0x80);
    }
    void fileIcons()
    {
        QFETCH(QString, extension);
        QFETCH(int, glyph);
        QFETCH(QColor, icon);
        const FileIcon::Look look = FileIcon::lookFor(extension);
        QCOMPARE(int(look.glyph), glyph);
        QCOMPARE(look.colour, icon);

        FileIcon widget(extension, 24);
        QVERIFY(hasColour(widget.grab().toImage(), widget.rect(), icon, 24));
    }

    // The badge's small bold text reads on its background: at least 4.5:1 (WCAG AA),
    // and the header draws those very colours.
    void languageBadgesAreReadable_data()
    {
        QTest::addColumn<QString>("extension");
        // The extension doubles as the row name, so a failure says which badge is at fault. The
        // gradle row covers an extension that has only the fallback icon.
        for (const char *extension : {"dart", "yaml", "yml", "json", "md", "xml", "gradle"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }
    void languageBadgesAreReadable()
    {
        QFETCH(QString, extension);
        const FileIcon::Badge badge = FileIcon::badgeFor(extension);
        // The contrast below is worked out from these two colours alone, which holds only if both
        // are opaque; a translucent one would mix with whatever lies behind it.
        QCOMPARE(badge.background.alpha(), 255);
        QCOMPARE(badge.text.alpha(), 255);
        // WCAG 2 relative luminance and contrast ratio.
        const auto luminance = [](const QColor &colour) {
            // Turns a gamma-encoded sRGB channel from 0 to 1 into linear light, which the weighted
            // sum needs.
            const auto channel = [](double value) {
                return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
                   + 0.0722 * channel(colour.blueF());
        };
        // Sorting the two makes the ratio at least 1 whether the text is the lighter or the darker
        // one. Black on white gives 1.05 / 0.05 = 21, equal colours give 1.
        const double lighter = std::max(luminance(badge.text), luminance(badge.background));
        const double darker = std::min(luminance(badge.text), luminance(badge.background));
        const double contrast = (lighter + 0.05) / (darker + 0.05);
        QVERIFY2(contrast >= 4.5, qPrintable(QString::number(contrast, 'f', 2)));

        FilePreviewHeader header(QStringLiteral("lib/main.") + extension, QString(), extension, QString());
        header.resize(600, 60);
        // The label is found by its object name, so renaming it in the header breaks this test.
        auto *label = header.findChild<QLabel *>(QStringLiteral("ai_language_badge"));
        QVERIFY(label);
        const QImage image = label->grab().toImage();
        // The background is a flat fill and must match exactly; the edges of the letters are
        // blended, so the text gets a tolerance.
        QVERIFY(hasColour(image, image.rect(), badge.background, 0));
        QVERIFY(hasColour(image, image.rect(), badge.text, 24));
    }

    void fileRows()
    {
        FileListRow row(QStringLiteral("lib/app/modules/home/home_view.dart"), QStringLiteral("lib/app/modules/home"),
                        QStringLiteral("dart"));
        row.resize(280, 48);
        QCOMPARE(row.name(), QStringLiteral("home_view.dart"));
        QCOMPARE(row.shownName(), QStringLiteral("home_view.dart"));
        // A path without a folder is its own name.
        QCOMPARE(FileListRow::nameOf(QStringLiteral("pubspec.yaml")), QStringLiteral("pubspec.yaml"));

        QImage image = row.grab().toImage();
        QVERIFY(!hasColour(image, row.rect(), FileListRow::kSelectedBackground, 0));
        QVERIFY(hasColour(image, row.rect(), QColor(0x00, 0xB4, 0xAB), 24));

        row.setSelected(true);
        image = row.grab().toImage();
        // At half the row's height, the first column shows the edge strip and the column right
        // after the strip already shows the background. The third point, near the top right
        // corner, checks that the fill spans the row.
        QCOMPARE(QColor(image.pixel(0, 24)), FileListRow::kSelectedEdge);
        QCOMPARE(QColor(image.pixel(FileListRow::kSelectedEdgeWidth, 24)), FileListRow::kSelectedBackground);
        QCOMPARE(QColor(image.pixel(270, 2)), FileListRow::kSelectedBackground);

        QSignalSpy clicked(&row, &QAbstractButton::clicked);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QTest::mouseClick(&row, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);

        // Too narrow: both texts are cut with an ellipsis.
        row.resize(90, 48);
        QVERIFY(row.shownName().endsWith(QChar(0x2026)));
        QVERIFY(row.shownFolder().endsWith(QChar(0x2026)));
        QVERIFY(row.shownName().size() < row.name().size());
    }

    void previewHeader_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("lines");
        // The header counts lines as the viewer does, breaks plus one, so "a\nb\n" is 3 and empty
        // content is 1. The label keeps the plural for one line.
        QTest::newRow("final line break") << "dart" << "Entry point" << "a\nb\n" << "DART" << "3 lines";
        QTest::newRow("empty content") << "yml" << "" << "" << "YML" << "1 lines";
        QTest::newRow("one line") << "md" << "" << "# Title" << "MD" << "1 lines";
    }
    void previewHeader()
    {
        QFETCH(QString, extension);
        QFETCH(QString, description);
        QFETCH(QString, content);
        QFETCH(QString, badge);
        QFETCH(QString, lines);
        FilePreviewHeader header(QStringLiteral("lib/main.") + extension, description, extension, content);
        QCOMPARE(header.badgeText(), badge);
        QCOMPARE(header.pathText(), QStringLiteral("lib/main.") + extension);
        QCOMPARE(header.isDescriptionShown(), !description.isEmpty());
        QCOMPARE(header.descriptionText(), description);
        QCOMPARE(header.lineCountText(), lines);

        // A known text is put on the clipboard first, so a button that copies nothing is noticed.
        // This matters for the empty content row, where the click has to replace "before" with an
        // empty text.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        header.show();
        QVERIFY(QTest::qWaitForWindowExposed(&header));
        QTest::mouseClick(header.copyButton(), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), content);
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestCodeViewer)
#include "tst_code_viewer.moc"
