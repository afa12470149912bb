// vantelo-cli end to end: the real program, fake Flutter tools on PATH and
// a local server standing in for the registry and the release catalogue.

#include "app/data/models/preset.h"
#include "local_backend.h"
#include "support/process_probe.h"
#include "support/running_backend.h"
#include "support/test_server.h"
#include "support/trickling_server.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

#include <csignal>

#include <sys/stat.h>

using namespace vantelo;

namespace {

// Read afresh at each call. A file that cannot be opened gives empty text, which makes the tests
// that parse it stop with a parse error rather than go on with a wrong catalogue.
QByteArray catalogue()
{
    QFile file(QStringLiteral(VANTELO_CLI_DATA "/catalogue.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Used for the seeded account and for what the ai tests send on standard input, so both change
// together. The "wrong password" row of aiFailures must stay different from it.
const char *const kPassword = "correct horse";

// The local backend with one account and its AI stand-ins.
struct RunningBackend : test::RunningBackend {
    // The options are filled by position: project, key, seed. seed() is static because it runs
    // before the base class, and so before this object, exists.
    RunningBackend()
        : test::RunningBackend(backend::BackendOptions{VANTELO_PROJECT_ID, VANTELO_API_KEY, seed()})
    {
    }
    // The service addresses carry a {{backend}} marker instead of a real address, because the seed
    // is put together before the server has a port. The extra braces around the account make
    // "accounts" an array with one object in it.
    static nlohmann::json seed()
    {
        return {{"app_config",
                 {{"groq_api_key", "groq-key"},
                  {"groq_base_url", "{{backend}}/groq/openai/v1/chat/completions"},
                  {"gemini_api_key", "gemini-key"},
                  {"gemini_base_url", "{{backend}}/gemini/v1beta/models/gemini-2.0-flash:generateContent"},
                  {"support_url", "https://example.com/support"}}},
                {"accounts", {{{"email", "ada@example.com"}, {"password", kPassword}}}}};
    }
};

// What a finished run left behind. The output is split into lines with the blank ones dropped, so
// an index counts printed lines; the errors are kept as one text, since they are mostly searched
// for a phrase.
struct Run {
    // Stays -1 for a program that crashed or was ended by a signal. No real exit code can equal
    // it, as those run from 0 to 255.
    int exitCode = -1;
    QStringList output;
    QString errors;
};

// The value at "releases.0.version" in a JSON document; undefined when missing.
QJsonValue valueAt(const QJsonValue &root, const QString &path)
{
    // Walks one key at a time. A step that fails gives an undefined value, and the steps after it
    // find nothing in that either, so a path broken anywhere ends as undefined without a check in
    // between.
    QJsonValue value = root;
    for (const QString &key : path.split(QLatin1Char('.'))) {
        bool isIndex = false;
        // A key made of digits is taken as an array index: "releases.0.version" opens the object,
        // takes element 0 and then its version. An object member with a numeric name cannot be
        // reached this way.
        const int index = key.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(key);
    }
    return value;
}

QString typeName(const QJsonValue &value)
{
    // Null and missing are kept apart on purpose. "savedAt:null" holds only if the key is there
    // with a null value, while "releases.2:missing" holds only if there is no third release, which
    // is how the rows fix the length of a list.
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Double:
        return QStringLiteral("number");
    case QJsonValue::String:
        return QStringLiteral("string");
    case QJsonValue::Array:
        return QStringLiteral("array");
    case QJsonValue::Object:
        return QStringLiteral("object");
    case QJsonValue::Undefined:
        // Undefined leaves the switch for the return below it. Without a default branch the
        // compiler can point out a type that has no case.
        break;
    }
    return QStringLiteral("missing");
}

// Each expectation is "path:type" ("releases.0.installed:bool") or "path=value"
// ("outcome=success", compared as text); the first that does not hold, or nothing.
QString shapeMismatch(const QJsonValue &document, const QStringList &expectations)
{
    // Stops at the first expectation that fails and returns it with what was found, so the message
    // of a failed test names the exact path.
    for (const QString &expectation : expectations) {
        const qsizetype equals = expectation.indexOf(QLatin1Char('='));
        const qsizetype colon = expectation.indexOf(QLatin1Char(':'));
        // The separator that comes first decides the kind, since the text after it may hold the
        // other one. In "problems.0.output.0=flutter: failing as asked" the equals sign comes
        // before the colon, so this is a comparison of values with a colon in the expected text.
        if (equals >= 0 && (colon < 0 || equals < colon)) {
            const QJsonValue value = valueAt(document, expectation.left(equals));
            // Numbers and booleans are compared as their text, so exitCode 0 matches "0" and false
            // matches "false". A missing value also turns into empty text, hence the separate test
            // for undefined on the next line.
            const QString text = value.isString() ? value.toString() : value.toVariant().toString();
            if (value.isUndefined() || text != expectation.mid(equals + 1))
                return expectation + QStringLiteral(" (is ") + text + QLatin1Char(')');
        } else if (typeName(valueAt(document, expectation.left(colon))) != expectation.mid(colon + 1)) {
            return expectation + QStringLiteral(" (is ") + typeName(valueAt(document, expectation.left(colon)))
                    + QLatin1Char(')');
        }
    }
    return {};
}

// The whole of standard output as one JSON document: anything else there is a fault.
QJsonDocument wholeDocument(const Run &run)
{
    // The blank lines lost in the split do not matter to JSON. A parse error prints the output as
    // a warning and returns an empty document, so the caller's own check fails with the cause
    // already in the log.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.output.join(QLatin1Char('\n')).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        qWarning().noquote() << "Not one JSON document:" << error.errorString() << run.output.join(QLatin1Char('\n'));
    return document;
}

// Whether the text holds a character a terminal acts on: C0 controls but tab
// and line break, DEL, C1 controls.
bool drivesTheTerminal(const QString &text)
{
    // Works on decoded characters, not bytes. The UTF-8 form of an ordinary letter may contain
    // bytes from 0x80 to 0x9F, and these must not count as C1 controls, while U+009B itself must.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t code = c.unicode();
        return (code < 0x20 && code != u'\t' && code != u'\n') || (code >= 0x7F && code <= 0x9F);
    });
}

// Stable versions a shell would run or glob and FVM would read as an option or
// a path, were they taken as more than text.
QStringList hostileVersions(const QString &marker)
{
    // The first two would create the marker file if a shell expanded them, so a test can tell
    // afterwards whether anything ran. ${IFS} stands in for the blank, which keeps each one a
    // single word. The list has five entries, and releasesLeavesHostileVersionsOut expects that
    // number and the first entry in the program's note.
    return {QStringLiteral("$(touch${IFS}%1)").arg(marker), QStringLiteral("`touch${IFS}%1`").arg(marker),
            QStringLiteral("--help"), QStringLiteral("../../x"), QStringLiteral("3.2*")};
}

// The test catalogue with those versions among its stable releases.
nlohmann::json withHostileReleases(nlohmann::json catalogue, const QString &marker)
{
    // Everything but the version is well formed and the channel is stable, so the version is the
    // one thing for which a release can be left out. The catalogue comes in by value and the
    // caller's copy stays as it was.
    for (const QString &version : hostileVersions(marker))
        catalogue["releases"].push_back({{"hash", "h"}, {"channel", "stable"}, {"version", version.toStdString()},
                                         {"dart_sdk_version", "3.5.3"}, {"release_date", "2024-01-01T00:00:00.000000Z"},
                                         {"archive", "stable/z.tar.xz"}, {"sha256", "dd"}});
    return catalogue;
}

// The entries under dependencies and dev_dependencies of a pubspec.yaml as
// "name version", dev ones marked "(dev)"; the SDK's own entries have no version there.
QStringList manifestEntries(const QString &manifest)
{
    // Matches an entry indented by exactly two blanks with a value on the same line: "  get:
    // 4.6.7" becomes "get 4.6.7". "  flutter:" has no value and "    sdk: flutter" is indented
    // deeper, so neither matches.
    static const QRegularExpression entry(QStringLiteral("^  ([a-z0-9_]+): (\\S.*)$"));
    QStringList entries;
    QString section;
    for (const QString &line : manifest.split(QLatin1Char('\n'))) {
        // An unindented line opens a new section. The section has to be remembered because "  sdk:
        // ..." under environment has the same form as a dependency.
        if (!line.isEmpty() && !line.front().isSpace()) {
            section = line;
            continue;
        }
        const QRegularExpressionMatch match = entry.match(line);
        if (match.hasMatch() && (section == QLatin1String("dependencies:") || section == QLatin1String("dev_dependencies:")))
            entries << match.captured(1) + QLatin1Char(' ') + match.captured(2)
                            + (section.startsWith(QLatin1String("dev")) ? QStringLiteral(" (dev)") : QString());
    }
    return entries;
}

// The packages of a create --json summary the same way.
QStringList summaryEntries(const QJsonObject &summary)
{
    // Written in exactly the form of manifestEntries, so the two lists can be compared whole,
    // order included.
    QStringList entries;
    for (const QJsonValue &value : summary.value(QLatin1String("packages")).toArray()) {
        const QJsonObject package = value.toObject();
        entries << package.value(QLatin1String("name")).toString() + QLatin1Char(' ')
                        + package.value(QLatin1String("version")).toString()
                        + (package.value(QLatin1String("dev")).toBool() ? QStringLiteral(" (dev)") : QString());
    }
    return entries;
}

// Each line of standard output as a JSON object.
QList<QJsonObject> jsonLines(const Run &run)
{
    // A line that is not JSON becomes an empty object and keeps its place, so the count and the
    // positions stay those of the output and the test fails on the missing fields.
    QList<QJsonObject> lines;
    for (const QString &line : run.output)
        lines.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return lines;
}

QString fileText(const QString &path)
{
    // A file that cannot be opened reads as empty, so a missing manifest shows up as a failed
    // check of its content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// %1 takes the package names joined by ", ". The literal is UTF-8, so it has to go through
// QString::fromUtf8 before it is compared.
const char *const kBuiltInVersionsLine = "⚠️ No version from the package registry for %1: using built-in versions";

// A server that takes connections and never answers, like a host behind a dead
// proxy: the kernel completes each handshake, nobody reads the request.
class SilentServer
{
public:
    // Port 0 lets the system choose a free port, which url() reads back from the server.
    SilentServer() { m_server.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
};

} // namespace

// Runs the command line program as a child process and judges its exit code, output, errors and
// files. The tests share one temporary folder and one server, so each keeps to folder names of its
// own. The fakes append their calls to calls.log there, and a test that counts calls or expects
// none removes the log first. m_nextEnvironment is how a test passes variables to its next run.
class TestCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Serves both the release catalogue and the package registry. Its routes are set in
    // initTestCase; a test that needs other answers, or has to stop the server half way, starts
    // one of its own.
    test::TestServer m_server;
    // Extra variables for the next run only.
    QHash<QString, QString> m_nextEnvironment;

    // The fakes first on PATH, the catalogue and registry served by the test server.
    QProcessEnvironment fakeEnvironment(const QString &failing = {})
    {
        // Uses up m_nextEnvironment, also when a test calls it directly and not through cli().
        // Variables set before a call therefore apply to that one environment and have to be set
        // again for the next.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The rest of the PATH stays behind the fakes, because the shells and the basic tools are
        // still needed from it.
        environment.insert(QStringLiteral("PATH"),
                           QStringLiteral(VANTELO_FAKES_BIN ":") + environment.value(QStringLiteral("PATH")));
        environment.insert(QStringLiteral("VANTELO_FAKE_LOG"), m_dir.filePath(QStringLiteral("calls.log")));
        // Names the tool and the subcommand that should fail, such as "flutter:pub"; "fvm:*" makes
        // FVM fail whatever it is asked.
        environment.insert(QStringLiteral("VANTELO_FAKE_FAIL"), failing);
        environment.insert(QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.24.3"));
        environment.insert(QStringLiteral("PUB_HOSTED_URL"), m_server.url());
        environment.insert(QStringLiteral("FLUTTER_STORAGE_BASE_URL"), m_server.url());
        // Added last, so a test can replace any of the defaults above, including the PATH and the
        // server addresses.
        for (auto it = m_nextEnvironment.cbegin(); it != m_nextEnvironment.cend(); ++it)
            environment.insert(it.key(), it.value());
        m_nextEnvironment.clear();
        return environment;
    }

    // Starts the program, sends it the input, waits for its end and collects what it printed. Runs
    // that set VANTELO_TEST_ variables, as those with a backend address do, pass
    // VANTELO_CLI_UNDER_TEST as the program.
    Run cli(const QStringList &arguments, const QString &failing = {}, const QString &program = QStringLiteral(VANTELO_CLI),
            const QByteArray &input = {}, const QString &backendUrl = {})
    {
        QProcessEnvironment environment = fakeEnvironment(failing);

        // One local backend answers both the configuration and the identity calls, so both
        // variables get the same address.
        if (!backendUrl.isEmpty()) {
            environment.insert(QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), backendUrl);
            environment.insert(QStringLiteral("VANTELO_TEST_IDENTITY_BASE_URL"), backendUrl);
        }

        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        process.write(input);
        // Closing the channel gives the program an end of file. A run without input then finds no
        // password at once and does not wait for one until the time-out.
        process.closeWriteChannel();
        // QVERIFY contains a plain return, which does not compile in a function that returns a
        // Run. Inside the lambda it records the failure, and cli() goes on to collect what there
        // is.
        [&] { QVERIFY(process.waitForFinished(60000)); }();
        Run run;
        // The exit code means something only after a normal exit, so a crash is reported as -1.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.output = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        run.errors = QString::fromUtf8(process.readAllStandardError());
        return run;
    }


    static bool writeFile(const QString &path, const QString &text)
    {
        // Replaces what an earlier test left under the same name and writes UTF-8. False means the
        // file could not be opened or written.
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    QString completionScript(const QString &shell)
    {
        // Puts the split output together again with its final line break; blank lines of the
        // script are lost on the way. A failed run gives an empty script.
        const Run run = cli({"completion", shell});
        return run.exitCode == 0 ? run.output.join(QLatin1Char('\n')) + QLatin1Char('\n') : QString();
    }

    // COMPREPLY of the bash completion for the words after the program.
    QStringList bashReplies(const QString &program, const QStringList &words, const QProcessEnvironment &environment)
    {
        // Plays the part of bash's completion: it sources the script, fills in the variables bash
        // would set, calls the function and prints its replies. Failures come back as a
        // one-element list with the reason, so the comparison in the test shows it.
        const QString scriptFile = m_dir.filePath(QStringLiteral("completion.bash"));
        if (!writeFile(scriptFile, completionScript(QStringLiteral("bash"))))
            return {QStringLiteral("(no script)")};
        QProcess bash;
        bash.setProcessEnvironment(environment);
        // After "-c" and the command, "bash" becomes $0 and the script file $1, which the shift
        // removes. What is left is the program and its words: for create, --flutter and an empty
        // word that makes four, so COMP_CWORD is 3 and points at the empty word being completed.
        const QStringList arguments{"-c",
                                    "source \"$1\" && shift && COMP_WORDS=(\"$@\") && COMP_CWORD=$(($# - 1)) && _vantelo_cli "
                                    "&& printf '%s\\n' \"${COMPREPLY[@]}\"",
                                    "bash", scriptFile};
        bash.start(QStringLiteral("bash"), arguments + QStringList{program} + words);
        if (!bash.waitForFinished(30000) || bash.exitCode() != 0)
            return {QStringLiteral("(bash failed) ") + QString::fromUtf8(bash.readAllStandardError())};
        // With no replies printf still prints one empty line. Skipping empty parts turns that into
        // the empty list the rows expect.
        return QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // The candidates fish offers for the line, without their descriptions.
    QStringList fishCandidates(const QString &line, const QProcessEnvironment &environment)
    {
        // Checks the syntax of the script first and then asks fish itself to complete the line, so
        // the result is what a user would be offered, in fish's own order.
        const QString scriptFile = m_dir.filePath(QStringLiteral("completion.fish"));
        if (!writeFile(scriptFile, completionScript(QStringLiteral("fish"))))
            return {QStringLiteral("(no script)")};
        QProcess fish;
        fish.setProcessEnvironment(environment);
        // -n parses the file without running it, so a syntax error is told apart from a wrong
        // answer.
        fish.start(QStringLiteral("fish"), {"-n", scriptFile});
        if (!fish.waitForFinished(30000) || fish.exitCode() != 0)
            return {QStringLiteral("(fish -n failed) ") + QString::fromUtf8(fish.readAllStandardError())};
        // --no-config keeps the user's own fish settings out of the result. The script and the
        // line travel as arguments, so nothing in them is read as part of the command.
        fish.start(QStringLiteral("fish"), {"--no-config", "-c", "source $argv[1]; complete -C $argv[2]", scriptFile, line});
        if (!fish.waitForFinished(30000) || fish.exitCode() != 0)
            return {QStringLiteral("(fish failed) ") + QString::fromUtf8(fish.readAllStandardError())};
        QStringList candidates;
        // fish prints a candidate and its description with a tab between them; the part before the
        // tab is the candidate.
        for (const QString &entry : QString::fromUtf8(fish.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            candidates.append(entry.section(QLatin1Char('\t'), 0, 0));
        return candidates;
    }

    // Whether zsh, given the line and a Tab in its line editor, draws a listing
    // that matches the pattern. zsh completes only there: an interactive zsh on
    // a pseudo-terminal gets the line and the Tab.
    bool zshOffers(const QString &line, const QString &pattern, const QProcessEnvironment &environment)
    {
        const QString scriptFile = m_dir.filePath(QStringLiteral("completion.zsh"));
        // The driver opens a second zsh on a pseudo-terminal, loads the script there and types the
        // line. -n on the last write sends no line break, so the Tab is the final key and the line
        // is completed, not run. Reading with a pattern then waits until the listing matches it.
        const QString driver = m_dir.filePath(QStringLiteral("zsh-driver.zsh"));
        if (!writeFile(scriptFile, completionScript(QStringLiteral("zsh")))
            || !writeFile(driver, QStringLiteral(R"(zmodload zsh/zpty
zpty z 'zsh -f -i'
zpty -w z "PS1='> '; autoload -U compinit; compinit -u -D; source ${(q)1}; setopt nobeep"
zpty -n -w z "$2"$'\t'
zpty -r z out "$3" && print offered
)")))
            return false;
        QProcess zsh;
        zsh.setProcessEnvironment(environment);
        // -f keeps startup files out. The three arguments arrive in the driver as $1 the script,
        // $2 the line and $3 the pattern.
        zsh.start(QStringLiteral("zsh"), {"-f", driver, scriptFile, line, pattern});
        // A listing that does not match leaves the driver waiting for more, so the time limit is
        // what turns "not offered" into an answer; the driver is then killed and the result is
        // false.
        const bool ended = zsh.waitForFinished(15000);
        if (!ended)
            zsh.kill();
        // The driver prints "offered" only after the pattern has matched, so any other end counts
        // as no.
        return ended && zsh.readAllStandardOutput().trimmed() == "offered";
    }

    // A cache folder holding the catalogue as `releases` saved it, made once.
    QString completionCache()
    {
        // The existence of the folder marks the work as done. The first call runs the program and
        // overwrites m_nextEnvironment, so a caller has to ask for the cache before it sets
        // variables of its own.
        const QString folder = m_dir.filePath(QStringLiteral("completion-cache"));
        if (!QFileInfo::exists(folder)) {
            m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), folder}};
            const Run run = cli({"releases"});
            // A failed run is only logged here. The folder is returned all the same, and the
            // completion tests then fail for want of versions.
            if (run.exitCode != 0)
                qWarning().noquote() << "Could not save the catalogue:" << run.errors;
        }
        return folder;
    }

    // The fakes first on PATH, FVM with one version the catalogue lacks, and the saved catalogue.
    QProcessEnvironment completionEnvironment()
    {
        // Fetched first, because making the cache uses up m_nextEnvironment.
        const QString cache = completionCache();
        // The folder of the program comes first on the PATH, since fish and zsh are given the bare
        // name vantelo-cli and the script calls it again for the versions. 3.27.1 is not in the
        // catalogue, so its place in a list shows where FVM's versions are added.
        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), cache},
                             {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.27.1")},
                             {QStringLiteral("PATH"), QFileInfo(QStringLiteral(VANTELO_CLI)).path() + QLatin1Char(':')
                                      + QStringLiteral(VANTELO_FAKES_BIN ":") + qEnvironmentVariable("PATH")}};
        return fakeEnvironment();
    }

    // `releases` against a catalogue server of its own, saving its copy in cacheFolder.
    Run releasesOf(const std::string &catalogueText, const QString &cacheFolder, const QStringList &options = {})
    {
        // Lives until the end of this method, which is after the program has finished. Nothing
        // listens at its address afterwards.
        test::TestServer server;
        server.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                            [catalogueText](const httplib::Request &, httplib::Response &response) {
                                response.set_content(catalogueText, "application/json");
                            });
        server.start();
        // Inserted one by one, not assigned, so variables that the test has already set stay in
        // place. outsideTextReachesTheTerminalHarmless relies on this to empty the list of FVM
        // versions.
        m_nextEnvironment.insert(QStringLiteral("FLUTTER_STORAGE_BASE_URL"), server.url());
        m_nextEnvironment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheFolder);
        return cli(QStringList{"releases"} + options);
    }

    // As completionEnvironment, with a saved catalogue holding hostile stable
    // versions: `releases` keeps none, so its copy is edited afterwards, as a
    // copy from an older program or one changed by hand would hold them.
    QProcessEnvironment hostileCompletionEnvironment(const QString &marker)
    {
        // Made once and then reused, with the marker path of the first call inside it. Later calls
        // therefore have to pass the same marker.
        const QString folder = m_dir.filePath(QStringLiteral("hostile-cache"));
        if (!QFileInfo::exists(folder)) {
            // An ordinary run writes the copy first, so its place and layout are the program's own
            // and only the releases in it are changed.
            releasesOf(catalogue().toStdString(), folder);
            // Searched for through the subfolders, which keeps the test from depending on where
            // below the cache folder the program puts it.
            QDirIterator files(folder, {QStringLiteral("releases_linux.json")}, QDir::Files, QDirIterator::Subdirectories);
            QFile copy(files.hasNext() ? files.next() : QString());
            if (!copy.open(QIODevice::ReadWrite)) {
                qWarning() << "No saved catalogue in" << folder;
            } else {
                nlohmann::json saved = nlohmann::json::parse(copy.readAll().toStdString());
                saved["catalogue"] = withHostileReleases(saved["catalogue"], marker);
                copy.resize(0);
                // Reading has moved the position to the end of the old text. Without going back to
                // the start, the new text would follow a gap of zero bytes.
                copy.seek(0);
                copy.write(QByteArray::fromStdString(saved.dump()));
            }
        }
        // The same environment as completionEnvironment but for the cache folder, so a difference
        // in the offers can come from nothing but the saved copy.
        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), folder},
                             {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.27.1")},
                             {QStringLiteral("PATH"), QFileInfo(QStringLiteral(VANTELO_CLI)).path() + QLatin1Char(':')
                                      + QStringLiteral(VANTELO_FAKES_BIN ":") + qEnvironmentVariable("PATH")}};
        return fakeEnvironment();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the tests. If the temporary folder could not be made, none of them
        // could work.
        QVERIFY(m_dir.isValid());
        m_server.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                              [](const httplib::Request &, httplib::Response &response) {
                                  response.set_content(catalogue().toStdString(), "application/json");
                              });
        // Knows the one package "get" and answers 404 for others, so with this server the other
        // packages of an architecture fall back to the built-in versions.
        m_server.routes().Get(R"(/api/packages/([^/]+))", [](const httplib::Request &request, httplib::Response &response) {
            if (request.matches[1] == "get")
                // 4.7.0 needs a newer Dart than the fake SDK's 3.5.3.
                response.set_content(R"({"name":"get","latest":{"version":"4.7.0"},"versions":[
                    {"version":"4.6.7","pubspec":{"environment":{"sdk":">=2.15.0 <4.0.0"}}},
                    {"version":"4.7.0","pubspec":{"environment":{"sdk":"^3.6.0"}}}]})",
                                     "application/json");
            else
                response.status = 404;
        });
        // Gives results for one query and page only, so a search that sent a wrong query or left
        // out the page would find nothing. "provider" has no version, and "next" tells the program
        // that another page follows.
        m_server.routes().Get("/api/search", [](const httplib::Request &request, httplib::Response &response) {
            const std::string body = request.get_param_value("q") == "state mgmt" && request.get_param_value("page") == "2"
                    ? R"({"packages":[{"package":"get","latest":{"version":"4.6.7"}},{"package":"provider"}],"next":"x"})"
                    : R"({"packages":[]})";
            response.set_content(body, "application/json");
        });
        // Started after the routes are in place, so no request can arrive before there is an
        // answer for it.
        m_server.start();
    }

    // Exit code 2 stands for input that is refused, and the message is a part of what standard
    // error must say. For the help row the message stays empty, because that text goes to standard
    // output.
    void usage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");

        QTest::newRow("help") << QStringList{"--help"} << 0 << "";
        QTest::newRow("no command") << QStringList{} << 2 << "No command given";
        QTest::newRow("unknown command") << QStringList{"build"} << 2 << "Unknown command: build";
        QTest::newRow("unknown option") << QStringList{"ides", "--colour"} << 2 << "colour";
        QTest::newRow("create without path")
                << QStringList{"create", "--name", "app", "--platforms", "mobile"} << 2 << "create needs --path";
        QTest::newRow("bad architecture")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--architecture", "mvc"}
                << 2 << "Unknown value \"mvc\" for --architecture";
        QTest::newRow("bad dependency")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "dio"}
                << 2 << "--dependency needs NAME:VERSION";
        // Written into pubspec.yaml as it stands, this value would add a second dependency called
        // evil on a line of its own.
        QTest::newRow("dependency constraint over two lines")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency",
                               "foo:^1.0.0\n  evil: any"}
                << 2 << "is not a version constraint";
        QTest::newRow("dependency on flutter")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "flutter:any"}
                << 2 << "already a dependency";
        QTest::newRow("dependency name with a blank")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--dependency", "a b:c"}
                << 2 << "is not a package name";
        QTest::newRow("invalid project name")
                << QStringList{"create", "--name", "1app", "--path", "/tmp", "--platforms", "mobile"} << 2
                << "Invalid project name";
        // This row gets as far as the catalogue, which the test server answers, but must still
        // stop before any Flutter tool is called.
        QTest::newRow("version not in the catalogue")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flutter", "9.9.9"}
                << 2 << "Flutter 9.9.9 is not a stable release in the catalogue";
        // FVM would read these as an option and a path.
        QTest::newRow("version an option")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flutter", "--help"}
                << 2 << "--flutter takes a release version such as 3.24.3, not \"--help\"";
        QTest::newRow("version a path")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flutter=../../x"}
                << 2 << "not \"../../x\"";
        QTest::newRow("bad flavor name")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flavors", "dev,pre-prod"}
                << 2 << "Invalid flavor name \"pre-prod\"";
        QTest::newRow("flavor named like a build type")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--flavors", "debug"}
                << 2 << "\"debug\"";
        // A `package` line cannot hold a Java or Kotlin keyword.
        QTest::newRow("package with a Java keyword")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--package", "com.acme.in"}
                << 2 << "\"in\" is a Java or Kotlin keyword";
        QTest::newRow("package with a Kotlin keyword")
                << QStringList{"create", "--name", "app", "--path", "/tmp", "--platforms", "mobile", "--package", "com.fun.app"}
                << 2 << "\"fun\" is a Java or Kotlin keyword";
        // Refused as the creation would refuse it, before anything runs, in a dry run too.
        QTest::newRow("no such folder")
                << QStringList{"create", "--name", "app", "--path", "/nonexistent/folder", "--platforms", "mobile"}
                << 2 << "--path /nonexistent/folder: no such folder";
        QTest::newRow("no such folder, dry run")
                << QStringList{"create", "--dry-run", "--name", "app", "--path", "/nonexistent/folder", "--platforms", "mobile"}
                << 2 << "no such folder";
        // A path that exists but is a file takes a different check, with its own message, from a
        // path that does not exist.
        QTest::newRow("path is a file, dry run")
                << QStringList{"create", "--dry-run", "--name", "app", "--path", "/etc/hostname", "--platforms", "mobile"}
                << 2 << "--path /etc/hostname is not a folder";
        QTest::newRow("page not a number") << QStringList{"search", "http", "--page", "two"} << 2 << "--page";
    }
    void usage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        // The log is shared by the tests, so an old one would look like a tool started by this
        // run.
        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Bad input stops before any tool runs.
        if (exitCode == 2)
            QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("calls.log"))));
        // Help that was asked for goes to standard output with code 0, while the complaint about
        // bad input goes to standard error.
        if (exitCode == 0)
            QVERIFY(run.output.join('\n').contains(QLatin1String("vantelo-cli create --name NAME")));
        else
            QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    // Takes one creation with most of its options from the arguments to the files on disk: the
    // package, version, architecture, flavors, an extra dependency and a logo.
    void createsAProject()
    {
        const QString parent = m_dir.filePath(QStringLiteral("work"));
        QDir().mkpath(parent);
        const QString logo = m_dir.filePath(QStringLiteral("logo.png"));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("png");
        file.close();

        // "Shop App" is given as a person would type it; the folder and the package name become
        // shop_app. getx is chosen without a version, so the registry has to supply one.
        const Run run = cli({"create", "--name", "Shop App", "--path", parent, "--platforms", "mobile,web",
                             "--package", "com.example.shop", "--flutter", "3.24.3", "--architecture", "getx",
                             "--flavors", "dev,prod", "--dependency", "dio:^5.4.0", "--logo", logo});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        // Each progress text on its own line, in order.
        const QStringList expected = {"Checking Flutter installation...", "FVM detected, will use Flutter 3.24.3",
                                      "Creating project...", "Creating Flutter project with 3.24.3...",
                                      "Generating flavors...", "Setting up app logo...", "Opening in IDE...",
                                      "✅ Project created successfully!"};
        // Each search starts where the last one matched. As the texts differ, a line that came too
        // early is not found again and its index is -1.
        qsizetype from = 0;
        for (const QString &line : expected) {
            from = run.output.indexOf(line, from);
            QVERIFY2(from >= 0, qPrintable(line));
        }

        const QString project = parent + QStringLiteral("/shop_app");
        QFile manifest(project + QStringLiteral("/pubspec.yaml"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        // The registry offers get 4.7.0 as the latest, but that needs Dart 3.6 and the fake SDK
        // has 3.5.3, so 4.6.7 is chosen. The dependency from the command line follows it as it was
        // written.
        const QString text = QString::fromUtf8(manifest.readAll());
        // The newest get that fits the SDK's Dart, printed before the creation.
        QVERIFY(text.contains(QLatin1String("  get: 4.6.7\n  dio: ^5.4.0\n")));
        QVERIFY(run.output.contains(QStringLiteral("get 4.6.7")));
        // The lower limit comes from the SDK's Dart, 3.5.3, with the patch number set to 0.
        QVERIFY(text.contains(QLatin1String("sdk: \">=3.5.0 <4.0.0\"")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/lib/main_prod.dart")));
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/assets/images/app_logo.png")));

        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // A log line holds the tool, its working folder and its arguments, with tabs between them.
        // The organisation is the package without its last part, so com.example.shop gives
        // com.example, and mobile stands for android and ios.
        QVERIFY(QString::fromUtf8(calls.readAll())
                        .contains(QStringLiteral("fvm\t%1\tspawn\t3.24.3\tcreate\tshop_app\t--org\tcom.example\t"
                                                 "--platforms=android,ios,web\t--no-pub")
                                          .arg(parent)));
        // The version was handed to FVM for this one call, so the parent folder must not be left
        // pinned to it.
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/.fvmrc")));
    }

    // Code 3 lies between success and failure: the project is there, but a later step did not go
    // well. An empty "issues" means that the run does not ask for --verify.
    void createdWithProblemsExitsWithThree_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("issues");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("errorLines");
        QTest::addColumn<QString>("outputLine");

        // The failed step comes with the tool's last output and the command to repeat, so a person
        // can finish the work by hand.
        QTest::newRow("pub get fails")
                << "flutter:pub" << "" << 3
                << QStringList{"Created with problems:", "  Fetching packages (pub get) failed",
                               "    | flutter: failing as asked",
                               "    Run again in the project folder: flutter pub get"}
                << "⚠️ Project created with problems";
        QTest::newRow("analyzer finds issues")
                << "" << "2" << 3
                << QStringList{"flutter analyze: 2 issue(s) found",
                               "  info • Unused import: 'package:provider/provider.dart' • lib/main.dart:1:8 • unused_import"}
                << "⚠️ flutter analyze found 2 issue(s)";
        // "0" is not empty, so --verify is passed here too. A clean analysis must leave the exit
        // code at 0.
        QTest::newRow("analyzer finds nothing") << "" << "0" << 0 << QStringList() << "flutter analyze: No issues found";
    }
    void createdWithProblemsExitsWithThree()
    {
        QFETCH(QString, failing);
        QFETCH(QString, issues);
        QFETCH(int, exitCode);
        QFETCH(QStringList, errorLines);
        QFETCH(QString, outputLine);

        // The name of the row becomes part of the folder, since the rows would otherwise all
        // create "app" in the same place.
        const QString parent = m_dir.filePath(QStringLiteral("problems_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(parent);
        QStringList arguments = {"create", "--name", "app", "--path", parent, "--platforms", "mobile"};
        // The fake analyzer learns from this variable how many issues to report.
        if (!issues.isEmpty()) {
            arguments << "--verify";
            m_nextEnvironment.insert(QStringLiteral("VANTELO_FAKE_ANALYZE_ISSUES"), issues);
        }
        const Run run = cli(arguments, failing);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        // Split into lines so that an expected line must match whole, with its indentation; a
        // search in the full text would accept a part of it.
        const QStringList errors = run.errors.split(QLatin1Char('\n'));
        for (const QString &line : errorLines)
            QVERIFY2(errors.contains(line), qPrintable(line + QStringLiteral(" in ") + run.errors));
        QVERIFY2(run.output.contains(outputLine), qPrintable(run.output.join('\n')));
        // The project stays on disk either way.
        QVERIFY(QFileInfo::exists(parent + QStringLiteral("/app/pubspec.yaml")));
    }

    // Ctrl-C, a polite stop, a closed terminal and Ctrl-\\ all end the run the same way.
    void interruptStopsTheToolAndRemovesTheFolder_data()
    {
        // The four signals have to give the same result, so the test compares with fixed values
        // and not with the signal number.
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGQUIT") << int(SIGQUIT);
    }
    void interruptStopsTheToolAndRemovesTheFolder()
    {
        QFETCH(int, signal);
        const QString parent = m_dir.filePath(QStringLiteral("interrupted_") + QLatin1String(QTest::currentDataTag()));
        QDir().mkpath(parent);
        const QString pids = parent + QStringLiteral(".pids");
        // The tool hangs in pub get and ignores SIGTERM, so a polite request is not enough to end
        // it. The numbers of the processes it runs as go to the file, where the test can follow
        // them.
        m_nextEnvironment = {{QStringLiteral("VANTELO_FAKE_HANG"), QStringLiteral("flutter:pub")},
                             {QStringLiteral("VANTELO_FAKE_IGNORE_TERM"), QStringLiteral("1")},
                             {QStringLiteral("VANTELO_FAKE_PIDS"), pids}};
        // Started directly and not through cli(), which would wait for the end; the signal has to
        // arrive while the program is running.
        QProcess process;
        process.setProcessEnvironment(fakeEnvironment());
        process.start(QStringLiteral(VANTELO_CLI), {"create", "--name", "app", "--path", parent, "--platforms", "mobile"});
        // Two recorded processes mean that the tool is up and hanging. A signal sent earlier could
        // hit the program before there was anything to stop.
        QTRY_COMPARE_WITH_TIMEOUT(test::recordedPids(pids).size(), 2, 30000);
        // The project is on disk at this point, so its absence further down proves that it was
        // removed.
        QVERIFY(QFileInfo::exists(parent + QStringLiteral("/app/pubspec.yaml")));

        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(10000));
        // The program has to catch the signal, clean up and leave by itself. Had the signal killed
        // it, the status would be a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // 128 plus 2, the shell's usual code for SIGINT, is expected for all four signals.
        QCOMPARE(process.exitCode(), 130);
        QVERIFY(!QFileInfo::exists(parent + QStringLiteral("/app")));
        // Tried repeatedly, because a process that has been told to stop may take a moment to
        // disappear.
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        // Only the project folder is taken away; the folder the user chose stays.
        QVERIFY(QFileInfo(parent).isDir());
    }

    // When flutter create itself fails there is no project to keep, so the code is 1 and not 3.
    // The progress printed before the failure stays on standard output.
    void failedCreationExitsWithOne()
    {
        const QString parent = m_dir.filePath(QStringLiteral("failing"));
        QDir().mkpath(parent);
        const Run run = cli({"create", "--name", "app", "--path", parent, "--platforms", "desktop"}, "flutter:create");
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.errors.contains(QLatin1String("Project creation failed: ProcessException:")));
        QVERIFY(run.output.contains(QStringLiteral("Checking Flutter installation...")));
    }

    void aiUsage_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no e-mail") << QStringList{"ai", "--path", "/tmp", "A todo app"} << "ai needs --email";
        // Without a prompt the command is not recognised as complete, and the message is the one
        // for an unknown command.
        QTest::newRow("no prompt") << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp"}
                                   << "Unknown command: ai";
        // Blanks alone do get past the parser, so the description has to be checked after it.
        QTest::newRow("blank prompt") << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp", "  "}
                                      << "Please enter a project description";
        QTest::newRow("unknown service")
                << QStringList{"ai", "--email", "ada@example.com", "--path", "/tmp", "--service", "gpt", "A todo app"}
                << "Unknown value \"gpt\" for --service";
    }
    void aiUsage()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        // The right password is supplied although no backend is running: the arguments must be
        // refused before a sign-in is tried, and a missing password must not be what stops the
        // run.
        const Run run = cli(arguments, {}, QStringLiteral(VANTELO_CLI), QByteArray(kPassword) + '\n');
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
    }

    // Both services have to lead to the same project, because the backend builds it from the
    // prompt and not from the service.
    void aiCreatesAProject_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("groq") << "groq";
        QTest::newRow("gemini") << "gemini";
    }
    void aiCreatesAProject()
    {
        QFETCH(QString, service);
        // A new backend for each row. It has to stay alive until the second run below is over.
        RunningBackend backend;
        const QString parent = m_dir.filePath(QStringLiteral("ai-") + service);
        QDir().mkpath(parent);
        // The log has to start empty, since the number of its lines is checked below.
        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));

        // The password comes on standard input, never on the command line.
        const QStringList arguments{"ai", "--email", "ada@example.com", "--path", parent, "--service", service,
                                    "Create a todo list app with tags"};
        const Run run = cli(arguments, {}, QStringLiteral(VANTELO_CLI_UNDER_TEST), QByteArray(kPassword) + '\n',
                            backend.url());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // A password that turned up in a message would end in terminal logs and copied error
        // reports.
        QVERIFY(!run.errors.contains(QLatin1String(kPassword)));

        const QString project = parent + QStringLiteral("/todo_list_app");
        // A summary with the name and architecture comes first, then the files. pubspec.yaml leads
        // them because the generated project lists it first.
        QVERIFY2(run.output.value(0).startsWith(QLatin1String("todo_list_app (GetX; ")), qPrintable(run.output.value(0)));
        QCOMPARE(run.output.value(1), QStringLiteral("  pubspec.yaml"));
        // Compared as beginnings of lines. "Writing file 1/" leaves the total open, so the number
        // of generated files may change without touching this test.
        const QStringList expected = {"Initializing...", "Running flutter create (this may take a moment)...",
                                      "Writing file 1/", "Installing packages (flutter pub get)...",
                                      "Project created successfully!",
                                      "Project \"todo_list_app\" created at " + project};
        qsizetype from = 0;
        for (const QString &line : expected) {
            // Skips the lines in between but never goes back, so the expected texts must appear in
            // this order.
            while (from < run.output.size() && !run.output[from].startsWith(line))
                ++from;
            QVERIFY2(from < run.output.size(), qPrintable(line));
        }

        // The generated manifest replaced the scaffold's.
        QFile manifest(project + QStringLiteral("/pubspec.yaml"));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(manifest.readAll());
        QVERIFY(text.contains(QLatin1String("name: todo_list_app")));
        // This sentence is the description that flutter create puts into a new manifest. Its
        // absence shows that the file was replaced and not merged.
        QVERIFY(!text.contains(QLatin1String("A new Flutter project.")));
        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exactly two calls: the scaffold in the parent folder and pub get in the project. The
        // sign-in and the generated files need no tool.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(QStringLiteral("flutter\t%1\tcreate\t--org\tcom.example\t--platforms\t").arg(parent)),
                 qPrintable(lines[0]));
        QVERIFY(lines[0].endsWith(QLatin1String("\ttodo_list_app")));
        QCOMPARE(lines[1], QStringLiteral("flutter\t%1\tpub\tget").arg(project));

        // The same again finds the folder there and stops.
        const Run again = cli(arguments, {}, QStringLiteral(VANTELO_CLI_UNDER_TEST), QByteArray(kPassword) + '\n',
                              backend.url());
        // The name is known only once the model has answered, so a folder in the way is a failure
        // with code 1 and not bad usage with code 2.
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.errors.contains(QStringLiteral("Project directory already exists: ") + project), qPrintable(again.errors));
    }

    // A refused sign-in is a failure, code 1; input that ends without a password is bad usage,
    // code 2.
    void aiFailures_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << QByteArray("wrong password\n") << 1 << "Login Failed";
        QTest::newRow("no password") << QByteArray() << 2 << "No password given";
    }
    void aiFailures()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        RunningBackend backend;
        const QString parent = m_dir.filePath(QStringLiteral("ai-failing"));
        QDir().mkpath(parent);
        const Run run = cli({"ai", "--email", "ada@example.com", "--path", parent, "A todo app"}, {},
                            QStringLiteral(VANTELO_CLI_UNDER_TEST), input, backend.url());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errors.contains(message), qPrintable(run.errors));
        // In both rows the run stops before flutter create, so the folder has to be as empty as it
        // was.
        QVERIFY(QDir(parent).isEmpty());
    }

    // One run of each lookup in its plain form, with tabs between the columns so that other tools
    // can split them.
    void catalogueRegistryAndIdes()
    {
        const Run releases = cli({"releases"});
        QCOMPARE(releases.exitCode, 0);
        // The program lists stable releases with the newest first; the catalogue holds two of
        // them.
        QCOMPARE(releases.output.size(), 2);
        QVERIFY(releases.output[0].startsWith(QLatin1String("3.24.3\t3.5.3\t2024-09-11")));
        QVERIFY(releases.output[1].startsWith(QLatin1String("3.22.0\t3.4.0\t")));

        const Run search = cli({"search", "state mgmt", "--page", "2"});
        QCOMPARE(search.exitCode, 0);
        // A package without a version is printed as its name alone, with no trailing tab. The last
        // line appears because the answer names a following page.
        QCOMPARE(search.output, (QStringList{"get\t4.6.7", "provider", "next page: 3"}));

        const Run ides = cli({"ides"});
        QCOMPARE(ides.exitCode, 0);
        // The automatic choice and "no editor" frame the list and count as installed, as neither
        // is a program that has to be found.
        QCOMPARE(ides.output.size(), 6);
        QVERIFY(ides.output.first().startsWith(QLatin1String("auto\tinstalled")));
        QVERIFY(ides.output.last().startsWith(QLatin1String("none\tinstalled")));
    }

    // The lookups print only their own messages; --verbose adds the tools' log lines.
    void lookupsKeepToolLogsForVerbose_data()
    {
        // The second column tells whether the tools' log lines should appear on standard error.
        // The JSON row makes sure that the format does not switch them on.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("logged");
        QTest::newRow("ides") << QStringList{"ides"} << false;
        QTest::newRow("ides --verbose") << QStringList{"ides", "--verbose"} << true;
        QTest::newRow("ides --json") << QStringList{"ides", "--json"} << false;
    }

    void lookupsKeepToolLogsForVerbose()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, logged);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, 0);
        // The probes of the editors log "which code exited with 0" and the like.
        QCOMPARE(run.errors.contains(QLatin1String("exited with")), logged);
        if (!logged)
            QVERIFY2(run.errors.trimmed().isEmpty(), qPrintable(run.errors));
    }

    // Goes down the fallbacks one by one: the network, the saved copy, the versions FVM has, and
    // at last nothing. Each source has to be named on standard error.
    void releasesOfflineSayWhereTheyCameFrom()
    {
        // A catalogue server of its own, to stop half way.
        test::TestServer catalogueServer;
        catalogueServer.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                                     [](const httplib::Request &, httplib::Response &response) {
                                         response.set_content(catalogue().toStdString(), "application/json");
                                     });
        catalogueServer.start();
        // Kept from before the stop, so the later runs ask the same address and find nobody there.
        const QString url = catalogueServer.url();
        QTemporaryDir cache;
        // Assigns the whole set of variables each time, because a run uses them up. In the FVM
        // list "3.24.3=3.5.3" gives a version together with its Dart version.
        const auto run = [&](const QString &cacheFolder, const QString &fvmVersions) {
            m_nextEnvironment = {{QStringLiteral("FLUTTER_STORAGE_BASE_URL"), url},
                                 {QStringLiteral("XDG_CACHE_HOME"), cacheFolder},
                                 {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), fvmVersions}};
            return cli({"releases"});
        };

        // Besides giving the data to compare with, this run writes the saved copy that the next
        // one needs.
        const Run online = run(cache.path(), QStringLiteral("3.24.3=3.5.3"));
        QCOMPARE(online.exitCode, 0);
        QVERIFY2(online.errors.contains(QStringLiteral("Source: release catalogue (network)\n")), qPrintable(online.errors));
        QVERIFY(!online.errors.contains(QStringLiteral("offline")));
        QCOMPARE(online.output.size(), 2);
        QVERIFY(online.output[0].startsWith(QLatin1String("3.24.3\t3.5.3\t2024-09-11")));
        QVERIFY(online.output[0].endsWith(QLatin1String("\tinstalled")));
        QVERIFY(!online.output[1].endsWith(QLatin1String("\tinstalled")));

        catalogueServer.stop();
        const Run saved = run(cache.path(), QStringLiteral("3.24.3=3.5.3"));
        QCOMPARE(saved.exitCode, 0);
        // The C locale fixes the month names, so the date reads the same whatever the language of
        // the machine. The copy was saved moments ago and carries today's date.
        const QString today = QLocale::c().toString(QDate::currentDate(), QStringLiteral("d MMM yyyy"));
        QVERIFY2(saved.errors.contains(QStringLiteral("Source: saved catalogue as of %1 (offline: ClientException")
                                             .arg(today)),
                 qPrintable(saved.errors));
        QCOMPARE(saved.output, online.output); // the data itself stays on standard output

        QTemporaryDir noCache;
        // An empty cache folder leaves only what FVM reports. "stable" is a channel and must not
        // show up as a version.
        const Run installedOnly = run(noCache.path(), QStringLiteral("3.22.0 stable 3.24.3=3.5.3"));
        QCOMPARE(installedOnly.exitCode, 0);
        QVERIFY2(installedOnly.errors.contains(QStringLiteral("Source: versions installed with FVM only (offline: ")),
                 qPrintable(installedOnly.errors));
        // The newest version comes first, although FVM named it last. The fields stay in place
        // when empty: no release date for either, and no Dart version for 3.22.0, whose entry did
        // not give one.
        QCOMPARE(installedOnly.output, (QStringList{"3.24.3\t3.5.3\t\tinstalled", "3.22.0\t\t\tinstalled"}));

        // A port nobody listens on, no copy and nothing installed: the command fails with a message, not a hang.
        const Run nothing = run(noCache.path(), QString());
        // With no source left the command fails, and standard output stays empty so that a script
        // does not take a message for data.
        QCOMPARE(nothing.exitCode, 1);
        QVERIFY(nothing.output.isEmpty());
        QVERIFY2(nothing.errors.contains(QStringLiteral("No saved catalogue and no versions installed with FVM")),
                 qPrintable(nothing.errors));
    }

    // The shape uses the notation of shapeMismatch. It names the fields that scripts may rely on,
    // and further fields do not fail a row.
    void jsonDocuments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("registryUp");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("shape");

        // Fields without a value are null and not left out, and the missing third release fixes
        // the length of the list.
        QTest::newRow("releases") << QStringList{"releases", "--json"} << true << 0
                                  << QStringList{"source=network", "savedAt:null", "offlineReason:null",
                                                 "releases.0.version=3.24.3", "releases.0.dartSdkVersion=3.5.3",
                                                 "releases.0.releaseDate:string", "releases.0.installed=true",
                                                 "releases.1.version=3.22.0", "releases.1.installed=false",
                                                 "releases.2:missing"};
        QTest::newRow("search") << QStringList{"search", "state mgmt", "--page", "2", "--json"} << true << 0
                                << QStringList{"query=state mgmt", "page=2", "packages.0.name=get",
                                               "packages.0.version=4.6.7", "packages.1.name=provider",
                                               "packages.1.version:null", "nextPage=3"};
        QTest::newRow("last search page") << QStringList{"search", "nothing", "--json"} << true << 0
                                          << QStringList{"packages:array", "packages.0:missing", "nextPage:null"};
        // A failed search still prints a document, with the reason in "error" and no "packages"
        // key, so a script can parse the output whatever the exit code.
        QTest::newRow("search without a registry") << QStringList{"search", "http", "--json"} << false << 1
                                                   << QStringList{"error:string", "packages:missing"};
        QTest::newRow("ides") << QStringList{"ides", "--json"} << true << 0
                              << QStringList{"ides.0.name=auto", "ides.0.installed=true", "ides.0.path:null",
                                             "ides.1.name=vscode", "ides.1.installed=true", "ides.1.path:string",
                                             "ides.2.name=android-studio", "ides.2.installed=false",
                                             "ides.5.name=none", "ides.6:missing"};
    }
    void jsonDocuments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, registryUp);
        QFETCH(int, exitCode);
        QFETCH(QStringList, shape);

        // Started and stopped to get an address on which connections are refused right away. This
        // is quicker than an unknown host and needs no network.
        test::TestServer dead;
        dead.start();
        dead.stop();
        if (!registryUp)
            m_nextEnvironment.insert(QStringLiteral("PUB_HOSTED_URL"), dead.url());
        const Run run = cli(arguments);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        // Standard output has to be a single document, so a stray line of text fails here before
        // the shape is looked at.
        const QJsonDocument document = wholeDocument(run);
        QVERIFY(document.isObject());
        const QString mismatch = shapeMismatch(document.object(), shape);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + QStringLiteral(" in ") + run.output.join('\n')));
        // The words for people stay on standard error.
        if (arguments.first() == QLatin1String("releases"))
            QVERIFY(run.errors.contains(QLatin1String("Source: release catalogue (network)")));
        // Nothing answered, yet the message carries a 500: that is the status the program shows
        // for a refused connection.
        if (exitCode != 0)
            QVERIFY2(run.errors.contains(QLatin1String("Search failed: 500")), qPrintable(run.errors));
    }

    // A registry that answers 200 with something other than a package list.
    void unreadableSearchAnswerSaysWhy()
    {
        // A host behind a maintenance page answers with success and HTML, so the status alone does
        // not tell that the search failed.
        test::TestServer registry;
        registry.routes().Get("/api/search", [](const httplib::Request &, httplib::Response &response) {
            response.set_content("<html>maintenance</html>", "text/html");
        });
        registry.start();
        m_nextEnvironment.insert(QStringLiteral("PUB_HOSTED_URL"), registry.url());
        const Run run = cli({"search", "http"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.errors.contains(QLatin1String("Search failed: the registry's answer is not a package list")),
                 qPrintable(run.errors));
        // Quoting the successful status would point the reader at the wrong cause.
        QVERIFY2(!run.errors.contains(QLatin1String("200 OK")), qPrintable(run.errors));
    }

    // The arguments of a row are added to a complete create command, so each row only says what is
    // different. The summary is what the last line of output must hold.
    void createJsonLines_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("issues");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("summary");

        // Packages come in the order architecture, option, tool. The version from the registry is
        // exact, while the one from the option keeps the form in which it was typed.
        QTest::newRow("success")
                << QStringList{"--architecture", "getx", "--dependency", "dio:^5.4.0"} << "" << "" << 0
                << QStringList{"outcome=success", "exitCode=0", "projectPath:string", "packages.0.name=get",
                               "packages.0.version=4.6.7", "packages.0.source=architecture", "packages.0.dev=false",
                               "packages.1.name=dio", "packages.1.version=^5.4.0", "packages.1.source=option",
                               "packages.2.name=flutter_lints", "packages.2.source=tool", "packages.2.dev=true",
                               "problems:array", "problems.0:missing", "analysis:null", "messages:array"};
        // Without an architecture the tools are the first packages. The failed step is given in
        // parts, so that a script can repeat the command.
        QTest::newRow("pub get fails")
                << QStringList() << "flutter:pub" << "" << 3
                << QStringList{"outcome=created-with-problems", "exitCode=3", "packages.0.name=flutter_lints",
                               "packages.0.dev=true", "problems.0.step=Fetching packages (pub get)", "problems.0.command=flutter pub get",
                               "problems.0.output.0=flutter: failing as asked", "analysis:null"};
        // The analyzer's findings are not a failed step, so "problems" stays empty and the two
        // lines appear under "analysis".
        QTest::newRow("analyzer finds issues")
                << QStringList{"--verify"} << "" << "2" << 3
                << QStringList{"outcome=created-with-problems", "problems.0:missing", "analysis.issues=2",
                               "analysis.lines.0:string", "analysis.lines.2:missing"};
        // After a failure no package list is claimed, but the path is still given, as it had been
        // settled before the tool ran.
        QTest::newRow("flutter create fails")
                << QStringList() << "flutter:create" << "" << 1
                << QStringList{"outcome=failed", "exitCode=1", "projectPath:string", "packages:array",
                               "packages.0:missing", "messages.0:string"};
        // This and the next two rows are refused by three different checks. Each of them has to
        // end in the same kind of summary and not in plain text.
        QTest::newRow("invalid name (the form's check)")
                << QStringList{"--name", "1app"} << "" << "" << 2
                << QStringList{"outcome=bad-usage", "exitCode=2", "projectPath:null", "messages.0:string"};
        QTest::newRow("unknown option (the parser's check)")
                << QStringList{"--colour"} << "" << "" << 2
                << QStringList{"outcome=bad-usage", "projectPath:null", "messages.0=Unknown option 'colour'."};
        QTest::newRow("unknown architecture (an option's check)")
                << QStringList{"--architecture", "mvc"} << "" << "" << 2
                << QStringList{"outcome=bad-usage", "projectPath:null",
                               "messages.0=Unknown value \"mvc\" for --architecture"};
    }
    void createJsonLines()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, failing);
        QFETCH(QString, issues);
        QFETCH(int, exitCode);
        QFETCH(QStringList, summary);

        const QString parent = m_dir.filePath(QStringLiteral("json_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QDir().mkpath(parent);
        if (!issues.isEmpty())
            m_nextEnvironment.insert(QStringLiteral("VANTELO_FAKE_ANALYZE_ISSUES"), issues);
        // Later options win over the defaults given first.
        const Run run = cli(QStringList{"create", "--json", "--name", "app", "--path", parent, "--platforms", "mobile"}
                                    + arguments,
                            failing);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors));
        QVERIFY(!run.output.isEmpty());

        // Parsed here and not with jsonLines, which would turn a broken line into an empty object;
        // in this test such a line must fail by itself.
        QList<QJsonObject> lines;
        for (const QString &line : run.output) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), qPrintable(line));
            lines.append(document.object());
        }
        // Takes the summary off the list, so that what remains must be progress lines.
        const QJsonObject last = lines.takeLast();
        QCOMPARE(last.value(QLatin1String("event")).toString(), QStringLiteral("summary"));
        const QString mismatch = shapeMismatch(last, summary);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch + QStringLiteral(" in ") + run.output.last()));
        for (const QJsonObject &line : std::as_const(lines)) {
            QCOMPARE(line.value(QLatin1String("event")).toString(), QStringLiteral("progress"));
            QVERIFY(line.value(QLatin1String("step")).isDouble());
            QVERIFY(line.value(QLatin1String("text")).isString());
        }
        // Bad usage is found before the work begins, so the summary is the only line and the
        // checks below do not apply.
        if (exitCode == 2) {
            QVERIFY(lines.isEmpty());
            return;
        }
        QCOMPARE(last.value(QLatin1String("projectPath")).toString(), parent + QStringLiteral("/app"));
        QCOMPARE(lines.first().value(QLatin1String("text")).toString(), QStringLiteral("Checking Flutter installation..."));
        // Steps are counted from 1, and a later line must have a higher number, which shows that
        // the counter moves on.
        QCOMPARE(lines.first().value(QLatin1String("step")).toInt(), 1);
        QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const QJsonObject &line) {
            return line.value(QLatin1String("step")).toInt() > 1;
        }));
        // The messages for people are where they were.
        if (!failing.isEmpty() && exitCode == 3)
            QVERIFY2(run.errors.contains(QLatin1String("Created with problems:")), qPrintable(run.errors));
    }

    // The summary names exactly what pubspec.yaml got, whatever the registry
    // answered: the versions it gave, or the built-in ones, which one progress
    // line names.
    void summaryPackagesAreTheManifests_data()
    {
        // Six architectures with three states of the registry make eighteen rows, and one dry run
        // is added. "not found" is a server that answers 404, "unreachable" one that has been
        // stopped.
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QString>("registry");
        QTest::addColumn<bool>("dryRun");
        for (const char *architecture : {"none", "getx", "bloc", "provider", "riverpod", "clean"}) {
            for (const char *registry : {"answering", "not found", "unreachable"})
                QTest::addRow("%s, %s", architecture, registry) << architecture << registry << false;
        }
        QTest::newRow("bloc, not found, dry run") << "bloc" << "not found" << true;
    }
    void summaryPackagesAreTheManifests()
    {
        QFETCH(QString, architecture);
        QFETCH(QString, registry);
        QFETCH(bool, dryRun);

        test::TestServer server;
        // The reference is good for as long as it is used: the server is declared after the
        // fetched values and destroyed before them.
        server.routes().Get(R"(/api/packages/([a-z0-9_]+))", [&registry](const httplib::Request &request,
                                                                         httplib::Response &response) {
            if (registry != QLatin1String("answering")) {
                response.status = 404;
                return;
            }
            // A version of each name's own, so an entry paired with another's version shows.
            const std::string name = request.matches[1];
            // Built from the length of the name: "bloc" gives 2.4.0 and "build_runner" 2.12.0,
            // which is the ^2.12.0 expected below.
            const std::string version = "2." + std::to_string(name.size()) + ".0";
            // One version is both the latest and the only one, and its Dart range is wide, so
            // nothing but the registry's answer decides what is chosen.
            const nlohmann::json details = {
                    {"name", name},
                    {"latest", {{"version", version}}},
                    {"versions", {{{"version", version}, {"pubspec", {{"environment", {{"sdk", ">=3.0.0 <4.0.0"}}}}}}}}};
            response.set_content(details.dump(), "application/json");
        });
        server.start();
        if (registry == QLatin1String("unreachable"))
            server.stop();
        m_nextEnvironment.insert(QStringLiteral("PUB_HOSTED_URL"), server.url());

        // Everything in the row's name that is not a lowercase letter becomes an underscore:
        // "bloc, not found" gives summary_bloc_not_found.
        const QString parent = m_dir.filePath(QStringLiteral("summary_") + QString::fromLatin1(QTest::currentDataTag())
                                                      .replace(QRegularExpression(QStringLiteral("[^a-z]+")), QStringLiteral("_")));
        QVERIFY(QDir().mkpath(parent));
        QStringList arguments{"create", "--json", "--name", "app", "--path", parent, "--platforms", "mobile",
                              "--architecture", architecture, "--dependency", "dio:^5.4.0"};
        if (dryRun)
            arguments << "--dry-run";
        const Run run = cli(arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        const QList<QJsonObject> lines = jsonLines(run);
        const QJsonObject summary = lines.last();
        QCOMPARE(summary.value(QLatin1String("event")).toString(), QStringLiteral("summary"));

        QString manifest;
        // A dry run leaves no file to read. Its first line is the plan, and the text meant for
        // pubspec.yaml is taken from there.
        if (dryRun) {
            for (const QJsonValue &file : lines.first().value(QLatin1String("files")).toArray()) {
                if (file.toObject().value(QLatin1String("path")).toString() == QLatin1String("pubspec.yaml"))
                    manifest = file.toObject().value(QLatin1String("content")).toString();
            }
        } else {
            manifest = fileText(parent + QStringLiteral("/app/pubspec.yaml"));
        }
        const QStringList written = manifestEntries(manifest);
        // Checked before the lists are compared, because two empty lists would also be equal.
        QVERIFY2(written.contains(QStringLiteral("dio ^5.4.0")), qPrintable(manifest));
        // build_runner goes into the manifest with every architecture, so it shows in each row
        // whether the registry's version or the built-in one was used.
        QVERIFY2(written.contains(QStringLiteral("build_runner %1 (dev)")
                                          .arg(registry == QLatin1String("answering") ? "^2.12.0" : "^2.4.8")),
                 qPrintable(manifest));
        // Compares names, versions, the dev mark and the order in one step.
        QCOMPARE(summaryEntries(summary), written);

        QStringList fellBack;
        for (const QJsonValue &value : summary.value(QLatin1String("packages")).toArray()) {
            const QJsonObject package = value.toObject();
            const QString name = package.value(QLatin1String("name")).toString();
            // The option names dio and nothing else. Of the rest, the dev packages belong to the
            // tools and the others to the architecture.
            const QString source = name == QLatin1String("dio") ? QStringLiteral("option")
                    : package.value(QLatin1String("dev")).toBool() ? QStringLiteral("tool")
                                                                    : QStringLiteral("architecture");
            // Collected in the order of the summary, which is also the order in which the warning
            // has to name them.
            QCOMPARE(package.value(QLatin1String("source")).toString(), source);
            if (registry != QLatin1String("answering") && source != QLatin1String("option"))
                fellBack << name;
        }
        // The warning is a progress line, and a dry run prints its plan instead of progress.
        if (dryRun)
            return;
        QStringList warnings;
        for (const QJsonObject &line : lines) {
            const QString text = line.value(QLatin1String("text")).toString();
            if (text.startsWith(QStringLiteral("⚠️ No version from the package registry")))
                warnings << text;
        }
        // One line for all packages together: several lines, or a name too many, would fail here.
        // With an answering registry there must be none.
        QCOMPARE(warnings, fellBack.isEmpty() ? QStringList()
                                              : QStringList{QString::fromUtf8(kBuiltInVersionsLine)
                                                                    .arg(fellBack.join(QStringLiteral(", ")))});
    }

    // Offline, the versions printed before the creation are the manifest's, each by its name.
    void offlineArchitectureVersionsAreTheBuiltInOnes()
    {
        // Nothing is expected to answer at this local address, so the look-ups fail at once and
        // the test does not depend on a real registry.
        m_nextEnvironment.insert(QStringLiteral("PUB_HOSTED_URL"), QStringLiteral("http://127.0.0.1:9"));
        const QString parent = m_dir.filePath(QStringLiteral("offline_bloc"));
        QVERIFY(QDir().mkpath(parent));
        const Run run = cli({"create", "--name", "app", "--path", parent, "--platforms", "mobile", "--architecture",
                             "bloc"},
                            {}, QStringLiteral(VANTELO_CLI_UNDER_TEST));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        // The two built-in versions differ, ^8.1.2 and ^8.1.3, so a version printed beside the
        // wrong name would be noticed.
        QVERIFY2(run.output.contains(QStringLiteral("bloc ^8.1.2")), qPrintable(run.output.join('\n')));
        QVERIFY2(run.output.contains(QStringLiteral("flutter_bloc ^8.1.3")), qPrintable(run.output.join('\n')));
    }

    // A registry that never finishes an answer costs a creation one budget in
    // all: the command line's look-ups and the manifest's share it, and no
    // package is asked for twice.
    void stallingRegistryFallsBackToBuiltInVersions()
    {
        // Sends its answers so slowly that they never end, so a limit on the silence between two
        // pieces would not help; only a limit on the whole time does.
        test::TricklingServer registry;
        m_nextEnvironment.insert(QStringLiteral("PUB_HOSTED_URL"), registry.url());
        // A budget of half a second keeps the test short.
        m_nextEnvironment.insert(QStringLiteral("VANTELO_TEST_REGISTRY_BUDGET_MS"), QStringLiteral("500"));
        const QString parent = m_dir.filePath(QStringLiteral("stalling_registry"));
        QVERIFY(QDir().mkpath(parent));
        const Run run = cli({"create", "--json", "--name", "app", "--path", parent, "--platforms", "mobile",
                             "--architecture", "bloc"},
                            {}, QStringLiteral(VANTELO_CLI_UNDER_TEST));
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));

        QStringList texts;
        for (const QJsonObject &line : jsonLines(run))
            texts << line.value(QLatin1String("text")).toString();
        // The packages of the architecture come first, then the tools. All of them are listed,
        // because one slow registry has used up the time for the lot.
        const QString names = QStringLiteral("flutter_bloc, bloc, flutter_lints, build_runner, flutter_gen_runner");
        QVERIFY2(texts.contains(QString::fromUtf8(kBuiltInVersionsLine).arg(names)), qPrintable(texts.join('\n')));
        const QString manifest = fileText(parent + QStringLiteral("/app/pubspec.yaml"));
        QVERIFY2(manifest.contains(QLatin1String("  flutter_bloc: ^8.1.3\n  bloc: ^8.1.2\n")), qPrintable(manifest));
        // Falling back must not separate the report from the file: both have to show the built-in
        // versions.
        QCOMPARE(summaryEntries(jsonLines(run).last()), manifestEntries(manifest));

        // The server remembers the paths it was asked for. One known path is checked first, so the
        // comparison below cannot succeed on an empty list.
        const QStringList asked = registry.paths();
        QVERIFY2(asked.contains(QStringLiteral("/api/packages/bloc")), qPrintable(asked.join(' ')));
        // A set drops repeats, so equal sizes mean that no path was asked for twice.
        QCOMPARE(QSet<QString>(asked.cbegin(), asked.cend()).size(), asked.size());
    }

    // Looks at a dry run from three sides: the text for people, the plan in JSON, and what is left
    // on disk and in the tools' log.
    void dryRunRunsAndWritesNothing()
    {
        const QString parent = m_dir.filePath(QStringLiteral("dry_run"));
        QVERIFY(QDir().mkpath(parent));
        // The log of earlier tests holds real creations, which the check at the end would take for
        // calls made by this run.
        QFile::remove(m_dir.filePath(QStringLiteral("calls.log")));
        const QStringList arguments{"create", "--dry-run", "--name", "shop", "--path", parent, "--platforms", "mobile",
                                    "--architecture", "bloc", "--flavors", "dev,prod"};

        const Run text = cli(arguments);
        QVERIFY2(text.exitCode == 0, qPrintable(text.errors));
        const QString printed = text.output.join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(QStringLiteral("shop/")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("flutter create")));
        QVERIFY(printed.contains(QStringLiteral("lib/main_dev.dart")));
        QVERIFY(printed.contains(QStringLiteral("flutter_bloc")));

        // --json stands before the command here, which has to work as well as after it.
        const Run json = cli(QStringList{"--json"} + arguments);
        QVERIFY2(json.exitCode == 0, qPrintable(json.errors));
        // One line for the plan and one for the summary; progress lines would mean that a creation
        // had been started.
        QCOMPARE(json.output.size(), 2);
        const QJsonObject plan = QJsonDocument::fromJson(json.output.first().toUtf8()).object();
        QCOMPARE(plan.value(QLatin1String("event")).toString(), QStringLiteral("plan"));
        QCOMPARE(plan.value(QLatin1String("projectPath")).toString(), parent + QStringLiteral("/shop"));
        QJsonObject manifest;
        for (const QJsonValue &file : plan.value(QLatin1String("files")).toArray()) {
            if (file.toObject().value(QLatin1String("path")).toString() == QLatin1String("pubspec.yaml"))
                manifest = file.toObject();
        }
        // "written" marks a file whose text the program makes itself, so the plan can show its
        // content.
        QCOMPARE(manifest.value(QLatin1String("kind")).toString(), QStringLiteral("written"));
        QVERIFY(manifest.value(QLatin1String("content")).toString().contains(QLatin1String("flutter_bloc:")));
        const QJsonArray commands = plan.value(QLatin1String("commands")).toArray();
        // flutter create makes the project folder itself, so its planned working folder is the
        // parent.
        QVERIFY(std::any_of(commands.cbegin(), commands.cend(), [&parent](const QJsonValue &command) {
            return command.toObject().value(QLatin1String("arguments")).toArray().first().toString() == QLatin1String("create")
                   && command.toObject().value(QLatin1String("workingDirectory")).toString() == parent;
        }));
        QCOMPARE(QJsonDocument::fromJson(json.output.last().toUtf8()).object().value(QLatin1String("outcome")).toString(),
                 QStringLiteral("success"));

        // A dry run that looks a version up in the catalogue keeps no copy of it.
        const QString cache = m_dir.filePath(QStringLiteral("dry-run-cache"));
        // A cache folder of its own, as one used by other tests might already hold a copy.
        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), cache}};
        const Run pinned = cli(arguments + QStringList{"--flutter", "3.24.3"});
        QVERIFY2(pinned.exitCode == 0, qPrintable(pinned.errors));
        QVERIFY2(pinned.output.join(QLatin1Char('\n')).contains(QLatin1String("3.24.3")), qPrintable(pinned.errors));
        // The folder may have been made as long as nothing is in it.
        QVERIFY2(!QFileInfo::exists(cache) || QDir(cache).isEmpty(), qPrintable(cache));

        // Only questions reached the tools, and nothing was made.
        QFile calls(m_dir.filePath(QStringLiteral("calls.log")));
        // No log at all is fine too: it reads as empty text and means that no tool was called.
        const QString log = calls.open(QIODevice::ReadOnly) ? QString::fromUtf8(calls.readAll()) : QString();
        // Arguments follow a tab in the log, so these match the subcommands; questions such as one
        // for the version are allowed.
        QVERIFY2(!log.contains(QLatin1String("\tcreate")) && !log.contains(QLatin1String("\tpub")), qPrintable(log));
        QVERIFY(QDir(parent).isEmpty());
    }

    // The plan of a dry run, as --json prints it, and the files it names.
    QJsonObject dryRunPlan(const Run &run)
    {
        // Stands among the test slots but is not run as one: Qt Test calls only slots that take no
        // parameters and return nothing. A run without output gives an empty plan.
        return QJsonDocument::fromJson(run.output.value(0).toUtf8()).object();
    }
    static QStringList plannedPaths(const QJsonObject &plan)
    {
        // The paths are relative to the project, such as lib/main_prod.dart.
        QStringList paths;
        for (const QJsonValue &file : plan.value(QLatin1String("files")).toArray())
            paths << file.toObject().value(QLatin1String("path")).toString();
        return paths;
    }
    static QString plannedCreateLine(const QJsonObject &plan)
    {
        // Returns the arguments of the first planned command that begins with "create", joined by
        // blanks and without the program's name. A plan without one gives empty text, which fails
        // the checks on it.
        for (const QJsonValue &command : plan.value(QLatin1String("commands")).toArray()) {
            QStringList words;
            for (const QJsonValue &word : command.toObject().value(QLatin1String("arguments")).toArray())
                words << word.toString();
            if (words.value(0) == QLatin1String("create"))
                return words.join(QLatin1Char(' '));
        }
        return {};
    }

    // Runs the same preset alone and then with options that contradict it, to show what comes from
    // the file and what the command line replaces.
    void presetStandsInForOptionsNotGiven()
    {
        const QString parent = m_dir.filePath(QStringLiteral("preset_run"));
        QVERIFY(QDir().mkpath(parent));
        const QString file = m_dir.filePath(QStringLiteral("team.json"));
        ProjectConfig saved;
        saved.packageName = QStringLiteral("com.acme.anything");
        saved.platforms = {PlatformType::mobile, PlatformType::web};
        saved.architecture = ArchitectureType::bloc;
        saved.useFlavors = true;
        saved.flavorNames = {QStringLiteral("dev"), QStringLiteral("prod")};
        saved.customPackages = {QStringLiteral("http: ^1.2.0"), QStringLiteral("intl: ^0.19.0")};
        // Saved with the app's own class, so the test follows the file format the app writes and
        // does not keep a copy of it.
        Preset::save(file, saved);

        // The preset alone: no --platforms needed.
        const Run plain = cli({"--json", "create", "--dry-run", "--name", "shop", "--path", parent, "--preset", file});
        QVERIFY2(plain.exitCode == 0, qPrintable(plain.errors));
        QJsonObject plan = dryRunPlan(plain);
        // The last part of com.acme.anything belongs to the project it was saved from, so only
        // com.acme is taken over.
        QVERIFY2(plannedCreateLine(plan).contains(QLatin1String("--org com.acme")), qPrintable(plannedCreateLine(plan)));
        // No platforms were given on the command line; mobile and web from the preset become these
        // three.
        QVERIFY2(plannedCreateLine(plan).contains(QLatin1String("--platforms=android,ios,web")), qPrintable(plannedCreateLine(plan)));
        QVERIFY(plannedPaths(plan).contains(QStringLiteral("lib/main_prod.dart")));
        QVERIFY(plain.output.value(0).contains(QLatin1String("\"flutter_bloc\"")));

        // Options given win: another architecture, platforms replaced, one package replaced.
        const Run mixed = cli({"--json", "create", "--dry-run", "--name", "shop", "--path", parent, "--preset", file,
                               "--architecture", "riverpod", "--platforms", "desktop", "--dependency", "http:^1.3.0"});
        QVERIFY2(mixed.exitCode == 0, qPrintable(mixed.errors));
        plan = dryRunPlan(mixed);
        // The platforms are replaced as a whole. Merged with the preset they would include
        // android, ios and web.
        QVERIFY(plannedCreateLine(plan).contains(QLatin1String("--platforms=windows,macos,linux")));
        QStringList packages;
        for (const QJsonValue &package : plan.value(QLatin1String("packages")).toArray())
            packages << package.toObject().value(QLatin1String("name")).toString() + QLatin1Char(' ')
                                + package.toObject().value(QLatin1String("version")).toString();
        // Packages are matched by name, so the new constraint for http takes the place of the
        // saved one, and intl, which the command line does not mention, stays.
        QVERIFY2(packages.contains(QStringLiteral("http ^1.3.0")) && !packages.contains(QStringLiteral("http ^1.2.0")),
                 qPrintable(packages.join(QLatin1String(", "))));
        QVERIFY(packages.contains(QStringLiteral("intl ^0.19.0")));
        // The blank after the name keeps a longer package name with the same beginning from
        // matching.
        QVERIFY(std::any_of(packages.cbegin(), packages.cend(), [](const QString &p) { return p.startsWith(QLatin1String("flutter_riverpod ")); }));
        QVERIFY(!std::any_of(packages.cbegin(), packages.cend(), [](const QString &p) { return p.startsWith(QLatin1String("flutter_bloc ")); }));
        QVERIFY(QDir(parent).isEmpty());
    }

    void presetSettingsThatNoLongerHoldAreSkipped()
    {
        const QString parent = m_dir.filePath(QStringLiteral("preset_skips"));
        QVERIFY(QDir().mkpath(parent));
        const QString file = m_dir.filePath(QStringLiteral("old.json"));
        // Three things are wrong here: a version that the catalogue does not have, an architecture
        // of the wrong type and a key that is not known. The platforms are valid, so enough is
        // left to go on.
        QVERIFY(writeFile(file, QStringLiteral(R"({"format": 1, "platforms": ["PlatformType.mobile"],
            "flutterVersion": "1.0.0", "architecture": 7, "colour": "teal"})")));
        const Run run = cli({"create", "--dry-run", "--name", "shop", "--path", parent, "--preset", file});
        // A setting that no longer fits is reported and passed over, so an old preset stays
        // usable.
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QLatin1String("Preset: Skipped \"flutterVersion\"")), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QLatin1String("Preset: Skipped \"architecture\"")), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QLatin1String("colour")), qPrintable(run.errors));

        const Run missing = cli({"create", "--name", "shop", "--path", parent, "--preset", file + QStringLiteral(".gone")});
        // A preset that cannot be read at all is different from one with outdated settings: it is
        // bad usage and ends with code 2.
        QCOMPARE(missing.exitCode, 2);
        QVERIFY2(missing.errors.contains(QLatin1String("--preset: ")), qPrintable(missing.errors));
    }

    // Special files given as a preset or a logo are refused at once with exit 2:
    // nothing blocks on a FIFO or reads /dev/zero to its end.
    void specialFilesAreRefused_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("kind");
        // Two options with two kinds of file make four rows, since both options read a file the
        // user names.
        for (const char *option : {"--preset", "--logo"}) {
            QTest::addRow("%s fifo", option) << option << "fifo";
            QTest::addRow("%s /dev/zero", option) << option << "zero";
        }
    }

    void specialFilesAreRefused()
    {
        QFETCH(QString, option);
        QFETCH(QString, kind);
        const QString parent = m_dir.filePath(QStringLiteral("special_files"));
        QVERIFY(QDir().mkpath(parent));
        // The option is part of the name, so no two rows share a file.
        const QString file = m_dir.filePath(QStringLiteral("special_") + kind + option);
        QFile::remove(file);
        // Opening a FIFO that has no writer blocks, and /dev/zero never comes to an end. The
        // second is reached through a link, so the program has to judge the link's target and not
        // the link.
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        // Were the file opened and read without a check, the run would last until the time-out in
        // cli() and be reported there.
        const Run run = cli({"create", "--dry-run", "--name", "shop", "--path", parent, "--platforms", "mobile", option,
                             file});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errors.contains(option + QStringLiteral(": ")), qPrintable(run.errors));
        QVERIFY2(run.errors.contains(QLatin1String("not a regular file")), qPrintable(run.errors));
    }

    // A large logo is given in the plan by its size and digest, not whole.
    void largeLogoIsPlannedByDigest()
    {
        const QString parent = m_dir.filePath(QStringLiteral("large_logo"));
        QVERIFY(QDir().mkpath(parent));
        const QString logo = m_dir.filePath(QStringLiteral("large_logo.png"));
        // Filled with a pattern that compresses badly. A plain picture of this size would shrink
        // to a few kilobytes and not count as large.
        QImage noise(400, 400, QImage::Format_ARGB32);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgba((x * 7919 + y * 104729) % 251, (x * y) % 253, (x ^ y) % 255, 255));
        }
        // For PNG, Qt takes quality 0 as the strongest compression, so the size checked below is
        // the smallest this picture gives.
        QVERIFY(noise.save(logo, "PNG", 0));
        QFile file(logo);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Guards the test itself: with a smaller file the plan might rightly hold the whole
        // content, and the checks below would fail for a reason that is hard to see.
        QVERIFY(bytes.size() > 64 * 1024);

        const Run run = cli({"--json", "create", "--dry-run", "--name", "shop", "--path", parent, "--platforms",
                             "mobile", "--logo", logo});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QJsonObject copied;
        // Goes through all lines, as only the plan has a list of files; for other lines the list
        // is empty.
        for (const QJsonObject &line : jsonLines(run)) {
            for (const QJsonValue &entry : line.value(QLatin1String("files")).toArray()) {
                if (entry[QLatin1String("path")].toString() == QLatin1String("assets/images/app_logo.png"))
                    copied = entry.toObject();
            }
        }
        QVERIFY2(!copied.isEmpty(), qPrintable(run.output.join('\n')));
        QCOMPARE(copied.value(QLatin1String("kind")).toString(), QStringLiteral("copied"));
        // Size and digest are taken from the file on disk, so they also prove that the logo is
        // copied without being converted.
        QCOMPARE(copied.value(QLatin1String("size")).toInteger(), bytes.size());
        QCOMPARE(copied.value(QLatin1String("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
        // The content itself would make the line as long as the picture.
        QVERIFY(!copied.contains(QLatin1String("contentBase64")));
    }

    // The words are those after the program's name, and the last one is being completed; an empty
    // last word stands for a cursor behind a blank. The replies must come in the order in which
    // the script gives them.
    void bashCompletion_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("commands") << QStringList{""} << QStringList{"create", "ai", "releases", "search", "ides", "doctor", "completion"};
        QTest::newRow("a command begun") << QStringList{"do"} << QStringList{"doctor"};
        QTest::newRow("options of search") << QStringList{"search", "--"} << QStringList{"--page", "--json", "--verbose", "--help"};
        // The command has to be found behind an option that comes before it, or the options
        // offered would be the wrong ones.
        QTest::newRow("options before the command") << QStringList{"--json", "ides", "--h"} << QStringList{"--help"};
        QTest::newRow("a blank after create offers its options")
                << QStringList{"create", "--name", "shop", ""}
                << QStringList{"--name", "--path", "--platforms", "--package", "--flutter", "--architecture", "--flavors",
                               "--dependency", "--logo", "--ide", "--verify", "--dry-run", "--preset", "--json", "--help"};
        // For a name there is nothing to suggest, and offering options in its place would be
        // misleading.
        QTest::newRow("free text has no values") << QStringList{"create", "--name", ""} << QStringList();
        QTest::newRow("search query") << QStringList{"search", ""} << QStringList();
        QTest::newRow("architecture") << QStringList{"create", "--architecture", "r"} << QStringList{"riverpod"};
        // bash normally breaks words at the equals sign, so the function sees --ide, = and a as
        // three words and replies with the bare value.
        QTest::newRow("ide after =, split") << QStringList{"create", "--ide", "=", "a"} << QStringList{"auto", "android-studio"};
        // When the equals sign does not break words, the option and its value are one word. The
        // reply replaces that whole word, so it has to repeat the option.
        QTest::newRow("ide after =, whole") << QStringList{"create", "--ide=c"} << QStringList{"--ide=cursor"};
        // The reply replaces all that was typed, so the chosen platforms are repeated in it. web
        // is not offered a second time.
        QTest::newRow("platforms, the next after a comma")
                << QStringList{"create", "--platforms", "web,"} << QStringList{"web,mobile", "web,desktop"};
        QTest::newRow("platforms, begun") << QStringList{"create", "--platforms", "mobile,d"} << QStringList{"mobile,desktop"};
        QTest::newRow("service") << QStringList{"ai", "--service", ""} << QStringList{"groq", "gemini"};
        QTest::newRow("shells") << QStringList{"completion", ""} << QStringList{"bash", "zsh", "fish"};
        QTest::newRow("one shell only") << QStringList{"completion", "zsh", ""} << QStringList();
        // Saved catalogue first (3.24.3, 3.22.0), then what only FVM has.
        QTest::newRow("flutter versions") << QStringList{"create", "--flutter", ""} << QStringList{"3.24.3", "3.22.0", "3.27.1"};
        // Only versions that begin with the typed text remain, whether they come from the
        // catalogue or from FVM.
        QTest::newRow("flutter versions begun") << QStringList{"create", "--flutter", "3.22"} << QStringList{"3.22.0"};
    }
    void bashCompletion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);

        // The program as the user typed it: the script asks it for the versions.
        QCOMPARE(bashReplies(QStringLiteral(VANTELO_CLI), words, completionEnvironment()), expected);
    }

    // The same questions as for bash, with the answers in the form each shell shows: zsh lists
    // just the part to choose, fish the whole word.
    void otherShells_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("expected");

        // An empty line marks the row that checks whether the script loads and registers itself,
        // without completing anything.
        QTest::newRow("zsh: registered") << "zsh" << "" << QStringList();
        QTest::newRow("zsh: architecture") << "zsh" << "vantelo-cli create --architecture "
                                           << QStringList{"bloc", "clean", "getx", "none", "provider", "riverpod"};
        QTest::newRow("zsh: platforms after a comma") << "zsh" << "vantelo-cli create --platforms web," << QStringList{"desktop", "mobile"};
        // The versions share the beginning "3.2", so all three are still open and zsh has to list
        // them.
        QTest::newRow("zsh: flutter versions") << "zsh" << "vantelo-cli create --flutter=3.2" << QStringList{"3.22.0", "3.24.3", "3.27.1"};
        QTest::newRow("zsh: options of search") << "zsh" << "vantelo-cli search --" << QStringList{"--help", "--json", "--page", "--verbose"};
        QTest::newRow("fish: architecture") << "fish" << "vantelo-cli create --architecture cl" << QStringList{"clean"};
        QTest::newRow("fish: platforms after a comma")
                << "fish" << "vantelo-cli create --platforms=desktop," << QStringList{"--platforms=desktop,mobile", "--platforms=desktop,web"};
        QTest::newRow("fish: flutter versions")
                << "fish" << "vantelo-cli create --flutter 3.2" << QStringList{"3.22.0", "3.24.3", "3.27.1"};
        QTest::newRow("fish: options of ides") << "fish" << "vantelo-cli ides --" << QStringList{"--help", "--json", "--verbose"};
        QTest::newRow("fish: shells") << "fish" << "vantelo-cli completion " << QStringList{"bash", "fish", "zsh"};
    }
    void otherShells()
    {
        QFETCH(QString, shell);
        QFETCH(QString, line);
        QFETCH(QStringList, expected);

        // The other two shells are not found on every machine, and the test is skipped there and
        // not failed.
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP("the shell is missing; scripts/install-deps installs it");
        if (shell == QLatin1String("fish")) {
            QCOMPARE(fishCandidates(line, completionEnvironment()), expected);
            return;
        }
        // The candidates are joined with stars, as in *bloc*clean*getx*, so the listing matches
        // only if they appear in this order, whatever zsh draws between them.
        if (!line.isEmpty()) {
            // The listing must show the candidates in order.
            QVERIFY2(zshOffers(line, QLatin1Char('*') + expected.join(QLatin1Char('*')) + QLatin1Char('*'), completionEnvironment()),
                     qPrintable(QStringLiteral("zsh did not offer ") + expected.join(QLatin1Char(' '))));
            return;
        }
        // zsh: the syntax, then the function registered for the program through compinit.
        const QString scriptFile = m_dir.filePath(QStringLiteral("completion.zsh"));
        QVERIFY(writeFile(scriptFile, completionScript(shell)));
        QProcess process;
        process.setProcessEnvironment(completionEnvironment());
        // Parses the script without running it, so a syntax error is reported with zsh's own
        // message.
        process.start(shell, {"-n", scriptFile});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        // -f leaves out the startup files. After compinit and the script, _comps maps a command to
        // its completion function, so printing the entry shows whether the program's name was
        // registered.
        process.start(shell, {"-f", "-c",
                              "autoload -U compinit && compinit -u -D && source \"$1\" && print -r -- $_comps[vantelo-cli]",
                              "zsh", scriptFile});
        QVERIFY(process.waitForFinished(30000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), QStringLiteral("_vantelo_cli"));
    }

    void completionNeedsNoNetwork()
    {
        // Made before the requests are counted, since saving the catalogue asks the server for it.
        const QString cache = completionCache();
        const int requests = m_server.requestCount();
        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), cache},
                             {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.27.1=3.6.0 stable")}};
        // The command the scripts call on a Tab. Asking it directly shows the list without a shell
        // in between.
        const Run run = cli({"__complete", "flutter"});
        QCOMPARE(run.exitCode, 0);
        // "stable" is a channel FVM holds, not a version --flutter takes.
        QCOMPARE(run.output, (QStringList{"3.24.3", "3.22.0", "3.27.1"}));
        // A Tab has to answer at once, also offline, so the saved copy must be used without asking
        // the server again.
        QCOMPARE(m_server.requestCount(), requests);

        const Run unknownShell = cli({"completion", "tcsh"});
        QCOMPARE(unknownShell.exitCode, 2);
        // The output of completion is meant to be loaded by a shell, so a message on standard
        // output would be run as commands.
        QVERIFY(unknownShell.output.isEmpty());
        QVERIFY(unknownShell.errors.contains(QLatin1String("Unknown shell \"tcsh\"")));
    }

    // The catalogue from the network is filtered before it is printed or saved, in the plain form
    // and in JSON.
    void releasesLeavesHostileVersionsOut()
    {
        const QString marker = m_dir.filePath(QStringLiteral("ran-by-releases"));
        QTemporaryDir cache;
        const std::string hostile = withHostileReleases(nlohmann::json::parse(catalogue().toStdString()), marker).dump();
        // The five added releases must not make the command fail, as the good ones among them are
        // still of use.
        const Run run = releasesOf(hostile, cache.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.errors));
        QCOMPARE(run.output.size(), 2);
        QVERIFY(run.output[0].startsWith(QLatin1String("3.24.3\t")));
        QVERIFY(run.output[1].startsWith(QLatin1String("3.22.0\t")));
        // The console note counts them and quotes the first, harmless.
        QVERIFY2(run.errors.contains(QLatin1String("Catalogue: left out 5 releases whose version is not a release version: "
                                                   "\"$(touch${IFS}")),
                 qPrintable(run.errors));

        // The JSON comes from the same filtered list: two releases and no third.
        const Run json = releasesOf(hostile, cache.path(), {"--json"});
        const QString mismatch = shapeMismatch(wholeDocument(json).object(),
                                               {"releases.0.version=3.24.3", "releases.1.version=3.22.0", "releases.2:missing"});
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    // The real program with a saved copy that holds hostile versions: Tab runs
    // nothing and offers only the versions that are versions.
    void completionOffersNoHostileSavedVersion_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::newRow("bash") << "bash";
        QTest::newRow("zsh") << "zsh";
        QTest::newRow("fish") << "fish";
    }
    // Here the filter has to work on reading, because the bad versions are already in the saved
    // copy and did not pass through a download.
    void completionOffersNoHostileSavedVersion()
    {
        QFETCH(QString, shell);
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP("the shell is missing; scripts/install-deps installs it");
        // The same name for the three shells: the saved copy is made once and holds the path it
        // was given then.
        const QString marker = m_dir.filePath(QStringLiteral("ran-by-saved-copy"));
        QFile::remove(marker);
        const QProcessEnvironment environment = hostileCompletionEnvironment(marker);

        // Set again, because building the environment above has used the variables up. The cache
        // folder is taken from that environment, so the program reads the edited copy.
        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), environment.value(QStringLiteral("XDG_CACHE_HOME"))},
                             {QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QStringLiteral("3.27.1")}};
        // The program is asked without a shell first; if this fails, the fault is not in the
        // scripts.
        QCOMPARE(cli({"__complete", "flutter"}).output, (QStringList{"3.24.3", "3.22.0", "3.27.1"}));

        // bash keeps the order of the program, while fish sorts the candidates itself.
        if (shell == QLatin1String("bash"))
            QCOMPARE(bashReplies(QStringLiteral("vantelo-cli"), {"create", "--flutter", ""}, environment),
                     (QStringList{"3.24.3", "3.22.0", "3.27.1"}));
        else if (shell == QLatin1String("fish"))
            QCOMPARE(fishCandidates(QStringLiteral("vantelo-cli create --flutter "), environment),
                     (QStringList{"3.22.0", "3.24.3", "3.27.1"}));
        else
            // Begun, or zsh would insert the common "3.2" instead of listing.
            QVERIFY(zshOffers(QStringLiteral("vantelo-cli create --flutter=3.2"), QStringLiteral("*3.22.0*3.24.3*3.27.1*"),
                              environment));
        // Neither the program nor the shell may have run a version as a command, as that would
        // have created the file.
        QVERIFY(!QFileInfo::exists(marker));
    }

    // A program that answers with hostile lines: the scripts themselves offer
    // each line as it is, with nothing in it expanded, globbed or run.
    void completionTakesValuesAsText_data()
    {
        QTest::addColumn<QString>("shell");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected"); // in the shell's order
        // Must be the same path as in the test function below, where the fake program prints it
        // and its absence is checked.
        const QString marker = m_dir.filePath(QStringLiteral("ran-by-completion"));
        const QString substitution = QStringLiteral("$(touch${IFS}%1)").arg(marker);
        const QString quotes = QStringLiteral("`touch${IFS}%1`").arg(marker);
        QTest::newRow("bash") << "bash" << "" << QStringList{"3.24.3", substitution, quotes, "${HOME}", "*"};
        // What was typed is itself the start of a command substitution, and must be compared as
        // text.
        QTest::newRow("bash, begun") << "bash" << "$(" << QStringList{substitution};
        QTest::newRow("fish") << "fish" << "" << QStringList{substitution, "${HOME}", "*", "3.24.3", quotes};
        // Only the ordinary version is looked for in zsh; what matters most there is that the
        // marker file is not made.
        QTest::newRow("zsh") << "zsh" << "" << QStringList{"3.24.3"};
    }
    void completionTakesValuesAsText()
    {
        QFETCH(QString, shell);
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        if (QStandardPaths::findExecutable(shell).isEmpty())
            QSKIP("the shell is missing; scripts/install-deps installs it");
        const QString marker = m_dir.filePath(QStringLiteral("ran-by-completion"));
        QFile::remove(marker);
        // This folder holds a program under the real name and comes first on the PATH, so the
        // scripts call it in place of the real one.
        const QString standIn = m_dir.filePath(QStringLiteral("stand-in"));
        QVERIFY(QDir().mkpath(standIn));
        const QString program = QDir(standIn).filePath(QStringLiteral("vantelo-cli"));
        // The quotes around LINES make sh print the lines as they stand. Without them sh would
        // expand them itself, and the test would blame the completion script. arg() fills in both
        // places marked %1.
        QVERIFY(writeFile(program, QStringLiteral("#!/bin/sh\ncat <<'LINES'\n3.24.3\n$(touch${IFS}%1)\n`touch${IFS}%1`\n"
                                                  "${HOME}\n*\nLINES\n")
                                           .arg(marker)));
        // Written as plain text, the file needs the execute bit before a shell can run it.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        m_nextEnvironment = {{QStringLiteral("PATH"), standIn + QLatin1Char(':') + qEnvironmentVariable("PATH")}};
        const QProcessEnvironment environment = fakeEnvironment();

        if (shell == QLatin1String("zsh")) {
            QVERIFY(zshOffers(QStringLiteral("vantelo-cli create --flutter ") + typed, QStringLiteral("*3.24.3*"), environment));
            QVERIFY(!QFileInfo::exists(marker));
            return;
        }
        QStringList offered = shell == QLatin1String("bash")
                ? bashReplies(QStringLiteral("vantelo-cli"), {"create", "--flutter", typed}, environment)
                : fishCandidates(QStringLiteral("vantelo-cli create --flutter ") + typed, environment);
        // Checked before the lists are compared, so a command that was run is reported as such and
        // not as a wrong candidate.
        QVERIFY(!QFileInfo::exists(marker));
        // Both sides are sorted, so the test does not depend on how fish orders special
        // characters.
        if (shell == QLatin1String("fish")) {
            offered.sort();
            expected.sort();
        }
        QCOMPARE(offered, expected);
    }

    // Registry and catalogue texts with escape sequences: printed as \xHH in
    // lines, as \u escapes in JSON that reads back to the exact text.
    void outsideTextReachesTheTerminalHarmless()
    {
        // Holds an escape character, a bell, a C1 control, DEL, a tab and a line break, so one
        // name covers the ranges that drivesTheTerminal looks for and the two characters it lets
        // pass.
        const QString name = QStringLiteral("evil\u001b]52;c;aGVsbG8=\u0007\u009b2J\u007f\tfake\ncolumn");
        const QString dart = QStringLiteral("3.5.3\u001b]0;pwned\u0007\u001b[2J");
        nlohmann::json served = nlohmann::json::parse(catalogue().toStdString());
        served["releases"][0]["dart_sdk_version"] = dart.toStdString();
        // An unreadable date makes the catalogue itself fail, and the message quotes the date, so
        // outside text reaches the terminal by a second way.
        nlohmann::json brokenDate = nlohmann::json::parse(catalogue().toStdString());
        brokenDate["releases"][0]["release_date"] = "\u001b[2J\u001b]52;c;aGk=\u0007";

        test::TestServer registry;
        registry.routes().Get("/api/search", [&name](const httplib::Request &, httplib::Response &response) {
            const nlohmann::json answer = {{"packages", {{{"package", name.toStdString()}, {"latest", {{"version", "1.0.0"}}}}}}};
            response.set_content(answer.dump(), "application/json");
        });
        registry.start();

        m_nextEnvironment = {{QStringLiteral("PUB_HOSTED_URL"), registry.url()}};
        const Run search = cli({"search", "evil"});
        QCOMPARE(search.exitCode, 0);
        // The tab and the line break inside the name are escaped as well. Otherwise the name could
        // pretend to be another column or row; the one real tab is the program's own.
        QCOMPARE(search.output, QStringList{"evil\\x1b]52;c;aGVsbG8=\\x07\\x9b2J\\x7f\\x09fake\\x0acolumn\t1.0.0"});

        // The first search has used up the address of the registry, so it is set again.
        m_nextEnvironment = {{QStringLiteral("PUB_HOSTED_URL"), registry.url()}};
        const Run searchJson = cli({"search", "evil", "--json"});
        // Two sides of the same promise: nothing on the terminal acts, and a JSON reader still
        // gets the name back exactly as the registry sent it.
        QVERIFY(!drivesTheTerminal(searchJson.output.join(QLatin1Char('\n'))));
        QCOMPARE(valueAt(wholeDocument(searchJson).object(), QStringLiteral("packages.0.name")).toString(), name);

        QTemporaryDir cache;
        const Run releases = releasesOf(served.dump(), cache.path());
        // The harmful part follows a proper Dart version. It is shown escaped in its column and
        // the date after it stays in place.
        QVERIFY2(releases.output.value(0).startsWith(QLatin1String("3.24.3\t3.5.3\\x1b]0;pwned\\x07\\x1b[2J\t2024-09-11")),
                 qPrintable(releases.output.value(0)));
        const Run releasesJson = releasesOf(served.dump(), cache.path(), {"--json"});
        QVERIFY(!drivesTheTerminal(releasesJson.output.join(QLatin1Char('\n'))));
        QCOMPARE(valueAt(wholeDocument(releasesJson).object(), QStringLiteral("releases.0.dartSdkVersion")).toString(), dart);

        // The catalogue's text inside an error message, on standard error.
        QTemporaryDir noCache;
        // With no versions from FVM and an empty cache there is nothing to fall back on, so the
        // error about the date has to be shown.
        m_nextEnvironment = {{QStringLiteral("VANTELO_FAKE_FVM_VERSIONS"), QString()}};
        const Run failed = releasesOf(brokenDate.dump(), noCache.path());
        QCOMPARE(failed.exitCode, 1);
        QVERIFY2(failed.errors.contains(QLatin1String("Invalid date format: \\x1b[2J\\x1b]52;c;aGk=\\x07")),
                 qPrintable(failed.errors));
        QVERIFY(!drivesTheTerminal(failed.errors));
    }

    // "statuses" names only the rows that matter for a case. The hint is written as the row's
    // name, a colon and a part of the advice expected there.
    void doctor_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("registryUp");
        QTest::addColumn<bool>("backendUp");
        QTest::addColumn<bool>("cacheSaved");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("hint");

        const QStringList allOk{"flutter=ok", "fvm=ok", "ides=ok", "catalogue=ok", "registry=ok", "backend=ok", "cache=ok"};
        QTest::newRow("everything answers") << "" << true << true << true << 0 << allOk << "";
        // The registry is one of the two checks that create depends on, so its failure alone makes
        // the exit code 1.
        QTest::newRow("registry down") << "" << false << true << true << 1
                                       << QStringList{"flutter=ok", "registry=failed", "catalogue=ok"}
                                       << "registry:PUB_HOSTED_URL is http://127.0.0.1:";
        QTest::newRow("flutter fails") << "flutter:--version" << true << true << true << 1
                                       << QStringList{"flutter=failed", "registry=ok"} << "flutter:Install Flutter";
        // FVM, the backend and the cache are all in trouble here, but create works without them,
        // so the code stays 0.
        QTest::newRow("only rows create does without fail")
                << "fvm:*" << true << false << false << 0
                << QStringList{"flutter=ok", "registry=ok", "fvm=failed", "backend=failed", "cache=warning"}
                << "backend:vantelo-local-backend";
        QTest::newRow("no saved catalogue") << "" << true << true << false << 0 << QStringList{"cache=warning"}
                                            << "cache:vantelo-cli releases";
    }
    void doctor()
    {
        QFETCH(QString, failing);
        QFETCH(bool, registryUp);
        QFETCH(bool, backendUp);
        QFETCH(bool, cacheSaved);
        QFETCH(int, exitCode);
        QFETCH(QStringList, statuses);
        QFETCH(QString, hint);

        // Has the route for flutter_lints, the package doctor asks the registry for; the shared
        // server would answer 404 for it.
        test::TestServer services;
        services.routes().Get("/flutter_infra_release/releases/releases_linux.json",
                              [](const httplib::Request &, httplib::Response &response) {
                                  response.set_content(catalogue().toStdString(), "application/json");
                              });
        services.routes().Get("/api/packages/flutter_lints", [](const httplib::Request &, httplib::Response &response) {
            response.set_content(R"({"name":"flutter_lints","latest":{"version":"5.0.0"},"versions":[{"version":"5.0.0"}]})",
                                 "application/json");
        });
        services.start();
        test::TestServer dead;
        dead.start();
        dead.stop();
        // Built only in the rows that need it. Otherwise the address of the stopped server is
        // used.
        std::optional<RunningBackend> backend;
        if (backendUp)
            backend.emplace();
        QTemporaryDir cache;
        // The copy is saved by an ordinary run against the shared server, which uses up the
        // variables; this is why they are set afterwards for the real run.
        if (cacheSaved) {
            m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), cache.path()}};
            QCOMPARE(cli({"releases"}).exitCode, 0);
        }

        m_nextEnvironment = {{QStringLiteral("XDG_CACHE_HOME"), cache.path()},
                             {QStringLiteral("FLUTTER_STORAGE_BASE_URL"), services.url()},
                             {QStringLiteral("PUB_HOSTED_URL"), registryUp ? services.url() : dead.url()},
                             {QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), backendUp ? backend->url() : dead.url()}};
        const Run run = cli({"doctor", "--json"}, failing, QStringLiteral(VANTELO_CLI_UNDER_TEST));
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errors + run.output.join('\n')));
        const QJsonDocument document = wholeDocument(run);
        // The document has to say the same as the exit code, so a script may go by either.
        QCOMPARE(document.object().value(QLatin1String("ready")).toBool(), exitCode == 0);

        // Stored by name, so the order in which the checks are printed is left open.
        QHash<QString, QJsonObject> rows;
        const QJsonArray checks = document.object().value(QLatin1String("checks")).toArray();
        for (const QJsonValue &check : checks) {
            const QJsonObject row = check.toObject();
            const QString mismatch = shapeMismatch(row, {"name:string", "status:string", "required:bool", "detail:string"});
            QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
            rows.insert(row.value(QLatin1String("name")).toString(), row);
            const bool ok = row.value(QLatin1String("status")).toString() == QLatin1String("ok");
            // A hint for every row that is not ok, and only for those.
            QCOMPARE(typeName(row.value(QLatin1String("hint"))), ok ? QStringLiteral("null") : QStringLiteral("string"));
            // Only what create cannot do without decides the exit code.
            const bool required = row.value(QLatin1String("name")).toString() == QLatin1String("flutter")
                    || row.value(QLatin1String("name")).toString() == QLatin1String("registry");
            QCOMPARE(row.value(QLatin1String("required")).toBool(), required);
        }
        // A name that appeared twice would be stored once, so this count also shows that the seven
        // names differ.
        QCOMPARE(rows.size(), 7);
        for (const QString &expected : statuses) {
            const QString name = expected.section(QLatin1Char('='), 0, 0);
            QVERIFY2(rows.contains(name), qPrintable(name));
            QVERIFY2(rows[name].value(QLatin1String("status")).toString() == expected.section(QLatin1Char('='), 1),
                     qPrintable(expected + QStringLiteral(": ") + rows[name].value(QLatin1String("detail")).toString()));
        }
        if (!hint.isEmpty()) {
            const QString row = hint.section(QLatin1Char(':'), 0, 0);
            const QString text = rows[row].value(QLatin1String("hint")).toString();
            QVERIFY2(text.contains(hint.section(QLatin1Char(':'), 1)), qPrintable(text));
        }
        // The details are compared only in the row where everything answers, because in the others
        // some of them describe a failure.
        if (exitCode == 0 && statuses == QStringList{"flutter=ok", "fvm=ok", "ides=ok", "catalogue=ok", "registry=ok", "backend=ok", "cache=ok"}) {
            QVERIFY(rows["flutter"].value(QLatin1String("detail")).toString().startsWith(QLatin1String("Flutter 3.24.3")));
            QVERIFY(rows["registry"].value(QLatin1String("detail")).toString().endsWith(QLatin1String("flutter_lints 5.0.0")));
            QVERIFY(rows["fvm"].value(QLatin1String("detail")).toString().contains(QLatin1String("installed: 3.24.3")));
        }
        // The backend's address may be shown, its key never.
        QVERIFY(!run.output.join('\n').contains(QLatin1String(VANTELO_API_KEY)));
        // Standard error is searched as well, as a failed request could be reported there with its
        // full address.
        QVERIFY(!run.errors.contains(QLatin1String(VANTELO_API_KEY)));
    }

    // Makes the tools and the three services hang together, which is the longest that doctor can
    // be kept waiting.
    void doctorEndsInTimeWhenEverythingHangs()
    {
        SilentServer silent;
        const QString pids = m_dir.filePath(QStringLiteral("doctor.pids"));
        QTemporaryDir cache;
        // The tools hang whatever they are asked, and their process numbers are recorded so that
        // their end can be checked below.
        m_nextEnvironment = {{QStringLiteral("VANTELO_FAKE_HANG"), QStringLiteral("flutter:* fvm:*")},
                             {QStringLiteral("VANTELO_FAKE_PIDS"), pids},
                             {QStringLiteral("XDG_CACHE_HOME"), cache.path()},
                             {QStringLiteral("FLUTTER_STORAGE_BASE_URL"), silent.url()},
                             {QStringLiteral("PUB_HOSTED_URL"), silent.url()},
                             {QStringLiteral("VANTELO_TEST_FIRESTORE_BASE_URL"), silent.url()}};
        QElapsedTimer clock;
        clock.start();
        const Run run = cli({"doctor"}, {}, QStringLiteral(VANTELO_CLI_UNDER_TEST));
        // Read before any check, so the figure covers the run and nothing else.
        const qint64 elapsed = clock.elapsed();
        // Code 1 comes from doctor itself: it ended in order and gave its verdict, and was not
        // stopped from outside.
        QCOMPARE(run.exitCode, 1);
        // One after another the time-outs would add up to over a minute.
        QVERIFY2(elapsed < 25000, qPrintable(QString::number(elapsed)));

        // The table: a row each, and the fix under a failed one.
        const QStringList table = run.output;
        QVERIFY2(table.value(0).startsWith(QLatin1String("CHECK")), qPrintable(table.join('\n')));
        // Finds the line of a check by its name, which must be followed by a blank or a star, so
        // that a longer name with the same start does not match. Gives -1 if there is none.
        const auto rowOf = [&table](const QString &name) {
            for (qsizetype i = 0; i < table.size(); ++i) {
                if (table[i].startsWith(name + QLatin1Char(' ')) || table[i].startsWith(name + QStringLiteral("* ")))
                    return i;
            }
            return qsizetype(-1);
        };
        // These five depend on something that hangs here; the editors and the cache do not and are
        // left out.
        for (const char *name : {"flutter", "fvm", "catalogue", "registry", "backend"}) {
            const qsizetype row = rowOf(QLatin1String(name));
            QVERIFY2(row >= 0 && table[row].contains(QLatin1String(" failed ")), qPrintable(name + table.join('\n')));
            // The advice stands directly below the row it belongs to. value() gives empty text if
            // the table ends too early, where an index would be out of range.
            QVERIFY2(table.value(row + 1).trimmed().startsWith(QLatin1String("fix: ")), qPrintable(table.value(row + 1)));
        }
        // The message has to name the host and the limit, so a user can tell a slow server from
        // one that refuses.
        QVERIFY(table[rowOf(QStringLiteral("registry"))].contains(QLatin1String("No answer from 127.0.0.1 within 10 seconds")));
        QVERIFY(table.last().contains(QLatin1String("Not ready")));
        // The hung tools were stopped, with what they started.
        QTRY_VERIFY(test::allEnded(test::recordedPids(pids)));
        // Without this the check above could succeed on an empty list, with no tool ever started.
        QVERIFY(!test::recordedPids(pids).isEmpty());
    }
};

// Supplies main() with a QCoreApplication, so the tests run without a display. Drawing the logo
// with QImage does not need one either.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
