// Keyboard use of the shared controls: tiles answer Space, Enter and the
// arrows and show a ring only with keyboard focus; overlays keep focus inside
// until Escape closes them; the system's reduced-motion hint is followed.
#include "app/core/widgets/create_project_flow_shared_widgets/modal_sheet.h"
#include "app/core/widgets/selectable_tile.h"
#include "app/shell/animations.h"
#include "app/shell/theme.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace vantelo;

namespace {

// A style that reports the user's animation setting as the test wants it.
class AnimationHintStyle : public QProxyStyle
{
public:
    explicit AnimationHintStyle(int duration)
        : QProxyStyle(QStringLiteral("Fusion"))
        , m_duration(duration)
    {
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override
    {
        if (hint == SH_Widget_Animation_Duration)
            return m_duration;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    int m_duration;
};

// Three tiles in a row, as the wizard lays out a group, plus a button outside it.
struct TileRow {
    QWidget window;
    QWidget *group = nullptr;
    QList<SelectableTile *> tiles;
    QPushButton *outside = nullptr;

    explicit TileRow(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        auto *column = new QVBoxLayout(&window);
        group = new QWidget(&window);
        auto *row = new QHBoxLayout(group);
        for (int i = 0; i < 3; ++i) {
            auto *tile = new SelectableTile(group);
            tile->setObjectName(QStringLiteral("tile_%1").arg(i));
            tile->setCheckable(true);
            tile->setMinimumSize(120, 60);
            row->addWidget(tile);
            tiles.append(tile);
        }
        column->addWidget(group);
        outside = new QPushButton(QStringLiteral("Next"), &window);
        column->addWidget(outside);
        window.resize(480, 160);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

QRgb topMiddle(QWidget *widget)
{
    return widget->grab().toImage().pixel(widget->width() / 2, 1);
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Animations::setEnabled(false); }
    void cleanup() { Animations::setEnabled(false); }

    // ---- tiles --------------------------------------------------------------------

    void activationKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("autoToggle");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("space toggles") << int(Qt::Key_Space) << true << true << 1 << true;
        QTest::newRow("return toggles") << int(Qt::Key_Return) << true << true << 1 << true;
        QTest::newRow("keypad enter toggles") << int(Qt::Key_Enter) << true << true << 1 << true;
        QTest::newRow("owner keeps the state") << int(Qt::Key_Return) << true << false << 1 << false;
        QTest::newRow("activate-only, space") << int(Qt::Key_Space) << false << true << 1 << false;
        QTest::newRow("activate-only, return") << int(Qt::Key_Return) << false << true << 1 << false;
        QTest::newRow("a letter does nothing") << int(Qt::Key_A) << true << true << 0 << false;
    }

    void activationKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, checkable);
        QFETCH(bool, autoToggle);
        QFETCH(int, clicks);
        QFETCH(bool, checkedAfter);
        TileRow row;
        SelectableTile *tile = row.tiles.at(1);
        tile->setCheckable(checkable);
        tile->setAutoToggle(autoToggle);
        QVERIFY(row.show());
        tile->setFocus(Qt::TabFocusReason);
        QSignalSpy clicked(tile, &QAbstractButton::clicked);
        QTest::keyClick(tile, Qt::Key(key));
        QCOMPARE(clicked.count(), clicks);
        QCOMPARE(tile->isChecked(), checkedAfter);
        QCOMPARE(tile->selection(), checkedAfter ? 1.0 : 0.0);
        QVERIFY(tile->hasFocus());
    }

    void selectionAnimatesTowardTheState()
    {
        TileRow row;
        SelectableTile *tile = row.tiles.at(0);
        QVERIFY(row.show());
        Animations::setEnabled(true);
        tile->setChecked(true);
        QVERIFY(tile->selection() < 1.0); // on its way, not there at once
        QTRY_COMPARE(tile->selection(), 1.0);
        tile->setChecked(false);
        QTRY_COMPARE(tile->selection(), 0.0);
        // settle() jumps to the end of a running change.
        tile->setChecked(true);
        tile->settle();
        QCOMPARE(tile->selection(), 1.0);
    }

    void arrowsMoveWithinTheGroup_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("middleDisabled");
        QTest::newRow("right goes on") << false << int(Qt::Key_Right) << 1 << 2 << false;
        QTest::newRow("left goes back") << false << int(Qt::Key_Left) << 1 << 0 << false;
        QTest::newRow("down goes on") << false << int(Qt::Key_Down) << 1 << 2 << false;
        QTest::newRow("up goes back") << false << int(Qt::Key_Up) << 1 << 0 << false;
        QTest::newRow("stops at the end") << false << int(Qt::Key_Right) << 2 << 2 << false;
        QTest::newRow("stops at the start") << false << int(Qt::Key_Up) << 0 << 0 << false;
        QTest::newRow("skips a disabled tile") << false << int(Qt::Key_Right) << 0 << 2 << true;
        // Right to left the first tile sits on the right: Left goes on to the next.
        QTest::newRow("rtl: left goes on") << true << int(Qt::Key_Left) << 1 << 2 << false;
        QTest::newRow("rtl: right goes back") << true << int(Qt::Key_Right) << 1 << 0 << false;
        QTest::newRow("rtl: down goes on") << true << int(Qt::Key_Down) << 1 << 2 << false;
    }

    void arrowsMoveWithinTheGroup()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, middleDisabled);
        TileRow row(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        row.tiles.at(1)->setEnabled(!middleDisabled);
        QVERIFY(row.show());
        if (rightToLeft) // the layout really mirrors: the first tile is the rightmost
            QVERIFY(row.tiles.at(0)->x() > row.tiles.at(2)->x());
        row.tiles.at(from)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row.tiles.at(from), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), row.tiles.at(to));
        for (SelectableTile *tile : std::as_const(row.tiles))
            QVERIFY(!tile->isChecked()); // moving never picks
    }

    void focusRingOnlyWithKeyboardFocus()
    {
        TileRow row;
        SelectableTile *tile = row.tiles.at(1);
        QVERIFY(row.show());
        const QRgb plain = topMiddle(tile);
        QVERIFY(!tile->showsFocusRing());

        // Tab from the tile before: the ring shows, in the accent colour.
        row.tiles.at(0)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(row.tiles.at(0), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), tile);
        QVERIFY(tile->showsFocusRing());
        const QColor ring = QColor::fromRgb(topMiddle(tile));
        QVERIFY(ring.rgb() != plain);
        QVERIFY2(ring.blue() > ring.red() + 40, qPrintable(ring.name()));

        // Focus elsewhere: gone. A mouse click focuses without a ring.
        row.outside->setFocus(Qt::TabFocusReason);
        QVERIFY(!tile->showsFocusRing());
        QCOMPARE(topMiddle(tile), plain);
        QTest::mouseClick(tile, Qt::LeftButton);
        QVERIFY(tile->hasFocus());
        QVERIFY(!tile->showsFocusRing());
        QVERIFY(tile->isChecked()); // the click itself still counts
    }

    // ---- overlays ----------------------------------------------------------------------

    void sheetKeepsFocusAndEscapeReturnsIt()
    {
        QWidget window;
        auto *below = new QPushButton(QStringLiteral("Below"), &window);
        auto *other = new QPushButton(QStringLiteral("Other"), &window);
        other->move(0, 40);
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        below->setFocus(Qt::TabFocusReason);

        auto *sheet = new ModalSheet(&window, 400, QStringLiteral("test_sheet"));
        auto *first = new QPushButton(QStringLiteral("First"), sheet->card());
        auto *second = new QPushButton(QStringLiteral("Second"), sheet->card());
        sheet->cardLayout()->addWidget(first);
        sheet->cardLayout()->addWidget(second);
        QSignalSpy dismissed(sheet, &ModalSheet::dismissed);
        QPointer<ModalSheet> alive(sheet);
        sheet->open();
        QCOMPARE(QApplication::focusWidget(), first);

        // Tab and Shift+Tab go round the card and never reach the screen below.
        const QList<QWidget *> forward{second, first, second, static_cast<QWidget *>(first)};
        for (QWidget *expected : forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), expected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), second);

        // Focus pushed out from under the sheet is taken back.
        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(sheet->isAncestorOf(QApplication::focusWidget()));
        // A focused control that disappears leaves focus inside as well.
        first->setFocus(Qt::TabFocusReason);
        first->hide();
        QCOMPARE(QApplication::focusWidget(), second);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(dismissed.count(), 1);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(QApplication::focusWidget(), below);
        QTRY_VERIFY(!alive);
    }

    void stackedSheetsHandFocusDown()
    {
        QWidget window;
        auto *below = new QPushButton(QStringLiteral("Below"), &window);
        window.resize(640, 480);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        below->setFocus(Qt::TabFocusReason);

        auto *lower = new ModalSheet(&window, 400, QStringLiteral("lower_sheet"));
        auto *opener = new QPushButton(QStringLiteral("Edit"), lower->card());
        lower->cardLayout()->addWidget(opener);
        lower->open();
        QCOMPARE(QApplication::focusWidget(), opener);

        auto *upper = new ModalSheet(&window, 300, QStringLiteral("upper_sheet"));
        auto *pick = new QPushButton(QStringLiteral("Pick"), upper->card());
        upper->cardLayout()->addWidget(pick);
        upper->open();
        QCOMPARE(QApplication::focusWidget(), pick);
        // Only the top sheet owns focus: Tab stays on its one control.
        QTest::keyClick(pick, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), pick);

        QTest::keyClick(pick, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), opener);
        QVERIFY(lower->isVisible());
        QTest::keyClick(opener, Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), below);
    }

    // ---- reduced motion ------------------------------------------------------------------

    void motionFollowsTheStyleHint_data()
    {
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("enabledAfter");
        QTest::newRow("user asks for no animation") << 0 << false;
        QTest::newRow("animations allowed") << 200 << true;
    }

    void motionFollowsTheStyleHint()
    {
        QFETCH(int, duration);
        QFETCH(bool, enabledAfter);
        const QString previous = QApplication::style()->name();
        QApplication::setStyle(new AnimationHintStyle(duration));
        Animations::setEnabled(true);
        Animations::followSystemPreference();
        const bool enabled = Animations::enabled();
        QApplication::setStyle(previous);
        QCOMPARE(enabled, enabledAfter);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
