#pragma once

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace vantelo::test {

namespace detail {
template<class T>
struct Outcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
};
template<>
struct Outcome<void> {
    std::exception_ptr error;
    bool done = false;
};

template<class T>
QCoro::Task<> collect(QCoro::Task<T> task, Outcome<T> *outcome, QEventLoop *loop)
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
    loop->quit();
}
} // namespace detail

// Runs a task to its end in a nested event loop and hands back its result,
// or raises its failure (QCoro::waitFor would lose the failure and hang).
template<class T>
T waitFor(QCoro::Task<T> task)
{
    QEventLoop loop;
    detail::Outcome<T> outcome;
    detail::collect(std::move(task), &outcome, &loop);
    if (!outcome.done)
        loop.exec();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome.value);
}

} // namespace vantelo::test
