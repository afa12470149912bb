#include "app/core/utils/outside_text.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/text_direction.h"

#include <QApplication>
#include <QImage>
#include <QStyle>
#include <QTextLayout>
#include <QtTest>

using namespace vantelo;

namespace {

const QChar kIsolate(0x2066);
const QChar kPopIsolate(0x2069);

QString isolated(const QString &value)
{
    return kIsolate + value + kPopIsolate;
}

// Where a laid-out line's ink begins and ends, as logical character positions.
struct Edges {
    int left = -1;
    int right = -1;
    qreal leftX = 0;
    qreal rightX = 0;
};

Edges edgesOf(const QString &text, Qt::LayoutDirection screen, qreal width, const QFont &font = QApplication::font())
{
    QTextLayout layout(text, font);
    const Qt::Alignment align = QStyle::visualAlignment(screen, Qt::AlignLeft);
    TextDirection::layOutLine(layout, width, TextDirection::of(text), align);
    const QTextLine line = layout.lineAt(0);
    const QRectF ink = line.naturalTextRect();
    Edges edges;
    edges.left = line.xToCursor(ink.left() + 1, QTextLine::CursorOnCharacter);
    edges.right = line.xToCursor(ink.right() - 1, QTextLine::CursorOnCharacter);
    edges.leftX = ink.left();
    edges.rightX = ink.right();
    return edges;
}

// The columns of an image that hold ink: the first and the last.
QPair<int, int> inkColumns(const QImage &image)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qAlpha(image.pixel(x, y)) > 0) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestTextDirection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        AppTranslations::instance().setLocale(QLocale(QLocale::English));
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Which character sits at each visual end of a line, and at which side of
    // the room the line sits, for the texts a screen shows in either language.
    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Qt::LayoutDirection>("screen");
        QTest::addColumn<int>("leftChar");
        QTest::addColumn<int>("rightChar");

        const QString progress = QStringLiteral("🔧 Configuring project to use Flutter 3.10.0...");
        const QString arabic = QStringLiteral("جارٍ إنشاء المشروع");
        const QString path = QStringLiteral("/home/user/apps");
        // "Flutter 3.10.0 is ready in <path>": Arabic words around two isolated values.
        const QString withValues = QStringLiteral("أصبح Flutter ") + isolated(QStringLiteral("3.10.0"))
                + QStringLiteral(" جاهزًا في ") + isolated(path);
        const qsizetype pathStart = withValues.size() - 1 - path.size();
        const QString pathFirst = isolated(path) + QStringLiteral(" غير موجود");

        for (const Qt::LayoutDirection screen : {Qt::LeftToRight, Qt::RightToLeft}) {
            const char *side = screen == Qt::LeftToRight ? "ltr screen" : "rtl screen";
            // The ellipsis stays at the right end of an English line in an Arabic screen.
            QTest::addRow("english progress, %s", side) << progress << screen << 0 << int(progress.size() - 1);
            QTest::addRow("arabic, %s", side) << arabic << screen << int(arabic.size() - 1) << 0;
            // An Arabic sentence ends at the left even where a value ends it, and that value
            // still reads left to right: its leading "/" is its leftmost character...
            QTest::addRow("arabic with version and path, %s", side)
                << withValues << screen << int(pathStart) << 0;
            // ...and a path first does not either: its isolate marks hide it from the direction.
            QTest::addRow("path first, %s", side)
                << pathFirst << screen << int(pathFirst.size() - 1) << int(path.size());
        }
    }

    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(Qt::LayoutDirection, screen);
        QFETCH(int, leftChar);
        QFETCH(int, rightChar);

        constexpr qreal width = 2000;
        const Edges edges = edgesOf(text, screen, width);
        QCOMPARE(edges.left, leftChar);
        QCOMPARE(edges.right, rightChar);
        // The line itself sits at the start of the screen's direction.
        if (screen == Qt::LeftToRight)
            QVERIFY2(edges.leftX < 1, qPrintable(QString::number(edges.leftX)));
        else
            QVERIFY2(edges.rightX > width - 1, qPrintable(QString::number(edges.rightX)));
    }

    void isolateOnlyWhereNeeded_data()
    {
        QTest::addColumn<bool>("arabicSession");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("isolated");
        QTest::newRow("english, ascii path") << false << "/home/user/app" << false;
        QTest::newRow("english, arabic folder") << false << "/home/user/مشاريع" << true;
        QTest::newRow("arabic, version") << true << "3.10.0" << true;
        QTest::newRow("arabic, empty") << true << "" << false;
    }

    void isolateOnlyWhereNeeded()
    {
        QFETCH(bool, arabicSession);
        QFETCH(QString, value);
        QFETCH(bool, isolated);
        AppTranslations::instance().setLocale(QLocale(arabicSession ? QLocale::Arabic : QLocale::English));
        const QString shown = OutsideText::leftToRight(value);
        QCOMPARE(shown, isolated ? ::isolated(value) : value);
        // A terminal gets the value without the marks.
        QCOMPARE(OutsideText::forTerminal(shown), value);
    }

    // An AppText draws its line at the screen's start, in the text's own direction.
    void appTextPlacesItsLine_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("screen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("english, ltr") << Qt::LeftToRight << "Creating project..." << false;
        QTest::newRow("english, rtl") << Qt::RightToLeft << "Creating project..." << false;
        QTest::newRow("arabic, rtl") << Qt::RightToLeft << "جارٍ إنشاء المشروع" << false;
        QTest::newRow("english wrapped, rtl") << Qt::RightToLeft << "Creating project..." << true;
    }

    void appTextPlacesItsLine()
    {
        QFETCH(Qt::LayoutDirection, screen);
        QFETCH(QString, text);
        QFETCH(bool, wrapped);
        QWidget host;
        host.setLayoutDirection(screen);
        auto *label = new AppText(text, AppTextStyles::bodyMedium, &host);
        label->setWordWrap(wrapped);
        label->setGeometry(0, 0, 600, 60);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        QImage image(label->size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        const auto [first, last] = inkColumns(image);
        QVERIFY(first >= 0);

        // The same line laid out alone: where its ink must start.
        const Edges edges = edgesOf(text, screen, label->contentsRect().width(), label->font());
        QVERIFY2(qAbs(first - edges.leftX) < 4,
                 qPrintable(QStringLiteral("ink from %1, line from %2").arg(first).arg(edges.leftX)));
        if (screen == Qt::RightToLeft)
            QVERIFY2(last > image.width() - 8, qPrintable(QString::number(last)));
        else
            QVERIFY2(first < 8, qPrintable(QString::number(first)));
    }
};

QTEST_MAIN(TestTextDirection)
#include "tst_text_direction.moc"
