#include "bounded_task_queue.h"

namespace vantelo::backend {

BoundedTaskQueue::BoundedTaskQueue(std::size_t maxWorkers, std::size_t maxWaiting)
    : m_maxWorkers(maxWorkers == 0 ? 1 : maxWorkers)
    , m_maxWaiting(maxWaiting == 0 ? 1 : maxWaiting)
{
}

BoundedTaskQueue::~BoundedTaskQueue()
{
    shutdown();
}

void BoundedTaskQueue::enqueue(std::function<void()> task)
{
    std::unique_lock lock(m_mutex);
    // Once shutting down, every task still runs: each one closes its socket.
    m_roomFreed.wait(lock, [this] { return m_waiting.size() < m_maxWaiting || m_shuttingDown; });
    m_waiting.push_back(std::move(task));
    if (m_idle < m_waiting.size() && m_workers.size() < m_maxWorkers && !m_shuttingDown)
        m_workers.emplace_back([this] { work(); });
    lock.unlock();
    m_taskArrived.notify_one();
}

void BoundedTaskQueue::shutdown()
{
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        workers.swap(m_workers);
    }
    m_taskArrived.notify_all();
    m_roomFreed.notify_all();
    for (auto &worker : workers)
        worker.join();
}

void BoundedTaskQueue::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_taskArrived.wait(lock, [this] { return !m_waiting.empty() || m_shuttingDown; });
        --m_idle;
        if (m_waiting.empty())
            return; // shutting down with nothing left
        std::function<void()> task = std::move(m_waiting.front());
        m_waiting.pop_front();
        lock.unlock();
        m_roomFreed.notify_one();
        task();
        task = nullptr;
        lock.lock();
    }
}

} // namespace vantelo::backend
