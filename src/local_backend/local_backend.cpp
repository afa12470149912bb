#include "local_backend.h"

#include "bounded_task_queue.h"
#include "stand_in_project.h"

#include "app/core/utils/json_depth.h"

#include <httplib.h>

#include <QString>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vantelo::backend {

namespace {

const char *const kJson = "application/json; charset=UTF-8";

// Every request here is a few kilobytes of JSON; a prompt for the AI
// stand-ins is the largest.
constexpr std::size_t kMaxPayloadBytes = 1024 * 1024;
// The decoder builds every level before it can fail; the deepest body the
// app sends (Gemini's) nests five levels.
constexpr int kMaxJsonDepth = 64;

// The request line and headers of any request here, many times over.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

using Clock = std::chrono::steady_clock;
// Local clients send a whole request at once, so a connection that stays
// silent this long is not one of them, and its worker is freed.
constexpr std::chrono::milliseconds kByteGap{2000};
// A client that sends a byte just inside every gap would keep its worker for
// ever; the whole request, head and body, must have come by then.
constexpr std::chrono::milliseconds kRequestDeadline{3000};
// The answer must have been taken by then, so a client that never reads
// cannot keep its worker either.
constexpr std::chrono::milliseconds kWriteDeadline{5000};
// A connection holds its worker for at most the two deadlines. More workers
// than a few hundred trickling connections, so the app's sign-in finds one
// free at once; beyond them connections queue, and beyond the queue they
// wait in the listen backlog.
constexpr std::size_t kMaxWorkers = 512;
constexpr std::size_t kMaxWaitingConnections = 128;
constexpr int kListenBacklog = 256;

// Limits of the hosted service's addresses (RFC 5321's path) and of a
// password policy's length; both counted in characters.
constexpr std::size_t kMaxEmailCharacters = 254;
constexpr std::size_t kMaxPasswordCharacters = 400;
// Reset requests are only remembered for tests; the oldest are forgotten.
constexpr std::size_t kMaxResetRequestsKept = 1000;

// A client that hangs up must not end the program with SIGPIPE.
#ifdef MSG_NOSIGNAL
constexpr int kNoSignal = MSG_NOSIGNAL;
#else
constexpr int kNoSignal = 0; // macOS: SO_NOSIGPIPE on the socket instead
#endif

// Whether this worker's request ran out of time while it was read: the
// library then answers 400, which the error handler turns into 408.
thread_local bool t_requestTimedOut = false;

// One connection's request, read under a gap between bytes and a deadline for
// the whole, and at most the largest request here; then its answer, written
// under a deadline of its own. A read that would wait ends at once when the
// server stops (the stop descriptor turns readable).
class RequestStream final : public httplib::Stream
{
public:
    RequestStream(int socket, int stopDescriptor)
        : m_socket(socket)
        , m_stop(stopDescriptor)
        , m_readDeadline(Clock::now() + kRequestDeadline)
    {
        t_requestTimedOut = false;
#ifdef SO_NOSIGPIPE
        const int on = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
    }

    bool is_readable() const override { return m_begin < m_end || waitFor(POLLIN, m_readDeadline, true); }

    bool is_writable() const override
    {
        if (!m_writeDeadline)
            m_writeDeadline = Clock::now() + kWriteDeadline;
        return waitFor(POLLOUT, *m_writeDeadline, false);
    }

    ssize_t read(char *data, size_t size) override
    {
        while (m_begin == m_end) {
            if (m_received >= kMaxRequestBytes || !is_readable())
                return -1;
            const ssize_t got = ::recv(m_socket, m_buffer, std::min(sizeof m_buffer, kMaxRequestBytes - m_received),
                                       MSG_DONTWAIT);
            if (got == 0)
                return 0;
            if (got < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    continue;
                return -1;
            }
            m_received += std::size_t(got);
            m_begin = 0;
            m_end = std::size_t(got);
        }
        const std::size_t count = std::min(size, m_end - m_begin);
        std::memcpy(data, m_buffer + m_begin, count);
        m_begin += count;
        return ssize_t(count);
    }

    ssize_t write(const char *data, size_t size) override
    {
        for (;;) {
            if (!is_writable())
                return -1;
            const ssize_t sent = ::send(m_socket, data, size, MSG_DONTWAIT | kNoSignal);
            if (sent >= 0)
                return sent;
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return -1;
        }
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { addressOf(::getpeername, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { addressOf(::getsockname, ip, port); }
    socket_t socket() const override { return m_socket; }

private:
    // Head and body: a line without end would otherwise grow until the deadline.
    static constexpr std::size_t kMaxRequestBytes = kMaxPayloadBytes + kMaxHeadBytes;

    // True once the socket is ready for `events` (or failed, which the call
    // then reports); false when the deadline, or for reads the gap, passes
    // first, or the server stops while a read waits.
    bool waitFor(short events, Clock::time_point deadline, bool reading) const
    {
        const Clock::time_point gapEnd = reading ? std::min(deadline, Clock::now() + kByteGap) : deadline;
        for (;;) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(gapEnd - Clock::now());
            if (left.count() <= 0) {
                t_requestTimedOut = t_requestTimedOut || reading;
                return false;
            }
            pollfd waits[2] = {{m_socket, events, 0}, {m_stop, POLLIN, 0}};
            const int ready = ::poll(waits, reading ? 2 : 1, int(left.count()));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return false;
            if (waits[0].revents != 0)
                return true;
            if (ready > 0) // only the stop descriptor
                return false;
        }
    }

    void addressOf(int (*query)(int, sockaddr *, socklen_t *), std::string &ip, int &port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        char host[NI_MAXHOST] = "";
        char service[NI_MAXSERV] = "";
        if (query(m_socket, reinterpret_cast<sockaddr *>(&address), &length) == 0
            && ::getnameinfo(reinterpret_cast<sockaddr *>(&address), length, host, sizeof host, service,
                             sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host;
            port = std::atoi(service);
        }
    }

    const int m_socket;
    const int m_stop;
    const Clock::time_point m_readDeadline;
    mutable std::optional<Clock::time_point> m_writeDeadline;
    char m_buffer[4096];
    std::size_t m_begin = 0;
    std::size_t m_end = 0;
    std::size_t m_received = 0;
};

// The library listens with a backlog of 5, fixed when it was built; listening
// again on the bound socket only widens the queue.
class Server : public httplib::Server
{
public:
    Server()
    {
        if (::pipe(m_stopPipe) != 0)
            throw std::runtime_error("cannot make the stop pipe");
        for (const int end : m_stopPipe) {
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
            ::fcntl(end, F_SETFL, O_NONBLOCK);
        }
    }
    ~Server() override
    {
        ::close(m_stopPipe[0]);
        ::close(m_stopPipe[1]);
    }

    bool widenBacklog(int backlog) { return ::listen(svr_sock_, backlog) == 0; }

    // Unlike stop(), also works before serving has begun, so a signal that
    // comes right after start-up is not lost: serving then ends at once.
    // Signal handlers call it, so only async-signal-safe calls here.
    void closeListeningSocket()
    {
        const socket_t socket = svr_sock_.exchange(INVALID_SOCKET);
        if (socket == INVALID_SOCKET)
            return;
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        // Never read, so it stays readable: every waiting read ends.
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_stopPipe[1], &byte, 1);
    }

private:
    // Replaces the library's reading, whose time-out is only a gap between
    // bytes, and whose request line may grow without end. One request per
    // connection: stopping never waits for an idle client (the app's network
    // manager keeps its connections open).
    bool process_and_close_socket(socket_t socket) override
    {
        bool served = false;
        {
            RequestStream stream(socket, m_stopPipe[0]);
            bool closed = false;
            served = process_request(stream, true, closed, nullptr);
        }
        ::shutdown(socket, SHUT_RDWR);
        ::close(socket);
        return served;
    }

    int m_stopPipe[2] = {-1, -1};
};

nlohmann::json errorBody(int code, const std::string &message, const std::string &status)
{
    return {{"error", {{"code", code}, {"message", message}, {"status", status}}}};
}

// The identity service's failure shape: the code is the message.
nlohmann::json identityError(const std::string &message)
{
    return {{"error",
             {{"code", 400},
              {"message", message},
              {"errors", nlohmann::json::array({{{"message", message}, {"domain", "global"}, {"reason", "invalid"}}})}}}};
}

std::string randomText(std::size_t length)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string bytes(length, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(bytes.data()), static_cast<int>(length)) != 1)
        throw std::runtime_error("no random bytes available");
    std::string text;
    for (unsigned char byte : bytes)
        text += alphabet[byte % (sizeof(alphabet) - 1)];
    return text;
}

std::string pbkdf2(const std::string &password, const std::string &salt)
{
    unsigned char hash[32];
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                          10000, EVP_sha256(), sizeof hash, hash) != 1)
        throw std::runtime_error("cannot hash a password");
    return std::string(reinterpret_cast<const char *>(hash), sizeof hash);
}

bool sameHash(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Addresses that differ only in letters' case are the same account, in any
// script: "ÉMILE@Example.com" signs in as "émile@example.com".
std::string foldedEmail(const std::string &email)
{
    return QString::fromUtf8(email.data(), static_cast<qsizetype>(email.size())).toCaseFolded().toStdString();
}

// Characters, not bytes: "ééé" is three.
std::size_t characterCount(const std::string &text)
{
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](unsigned char c) {
        return (c & 0xC0) != 0x80;
    }));
}

// Counted on the address as sent, before it is folded; the size test spares
// counting short ones.
bool emailTooLong(const std::string &email)
{
    return email.size() > kMaxEmailCharacters && characterCount(email) > kMaxEmailCharacters;
}

bool passwordTooLong(const std::string &password)
{
    return password.size() > kMaxPasswordCharacters && characterCount(password) > kMaxPasswordCharacters;
}

// What the hosted service answers when a password policy's length is broken.
nlohmann::json passwordTooLongError()
{
    return identityError("PASSWORD_DOES_NOT_MEET_REQUIREMENTS : Missing password requirements: [Password may "
                         "contain at most " + std::to_string(kMaxPasswordCharacters) + " characters]");
}

nlohmann::json accountsFullError(std::size_t maxAccounts)
{
    return identityError("QUOTA_EXCEEDED : Exceeded quota for account creation: this backend holds at most "
                         + std::to_string(maxAccounts) + " accounts.");
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "127.0.0.1", "localhost" or "[::1]", with this server's port (which may be
// left out only when it is HTTP's default). Any other name is a page that
// pointed its own name at this machine.
bool addressedHere(const std::string &host, int port)
{
    std::string name = host;
    std::string portText;
    const auto colon = host.rfind(':');
    if (colon != std::string::npos && host.find(']', colon) == std::string::npos) {
        name = host.substr(0, colon);
        portText = host.substr(colon + 1);
    }
    name = lowerCase(name);
    if (name != "127.0.0.1" && name != "localhost" && name != "[::1]")
        return false;
    return portText.empty() ? port == 80 : portText == std::to_string(port);
}

// application/json, with nothing else than a UTF-8 charset after it.
bool isJsonMediaType(const std::string &contentType)
{
    std::size_t start = 0;
    std::size_t end = contentType.find(';');
    if (lowerCase(trimmed(contentType.substr(0, end))) != "application/json")
        return false;
    while (end != std::string::npos) {
        start = end + 1;
        end = contentType.find(';', start);
        const std::string parameter = trimmed(contentType.substr(start, end - start));
        const auto equals = parameter.find('=');
        if (equals == std::string::npos || lowerCase(trimmed(parameter.substr(0, equals))) != "charset")
            return false;
        std::string value = trimmed(parameter.substr(equals + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (lowerCase(value) != "utf-8")
            return false;
    }
    return true;
}

// A request body as JSON, or a discarded value when it is not JSON or nests
// deeper than any request here does.
nlohmann::json parsedBody(const std::string &body)
{
    if (jsonNestsDeeperThan(body.data(), body.size(), kMaxJsonDepth))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(body, nullptr, false);
}

struct Refusal {
    int status = 0;
    std::string message;
    std::string statusName;
};

// What is wrong with a request before its body is read, if anything.
std::optional<Refusal> refusalOf(const httplib::Request &request, int port)
{
    if (!addressedHere(request.get_header_value("Host"), port))
        return Refusal{421, "This server answers only requests addressed to 127.0.0.1, localhost or [::1] "
                            "on port " + std::to_string(port) + ".",
                       "MISDIRECTED_REQUEST"};
    // Chunked bodies and bodies without a length would be read before their
    // size is known.
    if (request.has_header("Transfer-Encoding"))
        return Refusal{411, "Send the body with a Content-Length.", "LENGTH_REQUIRED"};
    const bool expectsBody = request.method == "POST" || request.method == "PUT" || request.method == "PATCH";
    const bool hasBody = request.get_header_value<std::uint64_t>("Content-Length") > 0;
    if (expectsBody && !request.has_header("Content-Length"))
        return Refusal{411, "Send the body with a Content-Length.", "LENGTH_REQUIRED"};
    if (!expectsBody && !hasBody)
        return std::nullopt;
    // Compressed bodies are never inflated: a small one can unpack to gigabytes.
    const std::string encoding = lowerCase(trimmed(request.get_header_value("Content-Encoding")));
    if (!encoding.empty() && encoding != "identity")
        return Refusal{415, "Content-Encoding \"" + encoding + "\" is not accepted; send the body uncompressed.",
                       "UNSUPPORTED_MEDIA_TYPE"};
    // Only JSON: a web page can post text/plain to any address without asking
    // first, but not application/json.
    if (!isJsonMediaType(request.get_header_value("Content-Type")))
        return Refusal{415, "Send the body as application/json.", "UNSUPPORTED_MEDIA_TYPE"};
    return std::nullopt;
}

// Loose, like the hosted service: something@domain.tld without spaces.
bool looksLikeEmail(const std::string &email)
{
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return std::isspace(c) || c < 0x20; }))
        return false;
    const std::string domain = email.substr(at + 1);
    const auto dot = domain.rfind('.');
    return dot != std::string::npos && dot > 0 && dot + 1 < domain.size();
}

std::string textMember(const nlohmann::json &body, const char *name)
{
    const auto it = body.find(name);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

// OpenAI-style failure, as Groq sends it.
nlohmann::json groqError(const std::string &message, const std::string &type, const std::string &code)
{
    nlohmann::json error = {{"message", message}, {"type", type}};
    if (!code.empty())
        error["code"] = code;
    return {{"error", error}};
}

int seedCount(const nlohmann::json &ai, const char *name, int fallback)
{
    const auto it = ai.find(name);
    if (it == ai.end())
        return fallback;
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 1000000)
        throw std::invalid_argument(std::string("seed: \"ai\".\"") + name + "\" is not a whole number of at least 0");
    return it->get<int>();
}

// Rough token counts for the usage figures: about four characters a token.
int tokens(std::size_t characters)
{
    return static_cast<int>(characters / 4 + 1);
}

// What the user asked for: the Gemini client puts it after the instructions.
std::string userRequest(const std::string &text)
{
    static const std::string marker = "User Request: ";
    const auto at = text.rfind(marker);
    return at == std::string::npos ? text : text.substr(at + marker.size());
}

std::string fenced(const nlohmann::ordered_json &project)
{
    return "```json\n" + project.dump(2) + "\n```";
}

} // namespace

LocalBackend::LocalBackend(BackendOptions options)
    : m_options(std::move(options))
    , m_server(std::make_unique<Server>())
{
    // Time-outs and keep-alive are the request stream's (see Server).
    m_server->set_payload_max_length(kMaxPayloadBytes);
    m_server->new_task_queue = [] { return new BoundedTaskQueue(kMaxWorkers, kMaxWaitingConnections); };
    m_server->set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        const auto refusal = refusalOf(request, m_port);
        if (!refusal)
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = refusal->status;
        response.set_content(errorBody(refusal->status, refusal->message, refusal->statusName).dump(), kJson);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Failures the library answers itself (no route, a body over the limit)
    // carry the same JSON shape as the rest.
    m_server->set_error_handler(httplib::Server::Handler([](const httplib::Request &, httplib::Response &response) {
        if (!response.body.empty())
            return;
        std::string message = "The request could not be read.";
        std::string status = "INVALID_ARGUMENT";
        if (response.status == 400 && t_requestTimedOut) {
            response.status = 408;
            message = "The whole request must arrive within " + std::to_string(kRequestDeadline.count())
                      + " ms, with no pause of " + std::to_string(kByteGap.count()) + " ms.";
            status = "REQUEST_TIMEOUT";
        } else if (response.status == 413)
            message = "The request body is larger than " + std::to_string(kMaxPayloadBytes) + " bytes.";
        else if (response.status == 404)
            message = "Not found.", status = "NOT_FOUND";
        response.set_content(errorBody(response.status, message, status).dump(), kJson);
    }));
    m_dummyAccount = makeAccount("nobody@invalid", randomText(24), false);
    routeDocuments();
    routeIdentity();
    routeAi();

    const auto ai = m_options.seed.find("ai");
    if (ai != m_options.seed.end()) {
        if (!ai->is_object())
            throw std::invalid_argument("seed: \"ai\" is not an object");
        m_rateLimitFirst = seedCount(*ai, "rate_limit_first", m_rateLimitFirst);
        m_retryAfterSeconds = seedCount(*ai, "retry_after_seconds", m_retryAfterSeconds);
    }

    const auto accounts = m_options.seed.find("accounts");
    if (accounts == m_options.seed.end())
        return;
    if (!accounts->is_array())
        throw std::invalid_argument("seed: \"accounts\" is not a list");
    for (const auto &account : *accounts) {
        const auto disabled = account.is_object() ? account.find("disabled") : account.end();
        if (!account.is_object() || !account.contains("email") || !account["email"].is_string()
            || !account.contains("password") || !account["password"].is_string()
            || (disabled != account.end() && !disabled->is_boolean()))
            throw std::invalid_argument("seed: each account needs a text \"email\" and \"password\"");
        addAccount(account["email"].get<std::string>(), account["password"].get<std::string>(),
                   disabled != account.end() && disabled->get<bool>());
    }
}

LocalBackend::~LocalBackend()
{
    stop();
}

int LocalBackend::bind(int port)
{
    m_port = port == 0 ? m_server->bind_to_any_port("127.0.0.1") : (m_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (m_port >= 0 && !static_cast<Server &>(*m_server).widenBacklog(kListenBacklog))
        m_port = -1;
    return m_port;
}

void LocalBackend::serve()
{
    m_server->listen_after_bind();
}

void LocalBackend::stop()
{
    if (m_server)
        static_cast<Server &>(*m_server).closeListeningSocket();
}

bool LocalBackend::isRunning() const
{
    return m_server && m_server->is_running();
}

std::string LocalBackend::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port);
}

nlohmann::json LocalBackend::configDocument() const
{
    nlohmann::json fields = nlohmann::json::object();
    const auto config = m_options.seed.find("app_config");
    if (config != m_options.seed.end() && config->is_object()) {
        for (const auto &[name, value] : config->items()) {
            if (!value.is_string())
                continue;
            std::string text = value.get<std::string>();
            replaceAll(text, "{{backend}}", baseUrl());
            fields[name] = {{"stringValue", text}};
        }
    }
    if (!m_options.groqKey.empty()) {
        fields["groq_api_key"] = {{"stringValue", m_options.groqKey}};
        fields["groq_base_url"] = {{"stringValue", kGroqServiceUrl}};
    }
    if (!m_options.geminiKey.empty()) {
        fields["gemini_api_key"] = {{"stringValue", m_options.geminiKey}};
        fields["gemini_base_url"] = {{"stringValue", kGeminiServiceUrl}};
    }
    return {{"name", "projects/" + m_options.projectId + "/databases/(default)/documents/config/app_config"},
            {"fields", fields},
            {"createTime", "2026-01-01T00:00:00.000000Z"},
            {"updateTime", "2026-01-01T00:00:00.000000Z"}};
}

void LocalBackend::routeDocuments()
{
    m_server->Get(R"(/v1/projects/([^/]+)/databases/\(default\)/documents/(.+))",
                  [this](const httplib::Request &request, httplib::Response &response) {
                      const std::string project = request.matches[1];
                      const std::string document = request.matches[2];
                      if (request.get_param_value("key") != m_options.apiKey) {
                          response.status = 403;
                          response.set_content(errorBody(403, "Missing or insufficient permissions.",
                                                         "PERMISSION_DENIED").dump(),
                                               kJson);
                          return;
                      }
                      if (project == m_options.projectId && document == "config/app_config") {
                          response.set_content(configDocument().dump(), kJson);
                          return;
                      }
                      response.status = 404;
                      response.set_content(errorBody(404,
                                                     "Document \"projects/" + project
                                                         + "/databases/(default)/documents/" + document
                                                         + "\" not found.",
                                                     "NOT_FOUND").dump(),
                                           kJson);
                  });
}

std::string LocalBackend::passwordHash(const std::string &password, const std::string &salt)
{
    ++m_passwordHashRuns;
    return pbkdf2(password, salt);
}

LocalBackend::Account LocalBackend::makeAccount(const std::string &email, const std::string &password,
                                                bool disabled)
{
    Account account;
    account.email = email;
    account.localId = randomText(28);
    account.salt = randomText(16);
    account.passwordHash = passwordHash(password, account.salt);
    account.disabled = disabled;
    return account;
}

void LocalBackend::addAccount(const std::string &email, const std::string &password, bool disabled)
{
    if (emailTooLong(email))
        throw std::invalid_argument("an e-mail address is longer than " + std::to_string(kMaxEmailCharacters)
                                    + " characters");
    if (!looksLikeEmail(email))
        throw std::invalid_argument("not an e-mail address: " + email);
    if (characterCount(password) < 6)
        throw std::invalid_argument("the password of " + email + " is shorter than 6 characters");
    if (passwordTooLong(password))
        throw std::invalid_argument("the password of " + email + " is longer than "
                                    + std::to_string(kMaxPasswordCharacters) + " characters");
    const std::string folded = foldedEmail(email);
    Account account = makeAccount(folded, password, disabled);
    std::lock_guard lock(m_accountsMutex);
    const auto found = m_accounts.find(folded);
    if (found != m_accounts.end()) {
        found->second = std::move(account);
        return;
    }
    if (m_accounts.size() >= m_options.maxAccounts)
        throw std::length_error("the accounts are full: at most " + std::to_string(m_options.maxAccounts)
                                + " are held");
    m_accounts.emplace(folded, std::move(account));
}

std::uint64_t LocalBackend::passwordHashRuns() const
{
    return m_passwordHashRuns.load();
}

std::vector<std::string> LocalBackend::passwordResetRequests() const
{
    std::lock_guard lock(m_accountsMutex);
    return {m_resetRequests.begin(), m_resetRequests.end()};
}

void LocalBackend::routeIdentity()
{
    m_server->Post(R"(/v1/accounts:(signInWithPassword|signUp|sendOobCode))",
                   [this](const httplib::Request &request, httplib::Response &response) {
                       const std::string method = request.matches[1];
                       if (!request.has_param("key")) {
                           response.status = 403;
                           response.set_content(errorBody(403, "Method doesn't allow unregistered callers (callers without "
                                                               "established identity). Please use API Key or other form of "
                                                               "API consumer identity to call this API.",
                                                          "PERMISSION_DENIED").dump(),
                                                kJson);
                           return;
                       }
                       if (request.get_param_value("key") != m_options.apiKey) {
                           response.status = 400;
                           response.set_content(errorBody(400, "API key not valid. Please pass a valid API key.",
                                                          "INVALID_ARGUMENT").dump(),
                                                kJson);
                           return;
                       }
                       const nlohmann::json body = parsedBody(request.body);
                       if (!body.is_object()) {
                           response.status = 400;
                           response.set_content(errorBody(400, "Invalid JSON payload received.", "INVALID_ARGUMENT").dump(),
                                                kJson);
                           return;
                       }
                       int status = 200;
                       nlohmann::json answer;
                       if (method == "signInWithPassword")
                           answer = signIn(body, status);
                       else if (method == "signUp")
                           answer = signUp(body, status);
                       else
                           answer = sendOobCode(body, status);
                       response.status = status;
                       response.set_content(answer.dump(), kJson);
                   });
}

nlohmann::json LocalBackend::signIn(const nlohmann::json &body, int &status)
{
    status = 400;
    const std::string given = textMember(body, "email");
    const std::string email = emailTooLong(given) ? std::string() : foldedEmail(given);
    const std::string password = textMember(body, "password");
    if (!looksLikeEmail(email))
        return identityError("INVALID_EMAIL");
    if (password.empty())
        return identityError("MISSING_PASSWORD");
    // Said whether or not the address is known, so it tells nothing about it.
    if (passwordTooLong(password))
        return passwordTooLongError();

    std::optional<Account> account;
    {
        std::lock_guard lock(m_accountsMutex);
        const auto found = m_accounts.find(email);
        if (found != m_accounts.end())
            account = found->second;
    }
    // An unknown address is checked against a stand-in account, so that it
    // costs the same hash as a known one and the time taken tells nothing.
    const Account &checked = account ? *account : m_dummyAccount;
    const bool matches = sameHash(passwordHash(password, checked.salt), checked.passwordHash) && account;
    if (!matches && m_options.emailEnumerationProtection)
        return identityError("INVALID_LOGIN_CREDENTIALS");
    if (!account)
        return identityError("EMAIL_NOT_FOUND");
    if (!matches)
        return identityError("INVALID_PASSWORD");
    if (account->disabled)
        return identityError("USER_DISABLED : The user account has been disabled by an administrator.");
    status = 200;
    return {{"kind", "identitytoolkit#VerifyPasswordResponse"},
            {"localId", account->localId},
            {"email", account->email},
            {"displayName", ""},
            {"idToken", randomText(64)},
            {"registered", true},
            {"refreshToken", randomText(48)},
            {"expiresIn", "3600"}};
}

nlohmann::json LocalBackend::signUp(const nlohmann::json &body, int &status)
{
    status = 400;
    const std::string given = textMember(body, "email");
    const std::string email = emailTooLong(given) ? std::string() : foldedEmail(given);
    const std::string password = textMember(body, "password");
    if (!looksLikeEmail(email))
        return identityError("INVALID_EMAIL");
    if (password.empty())
        return identityError("MISSING_PASSWORD");
    if (characterCount(password) < 6)
        return identityError("WEAK_PASSWORD : Password should be at least 6 characters");
    if (passwordTooLong(password))
        return passwordTooLongError();
    const auto refusal = [this, &email]() -> std::optional<nlohmann::json> {
        if (m_accounts.count(email))
            return identityError("EMAIL_EXISTS");
        if (m_accounts.size() >= m_options.maxAccounts)
            return accountsFullError(m_options.maxAccounts);
        return std::nullopt;
    };
    {
        // Spares the hash when the answer is known already.
        std::lock_guard lock(m_accountsMutex);
        if (auto refused = refusal())
            return *refused;
    }
    Account account = makeAccount(email, password, false);
    const std::string localId = account.localId;
    {
        std::lock_guard lock(m_accountsMutex);
        if (auto refused = refusal())
            return *refused;
        m_accounts.emplace(email, std::move(account));
    }
    status = 200;
    return {{"kind", "identitytoolkit#SignupNewUserResponse"},
            {"idToken", randomText(64)},
            {"email", email},
            {"refreshToken", randomText(48)},
            {"expiresIn", "3600"},
            {"localId", localId}};
}

nlohmann::json LocalBackend::sendOobCode(const nlohmann::json &body, int &status)
{
    status = 400;
    if (textMember(body, "requestType") != "PASSWORD_RESET")
        return identityError("INVALID_REQ_TYPE : Unsupported request parameters.");
    const std::string given = textMember(body, "email");
    if (given.empty())
        return identityError("MISSING_EMAIL");
    const std::string email = emailTooLong(given) ? std::string() : foldedEmail(given);
    if (!looksLikeEmail(email))
        return identityError("INVALID_EMAIL");
    std::lock_guard lock(m_accountsMutex);
    const bool known = m_accounts.count(email) > 0;
    if (!known && !m_options.emailEnumerationProtection)
        return identityError("EMAIL_NOT_FOUND");
    // Nothing is mailed from here; the request is only remembered.
    if (known) {
        if (m_resetRequests.size() >= kMaxResetRequestsKept)
            m_resetRequests.pop_front();
        m_resetRequests.push_back(email);
    }
    status = 200;
    return {{"kind", "identitytoolkit#GetOobConfirmationCodeResponse"}, {"email", email}};
}

std::string LocalBackend::seedKey(const char *name) const
{
    const auto config = m_options.seed.find("app_config");
    return config != m_options.seed.end() && config->is_object() ? textMember(*config, name) : std::string();
}

void LocalBackend::routeAi()
{
    m_server->Post("/groq/openai/v1/chat/completions", [this](const httplib::Request &request,
                                                             httplib::Response &response) {
        const auto answer = [&response](int status, const nlohmann::json &body) {
            response.status = status;
            response.set_content(body.dump(), kJson);
        };
        const std::string key = seedKey("groq_api_key");
        if (key.empty() || request.get_header_value("Authorization") != "Bearer " + key)
            return answer(401, groqError("Invalid API Key", "invalid_request_error", "invalid_api_key"));

        const nlohmann::json body = parsedBody(request.body);
        if (!body.is_object())
            return answer(400, groqError("The request body is not valid JSON.", "invalid_request_error", ""));
        const std::string model = textMember(body, "model");
        if (model.empty())
            return answer(400, groqError("'model' : property 'model' is missing", "invalid_request_error", ""));
        const auto messages = body.find("messages");
        if (messages == body.end() || !messages->is_array() || messages->empty())
            return answer(400, groqError("'messages' : minimum number of items is 1", "invalid_request_error", ""));

        if (m_groqCalls.fetch_add(1) < m_rateLimitFirst) {
            const std::string seconds = std::to_string(m_retryAfterSeconds);
            response.set_header("retry-after", seconds);
            return answer(429, groqError("Rate limit reached for model `" + model
                                             + "` in organization `org_local` service tier `on_demand` on "
                                               "requests per minute (RPM): Limit 30, Used 30, Requested 1. "
                                               "Please try again in "
                                             + seconds + "s.",
                                         "requests", "rate_limit_exceeded"));
        }

        std::string description;
        std::size_t promptCharacters = 0;
        for (const auto &message : *messages) {
            if (!message.is_object())
                continue;
            const std::string content = textMember(message, "content");
            promptCharacters += content.size();
            if (textMember(message, "role") == "user")
                description = content;
        }
        const std::string text = "Here is the complete Flutter project:\n\n" + fenced(standInProject(description));
        answer(200, {{"id", "chatcmpl-" + randomText(24)},
                     {"object", "chat.completion"},
                     {"created", static_cast<long long>(std::time(nullptr))},
                     {"model", model},
                     {"choices", nlohmann::json::array({{{"index", 0},
                                                         {"message", {{"role", "assistant"}, {"content", text}}},
                                                         {"logprobs", nullptr},
                                                         {"finish_reason", "stop"}}})},
                     {"usage", {{"prompt_tokens", tokens(promptCharacters)},
                                {"completion_tokens", tokens(text.size())},
                                {"total_tokens", tokens(promptCharacters) + tokens(text.size())}}},
                     {"system_fingerprint", "fp_local"},
                     {"x_groq", {{"id", "req_" + randomText(26)}}}});
    });

    m_server->Post(R"(/gemini/v1beta/models/([^/:]+):generateContent)", [this](const httplib::Request &request,
                                                                               httplib::Response &response) {
        const auto answer = [&response](int status, const nlohmann::json &body) {
            response.status = status;
            response.set_content(body.dump(), kJson);
        };
        const std::string model = request.matches[1];
        const std::string given = request.has_header("x-goog-api-key") ? request.get_header_value("x-goog-api-key")
                                                                       : request.get_param_value("key");
        if (given.empty())
            return answer(403, errorBody(403, "Method doesn't allow unregistered callers (callers without "
                                              "established identity). Please use API Key or other form of "
                                              "API consumer identity to call this API.",
                                         "PERMISSION_DENIED"));
        const std::string key = seedKey("gemini_api_key");
        if (key.empty() || given != key) {
            nlohmann::json refusal = errorBody(400, "API key not valid. Please pass a valid API key.",
                                               "INVALID_ARGUMENT");
            refusal["error"]["details"] = nlohmann::json::array(
                {{{"@type", "type.googleapis.com/google.rpc.ErrorInfo"},
                  {"reason", "API_KEY_INVALID"},
                  {"domain", "googleapis.com"},
                  {"metadata", {{"service", "generativelanguage.googleapis.com"}}}}});
            return answer(400, refusal);
        }

        const nlohmann::json body = parsedBody(request.body);
        if (!body.is_object())
            return answer(400, errorBody(400, "Invalid JSON payload received.", "INVALID_ARGUMENT"));
        const auto contents = body.find("contents");
        if (contents == body.end() || !contents->is_array() || contents->empty())
            return answer(400, errorBody(400, "* GenerateContentRequest.contents: contents is not specified\n",
                                         "INVALID_ARGUMENT"));

        if (m_geminiCalls.fetch_add(1) < m_rateLimitFirst) {
            nlohmann::json limited = errorBody(429, "Resource has been exhausted (e.g. check quota).",
                                               "RESOURCE_EXHAUSTED");
            limited["error"]["details"] = nlohmann::json::array(
                {{{"@type", "type.googleapis.com/google.rpc.QuotaFailure"},
                  {"violations", nlohmann::json::array(
                                     {{{"quotaMetric",
                                        "generativelanguage.googleapis.com/generate_content_free_tier_requests"},
                                       {"quotaId", "GenerateRequestsPerMinutePerProjectPerModel-FreeTier"}}})}},
                 {{"@type", "type.googleapis.com/google.rpc.RetryInfo"},
                  {"retryDelay", std::to_string(m_retryAfterSeconds) + "s"}}});
            return answer(429, limited);
        }

        // The request is the text of the last turn's parts.
        std::string prompt;
        const nlohmann::json &turn = contents->back();
        const auto parts = turn.is_object() ? turn.find("parts") : turn.end();
        if (parts != turn.end() && parts->is_array()) {
            for (const auto &part : *parts) {
                if (part.is_object())
                    prompt += textMember(part, "text");
            }
        }
        const std::string text = fenced(standInProject(userRequest(prompt))) + "\n";
        answer(200, {{"candidates", nlohmann::json::array(
                                        {{{"content", {{"parts", nlohmann::json::array({{{"text", text}}})},
                                                       {"role", "model"}}},
                                          {"finishReason", "STOP"}}})},
                     {"usageMetadata", {{"promptTokenCount", tokens(prompt.size())},
                                        {"candidatesTokenCount", tokens(text.size())},
                                        {"totalTokenCount", tokens(prompt.size()) + tokens(text.size())}}},
                     {"modelVersion", model},
                     {"responseId", randomText(22)}});
    });
}

nlohmann::json readSeedFile(const std::string &path)
{
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot open seed file " + path);
    return nlohmann::json::parse(file);
}

} // namespace vantelo::backend
