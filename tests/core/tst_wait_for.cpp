// The tests' own way of awaiting a task: results, failures, and a deadline
// that fails the calling test instead of hanging the whole run.

#include "support/wait_for.h"

#include <QTimer>

#include <QCoroSignal>

#include <stdexcept>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {
class Trigger : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void fired();
};

QCoro::Task<int> answerOn(Trigger *trigger)
{
    co_await qCoro(trigger, &Trigger::fired);
    co_return 42;
}

QCoro::Task<int> failOn(Trigger *trigger)
{
    co_await qCoro(trigger, &Trigger::fired);
    throw std::runtime_error("broken");
}
} // namespace

class TestWaitFor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handsBackResultsAndFailures()
    {
        Trigger trigger;
        QTimer::singleShot(10ms, &trigger, &Trigger::fired);
        QCOMPARE(test::waitFor(answerOn(&trigger)), 42);
        QTimer::singleShot(10ms, &trigger, &Trigger::fired);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::waitFor(failOn(&trigger)));
    }

    void givesUpAtItsDeadline()
    {
        Trigger trigger;
        // The deadline records a failure at this line, then leaves the test function.
        QEXPECT_FAIL("", "the task is still waiting at the deadline", Continue);
        QVERIFY_THROWS_EXCEPTION(test::WaitTimedOut, test::waitFor(answerOn(&trigger), 50ms));

        // The abandoned task may still finish: it must not touch the waiter's frame.
        Q_EMIT trigger.fired();
        QTest::qWait(20);
    }
};

QTEST_GUILESS_MAIN(TestWaitFor)
#include "tst_wait_for.moc"
