/*
 * Checks how a Flutter release catalogue is fetched over HTTP, read, saved to disk and written
 * back, and how the versions installed through fvm are probed. Network tests run a provider
 * against a local server or a dead port and wait for its result, while tests of single documents
 * go through readBoth, which runs both readers and demands the same outcome. Copies on disk live
 * in a temporary folder per test. CatalogueWarnings and FakeFvm change state of the whole process,
 * the message handler and the environment, and put it back in their destructors, so their scope
 * sets how long the change lasts.
 */
#include "app/core/utils/exceptions.h"
#include "app/data/models/flutter_version_model.h"
#include "app/data/providers/flutter_version_provider.h"
#include "app/data/providers/installed_flutter_versions.h"
#include "support/test_server.h"
#include "support/wait_for.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace vantelo;
using namespace std::chrono_literals;

namespace {

// Trimmed from a real catalogue, keys in the order toJson writes them.
QByteArray catalogueFixture()
{
    QFile file(QFINDTESTDATA("data/releases_trimmed.json"));
    // Stops the whole run, because an empty fixture would otherwise show up as a misleading format
    // error in the tests that use it.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("catalogue fixture missing");
    return file.readAll();
}

// Puts the text of one release into a small document that is otherwise valid. The text is pasted
// in as it stands, so rows can pass a release of the wrong shape or one with duplicate keys.
QByteArray withRelease(const char *release)
{
    return QByteArray(R"({"current_release":{},"releases":[)") + release + "]}";
}

// Reads through both readers; they must agree on the outcome and the value.
FlutterVersion readBoth(const QByteArray &text)
{
    // Each reader runs in its own try block, so a failure of the first does not keep the second
    // from running. Only FormatException is caught; any other exception leaves at once and fails
    // the test.
    std::optional<FlutterVersion> fast, tree;
    QString fastError, treeError;
    try {
        fast = FlutterVersion::fromJsonText(text);
    } catch (const FormatException &error) {
        fastError = error.text();
    }
    try {
        tree = FlutterVersion::fromJsonTree(text);
    } catch (const FormatException &error) {
        treeError = error.text();
    }
    // The readers disagree when just one of them gives a value, or when both do and the values
    // differ. Two failures count as agreement even if their texts differ. A logic_error is thrown
    // so that tests expecting a FormatException cannot take a disagreement for the failure they
    // wait for.
    if (fast.has_value() != tree.has_value() || (fast && !(*fast == *tree))) {
        throw std::logic_error(("readers disagree: " + fastError + " / " + treeError).toStdString());
    }
    // Cuts off the first 17 characters, the length of the prefix, so that the new exception is
    // built from the bare message. This relies on the caught text starting with that prefix.
    if (!fast)
        throw FormatException(fastError.mid(QStringLiteral("FormatException: ").size()));
    return *fast;
}

// The warnings of the catalogue's category while it lives.
class CatalogueWarnings
{
public:
    CatalogueWarnings()
    {
        // The list is static and still holds what an earlier row collected, so without this the
        // count of warnings would grow from row to row.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&CatalogueWarnings::take);
    }
    // Puts back the handler found at construction, so two objects must end in the reverse order of
    // their creation.
    ~CatalogueWarnings() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Static because qInstallMessageHandler takes a plain function pointer and passes no object,
    // which is also why the lines are kept in a static list. Messages that don't match are
    // dropped, not handed to the previous handler.
    static void take(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // qstrcmp accepts a null category, which strcmp would not.
        if (type == QtWarningMsg && qstrcmp(context.category, "vantelo.catalogue") == 0)
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

bool holdsControlCharacters(const QString &text)
{
    // Covers the controls below 0x20, DEL at 0x7F and the C1 range up to 0x9F, so U+009B counts
    // while an accented letter such as U+00E9 does not. Line breaks count too, so a text that
    // passes is a single line.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); });
}

// Serves the catalogue at its path, after `redirects` hops through /hop/N.
class CatalogueServer : public test::TestServer
{
public:
    CatalogueServer(int status, std::string body, int redirects = 0)
    {
        // Status and body are captured by value because the handlers run after the constructor has
        // returned. The content type follows the status alone: a valid catalogue sent with 503 is
        // still labelled text/html.
        const auto serve = [status, body](const httplib::Request &, httplib::Response &response) {
            response.status = status;
            response.set_content(body, status == 200 ? "application/json" : "text/html");
        };
        // Counts down to zero and then serves. With two redirects the catalogue path leads to
        // /hop/1, that to /hop/0, and /hop/0 answers with the body, so the number given is the
        // number of redirects a client has to follow.
        const auto hop = [serve](int left, httplib::Response &response, const httplib::Request &request) {
            if (left == 0)
                return serve(request, response);
            response.set_redirect("/hop/" + std::to_string(left - 1));
        };
        routes().Get("/flutter_infra_release/releases/releases_windows.json",
                     [hop, redirects](const httplib::Request &request, httplib::Response &response) {
                         hop(redirects, response, request);
                     });
        // The pattern lets only digits through to std::stoi, which would throw on other text.
        routes().Get(R"(/hop/(\d+))", [hop](const httplib::Request &request, httplib::Response &response) {
            hop(std::stoi(request.matches[1]), response, request);
        });
        // Started last, so that the first request already finds the routes.
        start();
    }
};

// Turns the outcome of a fetch into text: empty when the catalogue was read, otherwise the text of
// the error. Exceptions not derived from Exception pass through to the test.
QString fetchError(FlutterVersionProvider &provider)
{
    try {
        test::waitFor(provider.getFlutterVersions());
        return {};
    } catch (const Exception &error) {
        return error.text();
    }
}

// A port nothing listens on.
QString deadAddress()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        qFatal("no free port");
    // Read before close, since a server that no longer listens reports port 0.
    const int port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// The fake tools first on PATH, with the fake FVM's settings, for one test.
class FakeFvm
{
public:
    FakeFvm(const QByteArray &versions, bool withApi = true)
        : m_oldPath(qgetenv("PATH"))
    {
        // The folder of fakes goes in front of the old PATH, so a fake hides the real tool of the
        // same name while the others are still found. The old value was read in the initialiser
        // list, before this change.
        qputenv("PATH", QByteArray(VANTELO_FAKES_BIN) + ':' + m_oldPath);
        qputenv("VANTELO_FAKE_FVM_VERSIONS", versions);
        if (!withApi)
            qputenv("VANTELO_FAKE_FVM_NO_API", "1");
    }
    ~FakeFvm()
    {
        qputenv("PATH", m_oldPath);
        // Also removes the two variables the constructor never sets, so a test may set them after
        // creating the object and need not clean up, even when a check fails and returns early.
        // They are removed, not restored to an earlier value.
        for (const char *name : {"VANTELO_FAKE_FVM_VERSIONS", "VANTELO_FAKE_FVM_NO_API", "VANTELO_FAKE_FAIL",
                                 "VANTELO_FAKE_TOOL_DELAY"})
            qunsetenv(name);
    }

private:
    QByteArray m_oldPath;
};

} // namespace

// Each private slot is a test. Where a slot with the same name plus _data exists, QtTest calls it
// first to build the rows and then runs the test once per row; QFETCH finds a column by the name
// given in addColumn, so both must change together.
class TestReleaseCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fetchesAndReadsCatalogue()
    {
        CatalogueServer server(200, catalogueFixture().toStdString());
        FlutterVersionProvider provider(server.url(), QStringLiteral("releases_windows.json"));
        const FlutterVersion catalogue = test::waitFor(provider.getFlutterVersions());

        QCOMPARE(catalogue.baseUrl,
                 QStringLiteral("https://storage.googleapis.com/flutter_infra_release/releases"));
        QCOMPARE(catalogue.currentRelease.stable, QStringLiteral("f72efea43c3013323d1b95cff571f3c1caa37583"));
        QCOMPARE(catalogue.currentRelease.dev, QStringLiteral("13a2fb10b838971ce211230f8ffdd094c14af02c"));
        QCOMPARE(catalogue.releases.size(), 2);
        const Release &beta = catalogue.releases[1];
        QCOMPARE(beta.channel, QStringLiteral("beta"));
        QCOMPARE(beta.version, QStringLiteral("3.11.0-0.1.pre"));
        QCOMPARE(beta.dartSdkVersion, QStringLiteral("3.1.0 (build 3.1.0-63.1.beta)"));
        QCOMPARE(beta.dartSdkArch, QStringLiteral("arm64"));
        QCOMPARE(beta.releaseDate, QDateTime(QDate(2023, 5, 17), QTime(1, 2, 3, 0), Qt::UTC));
        // QDateTime compares points in time, so a local date for the same moment would pass the
        // check above; the time spec has to be checked separately.
        QCOMPARE(beta.releaseDate.timeSpec(), Qt::UTC);
        // QDateTime holds no more than milliseconds, so the remaining three digits are kept beside
        // it. Here the milliseconds are 0 and the rest is 7, which only comes out right if the
        // leading zeros of the fraction are respected.
        QCOMPARE(beta.releaseDateMicrosecond, 7);
        // The fraction .960958 is split into 960 milliseconds and 958 microseconds.
        QCOMPARE(catalogue.releases[0].releaseDate.time().msec(), 960);
        QCOMPARE(catalogue.releases[0].releaseDateMicrosecond, 958);
        // One request is enough for a good answer, so a retry or an extra probe would be noticed
        // here.
        QCOMPARE(server.requestCount(), 1);
    }

    void toJsonWritesDocumentBack()
    {
        // Same keys, same order, dates with all six fractional digits and "Z".
        const QByteArray fixture = catalogueFixture();
        const FlutterVersion catalogue = readBoth(fixture);
        // The fixture is parsed as ordered_json, which keeps the order of the keys, so comparing
        // the two dumps checks order as well as values. Dumping both with the same indent takes
        // the file's own spacing out of the comparison.
        QCOMPARE(catalogue.toJson().dump(2), nlohmann::ordered_json::parse(fixture.toStdString()).dump(2));
        // The written text must also read back to an equal value, through both readers.
        QCOMPARE(readBoth(QByteArray::fromStdString(catalogue.toJson().dump())), catalogue);
    }

    void shapes_data()
    {
        QTest::addColumn<QByteArray>("document");
        // Compared with contains, so a row gives only the telling part of the message. The
        // releases column counts only for documents that read; in the other rows its 0 is a
        // filler.
        QTest::addColumn<QString>("error"); // empty when the document reads
        QTest::addColumn<int>("releases");

        // A valid date shared by the rows that test something else, so that a missing date does
        // not decide their outcome.
        const char *const date = R"("release_date":"2023-05-10T18:37:03Z")";
        QTest::newRow("no base_url, empty releases")
            << QByteArray(R"({"current_release":{},"releases":[]})") << "" << 0;
        QTest::newRow("nulls give empty texts")
            << QByteArray(R"({"base_url":null,"current_release":{"beta":null},"releases":[]})") << "" << 0;
        // The unknown member x holds a releases key of its own, and the release holds a nested
        // list. Neither may be mistaken for the real members, and skipping them must leave the
        // reader at the right place.
        QTest::newRow("unlisted members ignored")
            << QByteArray(R"({"x":[{"releases":1}],"current_release":{"y":{}},"releases":[{"z":[1,{}],"version":"1.0.0",)")
                   + date + "}]}"
            << "" << 1;
        // The pointer from data() belongs to a temporary that lives until the end of the whole
        // expression, by which time withRelease has copied the text.
        QTest::newRow("release without sha256 or hash")
            << withRelease((QByteArray(R"({"version":"1.0.0",)") + date + "}").data()) << "" << 1;
        // The first hash and the first release_date are numbers, which would fail if they were the
        // only ones. Only the last value of a key may decide, so an earlier one of the wrong type
        // must not end the read.
        QTest::newRow("later duplicate key wins")
            << withRelease(R"({"version":"1","hash":5,"hash":"h","release_date":1,"release_date":"2023-05-10"})")
            << "" << 1;
        QTest::newRow("release without a version left out") << withRelease((QByteArray("{") + date + "}").data())
                                                            << "" << 0;
        // A bad version leaves its release out; a bad shape still fails the whole list.
        QTest::newRow("bad version, bad date")
            << withRelease(R"({"version":"--help","release_date":"yesterday"})") << "Invalid date format" << 0;

        QTest::newRow("no current_release") << QByteArray(R"({"releases":[]})")
                                            << "current_release\" is missing" << 0;
        // Null counts as missing here, whereas a null base_url or channel simply reads as an empty
        // text.
        QTest::newRow("null current_release") << QByteArray(R"({"current_release":null,"releases":[]})")
                                              << "current_release\" is missing" << 0;
        QTest::newRow("current_release a list") << QByteArray(R"({"current_release":[],"releases":[]})")
                                                << "current_release is not a JSON object" << 0;
        QTest::newRow("channel a number") << QByteArray(R"({"current_release":{"dev":1},"releases":[]})")
                                          << "current_release \"dev\" is not a text" << 0;
        QTest::newRow("base_url a number") << QByteArray(R"({"base_url":1,"current_release":{},"releases":[]})")
                                           << "\"base_url\" is not a text" << 0;
        QTest::newRow("no releases") << QByteArray(R"({"current_release":{}})") << "\"releases\" is missing" << 0;
        QTest::newRow("releases an object") << QByteArray(R"({"current_release":{},"releases":{}})")
                                            << "\"releases\" is not a list" << 0;
        QTest::newRow("release not an object") << withRelease(R"("3.10.0")") << "release is not a JSON object" << 0;
        // This release has no version either, which alone would just leave it out; the missing
        // date must still fail the whole document.
        QTest::newRow("release without release_date") << withRelease(R"({"sha256":"x"})")
                                                      << "release \"release_date\" is missing" << 0;
        QTest::newRow("release_date null") << withRelease(R"({"release_date":null})")
                                           << "release \"release_date\" is missing" << 0;
        QTest::newRow("release_date a number") << withRelease(R"({"release_date":20230510})")
                                               << "release \"release_date\" is not a text" << 0;
        QTest::newRow("release_date not a date") << withRelease(R"({"release_date":"yesterday"})")
                                                 << "Invalid date format: yesterday" << 0;
        QTest::newRow("archive an object") << withRelease((QByteArray(R"({"archive":{},)") + date + "}").data())
                                           << "release \"archive\" is not a text" << 0;
        QTest::newRow("list") << QByteArray("[]") << "not a JSON object" << 0;
        QTest::newRow("error page") << QByteArray("<html>Not Found</html>") << "parse error" << 0;
        // The object itself is complete and valid, so this fails only if a reader also checks what
        // follows the closing brace.
        QTest::newRow("trailing text") << QByteArray(R"({"current_release":{},"releases":[]} x)")
                                       << "parse error" << 0;
        QTest::newRow("empty") << QByteArray() << "parse error" << 0;
    }

    void shapes()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, error);
        QFETCH(int, releases);
        try {
            const FlutterVersion catalogue = readBoth(document);
            QVERIFY2(error.isEmpty(), "read a document that should fail");
            QCOMPARE(catalogue.releases.size(), releases);
            // Holds for the rows that read because each leaves base_url out or sets it to null.
            QVERIFY(catalogue.baseUrl.isEmpty());
        } catch (const FormatException &failure) {
            // The expected text is checked for being empty first, because contains is true for an
            // empty text and a document that should read could then fail unnoticed.
            QVERIFY2(!error.isEmpty() && failure.text().contains(error), qPrintable(failure.text()));
        }
    }

    void onlyReleaseVersionsAreKept_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("kept");

        // What Flutter's catalogues hold, from the first releases to today's.
        for (const char *real : {"3.24.3", "3.27.0-0.1.pre", "v1.12.13+hotfix.9", "1.0.0", "v0.11.13", "v1.5.4-hotfix.2",
                                 "1.17.0-dev.3.1", "2.0.0-7.0.pre", "3.11.0-0.1.pre"})
            QTest::newRow(real) << QString::fromLatin1(real) << true;
        // Two characters plus 62 zeros make 64, the longest version that is kept. The last row
        // adds one more zero and must be left out.
        const QString longest = QStringLiteral("1.") + QString(62, QLatin1Char('0'));
        QTest::newRow("64 characters") << longest << true;

        QTest::newRow("command substitution") << "$(touch${IFS}/tmp/x)" << false;
        QTest::newRow("backquotes") << "`touch /tmp/x`" << false;
        QTest::newRow("option") << "--help" << false;
        QTest::newRow("negative") << "-3.24.3" << false;
        QTest::newRow("parent folders") << "../../x" << false;
        // The part up to the hyphen is a valid version, so the rule has to cover the suffix as
        // well and not just the start.
        QTest::newRow("parent folders in the suffix") << "3.24.3-../../x" << false;
        QTest::newRow("two dots in the suffix") << "3.24.3-pre..1" << false;
        QTest::newRow("two dots in the number") << "3..24" << false;
        // In many pattern dialects a closing $ also matches before a final line break, so a rule
        // built on it alone would let this through.
        QTest::newRow("trailing line break") << "3.24.3\n" << false;
        QTest::newRow("blank and option") << "3.24.3 --help" << false;
        QTest::newRow("glob") << "3.24.*" << false;
        QTest::newRow("screen clear") << "3.24.3\x1b[2J" << false;
        QTest::newRow("clipboard write") << "\x1b]52;c;aGVsbG8=\x07" << false;
        // U+009B is one character with the meaning of ESC followed by a bracket. It lies above
        // ASCII, so a check for characters below 0x20 would miss it.
        QTest::newRow("C1 CSI") << QStringLiteral("3.24.3\u009b2J") << false;
        // These are Arabic-Indic digits, which QChar::isDigit accepts; only 0 to 9 may count here.
        QTest::newRow("other digits") << QStringLiteral("\u0663.\u0662\u0664.\u0663") << false;
        QTest::newRow("channel") << "stable" << false;
        QTest::newRow("empty suffix") << "3.24.3-" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("65 characters") << longest + QLatin1Char('0') << false;
    }

    void onlyReleaseVersionsAreKept()
    {
        QFETCH(QString, version);
        QFETCH(bool, kept);
        FlutterVersion written;
        // The good 3.22.0 comes first in the same document, which shows that a bad version costs
        // only its own release and not the list.
        for (const QString &name : {QStringLiteral("3.22.0"), version})
            written.releases.append(Release{.channel = QStringLiteral("stable"), .version = name,
                                            .releaseDate = QDateTime(QDate(2024, 5, 14), QTime(), Qt::UTC)});
        // Writing does not filter, so the document really holds the version under test and the
        // rule is applied on reading.
        const QByteArray document = QByteArray::fromStdString(written.toJson().dump());
        const QStringList expected = kept ? QStringList{"3.22.0", version} : QStringList{"3.22.0"};
        const auto versionsOf = [](const FlutterVersion &catalogue) {
            QStringList versions;
            for (const Release &release : catalogue.releases)
                versions << release.version;
            return versions;
        };

        // Must exist before the first read, since the lines are counted at the end.
        CatalogueWarnings warnings;
        QCOMPARE(versionsOf(readBoth(document)), expected);
        // A copy saved before the rule, or edited by hand, is held to it as well.
        QTemporaryDir cache;
        const CatalogueCache copy(cache.path(), QStringLiteral("releases_linux.json"));
        // Stores the unfiltered value, so that load has something to leave out.
        copy.store(written);
        const std::optional<CachedCatalogue> saved = copy.load();
        QVERIFY(saved);
        QCOMPARE(versionsOf(saved->catalogue), expected);

        // Both readers and the copy say so, with the value shown harmless.
        QCOMPARE(warnings.lines().size(), kept ? 0 : 3);
        for (const QString &line : warnings.lines()) {
            QVERIFY2(line.contains(QLatin1String("left out 1 release whose version")), qPrintable(line));
            QVERIFY2(!holdsControlCharacters(line), qPrintable(line));
        }
        // The escape character has to appear as the four visible characters \x1b, so the reader of
        // the warning can still tell what was there.
        if (version.contains(QChar(0x1B)))
            QVERIFY(warnings.lines().first().contains(QLatin1String("\\x1b")));
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written"); // empty when the text is no date
        QTest::addColumn<bool>("utc");

        QTest::newRow("six digits") << "2023-05-10T18:37:03.960958Z" << "2023-05-10T18:37:03.960958Z" << true;
        QTest::newRow("no fraction") << "2023-05-10T18:37:03Z" << "2023-05-10T18:37:03.000000Z" << true;
        // Digits past the sixth are cut, not rounded: .1234567 becomes .123456, where rounding
        // would give .123457. The row also covers a lower-case z.
        QTest::newRow("seven digits cut") << "2023-05-10T18:37:03.1234567z" << "2023-05-10T18:37:03.123456Z"
                                          << true;
        // 20:37:03 at two hours ahead of UTC is 18:37:03 UTC, and the fraction .5 is filled up to
        // 500000.
        QTest::newRow("offset to UTC") << "2023-05-10T20:37:03.5+02:00" << "2023-05-10T18:37:03.500000Z" << true;
        // 23:30 at an hour and a half behind UTC is 01:00 on the next day. The row also has a
        // space in place of the T and an offset without a colon.
        QTest::newRow("offset across a day") << "2023-05-10 23:30:00-0130" << "2023-05-11T01:00:00.000000Z"
                                             << true;
        QTest::newRow("basic form") << "20230510T183703Z" << "2023-05-10T18:37:03.000000Z" << true;
        // A text without a zone stays local time and is written back without the Z, so it is never
        // turned into UTC.
        QTest::newRow("no zone is local") << "2023-05-10T18:37:03.25" << "2023-05-10T18:37:03.250000" << false;
        QTest::newRow("date only") << "2023-05-10" << "2023-05-10T00:00:00.000000" << false;

        QTest::newRow("month 13") << "2023-13-10T18:37:03Z" << "" << false;
        QTest::newRow("30 February") << "2023-02-30T18:37:03Z" << "" << false;
        QTest::newRow("hour 24") << "2023-05-10T24:00:00Z" << "" << false;
        QTest::newRow("dot without digits") << "2023-05-10T18:37:03.Z" << "" << false;
        QTest::newRow("offset hour 25") << "2023-05-10T18:37:03+25:00" << "" << false;
        QTest::newRow("zone without time") << "2023-05-10Z" << "" << false;
        QTest::newRow("trailing space") << "2023-05-10T18:37:03Z " << "" << false;
        // The text itself is a valid date, but 23:00 at five hours behind UTC is 04:00 on the
        // first day of year 10000, which no longer fits four digits.
        QTest::newRow("past year 9999") << "9999-12-31T23:00:00-05:00" << "" << false;
        QTest::newRow("empty") << "" << "" << false;
    }

    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QFETCH(bool, utc);
        // A list of pairs that each start with a text becomes a JSON object in nlohmann. Letting
        // the library write it escapes the text under test, so it reaches the readers exactly as
        // in the row. The version is valid, since otherwise the release would be left out and the
        // list would be empty.
        const QByteArray document = withRelease(
            nlohmann::json{{"version", "1.0.0"}, {"release_date", text.toStdString()}}.dump().c_str());
        if (written.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(FormatException, readBoth(document));
            return;
        }
        // Taken by value, because the catalogue it comes from is a temporary that is gone after
        // this line.
        const Release release = readBoth(document).releases.at(0);
        QCOMPARE(release.releaseDate.timeSpec(), utc ? Qt::UTC : Qt::LocalTime);
        QCOMPARE(QString::fromStdString(release.toJson()["release_date"].get<std::string>()), written);
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("error"); // empty when the catalogue reads

        // It is the body that fails here, not the status, as the next row shows by reading a good
        // catalogue sent with 503.
        QTest::newRow("404 page") << 404 << QByteArray("<html>Not Found</html>") << 0 << "FormatException";
        QTest::newRow("status is not looked at") << 503 << catalogueFixture() << 0 << "";
        // Five redirects are the most that are followed; this row and the next one stand on either
        // side of the limit.
        QTest::newRow("five redirects") << 200 << catalogueFixture() << 5 << "";
        QTest::newRow("six redirects") << 200 << catalogueFixture() << 6
                                       << "ClientException: Connection to 127.0.0.1 failed: too many redirects";
    }

    void failures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, redirects);
        QFETCH(QString, error);
        CatalogueServer server(status, body.toStdString(), redirects);
        FlutterVersionProvider provider(server.url(), QStringLiteral("releases_windows.json"));
        const QString failure = fetchError(provider);
        // An expected success needs its own branch, since startsWith is true for an empty text and
        // would accept any failure.
        QVERIFY2(error.isEmpty() ? failure.isEmpty() : failure.startsWith(error), qPrintable(failure));
    }

    void unreachableHostFails()
    {
        QTcpServer probe; // a free port, closed again
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const int port = probe.serverPort();
        probe.close();
        FlutterVersionProvider provider(QStringLiteral("http://127.0.0.1:%1").arg(port));
        const QString failure = fetchError(provider);
        QVERIFY2(failure.startsWith(QStringLiteral("ClientException: Connection to 127.0.0.1 failed")),
                 qPrintable(failure));
    }

    void silentServerTimesOut()
    {
        test::TestServer server;
        // Answers any GET path after 1.5 seconds. That is well past the 200 ms set below but
        // within the default of 5000 ms, so a timeout can only come from setTimeout taking effect.
        server.routes().Get(".*", [](const httplib::Request &, httplib::Response &) {
            std::this_thread::sleep_for(1500ms);
        });
        server.start();
        FlutterVersionProvider provider(server.url());
        // Checks the default as well, which this test would otherwise never touch because it
        // replaces it.
        QCOMPARE(provider.kTimeout, 5000ms);
        provider.setTimeout(200ms);
        const QString failure = fetchError(provider);
        QVERIFY2(failure.startsWith(QStringLiteral("TimeoutException")), qPrintable(failure));
    }

    // ---- the saved copy -------------------------------------------------------

    void savedCopyServesWhenTheNetworkFails_data()
    {
        QTest::addColumn<bool>("stopServer");
        QTest::addColumn<QString>("error");
        QTest::newRow("server gone") << true << "ClientException: Connection to 127.0.0.1 failed";
        QTest::newRow("error page") << false << "FormatException";
    }

    void savedCopyServesWhenTheNetworkFails()
    {
        QFETCH(bool, stopServer);
        QFETCH(QString, error);
        QTemporaryDir cache;
        // The handler holds a reference to this flag, so it is declared before the server and
        // outlives it.
        bool broken = false;
        test::TestServer server;
        server.routes().Get("/flutter_infra_release/releases/releases_windows.json",
                            [&broken](const httplib::Request &, httplib::Response &response) {
                                if (broken)
                                    return response.set_content("<html>Bad Gateway</html>", "text/html");
                                response.set_content(catalogueFixture().toStdString(), "application/json");
                            });
        server.start();
        FlutterVersionProvider provider(server.url(), QStringLiteral("releases_windows.json"), cache.path());
        QVERIFY(!provider.savedCatalogue());

        // The second of slack keeps the check below true even if the time of saving is cut to
        // whole seconds.
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const LoadedCatalogue fresh = test::waitFor(provider.getFlutterVersionsOrSaved());
        // A fresh answer carries neither a time of saving nor a network error; the two are set
        // when the copy stands in, as checked further down.
        QVERIFY(!fresh.savedAt);
        QVERIFY(fresh.networkError.isEmpty());
        QVERIFY(QFile::exists(cache.filePath(QStringLiteral("releases_windows.json"))));

        // Two ways to lose the network: a stopped server fails to connect, while an error page
        // arrives but does not read. Both must fall back to the copy and keep their own error
        // text.
        if (stopServer)
            server.stop();
        else
            broken = true;
        const LoadedCatalogue offline = test::waitFor(provider.getFlutterVersionsOrSaved());
        QCOMPARE(offline.catalogue, fresh.catalogue); // every field, dates to the microsecond
        QVERIFY(offline.savedAt);
        QVERIFY(*offline.savedAt >= before && *offline.savedAt <= QDateTime::currentDateTimeUtc());
        QVERIFY2(offline.networkError.startsWith(error), qPrintable(offline.networkError));

        // The copy belongs to the catalogue file it came from.
        FlutterVersionProvider otherSystem(deadAddress(), QStringLiteral("releases_macos.json"), cache.path());
        QVERIFY(!otherSystem.savedCatalogue());
    }

    void withoutAUsableCopyTheNetworkErrorStands_data()
    {
        QTest::addColumn<QByteArray>("copy"); // empty: no file at all
        QTest::newRow("no copy") << QByteArray();
        QTest::newRow("cut short") << QByteArray("{\"format\":1,\"saved_at\":\"2026-12-12T09:00:00Z\",\"catalogue\":{\"curr");
        QTest::newRow("not a copy") << QByteArray(R"({"releases":[]})");
        // The outer part of the copy is right, but the catalogue in it has no current_release, so
        // it must be refused just as a download would be.
        QTest::newRow("catalogue of the wrong shape")
            << QByteArray(R"({"format":1,"saved_at":"2026-12-12T09:00:00Z","catalogue":{"releases":[]}})");
        QTest::newRow("no date") << QByteArray(R"({"format":1,"catalogue":{"current_release":{},"releases":[]}})");
        // A reader that calls itself for each level would go 100000 calls deep here and could run
        // out of stack; it has to give up in time.
        QTest::newRow("nested without end") << QByteArray(100000, '[');
    }

    void withoutAUsableCopyTheNetworkErrorStands()
    {
        QFETCH(QByteArray, copy);
        QTemporaryDir cache;
        if (!copy.isEmpty()) {
            // Closed at the end of this block, which makes sure the bytes are on disk before the
            // provider reads them.
            QFile file(cache.filePath(QStringLiteral("releases_linux.json")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(copy);
        }
        FlutterVersionProvider provider(deadAddress(), QStringLiteral("releases_linux.json"), cache.path());
        try {
            test::waitFor(provider.getFlutterVersionsOrSaved());
            QFAIL("a catalogue without network or copy");
        } catch (const Exception &error) {
            // The error reported must be that of the network, not one about the unusable copy.
            QVERIFY2(error.text().startsWith(QStringLiteral("ClientException")), qPrintable(error.text()));
        }
    }

    void aCopyThatCannotBeWrittenDoesNotFailTheFetch()
    {
        QTemporaryDir scratch;
        // An ordinary file stands where the cache folder should be, so nothing can be created
        // below it. Unlike a folder without write permission, this also holds when the tests run
        // as root.
        const QString notAFolder = scratch.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        CatalogueServer server(200, catalogueFixture().toStdString());
        FlutterVersionProvider provider(server.url(), QStringLiteral("releases_windows.json"), notAFolder);
        const LoadedCatalogue loaded = test::waitFor(provider.getFlutterVersionsOrSaved());
        QCOMPARE(loaded.catalogue.releases.size(), 2);
        // Without a time of saving, the catalogue is the one from the network.
        QVERIFY(!loaded.savedAt);
    }

    void aNewReadReplacesTheCopy()
    {
        QTemporaryDir cache;
        const CatalogueCache copy(cache.path(), QStringLiteral("releases_windows.json"));
        FlutterVersion old;
        old.releases.append(Release{.channel = QStringLiteral("stable"), .version = QStringLiteral("1.0.0"),
                                    .releaseDate = QDateTime(QDate(2020, 1, 1), QTime(), Qt::UTC)});
        // The second argument fixes the time of saving, so it can be compared exactly in the next
        // line.
        copy.store(old, QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC));
        QCOMPARE(copy.load()->savedAt, QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC));

        CatalogueServer server(200, catalogueFixture().toStdString());
        FlutterVersionProvider provider(server.url(), QStringLiteral("releases_windows.json"), cache.path());
        test::waitFor(provider.getFlutterVersionsOrSaved());
        const std::optional<CachedCatalogue> saved = copy.load();
        QVERIFY(saved);
        QCOMPARE(saved->catalogue.releases.size(), 2);
        // The first half holds when the clock is past the seeded time, the second when it is
        // behind it and the copy was saved within the last minute. That the copy was replaced
        // shows above, in two releases where the seed had one.
        QVERIFY(saved->savedAt > QDateTime(QDate(2026, 12, 12), QTime(9, 0), Qt::UTC) ||
                saved->savedAt.secsTo(QDateTime::currentDateTimeUtc()) < 60);
        // Nothing but the copy is left in the folder (no temporary files).
        QCOMPARE(QDir(cache.path()).entryList(QDir::Files), QStringList({"releases_windows.json"}));
    }

    // A saved copy that is not a regular file is passed over at once: a FIFO
    // would block the read, /dev/zero would never end.
    void specialFilesAreNoSavedCopy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
    }
    void specialFilesAreNoSavedCopy()
    {
        QFETCH(QString, kind);
        QTemporaryDir cache;
        const CatalogueCache copy(cache.path(), QStringLiteral("releases_linux.json"));
        // mkfifo takes a path in the local encoding, not a QString.
        const QByteArray path = copy.filePath().toLocal8Bit();
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), copy.filePath()));
        else
            QVERIFY(QDir().mkpath(copy.filePath()));
        // The old read blocked on the FIFO and grew without end on /dev/zero.
        QVERIFY(!copy.load());
        // The quick read opens the file separately from load, so it has to pass over special files
        // as well.
        QVERIFY(copy.loadStableVersions().isEmpty());
    }

    // The quick read of a copy's stable versions gives what the whole read gives.
    void stableVersionsOfACopy_data()
    {
        QTest::addColumn<QByteArray>("copy"); // empty: stored by this build
        QTest::addColumn<QStringList>("versions");
        QTest::newRow("stored now") << QByteArray() << QStringList{"3.24.0", "3.22.2"};
        // There is no stable_versions list here, so the versions must be gathered from the
        // releases. The first one holds a nested object with its own channel and version, which
        // must not replace the outer ones, and the last one names its version before its channel.
        QTest::newRow("saved before the list was kept")
            << QByteArray(R"({"format":1,"saved_at":"2026-12-12T09:00:00Z","catalogue":{"releases":[)"
                          R"({"channel":"stable","version":"3.24.0","extra":{"channel":"beta","version":"x"}},)"
                          R"({"channel":"beta","version":"3.25.0-0.1.pre"},{"version":"3.22.2","channel":"stable"}]}})")
            << QStringList{"3.24.0", "3.22.2"};
        // The list is there and readable, but the format number differs, so nothing from this copy
        // may be used.
        QTest::newRow("another format")
            << QByteArray(R"({"format":2,"stable_versions":["9.9.9"],"catalogue":{}})") << QStringList{};
        QTest::newRow("cut short")
            << QByteArray(R"({"format":1,"saved_at":"2026-12-12T09:00:00Z","catalogue":{"releases":[{"channel")")
            << QStringList{};
        QTest::newRow("nested without end") << QByteArray(100000, '[') << QStringList{};
    }

    void stableVersionsOfACopy()
    {
        QFETCH(QByteArray, copy);
        QFETCH(QStringList, versions);
        QTemporaryDir cache;
        const CatalogueCache saved(cache.path(), QStringLiteral("releases_linux.json"));
        if (copy.isEmpty()) {
            FlutterVersion catalogue;
            // The beta release sits between two stable ones, so the result shows both that it is
            // left out and that the order of the others is kept.
            for (const auto &[channel, version] : {std::pair{"stable", "3.24.0"}, std::pair{"beta", "3.25.0-0.1.pre"},
                                                   std::pair{"stable", "3.22.2"}})
                catalogue.releases.append(Release{.channel = QLatin1String(channel), .version = QLatin1String(version)});
            saved.store(catalogue);
        } else {
            QFile file(saved.filePath());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(copy);
        }
        QCOMPARE(saved.loadStableVersions(), versions);
    }

    // ---- versions FVM installed ------------------------------------------------

    void installedVersionsFromFvm_data()
    {
        QTest::addColumn<bool>("withApi");
        QTest::addColumn<QByteArray>("fail");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("dartVersions");
        // The entry stable has no Dart version in the fake's settings, so its text stays empty
        // while the entry itself is kept.
        QTest::newRow("json api") << true << QByteArray() << QStringList({"3.24.0", "3.19.6", "stable"})
                                  << QStringList({"3.5.0", "3.3.4", ""});
        // Without the JSON answer the names come from the printed table, which gives no Dart
        // versions.
        QTest::newRow("list table") << false << QByteArray() << QStringList({"3.24.0", "3.19.6", "stable"})
                                    << QStringList({"", "", ""});
        // A failure of every fvm call gives an empty list and not an exception; when only the api
        // call fails, as in the next row, the table is still asked.
        QTest::newRow("fvm fails") << true << QByteArray("fvm:*") << QStringList() << QStringList();
        QTest::newRow("api fails, table answers") << true << QByteArray("fvm:api")
                                                  << QStringList({"3.24.0", "3.19.6", "stable"})
                                                  << QStringList({"", "", ""});
    }

    void installedVersionsFromFvm()
    {
        QFETCH(bool, withApi);
        QFETCH(QByteArray, fail);
        QFETCH(QStringList, names);
        QFETCH(QStringList, dartVersions);
        FakeFvm fvm("3.24.0=3.5.0 3.19.6=3.3.4 stable", withApi);
        // Set after FakeFvm is created and removed by its destructor.
        if (!fail.isEmpty())
            qputenv("VANTELO_FAKE_FAIL", fail);
        const QList<InstalledFlutterVersion> installed = test::waitFor(InstalledFlutterVersions::probe());
        QStringList gotNames, gotDart;
        for (const InstalledFlutterVersion &version : installed) {
            gotNames << version.name;
            gotDart << version.dartSdkVersion;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotDart, dartVersions);
    }

    void installedVersionsWithoutFvm()
    {
        const QByteArray oldPath = qgetenv("PATH");
        QTemporaryDir empty;
        // An existing but empty folder as the whole PATH means that no fvm can be found, not even
        // one installed on the machine.
        qputenv("PATH", empty.path().toUtf8());
        const QList<InstalledFlutterVersion> installed = test::waitFor(InstalledFlutterVersions::probe());
        // Restored before the check, because a failing QVERIFY returns at once and would leave
        // later tests with the empty PATH.
        qputenv("PATH", oldPath);
        QVERIFY(installed.isEmpty());
    }

    void aSilentFvmIsGivenUpOnTime()
    {
        FakeFvm fvm("3.24.0");
        // The fake takes 1.5 seconds while the probe below may wait only 200 ms.
        qputenv("VANTELO_FAKE_TOOL_DELAY", "1.5");
        QElapsedTimer clock;
        clock.start();
        const QList<InstalledFlutterVersion> installed =
            test::waitFor(InstalledFlutterVersions::probe(std::chrono::milliseconds(200)));
        QVERIFY(installed.isEmpty());
        // Staying under 1200 ms shows that the probe did not wait for the slow tool, with a second
        // to spare for a busy machine.
        QVERIFY2(clock.elapsed() < 1200, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(InstalledFlutterVersions::kProbeTimeout, std::chrono::seconds(20));
        // Longer than the delay of the fake, so it has ended before the environment is restored
        // and the next test starts.
        QTest::qWait(1800); // the late fvm ends on its own
    }

    void fvmListTableWithColours()
    {
        // The line with the cache folder and the header must give no names. One version is wrapped
        // in colour codes that have to be stripped, and master has an empty channel cell but still
        // counts.
        const QString text = QStringLiteral(
            "Cache directory:  \x1B[36m/home/u/fvm/versions\x1B[0m\n"
            "┌─────────┬─────────┐\n│ Version │ Channel │\n├─────────┼─────────┤\n"
            "│ 3.22.2  │ stable  │\n│ \x1B[32m3.24.0\x1B[0m │ stable │\n│ master  │         │\n"
            "└─────────┴─────────┘\n");
        QStringList names;
        for (const InstalledFlutterVersion &version : InstalledFlutterVersions::fromListTable(text))
            names << version.name;
        QCOMPARE(names, QStringList({"3.22.2", "3.24.0", "master"}));
    }

    void installedVersionsAsReleases()
    {
        const QList<InstalledFlutterVersion> installed{{QStringLiteral("3.22.2"), {}, QStringLiteral("3.4.3")},
                                                       {QStringLiteral("stable"), {}, {}},
                                                       {QStringLiteral("3.24.0"), {}, QStringLiteral("3.5.0")},
                                                       {QStringLiteral("3.24.0-0.1.pre"), {}, {}},
                                                       {QStringLiteral("3.19.2@beta"), {}, {}}};
        QStringList versions;
        for (const Release &release : InstalledFlutterVersions::asReleases(installed)) {
            // The channel is stable for each release that comes out, even for the pre-release.
            QCOMPARE(release.channel, QStringLiteral("stable"));
            versions << release.version + QLatin1Char('/') + release.dartSdkVersion;
        }
        // Newest first, with 3.24.0 ahead of its own pre-release. The names stable and 3.19.2@beta
        // are not plain versions and are left out, and an unknown Dart version leaves nothing
        // after the slash.
        QCOMPARE(versions, QStringList({"3.24.0/3.5.0", "3.24.0-0.1.pre/", "3.22.2/3.4.3"}));
        QVERIFY(InstalledFlutterVersions::contains(installed, QStringLiteral("3.22.2")));
        // Names are compared whole, so the start of an installed version does not match, and
        // neither does a null text.
        QVERIFY(!InstalledFlutterVersions::contains(installed, QStringLiteral("3.22")));
        QVERIFY(!InstalledFlutterVersions::contains(installed, QString()));
    }

    void addressFollowsHostAndMirrorPath()
    {
        // Expects the Linux file, so this test passes only on a Linux host; the other systems are
        // covered by asking for their files directly.
        QCOMPARE(FlutterVersionProvider::hostCatalogueFile(), QStringLiteral("releases_linux.json"));
        QCOMPARE(FlutterVersionProvider::catalogueFileFor(PlatformProfile::System::windows),
                 QStringLiteral("releases_windows.json"));
        QCOMPARE(FlutterVersionProvider::catalogueFileFor(PlatformProfile::System::macos),
                 QStringLiteral("releases_macos.json"));
        // The slash at the end of the mirror address must not be doubled, the mirror's own path is
        // kept, and without a file name the host's catalogue is taken.
        QCOMPARE(FlutterVersionProvider(QStringLiteral("https://mirror.test/flutter/")).catalogueUrl(),
                 QStringLiteral("https://mirror.test/flutter/flutter_infra_release/releases/releases_linux.json"));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestReleaseCatalogue)
#include "tst_release_catalogue.moc"
