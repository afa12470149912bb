#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/custom_button.h"
#include "app/shell/animations.h"
#include "app/shell/fonts.h"
#include "app/shell/notifications.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace vantelo;
using namespace std::chrono_literals;

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Animations::setEnabled(false); }

    void buttonTaps_data()
    {
        QTest::addColumn<bool>("withAction");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<int>("expectedCalls");
        QTest::newRow("enabled") << true << false << 1;
        QTest::newRow("no action") << false << false << 0;
        QTest::newRow("busy") << true << true << 0;
    }

    void buttonTaps()
    {
        QFETCH(bool, withAction);
        QFETCH(bool, busy);
        QFETCH(int, expectedCalls);
        int calls = 0;
        CustomButton::Options options;
        options.text = QStringLiteral("Next");
        options.key = QStringLiteral("next_button");
        options.isLoading = busy;
        if (withAction)
            options.onPressed = [&calls] { ++calls; };
        CustomButton button(options);
        button.resize(200, 48);
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(calls, expectedCalls);
        QCOMPARE(button.isEnabled(), expectedCalls == 1);
        // The disabled look is the grey one, reached at once without animations.
        QCOMPARE(button.enabledLevel(), expectedCalls == 1 ? 1.0 : 0.0);
    }

    void busyStateEndsAndTapsWorkAgain()
    {
        int calls = 0;
        CustomButton::Options options;
        options.onPressed = [&calls] { ++calls; };
        options.isLoading = true;
        CustomButton button(options);
        button.show();
        button.setLoading(false);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(calls, 1);
    }

    void copyButtonEachTapHasItsOwnTimer()
    {
        CopyButton button(QStringLiteral("flutter run --flavor dev"));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("flutter run --flavor dev"));
        QVERIFY(button.text().endsWith(QStringLiteral("Copied!")));
        QTest::qWait(1000);
        QTest::mouseClick(&button, Qt::LeftButton);
        // The first tap's timer ends the feedback 2 s after the first tap.
        QTRY_VERIFY_WITH_TIMEOUT(button.text().endsWith(QStringLiteral("Copy")), 1500);
        QVERIFY(!button.isShowingCopied());
    }

    void textFieldShowsValidatorError()
    {
        AppTextField::Options options;
        options.label = QStringLiteral("Email");
        options.key = QStringLiteral("email_field");
        options.validator = [](const QString &text) {
            return text.contains(QLatin1Char('@')) ? QString() : QStringLiteral("Please enter a valid email");
        };
        QString submitted;
        options.onSubmitted = [&submitted](const QString &text) { submitted = text; };
        AppTextField field(options);
        field.show();
        auto *editor = qobject_cast<QLineEdit *>(field.editor());
        QTest::keyClicks(editor, QStringLiteral("someone"));
        QVERIFY(!field.validate());
        QCOMPARE(field.errorText(), QStringLiteral("Please enter a valid email"));
        QTest::keyClicks(editor, QStringLiteral("@example.com"));
        QVERIFY(field.errorText().isEmpty()); // checked again while typing
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(submitted, QStringLiteral("someone@example.com"));
    }

    void notificationsStackAndExpire()
    {
        QWidget host;
        host.resize(1200, 800);
        host.show();
        Notifications::setHost(&host);

        auto *first = Notifications::show(Notification::error(QStringLiteral("Error"), QStringLiteral("one"), 300ms));
        auto *second = Notifications::show(Notification::success(QStringLiteral("Success"), QStringLiteral("two")));
        Notification bottom = Notification::error(QStringLiteral("Error"), QStringLiteral("three"));
        bottom.position = Notification::Position::bottom;
        bool acted = false;
        bottom.actionLabel = QStringLiteral("Retry");
        bottom.action = [&acted] { acted = true; };
        auto *third = Notifications::show(bottom);

        QCOMPARE(Notifications::visible().size(), 3);
        QVERIFY(!first->geometry().intersects(second->geometry()));
        QVERIFY(second->y() < first->y()); // newest nearest the top edge
        QVERIFY(third->y() > host.height() / 2);

        QTRY_COMPARE_WITH_TIMEOUT(Notifications::visible().size(), 2, 2000);
        QTest::mouseClick(third->findChild<QWidget *>(QStringLiteral("notification_action")), Qt::LeftButton);
        QVERIFY(acted);
        QTRY_COMPARE(Notifications::visible().size(), 1);
        Notifications::setHost(nullptr);
    }

    void embeddedFontsAreRegistered()
    {
        AppFonts::load();
        const QStringList families = QFontDatabase::families();
        for (const QString &family :
             {AppFonts::text(), AppFonts::arabic(), AppFonts::icons(), AppFonts::code(), AppFonts::emoji()})
            QVERIFY2(families.contains(family), qPrintable(family));
        // The text families come first; colour emoji only fill in after them.
        QCOMPARE(QFont().families(), AppFonts::textFamilies());
        QVERIFY(QFont::substitutes(QFont().family()).isEmpty());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
