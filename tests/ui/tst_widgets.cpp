#include "app/core/values/ui_delays.h"
#include "app/core/widgets/app_text_field.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/custom_button.h"
#include "app/shell/animations.h"
#include "app/shell/fonts.h"
#include "app/shell/notifications.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {
// Long enough to tell the first tap's timer from a restarted one.
constexpr std::chrono::milliseconds kCopyFeedback{1000};
} // namespace

class TestWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Animations::setEnabled(false);
        UiDelays delays;
        delays.copyFeedback = kCopyFeedback;
        UiDelays::setForTests(delays);
    }
    void cleanupTestCase() { UiDelays::setForTests({}); }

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
        QTest::qWait(300);
        QTest::mouseClick(&button, Qt::LeftButton);
        QElapsedTimer sinceSecondTap;
        sinceSecondTap.start();
        // The first tap's timer ends the feedback; the second tap does not restart it.
        QTRY_VERIFY(button.text().endsWith(QStringLiteral("Copy")));
        QVERIFY2(sinceSecondTap.elapsed() < kCopyFeedback.count(), qPrintable(QString::number(sinceSecondTap.elapsed())));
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

        auto *first = Notifications::show(UserMessage{.severity = MessageSeverity::error,
                                                      .title = QStringLiteral("Error"),
                                                      .text = QStringLiteral("one"),
                                                      .duration = 300ms});
        auto *second = Notifications::show(UserMessage{.severity = MessageSeverity::success,
                                                       .title = QStringLiteral("Success"),
                                                       .text = QStringLiteral("two")});
        Notification bottom;
        bottom.title = QStringLiteral("Error");
        bottom.message = QStringLiteral("three");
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

    // Messages from below say only how much they matter; the look is chosen here.
    void messageLook_data()
    {
        QTest::addColumn<MessageSeverity>("severity");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("icon");
        QTest::newRow("info") << MessageSeverity::info << "#ff667eea" << "#ffffffff" << QChar(0xE88E);
        QTest::newRow("success") << MessageSeverity::success << "#ff38ef7d" << "#ffffffff" << QChar(0xE86C);
        QTest::newRow("warning") << MessageSeverity::warning << "#ffffd93d" << "#ff0a0a1a" << QChar(0xE002);
        QTest::newRow("error") << MessageSeverity::error << "#ffff6b6b" << "#ffffffff" << QChar(0xE000);
    }
    void messageLook()
    {
        QFETCH(MessageSeverity, severity);
        QFETCH(QString, background);
        QFETCH(QString, text);
        QFETCH(QChar, icon);

        QWidget host;
        host.resize(1200, 800);
        host.show();
        Notifications::setHost(&host);
        auto *toast = Notifications::show(UserMessage{.severity = severity,
                                                      .title = QStringLiteral("Title"),
                                                      .text = QStringLiteral("Text"),
                                                      .placement = UserMessage::Placement::bottom,
                                                      .acknowledgeable = true});
        QVERIFY(toast);
        const QString style = toast->styleSheet();
        QVERIFY2(style.contains(QStringLiteral("background: ") + background), qPrintable(style));
        QVERIFY2(style.contains(QStringLiteral("color: ") + text), qPrintable(style));
        QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("notification_icon"))->text(), QString(icon));
        QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("notification_title"))->text(), QStringLiteral("Title"));
        QCOMPARE(toast->findChild<QLabel *>(QStringLiteral("notification_message"))->text(), QStringLiteral("Text"));
        QVERIFY(toast->y() > host.height() / 2);

        // An acknowledgeable message waits for its "OK", which closes it.
        auto *ok = toast->findChild<QPushButton *>(QStringLiteral("notification_action"));
        QVERIFY(ok);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QTest::mouseClick(ok, Qt::LeftButton);
        QTRY_VERIFY(Notifications::visible().isEmpty());
        Notifications::setHost(nullptr);
    }

    void embeddedFontsAreTheApplicationFont()
    {
        // Which fonts are registered, and when, is tst_fonts' part: here the system's
        // copies of the same families would stand in for missing ones.
        AppFonts::load();
        AppFonts::loadEmoji();
        // The text families come first; colour emoji only fill in after them.
        QCOMPARE(QFont().families(), AppFonts::textFamilies());
        QCOMPARE(QFont().families().first(), AppFonts::text());
        QCOMPARE(QFont().families().last(), AppFonts::emoji());
        QVERIFY(QFont::substitutes(QFont().family()).isEmpty());
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
