#pragma once

#include "local_backend.h"

#include <QString>

#include <thread>

namespace vantelo::test {

// The local backend serving on a free loopback port from a thread of its own,
// from construction (it answers by then) until destruction.
class RunningBackend
{
public:
    explicit RunningBackend(backend::BackendOptions options)
        : m_backend(std::move(options))
    {
        m_backend.bind(0);
        m_thread = std::thread([this] { m_backend.serve(); });
        // A stop that came before serving had begun would be lost.
        while (!m_backend.isRunning())
            std::this_thread::yield();
    }
    ~RunningBackend()
    {
        m_backend.stop();
        m_thread.join();
    }
    RunningBackend(const RunningBackend &) = delete;
    RunningBackend &operator=(const RunningBackend &) = delete;

    backend::LocalBackend &backend() { return m_backend; }
    const backend::LocalBackend &backend() const { return m_backend; }
    QString url() const { return QString::fromStdString(m_backend.baseUrl()); }
    int port() const { return m_backend.port(); }

private:
    backend::LocalBackend m_backend;
    std::thread m_thread;
};

} // namespace vantelo::test
