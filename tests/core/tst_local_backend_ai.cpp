/*
 * Checks how a local HTTP backend answers Groq and Gemini chat requests and which keys and
 * addresses its config document hands out. Most tests build a seed, start a backend in this
 * process on it, send requests shaped like the app's and inspect the JSON that comes back. A
 * successful answer carries a generated Flutter project as text, which shared helpers cut out,
 * parse and check for files that fit together. Two tests start no backend: one calls the naming
 * function directly, the other expects the constructor to throw. The last test runs the built
 * program as a separate process and reads its port from its output.
 */
#include "local_backend.h"
#include "stand_in_project.h"
#include "support/running_backend.h"

#include <httplib.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QtTest>

#include <fstream>
#include <set>
#include <thread>

using namespace vantelo;
using nlohmann::json;

namespace {

// The same keys go into the seed and into the requests, so a request built with the defaults is
// accepted.
const char *const kGroqKey = "groq-test-key";
const char *const kGeminiKey = "gemini-test-key";
// These paths repeat what follows {{backend}} in the addresses of seedWith.
// documentPointsAtRealServices compares the served address with base URL plus path, so a change
// here has to be made there too.
const char *const kGroqPath = "/groq/openai/v1/chat/completions";
const char *const kGeminiPath = "/gemini/v1beta/models/gemini-2.0-flash:generateContent";

// Builds a full seed for one test. With no argument there is no "ai" member at all, and the first
// call is then answered with 200, as answersWithProject expects.
json seedWith(json ai = nullptr)
{
    // The backend puts its own base URL in place of {{backend}} when it serves the document,
    // because the port is not known while the seed is written.
    json seed = {{"app_config",
                  {{"groq_api_key", kGroqKey},
                   {"groq_base_url", "{{backend}}/groq/openai/v1/chat/completions"},
                   {"gemini_api_key", kGeminiKey},
                   {"gemini_base_url", "{{backend}}/gemini/v1beta/models/gemini-2.0-flash:generateContent"},
                   {"support_url", "https://example.com/support"}}}};
    if (!ai.is_null())
        seed["ai"] = std::move(ai);
    return seed;
}

// Adds a constructor that needs just a seed and fills in the project id and document key that
// fetchConfig is later given. The inherited constructors stay available for tests that set further
// options.
struct RunningBackend : test::RunningBackend {
    using test::RunningBackend::RunningBackend;
    explicit RunningBackend(json seed)
        : test::RunningBackend(backend::BackendOptions{"vantelo-local", "doc-key", std::move(seed)})
    {
    }
    // Makes a new client per call, so threads that share a backend need not share a connection.
    httplib::Client client() const { return httplib::Client("127.0.0.1", port()); }
};

// The bodies the app's two clients send.
std::string groqBody(const std::string &description)
{
    return json{{"model", "llama-3.3-70b-versatile"},
                {"messages",
                 {{{"role", "system"}, {"content", "You are a Flutter project generator. Answer with JSON."}},
                  {{"role", "user"}, {"content", description}}}},
                {"temperature", 0.7},
                {"max_tokens", 8000},
                {"top_p", 0.95}}
        .dump();
}

std::string geminiBody(const std::string &description)
{
    const std::string text = "You are a Flutter project generator. Answer with JSON.\n\nUser Request: " + description;
    // The braces decide the JSON shape: the inner pair is a member, the next makes an object of it
    // and the third an array holding that object. Both "contents" and "parts" must be arrays, so
    // dropping a pair would send an object instead.
    return json{{"contents", {{{"parts", {{{"text", text}}}}}}},
                {"generationConfig", {{"temperature", 0.7}, {"topK", 40}, {"topP", 0.95}, {"maxOutputTokens", 8192}}}}
        .dump();
}

httplib::Result askGroq(httplib::Client &client, const std::string &description, const std::string &key = kGroqKey)
{
    return client.Post(kGroqPath, {{"Authorization", "Bearer " + key}}, groqBody(description), "application/json");
}

// Sends the key as the "key" query parameter. The header variant is built by hand in
// answersWithProject.
httplib::Result askGemini(httplib::Client &client, const std::string &description,
                          const std::string &key = kGeminiKey)
{
    return client.Post(std::string(kGeminiPath) + "?key=" + key, geminiBody(description), "application/json");
}

// A port nothing listens on just now, for the program, which takes no port 0.
int freePort()
{
    // Port 0 lets the system choose a free port. The probe closes when it goes out of scope, which
    // frees the number for the program to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// Never throws on a bad answer: a failed request gives null and a body that is not JSON gives a
// discarded value. Neither passes is_object(), so callers can test for that.
json bodyOf(const httplib::Result &result)
{
    return result ? json::parse(result->body, nullptr, false) : json();
}

// Nothing but the files' text carries the project, so check that the files
// fit together: every relative import and part names a file of the project,
// every package import is a declared dependency, brackets balance.
void verifyDartFilesFitTogether(const json &files)
{
    // Collected in a pass of its own, because a file may import one that comes later in the list.
    std::set<QString> paths;
    for (const auto &file : files)
        paths.insert(QString::fromStdString(file["path"].get<std::string>()));

    // With the multiline option ^ and $ match at each line, so a directive counts when it fills
    // its line and the semicolon follows the closing quote. For "part of" the shorter "part" is
    // tried first and fails at the missing quote, then the longer form matches.
    static const QRegularExpression directive(QStringLiteral(R"(^(?:import|part|part of) '([^']+)';$)"),
                                              QRegularExpression::MultilineOption);
    for (const auto &file : files) {
        const QString path = QString::fromStdString(file["path"].get<std::string>());
        if (!path.endsWith(QLatin1String(".dart")))
            continue;
        const QString content = QString::fromStdString(file["content"].get<std::string>());
        for (auto it = directive.globalMatch(content); it.hasNext();) {
            const QString target = it.next().captured(1);
            // Package imports have no file in the project to look up. Flutter and get are the two
            // accepted here, so a new dependency of the generated project needs a new condition.
            if (target.startsWith(QLatin1String("package:"))) {
                QVERIFY2(target.startsWith(QLatin1String("package:flutter/"))
                             || target.startsWith(QLatin1String("package:get/")),
                         qPrintable(path + QLatin1String(" imports ") + target));
                continue;
            }
            // Imports are relative to the importing file. From lib/app/routes/app_pages.dart the
            // target ../modules/home/views/home_view.dart becomes
            // lib/app/modules/home/views/home_view.dart, the form the set holds. This is text
            // work, nothing is looked up on disk.
            const QString resolved = QDir::cleanPath(QFileInfo(path).path() + QLatin1Char('/') + target);
            QVERIFY2(paths.count(resolved), qPrintable(path + QLatin1String(" names a missing ") + resolved));
        }
        // Compares counts, not nesting, and brackets inside Dart strings or comments count as
        // well.
        for (const auto &[open, close] : {std::pair{'(', ')'}, std::pair{'{', '}'}, std::pair{'[', ']'}})
            QVERIFY2(content.count(QLatin1Char(open)) == content.count(QLatin1Char(close)), qPrintable(path));
    }
}

// The answer text as the app's parser reads it: the JSON object between the
// first "{" and the last "}", fences and prose around it ignored.
void verifyProjectAnswer(const std::string &text, const std::string &name, const std::string &title,
                         const json &platforms)
{
    // A failed QVERIFY in a helper records the failure but returns from the helper alone, so the
    // calling test goes on. That is why the calls to this helper come after the checks on the
    // response itself.
    QVERIFY(text.find("```json\n") != std::string::npos);
    const auto first = text.find('{');
    const auto last = text.rfind('}');
    QVERIFY(first != std::string::npos && last != std::string::npos && first < last);
    // Parsing without exceptions turns broken JSON into a value that fails is_object() below. The
    // object is not const, so [] on a missing member adds null, and the comparison fails instead
    // of reading something undefined.
    json project = json::parse(text.substr(first, last - first + 1), nullptr, false);
    QVERIFY(project.is_object());

    QCOMPARE(project["projectName"], json(name));
    QCOMPARE(project["packageName"], json("com.example." + name));
    QCOMPARE(project["architecture"], json("GetX"));
    QCOMPARE(project["platforms"], platforms);
    // The parser refuses an answer whose description or recommendations is not text.
    QVERIFY(project["description"].is_string());
    // Checked here and not by comparison, since the wording is free and just the type matters to
    // the parser.
    QVERIFY(project["recommendations"].is_string());

    json &files = project["files"];
    QVERIFY(files.is_array() && !files.empty());
    QCOMPARE(files[0]["path"], json("pubspec.yaml"));
    // Keyed by path for the lookups below. References into a std::map survive later insertions, so
    // pubspec stays valid when [] is used again for lib/main.dart.
    std::map<std::string, std::string> contents;
    for (auto &file : files) {
        QVERIFY(file["path"].is_string() && file["content"].is_string() && file["description"].is_string());
        // The parser unescapes backslash sequences once more after decoding;
        // without backslashes the files arrive exactly as written here.
        QVERIFY2(file["content"].get<std::string>().find('\\') == std::string::npos,
                 file["path"].get<std::string>().c_str());
        contents[file["path"].get<std::string>()] = file["content"].get<std::string>();
    }
    for (const char *expected :
         {"lib/main.dart", "lib/app/routes/app_pages.dart", "lib/app/routes/app_routes.dart",
          "lib/app/modules/home/bindings/home_binding.dart", "lib/app/modules/home/controllers/home_controller.dart",
          "lib/app/modules/home/views/home_view.dart", "lib/app/core/theme/app_theme.dart",
          "lib/app/core/values/app_colors.dart"})
        QVERIFY2(contents.count(expected), expected);

    const std::string &pubspec = contents["pubspec.yaml"];
    // rfind with position 0 can match at the very start alone, which makes it a prefix test: the
    // name must be the first line of the pubspec.
    QVERIFY(pubspec.rfind("name: " + name + "\n", 0) == 0);
    // The leading newline keeps this from matching inside "dev_dependencies:".
    const auto dependencies = pubspec.find("\ndependencies:\n");
    const auto devDependencies = pubspec.find("\ndev_dependencies:\n");
    const auto get = pubspec.find("\n  get:\n");
    // npos is the largest value, so a missing "dependencies" or "get" already fails one of the
    // comparisons. A missing "dev_dependencies" would pass as npos, hence the extra check.
    // Together they prove that get is a runtime dependency and not a development one.
    QVERIFY(dependencies < get && get < devDependencies && devDependencies != std::string::npos);
    QVERIFY(pubspec.find("\nflutter:\n  uses-material-design: true\n") != std::string::npos);

    const std::string &main = contents["lib/main.dart"];
    QVERIFY(main.find("GetMaterialApp(") != std::string::npos);
    QVERIFY(main.find("title: '" + title + "',") != std::string::npos);
    QVERIFY(main.find("void main()") != std::string::npos);
    verifyDartFilesFitTogether(files);
}

// Takes the document by value because [] adds missing members, which must not touch the caller's
// copy. An absent field yields a marker text, so a failed QCOMPARE shows what went wrong.
std::string configField(json document, const char *name)
{
    return document["fields"][name]["stringValue"].is_string()
        ? document["fields"][name]["stringValue"].get<std::string>()
        : std::string("(no such field)");
}

// Returns what bodyOf makes of the answer, so callers check is_object() before they read fields.
json fetchConfig(httplib::Client &client, const std::string &project, const std::string &key)
{
    return bodyOf(client.Get("/v1/projects/" + project + "/databases/(default)/documents/config/app_config?key="
                             + key));
}

} // namespace

// Qt Test runs the private slots, and a slot ending in _data fills the table for the slot of the
// same name. A backend lives inside one test run, so call counts from one row do not carry over to
// the next.
class TestLocalBackendAi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersWithProject_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // Held as JSON text, since the expected value is an array and the cell is a string. The
        // test parses it before comparing.
        QTest::addColumn<QString>("platforms");

        // The name leaves out the opening "Create a" and ends before "with". No platform is
        // mentioned, so android and ios are expected.
        QTest::newRow("groq") << "groq" << "Create a todo list app with categories and due dates"
                              << "todo_list_app" << "Todo List App" << R"(["android","ios"])";
        // Naming web and windows replaces the two mobile platforms and does not add to them.
        QTest::newRow("gemini, key in the query")
            << "gemini-query" << "Build a weather app that shows forecasts on web and windows" << "weather_app"
            << "Weather App" << R"(["web","windows"])";
        QTest::newRow("gemini, key in a header")
            << "gemini-header" << "A recipe book" << "recipe_book" << "Recipe Book" << R"(["android","ios"])";
    }

    void answersWithProject()
    {
        QFETCH(QString, service);
        QFETCH(QString, description);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, platforms);

        RunningBackend server(seedWith());
        auto client = server.client();
        std::string text;
        if (service == QLatin1String("groq")) {
            const auto result = askGroq(client, description.toStdString());
            QVERIFY(result);
            QCOMPARE(result->status, 200);
            json body = bodyOf(result);
            QCOMPARE(body["object"], json("chat.completion"));
            QCOMPARE(body["model"], json("llama-3.3-70b-versatile"));
            json &choice = body["choices"][0];
            QCOMPARE(choice["message"]["role"], json("assistant"));
            QCOMPARE(choice["finish_reason"], json("stop"));
            text = choice["message"]["content"].get<std::string>();
        } else {
            // The key travels in the query for one row and in the x-goog-api-key header for the
            // other, and both must lead to the same kind of answer.
            const auto result = service == QLatin1String("gemini-query")
                ? askGemini(client, description.toStdString())
                : client.Post(kGeminiPath, {{"x-goog-api-key", kGeminiKey}}, geminiBody(description.toStdString()),
                              "application/json");
            QVERIFY(result);
            QCOMPARE(result->status, 200);
            json body = bodyOf(result);
            QCOMPARE(body["modelVersion"], json("gemini-2.0-flash"));
            json &candidate = body["candidates"][0];
            QCOMPARE(candidate["content"]["role"], json("model"));
            QCOMPARE(candidate["finishReason"], json("STOP"));
            QVERIFY(body["usageMetadata"]["totalTokenCount"].get<int>() > 0);
            text = candidate["content"]["parts"][0]["text"].get<std::string>();
        }
        verifyProjectAnswer(text, name.toStdString(), title.toStdString(), json::parse(platforms.toStdString()));
    }

    void namesFromDescriptions_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");

        QTest::newRow("connector after one word is skipped")
            << "I want an app for tracking expenses" << "app_tracking_expenses" << "App Tracking Expenses";
        // With nothing to build from, a fixed name takes over, so the package name is never empty.
        QTest::newRow("empty") << "" << "my_app" << "My App";
        QTest::newRow("only punctuation and fillers") << "!!! Please make a simple Flutter app?" << "app" << "App";
        // A Dart package name cannot start with a digit, so the name gets a prefix. The title has
        // no such limit and stays without it.
        QTest::newRow("leading digit") << "2048 puzzle game with undo" << "app_2048_puzzle_game"
                                       << "2048 Puzzle Game";
        // A reserved word cannot be a package name either. The suffix goes on the name and the
        // title keeps the plain word.
        QTest::newRow("Dart keyword") << "Switch" << "switch_app" << "Switch";
        // A package called get could not depend on the get package, so the name needs the suffix
        // too.
        QTest::newRow("clashes with a dependency") << "GetX get" << "get_app" << "Get";
        // Ü and é vanish while the rest of their words stays, which gives "ber" and "caf". The
        // hyphen separates words, and "finder" does not make it into the name.
        QTest::newRow("non-ASCII letters dropped") << "Über-Notes: a café finder" << "ber_notes_caf"
                                                   << "Ber Notes Caf";
        // The long word is cut to its first 20 letters, and the next word still follows.
        QTest::newRow("long word cut") << "A supercalifragilisticexpialidocious timer"
                                       << "supercalifragilistic_timer" << "Supercalifragilistic Timer";
    }

    void namesFromDescriptions()
    {
        QFETCH(QString, description);
        QFETCH(QString, name);
        QFETCH(QString, title);

        const backend::ProjectNames names = backend::projectNamesFor(description.toStdString());
        QCOMPARE(QString::fromStdString(names.name), name);
        QCOMPARE(QString::fromStdString(names.title), title);
    }

    void refusesBadRequests_data()
    {
        QTest::addColumn<QString>("path");
        // An empty header name means that no header is sent.
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        // A JSON pointer into the answer and the value expected there.
        QTest::addColumn<QString>("member");
        // Text even for numbers: the test dumps a member that is not a string, so the number 400
        // is compared as "400".
        QTest::addColumn<QString>("value");

        const QString groq = QString::fromLatin1(kGroqPath);
        const QString gemini = QString::fromLatin1(kGeminiPath);
        // Valid bodies, so in the rows about keys the key is the one thing wrong.
        const QString groqRequest = QString::fromStdString(groqBody("notes"));
        const QString geminiRequest = QString::fromStdString(geminiBody("notes"));

        QTest::newRow("groq, wrong key") << groq << "Authorization" << "Bearer wrong" << groqRequest << 401
                                         << "/error/code" << "invalid_api_key";
        // The key itself is right here. What must be refused is the missing scheme in front of it.
        QTest::newRow("groq, key without Bearer") << groq << "Authorization" << kGroqKey << groqRequest << 401
                                                  << "/error/message" << "Invalid API Key";
        QTest::newRow("groq, no key") << groq << "" << "" << groqRequest << 401 << "/error/code"
                                      << "invalid_api_key";
        QTest::newRow("groq, body not JSON") << groq << "Authorization" << QStringLiteral("Bearer ") + kGroqKey
                                             << "{oops" << 400 << "/error/type" << "invalid_request_error";
        QTest::newRow("groq, no messages") << groq << "Authorization" << QStringLiteral("Bearer ") + kGroqKey
                                           << R"({"model":"llama-3.3-70b-versatile"})" << 400 << "/error/type"
                                           << "invalid_request_error";
        // The two services refuse differently: a wrong key is 401 for Groq but 400 for Gemini, and
        // Gemini answers 403 when there is no key at all.
        QTest::newRow("gemini, wrong key in the query")
            << gemini + "?key=wrong" << "" << "" << geminiRequest << 400 << "/error/details/0/reason"
            << "API_KEY_INVALID";
        QTest::newRow("gemini, wrong key in a header") << gemini << "x-goog-api-key" << "wrong" << geminiRequest
                                                       << 400 << "/error/status" << "INVALID_ARGUMENT";
        QTest::newRow("gemini, no key") << gemini << "" << "" << geminiRequest << 403 << "/error/status"
                                        << "PERMISSION_DENIED";
        QTest::newRow("gemini, body not JSON") << gemini + "?key=" + kGeminiKey << "" << "" << "{oops" << 400
                                               << "/error/status" << "INVALID_ARGUMENT";
        QTest::newRow("gemini, no contents") << gemini + "?key=" + kGeminiKey << "" << "" << "{}" << 400
                                             << "/error/code" << "400";
    }

    void refusesBadRequests()
    {
        QFETCH(QString, path);
        QFETCH(QString, header);
        QFETCH(QString, headerValue);
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, member);
        QFETCH(QString, value);

        // A refused call must not use up the calls that are answered with 429.
        RunningBackend server(seedWith({{"rate_limit_first", 1}}));
        auto client = server.client();
        httplib::Headers headers;
        if (!header.isEmpty())
            headers.emplace(header.toStdString(), headerValue.toStdString());
        const auto result = client.Post(path.toStdString(), headers, body.toStdString(), "application/json");
        QVERIFY(result);
        QCOMPARE(result->status, status);
        QCOMPARE(QString::fromStdString(result->get_header_value("Content-Type")),
                 QStringLiteral("application/json; charset=UTF-8"));
        const json answer = bodyOf(result);
        // at() throws when the pointer leads nowhere, so a differently shaped error fails the test
        // as well.
        const json &found = answer.at(json::json_pointer(member.toStdString()));
        QCOMPARE(QString::fromStdString(found.is_string() ? found.get<std::string>() : found.dump()), value);

        // A valid call must still be the first one counted and get 429. Had the refused call been
        // counted, the limit of 1 would be spent and this would return 200.
        const auto next = path.startsWith(QLatin1String("/groq")) ? askGroq(client, "notes")
                                                                  : askGemini(client, "notes");
        QVERIFY(next);
        QCOMPARE(next->status, 429);
    }

    void rateLimitsTheFirstCalls()
    {
        // Two limited calls and a wait of 7 seconds. The wait differs from the count, so mixing up
        // the two settings would show.
        RunningBackend server(seedWith({{"rate_limit_first", 2}, {"retry_after_seconds", 7}}));
        auto client = server.client();

        // Each service counts its own calls.
        for (int call = 1; call <= 2; ++call) {
            // The calls alternate, so a count shared by both services would be spent after the
            // first round and the second Groq call would get 200.
            const auto groq = askGroq(client, "notes");
            QVERIFY(groq);
            QCOMPARE(groq->status, 429);
            QCOMPARE(groq->get_header_value("retry-after"), std::string("7"));
            json groqError = bodyOf(groq)["error"];
            QCOMPARE(groqError["code"], json("rate_limit_exceeded"));
            QVERIFY(groqError["message"].get<std::string>().find("Please try again in 7s.") != std::string::npos);

            const auto gemini = askGemini(client, "notes");
            QVERIFY(gemini);
            QCOMPARE(gemini->status, 429);
            json geminiError = bodyOf(gemini)["error"];
            // Gemini gives the code as a number and names the error in "status", while Groq's code
            // above is text.
            QCOMPARE(geminiError["code"], json(429));
            QCOMPARE(geminiError["status"], json("RESOURCE_EXHAUSTED"));
            // The wait travels in the RetryInfo detail only, not in the message.
            QVERIFY(geminiError["message"].get<std::string>().find("retry in") == std::string::npos);
            // Stays null if no detail has the wanted type, and the comparison after the loop then
            // fails.
            json retryInfo;
            for (const auto &detail : geminiError["details"]) {
                if (detail.value("@type", "") == "type.googleapis.com/google.rpc.RetryInfo")
                    retryInfo = detail;
            }
            QCOMPARE(retryInfo["retryDelay"], json("7s"));
        }
        // The third call per service is past the limit of 2. It comes at once, so the backend goes
        // by the number of calls and does not enforce the 7 seconds.
        const auto groq = askGroq(client, "notes");
        const auto gemini = askGemini(client, "notes");
        QVERIFY(groq && gemini);
        QCOMPARE(groq->status, 200);
        QCOMPARE(gemini->status, 200);
        QVERIFY(!groq->has_header("retry-after"));
    }

    // Eight calls at once against a limit of 3 must give exactly 3 refusals and 5 answers. A
    // counter that is not updated atomically could let a different number through.
    void rateLimitCountsConcurrentCalls()
    {
        RunningBackend server(seedWith({{"rate_limit_first", 3}}));
        std::atomic<int> limited{0};
        std::atomic<int> answered{0};
        std::vector<std::thread> callers;
        for (int i = 0; i < 8; ++i) {
            callers.emplace_back([&server, &limited, &answered] {
                auto client = server.client();
                const auto result = askGroq(client, "notes");
                // The threads just count and leave the checks to the test's own thread. A failed
                // request or another status adds to neither counter, so the totals below would
                // fall short of 8.
                if (result && result->status == 429)
                    ++limited;
                else if (result && result->status == 200)
                    ++answered;
            });
        }
        // Joining comes before the counters are read and before the backend goes away. Destroying
        // a thread that is still joinable would end the process.
        for (auto &caller : callers)
            caller.join();
        QCOMPARE(limited.load(), 3);
        QCOMPARE(answered.load(), 5);
    }

    void refusesBadAiSeed_data()
    {
        QTest::addColumn<QString>("ai");
        QTest::newRow("not an object") << R"("fast")";
        QTest::newRow("negative count") << R"({"rate_limit_first": -1})";
        QTest::newRow("count as text") << R"({"rate_limit_first": "2"})";
        QTest::newRow("fractional wait") << R"({"retry_after_seconds": 1.5})";
    }

    void refusesBadAiSeed()
    {
        QFETCH(QString, ai);
        json seed = seedWith();
        seed["ai"] = json::parse(ai.toStdString());
        // The constructor itself must throw, so a bad seed is noticed at start and not at the
        // first request.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 backend::LocalBackend(backend::BackendOptions{"p", "k", seed}));
    }

    void documentPointsAtRealServices_data()
    {
        QTest::addColumn<QString>("groqKey");
        QTest::addColumn<QString>("geminiKey");
        QTest::newRow("no real keys") << "" << "";
        QTest::newRow("groq key") << "gsk_real" << "";
        QTest::newRow("gemini key") << "" << "AIza_real";
        QTest::newRow("both keys") << "gsk_real" << "AIza_real";
    }

    void documentPointsAtRealServices()
    {
        QFETCH(QString, groqKey);
        QFETCH(QString, geminiKey);

        backend::BackendOptions options{"vantelo-local", "doc-key", seedWith()};
        // A key given here replaces the seed's key and, with it, the address of that service. An
        // empty one leaves both as seeded, and the mixed rows show that the services are switched
        // independently.
        options.groqKey = groqKey.toStdString();
        options.geminiKey = geminiKey.toStdString();
        RunningBackend server(std::move(options));
        auto client = server.client();
        const json document = fetchConfig(client, "vantelo-local", "doc-key");
        QVERIFY(document.is_object());
        // The base URL has no trailing slash, since the paths appended to it below start with one.
        const std::string local = server.backend().baseUrl();

        QCOMPARE(configField(document, "groq_api_key"), groqKey.isEmpty() ? kGroqKey : groqKey.toStdString());
        QCOMPARE(configField(document, "groq_base_url"),
                 groqKey.isEmpty() ? local + kGroqPath : std::string(backend::kGroqServiceUrl));
        QCOMPARE(configField(document, "gemini_api_key"),
                 geminiKey.isEmpty() ? kGeminiKey : geminiKey.toStdString());
        QCOMPARE(configField(document, "gemini_base_url"),
                 geminiKey.isEmpty() ? local + kGeminiPath : std::string(backend::kGeminiServiceUrl));
        // Fields that have nothing to do with the two services must come through unchanged.
        QCOMPARE(configField(document, "support_url"), std::string("https://example.com/support"));
    }

    void shippedSeedReachesTheStandIns()
    {
        // Called the way the app's clients call them: Groq at the address
        // unchanged, Gemini at the address plus "?key=".
        std::ifstream file(VANTELO_SEED_FILE);
        // Parsing throws if the file is missing or malformed, which fails the test before any
        // backend starts.
        RunningBackend server(json::parse(file));
        auto client = server.client();
        const json document = fetchConfig(client, "vantelo-local", "doc-key");
        QVERIFY(document.is_object());
        const std::string local = server.backend().baseUrl();

        const std::string groqUrl = configField(document, "groq_base_url");
        // The prefix is checked first because the substr below cuts by length alone. The client
        // already holds host and port, so it needs just the remaining path.
        QVERIFY(groqUrl.rfind(local, 0) == 0);
        const auto groq = client.Post(groqUrl.substr(local.size()),
                                      {{"Authorization", "Bearer " + configField(document, "groq_api_key")}},
                                      groqBody("Habit tracker"), "application/json");
        QVERIFY(groq);
        QCOMPARE(groq->status, 200);
        // Two plain strings in braces become a JSON array, as the elements are not key and value
        // pairs.
        verifyProjectAnswer(bodyOf(groq)["choices"][0]["message"]["content"].get<std::string>(), "habit_tracker",
                            "Habit Tracker", json{"android", "ios"});

        const std::string geminiUrl = configField(document, "gemini_base_url");
        QVERIFY(geminiUrl.rfind(local, 0) == 0);
        const auto gemini = client.Post(geminiUrl.substr(local.size()) + "?key="
                                            + configField(document, "gemini_api_key"),
                                        geminiBody("Habit tracker"), "application/json");
        QVERIFY(gemini);
        QCOMPARE(gemini->status, 200);
    }

    void programTakesRealKeys()
    {
        const QString groqSecret = QStringLiteral("gsk_from_environment");
        const QString geminiSecret = QStringLiteral("AIza_from_option");
        QProcess program;
        // Starts from the current environment, so the program keeps whatever else it needs to run.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTELO_GROQ_API_KEY"), groqSecret);
        // Gemini gets a key from the environment and another from the option, to show that the
        // option wins. Groq's comes from the environment alone.
        environment.insert(QStringLiteral("VANTELO_GEMINI_API_KEY"), QStringLiteral("AIza_overridden"));
        program.setProcessEnvironment(environment);
        // Merges both output streams, so the search for the port and the later check for keys
        // cover standard error too.
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(VANTELO_LOCAL_BACKEND),
                      {QStringLiteral("--port"), QString::number(freePort()), QStringLiteral("--seed"),
                       QStringLiteral(VANTELO_SEED_FILE), QStringLiteral("--gemini-key"), geminiSecret});
        QVERIFY(program.waitForStarted());

        QString output;
        // The newline at the end matters: output arrives in pieces, and without it a port cut off
        // after its first digits could already match.
        static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)\\n"));
        QRegularExpressionMatch match;
        QDeadlineTimer deadline(30000);
        // Collects output until the line appears, 30 seconds pass or the program exits. Waiting
        // 200 ms at a time lets the loop notice the last two.
        while (!(match = listening.match(output)).hasMatch() && !deadline.hasExpired()
               && program.state() == QProcess::Running) {
            program.waitForReadyRead(200);
            output += QString::fromUtf8(program.readAll());
        }
        QVERIFY2(match.hasMatch(), qPrintable(output));

        httplib::Client client("127.0.0.1", match.captured(1).toInt());
        const json document = fetchConfig(client, VANTELO_PROJECT_ID, VANTELO_API_KEY);
        // The program is stopped before the document is checked, so a failed check cannot leave it
        // running, and the messages can show its complete output.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        // Picks up what was printed after the port line, so the search for keys covers the whole
        // run.
        output += QString::fromUtf8(program.readAll());

        QVERIFY2(document.is_object(), qPrintable(output));
        QCOMPARE(configField(document, "groq_api_key"), groqSecret.toStdString());
        QCOMPARE(configField(document, "groq_base_url"), std::string(backend::kGroqServiceUrl));
        QCOMPARE(configField(document, "gemini_api_key"), geminiSecret.toStdString());
        QCOMPARE(configField(document, "gemini_base_url"), std::string(backend::kGeminiServiceUrl));
        QVERIFY(output.contains(QStringLiteral("Groq: the real service")));
        // None of the three keys may appear in the output, not even the one that was overridden.
        for (const QString &secret : {groqSecret, geminiSecret, QStringLiteral("AIza_overridden")})
            QVERIFY2(!output.contains(secret), qPrintable(output));
    }
};

// A core application without a GUI is enough for the process and socket classes used here. The moc
// include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestLocalBackendAi)
#include "tst_local_backend_ai.moc"
