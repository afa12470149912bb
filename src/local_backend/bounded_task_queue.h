#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vantelo::backend {

// The server's connections, each handled start to end by one worker. Workers
// are started as connections need them, up to a ceiling, so a resting server
// keeps few threads. Beyond the ceiling connections wait in a queue of fixed
// length; when that is full the accepting thread waits too, and further
// clients wait in the kernel's listen backlog instead of in this process.
class BoundedTaskQueue : public httplib::TaskQueue
{
public:
    BoundedTaskQueue(std::size_t maxWorkers, std::size_t maxWaiting);
    ~BoundedTaskQueue() override;

    void enqueue(std::function<void()> task) override;
    void shutdown() override;

private:
    void work();

    const std::size_t m_maxWorkers;
    const std::size_t m_maxWaiting;
    std::mutex m_mutex;
    std::condition_variable m_taskArrived;
    std::condition_variable m_roomFreed;
    std::deque<std::function<void()>> m_waiting;
    std::vector<std::thread> m_workers;
    std::size_t m_idle = 0;
    bool m_shuttingDown = false;
};

} // namespace vantelo::backend
