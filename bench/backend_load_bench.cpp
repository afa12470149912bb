// Load benchmark of the local backend program, on loopback: how fast a sign-in
// is answered while hostile clients hold connections, and how much memory the
// server gains under load.
//   backend_load_bench [SIGN_INS] [CLIENTS] [SLOW_CONNECTIONS]
// defaults: 2000 sign-ins over 8 connections with 50 slow ones held open.
// Targets: p99 under 250 ms, RSS growth under 5 MB, a sign-in with 50 idle
// connections held within 100 ms.

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char *const kEmail = "load@example.com";
const char *const kPassword = "load-password";

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Resident or peak memory of a process in KiB, from /proc.
long memoryKiB(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toLong();
    }
    return 0;
}

int openConnection(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(quint16(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(socket);
        return -1;
    }
    return socket;
}

// Connections that send a request one byte at a time, each byte inside the
// server's read time-out, and reconnect when the server lets them go.
class SlowClients
{
public:
    SlowClients(int port, int count)
        : m_port(port)
    {
        for (int i = 0; i < count; ++i)
            m_sockets.push_back(openConnection(port));
        m_thread = std::thread([this] { run(); });
    }
    ~SlowClients()
    {
        m_stop = true;
        m_thread.join();
        for (int socket : m_sockets)
            ::close(socket);
    }
    int reconnects() const { return m_reconnects; }

private:
    void run()
    {
        static const char request[] = "POST /v1/accounts:signUp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        std::size_t sent = 0;
        while (!m_stop) {
            for (int &socket : m_sockets) {
                const char byte = sent < sizeof request - 1 ? request[sent] : 'x';
                if (socket < 0 || ::send(socket, &byte, 1, MSG_NOSIGNAL) != 1) {
                    ::close(socket);
                    socket = openConnection(m_port);
                    ++m_reconnects;
                }
            }
            ++sent;
            for (int i = 0; i < 5 && !m_stop; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    int m_port;
    std::vector<int> m_sockets;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_reconnects{0};
};

// Connections that send nothing at all.
class IdleClients
{
public:
    IdleClients(int port, int count)
    {
        for (int i = 0; i < count; ++i)
            m_sockets.push_back(openConnection(port));
    }
    ~IdleClients()
    {
        for (int socket : m_sockets)
            ::close(socket);
    }

private:
    std::vector<int> m_sockets;
};

// One sign-in on a fresh connection, as the app makes it; milliseconds, or
// a negative number when it failed.
double signIn(int port, const std::string &path, const std::string &body)
{
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(30));
    const auto start = Clock::now();
    const auto result = client.Post(path, body, "application/json");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return result && result->status == 200 ? ms : -1;
}

double percentile(std::vector<double> sorted, double fraction)
{
    if (sorted.empty())
        return 0;
    std::sort(sorted.begin(), sorted.end());
    const auto index = std::size_t(std::ceil(fraction * double(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

} // namespace

int main(int argc, char *argv[])
{
    const int signIns = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 8;
    const int slowCount = argc > 3 ? std::atoi(argv[3]) : 50;
    if (signIns <= 0 || clients <= 0 || slowCount < 0) {
        std::fprintf(stderr, "usage: backend_load_bench [SIGN_INS] [CLIENTS] [SLOW_CONNECTIONS]\n");
        return 2;
    }

    const int port = freePort();
    QProcess backend;
    backend.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    backend.start(QStringLiteral(VANTELO_LOCAL_BACKEND),
                  {QStringLiteral("--port"), QString::number(port), QStringLiteral("--seed"),
                   QStringLiteral(VANTELO_DEFAULT_SEED), QStringLiteral("--api-key"), QStringLiteral("bench-key")});
    QByteArray output;
    while (!output.contains("listening") && backend.waitForReadyRead(10000))
        output += backend.readAllStandardOutput();
    if (!output.contains("listening")) {
        std::fprintf(stderr, "the backend did not start: %s\n", output.constData());
        return 1;
    }
    const qint64 pid = backend.processId();

    const std::string path = "/v1/accounts:signInWithPassword?key=bench-key";
    const std::string body = nlohmann::json{{"email", kEmail}, {"password", kPassword}, {"returnSecureToken", true}}.dump();
    {
        httplib::Client client("127.0.0.1", port);
        const auto made = client.Post("/v1/accounts:signUp?key=bench-key", body, "application/json");
        if (!made || made->status != 200) {
            std::fprintf(stderr, "cannot sign up the load account\n");
            return 1;
        }
    }
    for (int i = 0; i < 20; ++i) // warm up
        signIn(port, path, body);
    const long rssStart = memoryKiB(pid, "VmRSS:");

    // A sign-in while idle connections are held: the server must not wait
    // out their silence first.
    std::vector<double> withIdle;
    {
        IdleClients idle(port, slowCount);
        QThread::msleep(100); // the server has taken them all up
        for (int i = 0; i < 20; ++i)
            withIdle.push_back(signIn(port, path, body));
    }
    const bool idleFailed = std::any_of(withIdle.begin(), withIdle.end(), [](double ms) { return ms < 0; });

    QThread::msleep(2500); // the idle connections are let go
    const long rssBefore = memoryKiB(pid, "VmRSS:");

    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::atomic<int> next{0};
    int reconnects = 0;
    const auto loadStart = Clock::now();
    {
        SlowClients slow(port, slowCount);
        QThread::msleep(300);
        std::vector<std::thread> callers;
        for (int c = 0; c < clients; ++c) {
            callers.emplace_back([&, c] {
                while (next.fetch_add(1) < signIns) {
                    const double ms = signIn(port, path, body);
                    if (ms < 0)
                        ++failures;
                    else
                        latencies[std::size_t(c)].push_back(ms);
                }
            });
        }
        for (auto &caller : callers)
            caller.join();
        reconnects = slow.reconnects();
    }
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    QThread::msleep(2500); // the slow connections are let go
    const long rssAfter = memoryKiB(pid, "VmRSS:");
    const long rssPeak = memoryKiB(pid, "VmHWM:");

    backend.terminate();
    backend.waitForFinished(10000);

    std::vector<double> all;
    for (const auto &list : latencies)
        all.insert(all.end(), list.begin(), list.end());

    std::printf("sign-in with %d idle connections held: median %.2f ms, max %.2f ms%s (target within 100 ms)\n",
                slowCount, percentile(withIdle, 0.5), percentile(withIdle, 1.0), idleFailed ? ", SOME FAILED" : "");
    std::printf("%d sign-ins over %d connections with %d slow connections held, in %.2f s (%d failed, "
                "%d slow reconnects)\n",
                signIns, clients, slowCount, loadSeconds, failures.load(), reconnects);
    std::printf("latency: p50 %.2f ms, p99 %.2f ms, max %.2f ms (target p99 under 250 ms)\n", percentile(all, 0.5),
                percentile(all, 0.99), percentile(all, 1.0));
    std::printf("backend RSS: %.2f MiB after warm-up, %.2f MiB before load, %.2f MiB after, peak %.2f MiB; "
                "growth over the load %.2f MiB, since warm-up %.2f MiB (target under 5 MB)\n",
                rssStart / 1024.0, rssBefore / 1024.0, rssAfter / 1024.0, rssPeak / 1024.0,
                (rssAfter - rssBefore) / 1024.0, (rssAfter - rssStart) / 1024.0);
    const bool met = !idleFailed && failures == 0 && percentile(withIdle, 1.0) <= 100 && percentile(all, 0.99) < 250
                     && (rssAfter - rssBefore) * 1024.0 < 5e6;
    std::printf("%s\n", met ? "all targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
