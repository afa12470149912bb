/*
 * Drives a local HTTP backend with well-formed, malformed and oversized input and checks what it
 * answers, what it stores and how much hashing it does. Tests of the server start one inside the
 * test process, reach it over loopback through an HTTP client or a raw socket, and then look at
 * the backend object itself for accounts, hash runs and reset requests. A second group starts the
 * built program as a child process and judges it by its exit code and its two output streams. Each
 * test makes its own server or process, so no accounts carry over and the tests need no particular
 * order.
 */
#include "local_backend.h"
#include "support/running_backend.h"

#include <httplib.h>
#include <zlib.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace vantelo;
using nlohmann::json;

namespace {

// Sent as the "key" query parameter in every request path built here, and handed to the backend as
// its own key, so the refusals tested are never caused by a wrong key.
const char *const kApiKey = "limits-key";
// Goes into the backend's app_config and comes back as the Bearer token of the deep AI request, so
// that row is judged by its body and not by its credentials.
const char *const kGroqKey = "groq-limits-key";
// The largest body the server is expected to take: 1048576 bytes pass, 1048577 get 413. It has to
// equal the server's own limit, since the two rows around the cap are built from it.
const std::size_t kPayloadCap = 1024 * 1024;

// The backend as these tests run it: their key and a Groq key, protection on
// or off, room for as many accounts as asked.
struct RunningBackend : test::RunningBackend {
    // The options are filled by position, so their order has to follow the declaration of
    // BackendOptions. The defaults leave protection off and give far more room than a test fills;
    // tests of the account limit pass 1 or 2 instead.
    explicit RunningBackend(bool enumerationProtection = false, std::size_t maxAccounts = 10000)
        : test::RunningBackend(backend::BackendOptions{"vantelo-local", kApiKey,
                                                       json{{"app_config", {{"groq_api_key", kGroqKey}}}},
                                                       enumerationProtection, "", "", maxAccounts})
    {
    }
};

// Joins the method after a colon, not a slash: "signUp" gives
// "/v1/accounts:signUp?key=limits-key". Nothing is escaped, so the key must stay free of
// characters that mean something in a query.
std::string identityPath(const char *method)
{
    return std::string("/v1/accounts:") + method + "?key=" + kApiKey;
}

// Posts over a fresh connection and blocks until the answer is in. A transport failure leaves
// `status` at 0, which no HTTP answer can have, so a test comparing it with 200 or 400 fails
// instead of reading a stale value.
json call(int port, const char *method, const json &body, int *status = nullptr)
{
    httplib::Client client("127.0.0.1", port);
    const auto result = client.Post(identityPath(method), body.dump(), "application/json");
    if (status)
        *status = result ? result->status : 0;
    // Parsing with exceptions off turns a body that isn't JSON into a discarded value, and no
    // answer at all into null. Neither is an object, so errorMessage() gives an empty string for
    // both.
    return result ? json::parse(result->body, nullptr, false) : json();
}

// Reads error.message, the place where the identity answers carry codes such as EMAIL_EXISTS.
// Callers compare against a code that isn't empty, so the empty string returned for a success or a
// broken answer can't pass for one.
std::string errorMessage(const json &answer)
{
    return answer.is_object() && answer.contains("error") ? answer["error"].value("message", "") : "";
}

// Sends the bytes as they are and reads until the server closes; returns
// the answer's status code, or 0 when none came.
int exchange(int port, const QByteArray &request, QByteArray *answerBody = nullptr)
{
    // A raw socket, because the HTTP client would add or correct headers itself, and the missing
    // Host, missing length and odd content types would never reach the server as written.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(5000))
        return 0;
    socket.write(request);
    // No event loop runs here, so the waiting call is what moves the bytes out. If the server
    // refuses and closes before a large body is through, the wait returns false and the loop ends,
    // leaving the early answer still to be read.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
    }
    QByteArray answer;
    QDeadlineTimer deadline(30000);
    // The end of the answer is recognised by the server closing, not by its length, so requests
    // need "Connection: close". Waiting in slices of 200 ms lets the loop look at the state and
    // the 30 s limit again between reads.
    while (socket.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        if (socket.waitForReadyRead(200))
            answer += socket.readAll();
    }
    // Picks up bytes that arrived together with the close, after which the loop no longer runs.
    answer += socket.readAll();
    if (!answer.startsWith("HTTP/1.1 "))
        return 0;
    if (answerBody)
        *answerBody = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    // "HTTP/1.1 " is 9 characters long, so the three digits of the status start at index 9:
    // "HTTP/1.1 415 ..." gives 415.
    return answer.mid(9, 3).toInt();
}

// Packs the data in one go and returns an empty array if zlib can't be set up. It makes the gzip
// row a truly compressed sign-up, one that a server willing to unpack it would accept.
QByteArray gzipped(const QByteArray &data)
{
    z_stream stream{};
    // 15 is zlib's largest window, and adding 16 asks for a gzip header and trailer in place of
    // the zlib ones.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the worst case for this input, and the extra 32 bytes are slack on top.
    // With that much room a single deflate call with Z_FINISH can complete the stream, so no loop
    // is needed.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from its worst-case size to the bytes really written; otherwise zero bytes
    // would follow the gzip trailer.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// `extra` is pasted in before the closing brace, so it must be empty or start with a comma and
// hold complete members. The address and password are the ones the request test later signs in
// with to see whether the account exists.
QByteArray signUpBody(const QByteArray &extra = {})
{
    return R"({"email":"new@example.com","password":"secret1","returnSecureToken":true)" + extra + "}";
}

// A sign-up body padded to exactly `size` bytes.
QByteArray signUpBodyOfSize(std::size_t size)
{
    // The shell is the same body with an empty pad, so its length is everything except the
    // padding. If the shell took 90 bytes, a size of 1048576 would get 1048486 letters. `size`
    // must not be smaller than the shell, as the subtraction is unsigned.
    const QByteArray shell = signUpBody(R"(,"pad":"")");
    return signUpBody(R"(,"pad":")" + QByteArray(int(size - shell.size()), 'x') + "\"");
}

// A sign-up body whose extra member nests `depth` levels; the body itself is one more.
QByteArray signUpBodyNested(int depth)
{
    // The outer object counts as the first level, hence depth - 1 arrays: 64 gives 63 brackets
    // each way inside the body. `depth` must be at least 1.
    return signUpBody(",\"deep\":" + QByteArray(depth - 1, '[') + QByteArray(depth - 1, ']'));
}

// An address of exactly `characters` characters, each of them `letter`
// before the domain.
std::string emailOfLength(int characters, const QString &letter = QStringLiteral("a"))
{
    // The domain takes 12 characters, so 254 leaves 242 letters. With "é", two bytes each in
    // UTF-8, that makes 242 * 2 + 12 = 496 bytes. The count is in QChars, so `letter` must be a
    // single one for the length to come out exact.
    const QString domain = QStringLiteral("@example.com");
    return (letter.repeated(characters - int(domain.size())) + domain).toStdString();
}

// Listening on port 0 lets the system pick an unused port. The probe closes when it goes out of
// scope, which frees the port for the program that is started with it next.
int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Qt Test runs each private slot as a test and calls a slot named like it with "_data" first to
// fill its table; the test then runs once per row. Columns are fetched by name and type, so a
// QFETCH has to match its addColumn exactly.
class TestLocalBackend : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row is one request as raw bytes. "%PORT%" becomes the server's port.
    void answersOnlyWellFormedLocalRequests_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");

        // The request line and the headers are kept apart so that a row can drop or replace one
        // header and leave the rest valid. A refusal then comes from the one thing the row
        // changes.
        const QByteArray signUp = "POST /v1/accounts:signUp?key=" + QByteArray(kApiKey) + " HTTP/1.1\r\n";
        const QByteArray local = "Host: 127.0.0.1:%PORT%\r\n";
        const QByteArray json = "Content-Type: application/json\r\n";
        const QByteArray body = signUpBody();

        // The row the others are measured against: with nothing altered the sign-up succeeds.
        QTest::newRow("plain sign-up") << signUp + local + json << body << 200;
        QTest::newRow("localhost, any case") << signUp + "Host: LocalHost:%PORT%\r\n" + json << body << 200;
        QTest::newRow("IPv6 loopback") << signUp + "Host: [::1]:%PORT%\r\n" + json << body << 200;
        QTest::newRow("rebound name") << signUp + "Host: evil.example:%PORT%\r\n" + json << body << 421;
        // Catches a host check that compares only the start of the name, as this one begins with
        // 127.0.0.1.
        QTest::newRow("name ending like loopback") << signUp + "Host: 127.0.0.1.evil.example:%PORT%\r\n" + json
                                                   << body << 421;
        // The right address isn't enough: Host must also name the port the server listens on. Port
        // 1 stands for a wrong one, and the next row leaves the port out.
        QTest::newRow("loopback, other port") << signUp + "Host: 127.0.0.1:1\r\n" + json << body << 421;
        QTest::newRow("loopback, no port") << signUp + "Host: localhost\r\n" + json << body << 421;
        QTest::newRow("no host") << signUp + json << body << 421;
        // Shows that the Host rule holds for GET as well, on a path outside the accounts and with
        // a valid key.
        QTest::newRow("wrong host on a read")
            << "GET /v1/projects/vantelo-local/databases/(default)/documents/config/app_config?key="
                   + QByteArray(kApiKey) + " HTTP/1.1\r\nHost: attacker.example\r\n"
            << QByteArray() << 421;

        // Media type and charset are expected to be matched without regard to case, and the
        // charset may be quoted.
        QTest::newRow("json with charset") << signUp + local + "Content-Type: Application/JSON; charset=\"UTF-8\"\r\n"
                                           << body << 200;
        QTest::newRow("text/plain") << signUp + local + "Content-Type: text/plain\r\n" << body << 415;
        QTest::newRow("form") << signUp + local + "Content-Type: application/x-www-form-urlencoded\r\n" << body
                              << 415;
        QTest::newRow("no content type") << signUp + local << body << 415;
        // Starts with the accepted type, so a plain prefix comparison would let it through.
        QTest::newRow("json lookalike") << signUp + local + "Content-Type: application/jsonx\r\n" << body << 415;
        QTest::newRow("json in latin-1") << signUp + local + "Content-Type: application/json; charset=latin1\r\n"
                                         << body << 415;

        // Only the gzip row carries a compressed body; the deflate and brotli rows send plain JSON
        // under the header. The expected 415 thus has to follow from Content-Encoding alone, while
        // "identity" means no coding and passes.
        QTest::newRow("gzip body") << signUp + local + json + "Content-Encoding: gzip\r\n" << gzipped(body) << 415;
        QTest::newRow("deflate body") << signUp + local + json + "Content-Encoding: deflate\r\n" << body << 415;
        QTest::newRow("brotli body") << signUp + local + json + "Content-Encoding: br\r\n" << body << 415;
        QTest::newRow("identity encoding") << signUp + local + json + "Content-Encoding: identity\r\n" << body
                                           << 200;

        // The two sizes differ by a single byte, 1048576 and 1048577, so an off-by-one in the cap
        // shows up in one row or the other.
        QTest::newRow("body at the cap") << signUp + local + json << signUpBodyOfSize(kPayloadCap) << 200;
        QTest::newRow("body over the cap") << signUp + local + json << signUpBodyOfSize(kPayloadCap + 1) << 413;
        // A correct chunked body: the length in hex, the data, then the empty closing chunk. It is
        // refused with 411 because no length is announced, not because the framing is broken.
        QTest::newRow("chunked body")
            << signUp + local + json + "Transfer-Encoding: chunked\r\n"
            << QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n" << 411;

        // 64 levels counting the body's own object pass and 65 don't, although both bodies are
        // valid JSON of nearly the same size.
        QTest::newRow("nesting at the limit") << signUp + local + json << signUpBodyNested(64) << 200;
        QTest::newRow("nesting over the limit") << signUp + local + json << signUpBodyNested(65) << 400;
        // 100000 opening brackets stay well below the size cap, so the nesting has to be dealt
        // with by the parsing itself. A parser that recursed once per level could run out of stack
        // here.
        QTest::newRow("deep AI request")
            << "POST /groq/openai/v1/chat/completions HTTP/1.1\r\nAuthorization: Bearer " + QByteArray(kGroqKey)
                   + "\r\n" + local + json
            << QByteArray(100000, '[') << 400;
    }

    void answersOnlyWellFormedLocalRequests()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(int, status);

        RunningBackend server;
        // The port is known only once the server runs, which is why the rows carry a placeholder.
        head.replace("%PORT%", QByteArray::number(server.port()));
        // Content-Length is worked out here for every row but the chunked one, which must go
        // without it, and the GET, which has no body.
        if (!head.contains("Transfer-Encoding") && !head.startsWith("GET"))
            head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        QByteArray answer;
        // "Connection: close" makes the server end the connection after answering, which
        // exchange() waits for. The empty line after it ends the headers, so no row may contain
        // one in its head.
        QCOMPARE(exchange(server.port(), head + "Connection: close\r\n\r\n" + body, &answer), status);
        // Refusals carry the services' JSON error shape too.
        const json parsed = json::parse(answer.toStdString(), nullptr, false);
        // Applies to accepted requests too: whatever the status, the body has to be a JSON object.
        // The first 200 bytes are shown on failure.
        QVERIFY2(parsed.is_object(), answer.left(200).constData());
        if (status != 200)
            QCOMPARE(parsed["error"].value("code", status), status); // Groq's shape has no code

        // Nothing refused reaches the accounts.
        int signIn = 0;
        // Signs in with the account the row tried to create. It works only after an accepted
        // sign-up; the refused rows, the GET and the AI request must all leave the address
        // unknown, which gives 400.
        call(server.port(), "signInWithPassword", {{"email", "new@example.com"}, {"password", "secret1"}}, &signIn);
        QCOMPARE(signIn, head.startsWith("POST /v1/accounts:signUp") && status == 200 ? 200 : 400);
    }

    void postWithoutLengthIsRefused()
    {
        // Unlike the chunked row, this request has neither Content-Length nor Transfer-Encoding,
        // so nothing at all says whether a body follows.
        RunningBackend server;
        const QByteArray request = "POST " + QByteArray::fromStdString(identityPath("signUp"))
                                   + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port())
                                   + "\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        QCOMPARE(exchange(server.port(), request), 411);
    }

    // Clients that send a header byte every 500 ms never break the gap rule,
    // yet each loses its connection at the deadline for the whole request,
    // told why; the app's sign-in made meanwhile is served at once.
    void tricklingClientsAreDroppedAtTheDeadline()
    {
        RunningBackend server;
        server.backend().addAccount("user@example.com", "secret1");

        // closedAfterMs stays at -1 while the connection is open, and that sign is what the loop
        // and the checks read; the time itself isn't compared with anything.
        struct Trickler {
            std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
            QByteArray answer;
            qint64 closedAfterMs = -1;
        };
        QElapsedTimer clock;
        clock.start();
        std::vector<Trickler> tricklers(5);
        for (auto &trickler : tricklers) {
            trickler.socket->connectToHost(QHostAddress::LocalHost, quint16(server.port()));
            QVERIFY(trickler.socket->waitForConnected(5000));
            // The header line is left without its line end, so the request head never completes
            // and each later "x" only lengthens the value of X-Slow.
            trickler.socket->write("POST " + QByteArray::fromStdString(identityPath("signUp"))
                                   + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.port())
                                   + "\r\nX-Slow: ");
            trickler.socket->flush();
        }

        std::atomic<int> status{0};
        // call() blocks, so it needs a thread of its own while this one keeps feeding the
        // tricklers. The status is atomic because the loop reads it while the thread may be
        // writing it.
        std::thread signIn([&status, port = server.port()] {
            int answered = 0;
            call(port, "signInWithPassword", {{"email", "user@example.com"}, {"password", "secret1"}}, &answered);
            status = answered;
        });
        bool allHeldWhileSigningIn = true;
        const auto open = [&tricklers] {
            return std::count_if(tricklers.begin(), tricklers.end(),
                                 [](const Trickler &trickler) { return trickler.closedAfterMs < 0; });
        };
        // Far beyond the 3 s deadline, so only a server that never drops them fails.
        QDeadlineTimer deadline(15000);
        // No QVERIFY may stand between starting the thread and joining it: a failing one returns
        // from the test, and destroying a thread that is still joinable ends the whole process.
        while (open() > 0 && !deadline.hasExpired()) {
            for (auto &trickler : tricklers) {
                if (trickler.closedAfterMs >= 0)
                    continue;
                // Read before looking at the state, so an answer that came along with the close is
                // collected before the trickler is marked as gone.
                trickler.answer += trickler.socket->readAll();
                if (trickler.socket->state() != QAbstractSocket::ConnectedState) {
                    trickler.closedAfterMs = clock.elapsed();
                    continue;
                }
                trickler.socket->write("x");
                trickler.socket->flush();
            }
            // A trickler already dropped while the sign-in still has no answer means the sign-in
            // had to wait for a place. A sign-in that fails to connect keeps status at 0 and trips
            // this too.
            if (status == 0 && open() < qsizetype(tricklers.size()))
                allHeldWhileSigningIn = false;
            // Besides setting the pace of one byte per 500 ms, qWait runs the event loop, and that
            // is what lets the sockets receive data and notice the close.
            QTest::qWait(500);
        }
        signIn.join();

        QCOMPARE(status.load(), 200);
        QVERIFY2(allHeldWhileSigningIn, "the sign-in waited for trickling clients to be let go");
        for (const auto &trickler : tricklers) {
            QVERIFY2(trickler.closedAfterMs >= 0, "a trickling client kept its connection");
            QVERIFY2(trickler.answer.startsWith("HTTP/1.1 408 "), trickler.answer.left(200).constData());
        }
    }

    void listensWithARoomyBacklog()
    {
        const QString ss = QStandardPaths::findExecutable(QStringLiteral("ss"));
        if (ss.isEmpty())
            QSKIP("ss is not installed");
        RunningBackend server;
        QProcess query;
        // Asks for listening TCP sockets without a header line and with numeric ports, filtered to
        // the server's port, so the first line printed is the server's own.
        query.start(ss, {QStringLiteral("-Hltn"), QStringLiteral("sport = :%1").arg(server.port())});
        QVERIFY(query.waitForFinished(10000));
        // State, Recv-Q, Send-Q (a listening socket's backlog), local address, peer.
        const QStringList columns = QString::fromUtf8(query.readAllStandardOutput()).simplified().split(u' ');
        // Checked before indexing, as columns[2] would be out of range if ss printed nothing.
        QVERIFY2(columns.size() >= 4, qPrintable(columns.join(u' ')));
        QVERIFY2(columns[2].toInt() >= 128, qPrintable(columns.join(u' ')));
    }

    // Inputs a local process could send to fill memory or burn the hashing
    // time. Each row runs on a backend that holds "known@example.com" and has
    // room for two accounts; "full" rows take the second place first.
    void refusesOverlongAndOverflowingInput_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QByteArray>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code"); // how the error message starts

        const QString signUp = QStringLiteral("signUp");
        const QString signIn = QStringLiteral("signInWithPassword");
        const QString reset = QStringLiteral("sendOobCode");
        const QString ok = QStringLiteral("secret1");
        // 900 * 1024 = 921600 bytes fits under the 1048576 byte body cap, so the 400 has to come
        // from the address check and not from a 413 for the whole body.
        const QByteArray huge = QByteArray::fromStdString(emailOfLength(900 * 1024));
        const QString invalidEmail = QStringLiteral("INVALID_EMAIL");
        const QString tooLong = QStringLiteral("PASSWORD_DOES_NOT_MEET_REQUIREMENTS");

        QTest::newRow("e-mail of 254") << signUp << QByteArray::fromStdString(emailOfLength(254)) << ok << false
                                       << 200 << QString();
        QTest::newRow("e-mail of 255") << signUp << QByteArray::fromStdString(emailOfLength(255)) << ok << false
                                       << 400 << invalidEmail;
        // Together with the next row this shows that characters are counted and not bytes: 254
        // pass at 496 bytes, 255 fail.
        QTest::newRow("e-mail of 254 accented, 496 bytes")
            << signUp << QByteArray::fromStdString(emailOfLength(254, QStringLiteral("é"))) << ok << false << 200
            << QString();
        QTest::newRow("e-mail of 255 accented")
            << signUp << QByteArray::fromStdString(emailOfLength(255, QStringLiteral("é"))) << ok << false << 400
            << invalidEmail;
        QTest::newRow("e-mail of 900 KB") << signUp << huge << ok << false << 400 << invalidEmail;
        QTest::newRow("e-mail of 900 KB, sign-in") << signIn << huge << ok << false << 400 << invalidEmail;
        QTest::newRow("e-mail of 900 KB, reset") << reset << huge << QString() << false << 400 << invalidEmail;

        const QByteArray fresh = "new@example.com";
        QTest::newRow("password of 400") << signUp << fresh << QStringLiteral("p").repeated(400) << false << 200
                                         << QString();
        // 400 emoji are 800 UTF-16 units and 1600 bytes, so the row passes only if the limit of
        // 400 counts whole code points.
        QTest::newRow("password of 400 emoji, 1600 bytes") << signUp << fresh << QStringLiteral("😀").repeated(400)
                                                           << false << 200 << QString();
        QTest::newRow("password of 401") << signUp << fresh << QStringLiteral("p").repeated(401) << false << 400
                                         << tooLong;
        // The length is refused for a known address here and for an unknown one in the next row,
        // with the same code in both.
        QTest::newRow("password of 401, sign-in") << signIn << QByteArray("known@example.com")
                                                  << QStringLiteral("p").repeated(401) << false << 400 << tooLong;
        QTest::newRow("password of 900 KB, sign-in") << signIn << QByteArray("nobody@example.com")
                                                     << QStringLiteral("p").repeated(900 * 1024) << false << 400
                                                     << tooLong;

        QTest::newRow("accounts full") << signUp << fresh << ok << true << 400 << QStringLiteral("QUOTA_EXCEEDED");
        // The address differs from the stored one only in case. With no room left, it must still
        // be reported as taken, so the lookup by folded address comes before the check for room.
        QTest::newRow("accounts full, address taken") << signUp << QByteArray("KNOWN@example.com") << ok << true
                                                      << 400 << QStringLiteral("EMAIL_EXISTS");
    }

    void refusesOverlongAndOverflowingInput()
    {
        QFETCH(QString, method);
        QFETCH(QByteArray, email);
        QFETCH(QString, password);
        QFETCH(bool, full);
        QFETCH(int, status);
        QFETCH(QString, code);

        // "known" takes the first of the two places. In rows that aren't full the second is left
        // for the sign-up, so a limit that is off by one would break the accepted rows.
        RunningBackend server(false, 2);
        server.backend().addAccount("known@example.com", "secret1");
        if (full)
            server.backend().addAccount("other@example.com", "secret1");
        json body = {{"email", email.toStdString()}};
        // A reset request names its type and carries no password, which is why its row leaves that
        // column empty.
        if (method == QStringLiteral("sendOobCode"))
            body["requestType"] = "PASSWORD_RESET";
        else
            body["password"] = password.toStdString();

        // Read after the accounts are added, so the comparison below covers only what the request
        // itself costs.
        const std::uint64_t hashes = server.backend().passwordHashRuns();
        int answered = 0;
        const json answer = call(server.port(), method.toLatin1().constData(), body, &answered);
        QCOMPARE(answered, status);
        if (status == 200) {
            // What was taken also signs in.
            call(server.port(), "signInWithPassword", body, &answered);
            QCOMPARE(answered, 200);
        } else {
            QVERIFY2(QString::fromStdString(errorMessage(answer)).startsWith(code), answer.dump().c_str());
            QCOMPARE(answer["error"]["code"].get<int>(), 400);
            // Refused before any hashing, so a flood of them costs no hashing time.
            QCOMPARE(server.backend().passwordHashRuns(), hashes);
        }
        // Holds for all rows: the one reset has an overlong address and must leave no trace. The
        // sign-in after it shows that the account held from the start still works.
        QVERIFY(server.backend().passwordResetRequests().empty());
        call(server.port(), "signInWithPassword", {{"email", "known@example.com"}, {"password", "secret1"}},
             &answered);
        QCOMPARE(answered, 200);
    }

    // Once full, adding a new account fails, while replacing one still works.
    void seededAccountsHonourTheLimit()
    {
        RunningBackend server(false, 1);
        server.backend().addAccount("known@example.com", "secret1");
        // Seeding reports the limit by a std::length_error, where a sign-up over HTTP answers
        // QUOTA_EXCEEDED.
        QVERIFY_THROWS_EXCEPTION(std::length_error, server.backend().addAccount("other@example.com", "secret1"));
        // The address folds to the stored one, so this changes the password and takes no further
        // place. The sign-in with "changed1" proves the replacement.
        server.backend().addAccount("KNOWN@example.com", "changed1");
        int status = 0;
        call(server.port(), "signInWithPassword", {{"email", "known@example.com"}, {"password", "changed1"}},
             &status);
        QCOMPARE(status, 200);
        // This address is new and the store is full, yet the error is invalid_argument and not
        // length_error, so the length is checked before the room.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 server.backend().addAccount(emailOfLength(255), "secret1"));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 server.backend().addAccount("known@example.com", std::string(401, 'p')));
    }

    // Resets are remembered for tests only; a flood of them keeps the latest.
    void remembersOnlyTheLatestResets()
    {
        RunningBackend server;
        server.backend().addAccount("first@example.com", "secret1");
        server.backend().addAccount("last@example.com", "secret1");
        // Hands the status back instead of comparing it here, because a failing QCOMPARE leaves
        // only the function it stands in; outside the lambda it ends the test.
        const auto reset = [&server](const char *email) {
            int status = 0;
            call(server.port(), "sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", email}}, &status);
            return status;
        };
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(reset("first@example.com"), 200);
        QCOMPARE(reset("last@example.com"), 200);
        const std::vector<std::string> kept = server.backend().passwordResetRequests();
        // 1001 resets were made and 1000 are kept, so just the oldest one was dropped. The last
        // entry being the newest shows that the order is oldest first.
        QCOMPARE(kept.size(), std::size_t(1000));
        QCOMPARE(kept.front(), std::string("first@example.com"));
        QCOMPARE(kept.back(), std::string("last@example.com"));
    }

    void programRefusesBadNumbers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("complaint");
        const QString portRange = QStringLiteral("--port takes a whole number from 1 to 65535");
        // Besides values out of range, the list holds forms that lenient number parsers accept: a
        // leading blank or plus sign, trailing letters, a fraction and hex. Only plain digits are
        // expected to count as a port.
        for (const char *port : {"99999", "65536", "0", "-1", "abc", "8787x", " 8787", "+8787", "87.5", "", "0x50"})
            QTest::newRow(*port ? port : "empty") << QStringList{QStringLiteral("--port"), QString::fromLatin1(port)}
                                                  << portRange;
        QTest::newRow("port without value") << QStringList{QStringLiteral("--port")}
                                            << QStringLiteral("--port needs a value");
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--prot"), QStringLiteral("8787")}
                                        << QStringLiteral("unknown option --prot");
    }

    void programRefusesBadNumbers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, complaint);
        QProcess program;
        program.start(QStringLiteral(VANTELO_LOCAL_BACKEND), arguments);
        QVERIFY(program.waitForFinished(30000));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        // Comes before the exit code, which means nothing if the process crashed.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY2(errors.contains(complaint), qPrintable(errors));
        QVERIFY2(errors.contains(QStringLiteral("usage: vantelo-local-backend")), qPrintable(errors));
        QVERIFY(program.readAllStandardOutput().isEmpty()); // it never started listening
    }

    // help2man makes the man page from it: standard output, exit code 0.
    void programPrintsItsHelp()
    {
        QProcess program;
        // The port before --help is valid, so the program gets past it and must still print the
        // help and exit instead of starting to listen.
        program.start(QStringLiteral(VANTELO_LOCAL_BACKEND), {QStringLiteral("--port"), QStringLiteral("1"),
                                                              QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(output.startsWith(QStringLiteral("usage: vantelo-local-backend")), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("\n  --seed FILE ")), qPrintable(output));
        QVERIFY(program.readAllStandardError().isEmpty());
    }

    void programListensOnTheGivenPort()
    {
        const int port = freePort();
        QProcess program;
        program.start(QStringLiteral(VANTELO_LOCAL_BACKEND),
                      {QStringLiteral("--port"), QString::number(port), QStringLiteral("--seed"),
                       QStringLiteral(VANTELO_SEED_FILE)});
        QVERIFY(program.waitForStarted());
        QByteArray output;
        QDeadlineTimer deadline(30000);
        // Also stops when the program has exited, so a failed start is reported at once instead of
        // after 30 s.
        while (!output.contains("listening") && !deadline.hasExpired() && program.state() == QProcess::Running) {
            program.waitForReadyRead(200);
            output += program.readAllStandardOutput();
        }
        QVERIFY2(output.contains("listening on http://127.0.0.1:" + QByteArray::number(port) + "\n"),
                 output.constData());
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
    }

    // Sign-up, sign-in and reset treat an address in any case as one account,
    // and answer with the folded form.
    void foldsTheEmailsCase()
    {
        RunningBackend server;
        int status = 0;
        // The folding must reach beyond ASCII: "É" becomes "é", not just "E" to "e". The answer
        // gives the folded address, not the one typed.
        json answer = call(server.port(), "signUp", {{"email", "Émile.Dupont@Example.COM"}, {"password", "secret1"}},
                           &status);
        QCOMPARE(status, 200);
        QCOMPARE(answer["email"].get<std::string>(), std::string("émile.dupont@example.com"));

        // A different password, so the refusal can rest only on the address being the same
        // account.
        answer = call(server.port(), "signUp", {{"email", "ÉMILE.DUPONT@EXAMPLE.COM"}, {"password", "other12"}},
                      &status);
        QCOMPARE(errorMessage(answer), std::string("EMAIL_EXISTS"));

        answer = call(server.port(), "signInWithPassword",
                      {{"email", "émile.dupont@EXAMPLE.com"}, {"password", "secret1"}}, &status);
        QCOMPARE(status, 200);
        QCOMPARE(answer["email"].get<std::string>(), std::string("émile.dupont@example.com"));

        // Accounts added directly go through the same folding as sign-ups; otherwise this one
        // could not be found in another case.
        server.backend().addAccount("Seeded@Example.com", "seeded1");
        call(server.port(), "signInWithPassword", {{"email", "SEEDED@example.COM"}, {"password", "seeded1"}},
             &status);
        QCOMPARE(status, 200);

        call(server.port(), "sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "EMILE.DUPONT@example.com"}},
             &status);
        QCOMPARE(status, 400); // "E" is not "É" in any case
        call(server.port(), "sendOobCode", {{"requestType", "PASSWORD_RESET"}, {"email", "ÉMILE.Dupont@example.com"}},
             &status);
        QCOMPARE(status, 200);
        // Exactly one entry, in folded form: the refused reset for the address without the accent
        // was not recorded.
        QCOMPARE(server.backend().passwordResetRequests(),
                 std::vector<std::string>{"émile.dupont@example.com"});
    }

    void countsPasswordLengthInCharacters_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("longEnough");
        QTest::newRow("5 ASCII") << QStringLiteral("abcde") << false;
        QTest::newRow("6 ASCII") << QStringLiteral("abcdef") << true;
        QTest::newRow("5 accented, 10 bytes") << QStringLiteral("ééééé") << false;
        QTest::newRow("6 accented") << QStringLiteral("éééééé") << true;
        // 3 emoji make 12 bytes and 6 UTF-16 units, so a minimum of 6 counted in either would
        // wrongly let them pass.
        QTest::newRow("3 emoji, 12 bytes") << QStringLiteral("😀😀😀") << false;
        QTest::newRow("6 emoji") << QStringLiteral("😀😀😀😀😀😀") << true;
        // One blank and four characters of 3 bytes each make 13 bytes but only 5 characters, one
        // short of the minimum.
        QTest::newRow("blank and 4 CJK, 13 bytes") << QStringLiteral(" 名前名前") << false;
    }

    void countsPasswordLengthInCharacters()
    {
        QFETCH(QString, password);
        QFETCH(bool, longEnough);
        RunningBackend server;
        int status = 0;
        const json answer = call(server.port(), "signUp",
                                 {{"email", "user@example.com"}, {"password", password.toStdString()}}, &status);
        QCOMPARE(status, longEnough ? 200 : 400);
        if (!longEnough)
            QVERIFY(errorMessage(answer).rfind("WEAK_PASSWORD", 0) == 0);

        bool added = true;
        // The direct way in must draw the line at the same length as the sign-up, but reports it
        // by an exception. Another exception type isn't caught here and fails the test.
        try {
            server.backend().addAccount("seeded@example.com", password.toStdString());
        } catch (const std::invalid_argument &) {
            added = false;
        }
        QCOMPARE(added, longEnough);
    }

    // Under enumeration protection an unknown address costs the same hash as a
    // known one and gets the same answer, so neither time nor text tells them apart.
    void unknownAddressCostsAHashToo_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("status");
        QTest::newRow("known, right password") << QStringLiteral("known@example.com") << QStringLiteral("secret1")
                                               << 200;
        QTest::newRow("known, wrong password") << QStringLiteral("known@example.com") << QStringLiteral("wrong12")
                                               << 400;
        QTest::newRow("unknown address") << QStringLiteral("nobody@example.com") << QStringLiteral("secret1") << 400;
    }

    void unknownAddressCostsAHashToo()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(int, status);
        RunningBackend server(true);
        server.backend().addAccount("known@example.com", "secret1");

        // Taken after the account is added, so that the difference counts the sign-in alone. It
        // must be exactly 1 in all three rows, whether the address is known or not.
        const std::uint64_t before = server.backend().passwordHashRuns();
        int answered = 0;
        const json answer = call(server.port(), "signInWithPassword",
                                 {{"email", email.toStdString()}, {"password", password.toStdString()}}, &answered);
        QCOMPARE(answered, status);
        QCOMPARE(server.backend().passwordHashRuns() - before, std::uint64_t(1));
        if (status != 200)
            QCOMPARE(errorMessage(answer), std::string("INVALID_LOGIN_CREDENTIALS"));
    }
};

// Supplies main() with a QCoreApplication, enough for sockets, processes and timers without a
// display. The .moc include is needed because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_GUILESS_MAIN(TestLocalBackend)
#include "tst_local_backend.moc"
