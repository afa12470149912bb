#include "support/test_server.h"

namespace vantelo::test {

TestServer::TestServer()
{
    // Counted before the handler runs: the logger runs after the answer is
    // sent, so a client could see its answer before the count moved.
    m_server.set_pre_routing_handler([this](const httplib::Request &, httplib::Response &) {
        ++m_requests;
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // One request per connection: stop() then never waits for an idle client.
    m_server.set_keep_alive_max_count(1);
    m_port = m_server.bind_to_any_port("127.0.0.1");
}

TestServer::~TestServer()
{
    stop();
}

void TestServer::start()
{
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    while (!m_server.is_running())
        std::this_thread::yield();
}

void TestServer::stop()
{
    m_server.stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString TestServer::url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

} // namespace vantelo::test
