/*
 * Runs sample AI answers through the parser that turns them into an AiGeneratedProject and
 * compares the resulting fields, error text and log lines. Qt Test calls a slot ending in _data
 * first, then runs the slot of the same name once for each row it added, so both must agree on
 * column names and types. The main table covers the path from raw answer to project, while smaller
 * tables call the name cleaning, content unescaping and path splitting directly. A failed parse is
 * expected to come back as a project with its error set, not as an exception.
 */
#include "app/data/models/ai_generated_project.h"
#include "support/log_capture.h"

#include <QtTest>

using namespace vantelo;

namespace {

// The log test expects this exact text in square brackets in front of the parse error, so a change
// here must be made there too.
const QString kLogName = QStringLiteral("GeminiAI");

// A well-formed answer as a model is asked to write it.
const char *const kProject = R"({
  "projectName": "Todo App",
  "packageName": "com.acme.todo",
  "description": "Tasks",
  "platforms": ["android", "web"],
  "architecture": "GetX",
  "recommendations": "Add tests",
  "files": [
    {"path": "pubspec.yaml", "description": "deps", "content": "name: todo_app\n"},
    {"path": "lib/main.dart", "description": "entry", "content": "void main() {}"}
  ]
})";

QString withProse(const QString &before, const QString &answer, const QString &after)
{
    return before + answer + after;
}

} // namespace

// The class has no fields: a test builds its own input from constants and literals, so it can be
// run alone.
class TestAiResponseParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values are streamed in the order the columns are added. Rows with an errorPart expect every
    // other field empty, even the platforms and architecture that a successful parse fills with
    // defaults.
    void parse_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("errorPart"); // "" for a parse without error
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QStringList>("platforms");
        QTest::addColumn<QString>("architecture");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("contents");
        // The rows tie validity to a name that is not empty after cleaning and at least one file.
        // An empty package name, platform list or file content does not make a project invalid.
        QTest::addColumn<bool>("valid");

        const QString project = QString::fromUtf8(kProject);
        const QStringList twoPaths{"pubspec.yaml", "lib/main.dart"};
        const QStringList twoContents{"name: todo_app\n", "void main() {}"};
        const QStringList androidWeb{"android", "web"};
        const QStringList none;

        QTest::newRow("plain object") << project << "" << "todo_app" << "com.acme.todo" << androidWeb << "GetX"
                                      << twoPaths << twoContents << true;
        QTest::newRow("json fence with sentences around")
            << withProse("Here is your project:\n```json\n", project, "\n```\nEnjoy building it!") << ""
            << "todo_app" << "com.acme.todo" << androidWeb << "GetX" << twoPaths << twoContents << true;
        QTest::newRow("bare fence") << withProse("```\n", project, "\n```") << "" << "todo_app"
                                    << "com.acme.todo" << androidWeb << "GetX" << twoPaths << twoContents << true;
        // The span runs to the last brace, which here sits in the prose.
        QTest::newRow("brace in the closing prose")
            << withProse("", project, " Use {} for maps.") << "FormatException" << "" << "" << none << "" << none
            << none << false;
        // Without fences, the object is still found between the first opening and the last closing
        // brace.
        QTest::newRow("prose before first brace and after last")
            << withProse("Sure, here it is. ", project, " Let me know!") << "" << "todo_app" << "com.acme.todo"
            << androidWeb << "GetX" << twoPaths << twoContents << true;
        // The answer holds \$, which is not a legal JSON escape, so a strict reader would refuse
        // it. It has to be reduced to a plain dollar for the parse to succeed. The braces of
        // ${price} are inside the span and do no harm.
        QTest::newRow("backslash before a dollar")
            << "{\"projectName\":\"p\",\"files\":[{\"path\":\"a.dart\",\"content\":\"print('\\${price} \\$x');\"}]}" << ""
            << "p" << "" << QStringList{"android", "ios"} << "GetX" << QStringList{"a.dart"}
            << QStringList{"print('${price} $x');"} << true;
        // \' is also no JSON escape; the expected content keeps the apostrophe and loses the
        // backslash.
        QTest::newRow("backslash before an apostrophe")
            << "{\"projectName\":\"p\",\"files\":[{\"path\":\"a.dart\",\"content\":\"it\\'s\"}]}" << "" << "p" << ""
            << QStringList{"android", "ios"} << "GetX" << QStringList{"a.dart"} << QStringList{"it's"} << true;
        // Two decodings are needed here. JSON reading turns \\n into a backslash and an n, and the
        // content unescaping then makes that a line break. The last piece has four backslashes
        // before the n: JSON leaves two, the line break uses one, and one remains in front of it.
        QTest::newRow("content escaped twice")
            << "{\"projectName\":\"p\",\"files\":[{\"path\":\"a.dart\",\"content\":\"a\\\\nb\\\\t\\\\\\\"q\\\\\\\" c\\\\\\\\d \\\\\\\\n\"}]}"
            << "" << "p" << "" << QStringList{"android", "ios"} << "GetX" << QStringList{"a.dart"}
            << QStringList{"a\nb\t\"q\" c\\d \\\n"} << true;
        // Fences go wherever they are, also inside a file; a removed "```json"
        // can join backticks into a fence that goes too.
        QTest::newRow("fences inside a file's content")
            << "```json\n{\"projectName\":\"p\",\"files\":[{\"path\":\"README.md\","
               "\"content\":\"# A\\n```dart\\nx\\n``````json`\"}]}\n```"
            << "" << "p" << "" << QStringList{"android", "ios"} << "GetX" << QStringList{"README.md"}
            << QStringList{"# A\ndart\nx\n`"} << true;
        // Three backslashes precede each character. The last one goes with the dollar or
        // apostrophe, and JSON reads the other two as one, so a single backslash survives in the
        // content.
        QTest::newRow("escaped backslash before a dollar")
            << "{\"projectName\":\"p\",\"files\":[{\"path\":\"a\",\"content\":\"\\\\\\$ \\\\\\'\"}]}" << ""
            << "p" << "" << QStringList{"android", "ios"} << "GetX" << QStringList{"a"} << QStringList{"\\$ \\'"}
            << true;
        // Entries that are not text are turned into text instead of failing the parse; lists and
        // objects are written with a space after the comma or colon and without quotes. The
        // project is invalid only because it has no files.
        QTest::newRow("platform entries of other kinds")
            << R"({"projectName":"p","platforms":["android",3,2.5,true,null,[1,"x"],{"k":1}],"files":[]})" << ""
            << "p" << "" << QStringList{"android", "3", "2.5", "true", "null", "[1, x]", "{k: 1}"} << "GetX"
            << none << none << false;
        // An empty file entry still counts as a file, with empty path and content. The missing
        // name is what makes this project invalid.
        QTest::newRow("defaults for missing members")
            << R"({"files":[{}]})" << "" << "" << "" << QStringList{"android", "ios"} << "GetX" << QStringList{""}
            << QStringList{""} << false;
        QTest::newRow("null members count as missing")
            << R"({"projectName":null,"platforms":null,"architecture":null,"files":null,"description":null})"
            << "" << "" << "" << QStringList{"android", "ios"} << "GetX" << none << none << false;
        // Defaults apply to a missing or null list only. An empty list is taken as the answer's
        // own choice, and the project stays valid.
        QTest::newRow("empty platform list stays empty")
            << R"({"projectName":"p","platforms":[],"architecture":"BLoC","files":[{"path":"x"}]})" << "" << "p"
            << "" << none << "BLoC" << QStringList{"x"} << QStringList{""} << true;
        // Parsing succeeds without an error, yet the project is not valid. Callers therefore have
        // to look at isValid() as well as error.
        QTest::newRow("name that cleans to nothing")
            << R"({"projectName":"!!!","files":[{"path":"x"}]})" << "" << "" << "" << QStringList{"android", "ios"}
            << "GetX" << QStringList{"x"} << QStringList{""} << false;

        // One member of the wrong kind fails the whole answer: the good name "p" is not kept
        // either.
        QTest::newRow("description holds a number")
            << R"({"projectName":"p","description":5,"files":[{"path":"x"}]})" << "\"description\" must be text"
            << "" << "" << none << "" << none << none << false;
        QTest::newRow("recommendations holds an object")
            << R"({"projectName":"p","recommendations":{}})" << "\"recommendations\" must be text" << ""
            << "" << none << "" << none << none << false;
        QTest::newRow("file path holds a number")
            << R"({"files":[{"path":7}]})" << "\"path\" must be text" << "" << "" << none << "" << none << none
            << false;
        QTest::newRow("files is an object") << R"({"files":{"path":"x"}})" << "\"files\" must be a list" << ""
                                            << "" << none << "" << none << none << false;
        QTest::newRow("file entry is text") << R"({"files":["main.dart"]})" << "file entry must be an object"
                                            << "" << "" << none << "" << none << none << false;
        QTest::newRow("platforms is text") << R"({"platforms":"android"})" << "\"platforms\" must be a list" << ""
                                           << "" << none << "" << none << none << false;
        QTest::newRow("plain prose") << "I cannot help with that request." << "FormatException: " << "" << ""
                                     << none << "" << none << none << false;
        QTest::newRow("empty answer") << "" << "FormatException: " << "" << "" << none << "" << none << none
                                      << false;
        // This is readable JSON, so the failure is about its kind and not its syntax, unlike the
        // plain prose row.
        QTest::newRow("list instead of object") << "[1, 2]" << "not an object" << "" << "" << none << ""
                                                << none << none << false;
        // The cut comes after the first file entry, so the text still has a closing brace. The
        // span up to it leaves the list and the outer object open, which must fail rather than
        // give a project with one file.
        QTest::newRow("truncated mid-file") << project.left(project.indexOf("lib/main.dart")) << "FormatException"
                                            << "" << "" << none << "" << none << none << false;
        // The last closing brace comes before the first opening one, so there is no span to take;
        // the parser must not compute one of negative length.
        QTest::newRow("closing brace before opening") << "} then {" << "FormatException" << "" << "" << none
                                                      << "" << none << none << false;
        // First to last brace covers both objects and the word between them, so the parser must
        // not settle for the first object.
        QTest::newRow("trailing text after object inside braces")
            << R"({"projectName":"p"} and {"x":1})" << "FormatException" << "" << "" << none << "" << none
            << none << false;
        QTest::newRow("answer nested very deeply")
            << R"({"platforms":[)" + QString(100000, '[') + QString(100000, ']') + "]}"
            << "the answer is nested too deeply" << "" << "" << none << "" << none << none << false;
        // With the outer object and list this is 102 levels, and it gets the message about the
        // entry, where the row above gets the one about the whole answer. Platform entries thus
        // have a depth limit of their own.
        QTest::newRow("platform entry nested deeply")
            << R"({"platforms":[)" + QString(100, '[') + QString(100, ']') + "]}"
            << "a platform entry is nested too deeply" << "" << "" << none << "" << none << none << false;
    }

    // Runs once per row. The field comparisons after the error check apply to failed rows too,
    // which proves that nothing half-read is left in the project.
    void parse()
    {
        QFETCH(QString, answer);
        QFETCH(QString, errorPart);
        QFETCH(QString, name);
        QFETCH(QString, package);
        QFETCH(QStringList, platforms);
        QFETCH(QString, architecture);
        QFETCH(QStringList, paths);
        QFETCH(QStringList, contents);
        QFETCH(bool, valid);

        const AiGeneratedProject project = AiGeneratedProject::_parseAiResponse(answer, kLogName);

        if (errorPart.isEmpty()) {
            // value_or gives the message a text even when there is no error, so an empty optional
            // is never read.
            QVERIFY2(!project.error, qPrintable(project.error.value_or(QString())));
        } else {
            // This check has to come first: QVERIFY returns from the test when it fails, so the
            // lines below can dereference the error.
            QVERIFY(project.error);
            QVERIFY2(project.error->startsWith(QStringLiteral("Failed to parse AI response: ")),
                     qPrintable(*project.error));
            QVERIFY2(project.error->contains(errorPart), qPrintable(*project.error));
        }
        QCOMPARE(project.projectName, name);
        QCOMPARE(project.packageName, package);
        QCOMPARE(project.platforms, platforms);
        QCOMPARE(project.architecture, architecture);
        // Paths and contents are gathered in the same loop, so equal positions belong to the same
        // file and a change of order fails the comparison.
        QStringList gotPaths, gotContents;
        for (const GeneratedFile &file : project.files) {
            gotPaths << file.path;
            gotContents << file.content;
        }
        QCOMPARE(gotPaths, paths);
        QCOMPARE(gotContents, contents);
        QCOMPARE(project.isValid(), valid);
    }

    void sanitizeProjectName_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        // Capitals are lowered, each run of other characters becomes one underscore, and
        // underscores at the ends go: "My Cool-App! " gives "my_cool_app".
        QTest::newRow("spaces and punctuation") << "My Cool-App! " << "my_cool_app";
        QTest::newRow("runs of underscores at both ends") << "__Notes__App__" << "notes_app";
        // The Ü is treated like punctuation, not turned into a u; its underscore then stands at
        // the start and is dropped.
        QTest::newRow("letter outside a-z") << "Über App" << "ber_app";
        QTest::newRow("emoji") << "Fit😀Track" << "fit_track";
        QTest::newRow("only underscores") << "___" << "";
        QTest::newRow("digits kept") << "App2Go" << "app2go";
        QTest::newRow("empty") << "" << "";
    }

    void sanitizeProjectName()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(AiGeneratedProject::_sanitizeProjectName(given), expected);
    }

    void unescapeContent_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain text untouched") << "void main() {}\n" << "void main() {}\n";
        QTest::newRow("dollar placeholder") << "__DOLLAR__{a}" << "${a}";
        QTest::newRow("escapes in order") << R"(a\nb\tc\"d\"e\\f)" << "a\nb\tc\"d\"e\\f";
        // The \n step takes the second backslash with the n, leaving x, one backslash, a line
        // break and y. Halving the pairs first would give a different reading.
        QTest::newRow("double backslash then n") << R"(x\\ny)" << "x\\\ny";
        // \p is no known escape, so it stays. A path part starting with n or t would not be so
        // lucky, since \n and \t are replaced wherever they stand.
        QTest::newRow("lone backslash stays") << R"(C:\path)" << R"(C:\path)";
        // The letter steps take the last backslash of a run before the pairs are halved.
        QTest::newRow("three backslashes then n") << "a\\\\\\nb" << "a\\\nb";
        // Pairs are taken from the left and an odd backslash is kept: two become one, three become
        // two, four become two, and the single one at the end stays.
        QTest::newRow("runs of backslashes halved") << "1\\\\ 3\\\\\\ 4\\\\\\\\ end\\"
                                                    << "1\\ 3\\\\ 4\\\\ end\\";
        QTest::newRow("two backslashes then quote") << "\\\\\"" << "\\\"";
        // The first match uses up the underscores in the middle, so what follows no longer forms a
        // placeholder and stays as text.
        QTest::newRow("placeholders sharing underscores") << "__DOLLAR__DOLLAR__" << "$DOLLAR__";
        // The dollar ends up between the backslash and the n, so the two must not be read as a
        // line break.
        QTest::newRow("backslash before a placeholder") << "\\__DOLLAR__n" << "\\$n";
    }

    void unescapeContent()
    {
        QFETCH(QString, given);
        QFETCH(QString, expected);
        QCOMPARE(AiGeneratedProject::_unescapeContent(given), expected);
    }

    // The folder is everything before the last slash, or "root" without one. The extension follows
    // the last dot of the file name alone, so the dot in "a.b/Makefile" does not count.
    void fileFolderAndExtension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("extension");
        QTest::newRow("top level without dot") << "README" << "root" << "";
        QTest::newRow("dart file") << "lib/main.dart" << "lib" << "dart";
        QTest::newRow("case kept") << "assets/Logo.PNG" << "assets" << "PNG";
        QTest::newRow("nested") << "lib/app/main.dart" << "lib/app" << "dart";
        QTest::newRow("top level with dot") << "pubspec.yaml" << "root" << "yaml";
        QTest::newRow("dot only in folder") << "a.b/Makefile" << "a.b" << "";
        QTest::newRow("two dots") << "lib/x.g.dart" << "lib" << "dart";
    }

    void fileFolderAndExtension()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, extension);
        // Only the path is filled in, since both results are derived from it.
        const GeneratedFile file{path, {}, {}};
        QCOMPARE(file.folder(), folder);
        QCOMPARE(file.extension(), extension);
    }

    void platformsDisplayJoinsWithComma()
    {
        const auto project = AiGeneratedProject::_parseAiResponse(QString::fromUtf8(kProject), kLogName);
        QCOMPARE(project.platformsDisplay(), QStringLiteral("android, web"));
    }

    void logsUnderTheClientsName()
    {
        // The capture must exist before the parse, or the lines logged by it would be missed.
        test::LogCapture log;
        AiGeneratedProject::_parseAiResponse(QString::fromUtf8(kProject), QStringLiteral("GroqAI"));
        QVERIFY(log.contains(QStringLiteral("[GroqAI] 🔍 Parsing AI response...")));
        QVERIFY(log.contains(QStringLiteral("[GroqAI] ✅ JSON parsed successfully")));
        QVERIFY(log.contains(QStringLiteral("[GroqAI]    - Name: todo_app")));
        QVERIFY(log.contains(QStringLiteral("[GroqAI]    - Files: 2")));

        // Drops the lines of the successful parse, so the checks below see only those of the
        // failed one.
        log.clear();
        const auto failed = AiGeneratedProject::_parseAiResponse(QStringLiteral("nope"), kLogName);
        // 29 is the length of "Failed to parse AI response: ", the prefix of the error field. The
        // log line carries the same detail behind its own wording.
        QVERIFY(log.contains(QStringLiteral("[GeminiAI] ❌ Parse Error: ") + failed.error->mid(29)));
        // No stack trace, with its memory addresses, for anyone to read.
        QVERIFY2(!log.text().contains(QStringLiteral("Stack")), qPrintable(log.text()));
        QVERIFY2(!log.text().contains(QStringLiteral("0x")), qPrintable(log.text()));
    }

    void manyFilesAndLongTokenFailure()
    {
        // 10,000 files read in order.
        QString answer = QStringLiteral(R"({"projectName":"big","files":[)");
        // arg() fills both %1 with the same number. The content reaches the parser as \\n, which
        // JSON reads as a backslash and an n and the unescaping turns into a line break.
        for (int i = 0; i < 10000; ++i)
            answer += QStringLiteral("{\"path\":\"lib/f%1.dart\",\"content\":\"// %1\\\\n\"},").arg(i);
        // Removes the comma after the last entry, which JSON does not allow.
        answer.chop(1);
        answer += QStringLiteral("]}");
        const auto project = AiGeneratedProject::_parseAiResponse(answer, kLogName);
        QCOMPARE(project.files.size(), 10000);
        QCOMPARE(project.files.last().path, QStringLiteral("lib/f9999.dart"));
        QCOMPARE(project.files.last().content, QStringLiteral("// 9999\n"));

        // An unterminated 5 MB string: the error text stays short.
        const QString cut = QStringLiteral("{\"files\":[{\"content\":\"") + QString(5000000, QLatin1Char('x'));
        const auto failed = AiGeneratedProject::_parseAiResponse(cut, kLogName);
        QVERIFY(failed.error);
        // The error must not quote the whole unfinished string. The message is cut to 600
        // characters so that a failure here does not flood the test output.
        QVERIFY2(failed.error->size() < 500, qPrintable(failed.error->left(600)));
    }
};

// Supplies a main() with a core application only, so the test needs no display. The .moc include
// below is needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestAiResponseParser)
#include "tst_ai_response_parser.moc"
