// Load benchmark of the local backend program, on loopback: how fast a sign-in
// is answered while hostile clients hold connections, and how much memory the
// server gains under load and under hostile sign-ups.
//   backend_load_bench [SIGN_INS] [CLIENTS] [SLOW_CONNECTIONS] [TRICKLING_CONNECTIONS]
// defaults: 2000 sign-ins over 8 connections with 50 slow ones held open; then
// sign-ins for at least 10 s while 300 connections each send a header byte a
// second; then 300 sign-ups with 900 KB addresses and 20 request lines
// without end.
// Targets: p99 under 250 ms in both loads, no trickling connection held past
// the request deadline (3 s) by more than a second, RSS growth under 5 MB over
// the slow load and over the hostile sign-ups, a sign-in with 50 idle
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
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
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
// server's gap between bytes, and reconnect as soon as the server lets them go
// (answered or not). Records the longest time any of them was held, open ones
// included.
class SlowClients
{
public:
    SlowClients(int port, int count, std::chrono::milliseconds interval)
        : m_port(port)
        , m_interval(interval)
    {
        for (int i = 0; i < count; ++i)
            m_connections.push_back({openConnection(port), Clock::now(), 0});
        m_thread = std::thread([this] { run(); });
    }
    ~SlowClients()
    {
        m_stop = true;
        m_thread.join();
        for (const auto &connection : m_connections)
            ::close(connection.socket);
    }
    int reconnects() const { return m_reconnects; }
    double longestHoldSeconds() const { return m_longestHoldMs / 1000.0; }

private:
    struct Connection {
        int socket;
        Clock::time_point since;
        std::size_t sent;
    };

    void noteHold(const Connection &connection, Clock::time_point now)
    {
        const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(now - connection.since).count();
        m_longestHoldMs = std::max<long long>(m_longestHoldMs, heldMs);
    }

    void reconnect(Connection &connection)
    {
        const auto now = Clock::now();
        noteHold(connection, now);
        ::close(connection.socket);
        connection = {openConnection(m_port), now, 0};
        ++m_reconnects;
    }

    void run()
    {
        static const char request[] = "POST /v1/accounts:signUp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
        auto nextByte = Clock::now();
        std::vector<pollfd> waits;
        char scratch[4096];
        while (!m_stop) {
            if (Clock::now() >= nextByte) {
                for (auto &connection : m_connections) {
                    const char byte = connection.sent < sizeof request - 1 ? request[connection.sent] : 'x';
                    if (connection.socket < 0 || ::send(connection.socket, &byte, 1, MSG_NOSIGNAL) != 1)
                        reconnect(connection);
                    else
                        ++connection.sent;
                }
                nextByte += m_interval;
            }
            // Notices at once when the server closes one (its end of file or answer).
            waits.clear();
            for (const auto &connection : m_connections)
                waits.push_back({connection.socket, POLLIN, 0});
            const auto untilByte = std::chrono::duration_cast<std::chrono::milliseconds>(nextByte - Clock::now());
            const int wait = int(std::clamp<long long>(untilByte.count(), 0, 100));
            const int ready = ::poll(waits.data(), waits.size(), wait);
            const auto now = Clock::now();
            for (const auto &connection : m_connections)
                noteHold(connection, now);
            for (std::size_t i = 0; i < waits.size() && ready > 0; ++i) {
                if (waits[i].revents == 0)
                    continue;
                const ssize_t got = ::recv(waits[i].fd, scratch, sizeof scratch, MSG_DONTWAIT);
                if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                    reconnect(m_connections[i]);
            }
        }
    }

    int m_port;
    std::chrono::milliseconds m_interval;
    std::vector<Connection> m_connections;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_reconnects{0};
    std::atomic<long long> m_longestHoldMs{0};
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
    client.set_connection_timeout(std::chrono::seconds(10));
    client.set_read_timeout(std::chrono::seconds(10));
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

struct LoadResult {
    std::vector<double> latencies;
    int failures = 0;
    double seconds = 0;
};

// At least `signIns` sign-ins, and for at least `minimum`, over `clients`
// connections at once; cut short after a minute (a starved server would
// otherwise take hours), which counts the missing sign-ins as failed.
LoadResult signInLoad(int port, const std::string &path, const std::string &body, int signIns, int clients,
                      std::chrono::milliseconds minimum)
{
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(clients));
    std::atomic<int> failures{0};
    std::atomic<int> next{0};
    const auto start = Clock::now();
    const auto minimumEnd = start + minimum;
    const auto cutOff = start + std::max<std::chrono::milliseconds>(minimum, std::chrono::minutes(1));
    std::vector<std::thread> callers;
    for (int c = 0; c < clients; ++c) {
        callers.emplace_back([&, c] {
            while ((next.fetch_add(1) < signIns || Clock::now() < minimumEnd) && Clock::now() < cutOff) {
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
    LoadResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto &list : latencies)
        result.latencies.insert(result.latencies.end(), list.begin(), list.end());
    result.failures = std::max(failures.load(), signIns - int(result.latencies.size()));
    return result;
}

// Sends a request line that never ends, as fast as the server takes it;
// returns the bytes it took before it stopped reading and cut the connection,
// or -1 when it still reads after `limit`.
long long endlessRequestLine(int port, long long limit)
{
    const int socket = openConnection(port);
    if (socket < 0)
        return -1;
    timeval wait{5, 0}; // a server that stops reading leaves send blocked
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    std::string chunk = "GET /";
    chunk.resize(64 * 1024, 'a');
    long long sent = 0;
    while (sent < limit) {
        const ssize_t n = ::send(socket, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += n;
    }
    ::close(socket);
    return sent < limit ? sent : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    const int signIns = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int clients = argc > 2 ? std::atoi(argv[2]) : 8;
    const int slowCount = argc > 3 ? std::atoi(argv[3]) : 50;
    const int tricklingCount = argc > 4 ? std::atoi(argv[4]) : 300;
    if (signIns <= 0 || clients <= 0 || slowCount < 0 || tricklingCount < 0) {
        std::fprintf(stderr, "usage: backend_load_bench [SIGN_INS] [CLIENTS] [SLOW_CONNECTIONS] "
                             "[TRICKLING_CONNECTIONS]\n");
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

    LoadResult slowLoad;
    int slowReconnects = 0;
    {
        SlowClients slow(port, slowCount, std::chrono::milliseconds(500));
        QThread::msleep(300);
        slowLoad = signInLoad(port, path, body, signIns, clients, std::chrono::milliseconds(0));
        slowReconnects = slow.reconnects();
    }
    QThread::msleep(3500); // the slow connections are let go
    const long rssAfter = memoryKiB(pid, "VmRSS:");

    // The reported attack: a header byte a second on each connection, inside
    // the gap between bytes; only the deadline for the whole request lets
    // them go. Long enough for each to be dropped and come back a few times.
    LoadResult trickleLoad;
    int trickleReconnects = 0;
    double longestHold = 0;
    {
        SlowClients trickling(port, tricklingCount, std::chrono::milliseconds(1000));
        QThread::msleep(1000);
        trickleLoad = signInLoad(port, path, body, signIns, clients, std::chrono::milliseconds(10000));
        trickleReconnects = trickling.reconnects();
        longestHold = trickling.longestHoldSeconds();
    }
    QThread::msleep(3500);
    const long rssAfterTrickle = memoryKiB(pid, "VmRSS:");

    // Hostile input must leave nothing behind: sign-ups with 900 KB addresses
    // (each was kept before the address limit) and request lines without end.
    const std::string hugeEmail = std::string(900 * 1024, 'a') + "@example.com";
    int hugeAccepted = 0;
    int hugeUnanswered = 0;
    for (int i = 0; i < 300; ++i) {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(std::chrono::seconds(30));
        const std::string address = std::to_string(i) + hugeEmail;
        const auto answer = client.Post("/v1/accounts:signUp?key=bench-key",
                                        nlohmann::json{{"email", address}, {"password", kPassword}}.dump(),
                                        "application/json");
        if (!answer)
            ++hugeUnanswered;
        else if (answer->status == 200)
            ++hugeAccepted;
    }
    long long longestLineTaken = 0;
    int linesNotCut = 0;
    for (int i = 0; i < 20; ++i) {
        const long long taken = endlessRequestLine(port, 256LL * 1024 * 1024);
        if (taken < 0)
            ++linesNotCut;
        longestLineTaken = std::max(longestLineTaken, taken);
    }
    QThread::msleep(500);
    const long rssAfterHostile = memoryKiB(pid, "VmRSS:");
    const long rssPeak = memoryKiB(pid, "VmHWM:");

    backend.terminate();
    backend.waitForFinished(10000);

    std::printf("sign-in with %d idle connections held: median %.2f ms, max %.2f ms%s (target within 100 ms)\n",
                slowCount, percentile(withIdle, 0.5), percentile(withIdle, 1.0), idleFailed ? ", SOME FAILED" : "");
    std::printf("%zu sign-ins over %d connections with %d slow connections held, in %.2f s (%d failed, "
                "%d slow reconnects)\n",
                slowLoad.latencies.size(), clients, slowCount, slowLoad.seconds, slowLoad.failures, slowReconnects);
    std::printf("latency: p50 %.2f ms, p99 %.2f ms, max %.2f ms (target p99 under 250 ms)\n",
                percentile(slowLoad.latencies, 0.5), percentile(slowLoad.latencies, 0.99),
                percentile(slowLoad.latencies, 1.0));
    std::printf("%zu sign-ins over %d connections with %d trickling connections held (a byte a second), in "
                "%.2f s (%d failed); the server let them go %d times, holding one at most %.2f s (target: the "
                "3 s deadline, within 1 s)\n",
                trickleLoad.latencies.size(), clients, tricklingCount, trickleLoad.seconds, trickleLoad.failures,
                trickleReconnects, longestHold);
    std::printf("latency: p50 %.2f ms, p99 %.2f ms, max %.2f ms (target p99 under 250 ms)\n",
                percentile(trickleLoad.latencies, 0.5), percentile(trickleLoad.latencies, 0.99),
                percentile(trickleLoad.latencies, 1.0));
    std::printf("300 sign-ups with 900 KB addresses: %d accepted, %d unanswered (target none); 20 request lines "
                "without end: %d still read after 256 MB, at most %.2f MiB taken before the cut\n",
                hugeAccepted, hugeUnanswered, linesNotCut, longestLineTaken / 1048576.0);
    std::printf("backend RSS: %.2f MiB after warm-up, %.2f MiB before load, %.2f MiB after, %.2f MiB after the "
                "trickling, %.2f MiB after the hostile sign-ups, peak %.2f MiB; growth over the load %.2f MiB, "
                "over the trickling %.2f MiB, over the hostile sign-ups %.2f MiB, since warm-up %.2f MiB "
                "(target under 5 MB over the load and over the hostile sign-ups)\n",
                rssStart / 1024.0, rssBefore / 1024.0, rssAfter / 1024.0, rssAfterTrickle / 1024.0,
                rssAfterHostile / 1024.0, rssPeak / 1024.0, (rssAfter - rssBefore) / 1024.0,
                (rssAfterTrickle - rssAfter) / 1024.0, (rssAfterHostile - rssAfterTrickle) / 1024.0,
                (rssAfterHostile - rssStart) / 1024.0);
    const bool met = !idleFailed && slowLoad.failures == 0 && percentile(withIdle, 1.0) <= 100
                     && percentile(slowLoad.latencies, 0.99) < 250 && (rssAfter - rssBefore) * 1024.0 < 5e6
                     && trickleLoad.failures == 0 && percentile(trickleLoad.latencies, 0.99) < 250
                     && longestHold <= 4.0 && (tricklingCount == 0 || trickleReconnects > 0)
                     && hugeAccepted == 0 && hugeUnanswered == 0 && linesNotCut == 0
                     && (rssAfterHostile - rssAfterTrickle) * 1024.0 < 5e6;
    std::printf("%s\n", met ? "all targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
