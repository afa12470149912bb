#pragma once

#include <httplib.h>

#include <QString>

#include <atomic>
#include <thread>

namespace vantelo::test {

// A real HTTP server on 127.0.0.1 and a free port, serving on its own thread.
class TestServer
{
public:
    TestServer();
    ~TestServer();

    httplib::Server &routes() { return m_server; }
    // Starts serving; call after the routes are set.
    void start();
    void stop();

    int port() const { return m_port; }
    QString url() const;

    // Requests served so far.
    int requestCount() const { return m_requests; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    std::atomic<int> m_requests{0};
};

} // namespace vantelo::test
