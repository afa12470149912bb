#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <stdexcept>

namespace vantelo::test {

// Raised out of a test function whose awaited task missed its deadline, after
// the failure has been recorded at the caller's line. QtTest 6.4 ends the run
// on an escaped exception: better than waiting for the harness's time-out.
class WaitTimedOut : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail {
template<class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr; // cleared when the waiter gave up
};
template<>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

// The outcome is shared: a task that finishes after its waiter gave up
// still has somewhere to put its result.
template<class T>
QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            outcome->value.emplace(co_await std::move(task));
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}
} // namespace detail

inline constexpr std::chrono::milliseconds kWaitDeadline{60'000};

// Runs a task to its end in a nested event loop and hands back its result,
// or raises its failure (QCoro::waitFor would lose the failure and hang).
// A task still running at the deadline fails the test at the caller's line.
template<class T>
T waitFor(QCoro::Task<T> task, std::chrono::milliseconds deadline = kWaitDeadline,
          std::source_location caller = std::source_location::current())
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    detail::collect(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(deadline);
        outcome->loop = &loop;
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done) {
        const QByteArray message = QByteArrayLiteral("the awaited task did not finish within ")
                + QByteArray::number(qint64(deadline.count())) + QByteArrayLiteral(" ms");
        QTest::qFail(message.constData(), caller.file_name(), int(caller.line()));
        throw WaitTimedOut(message.toStdString());
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace vantelo::test
