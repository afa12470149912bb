// The command lines handed to Windows' CreateProcess, checked here on any
// host: a program reads its line back with the C runtime's rules, and a .bat
// or .cmd script (flutter, fvm, code, cursor) goes through cmd.exe.
#include "app/core/utils/windows_command_line.h"

#include <QTest>

using namespace vantelo;

namespace {

const QString kComSpec = QStringLiteral("C:\\Windows\\System32\\cmd.exe");
const QString kScript = QStringLiteral("C:\\flutter\\bin\\flutter.bat");
const QString kProgram = QStringLiteral("C:\\tools\\dart.exe");

const QString kCmdFence = QStringLiteral("\"C:\\Windows\\System32\\cmd.exe\" /e:ON /v:OFF /d /c \"");

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// argv as the Microsoft C runtime reads a line. The program's name runs to
// the next quote when it starts with one, else to a blank, with no escapes.
// In an argument 2n backslashes and a quote give n backslashes and toggle
// quoting, 2n+1 give n and a literal quote, and "" inside quotes is a quote.
QStringList readBack(const QString &line)
{
    const qsizetype n = line.size();
    qsizetype i = 0;
    QString name;
    if (n > 0 && line[0] == QLatin1Char('"')) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), 1);
        name = close < 0 ? line.mid(1) : line.mid(1, close - 1);
        i = close < 0 ? n : close + 1;
    } else {
        while (i < n && !isBlank(line[i]))
            name += line[i++];
    }
    QStringList argv{name};
    while (true) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        QString argument;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(line[i]))) {
            int backslashes = 0;
            while (i < n && line[i] == QLatin1Char('\\')) {
                ++backslashes;
                ++i;
            }
            if (i < n && line[i] == QLatin1Char('"')) {
                argument += QString(backslashes / 2, QLatin1Char('\\'));
                if (backslashes % 2) {
                    argument += QLatin1Char('"');
                } else if (quoted && i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                    argument += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = !quoted;
                }
                ++i;
            } else {
                argument += QString(backslashes, QLatin1Char('\\'));
                if (i < n && (quoted || !isBlank(line[i])))
                    argument += line[i++];
            }
        }
        argv << argument;
    }
    return argv;
}

// cmd.exe's percent pass over a typed line, with every variable taken to be
// set: %NAME% is looked up, "%%" keeps one % and goes on from the second, a
// lone % stays. %cd:~,% is an empty substring of the current folder.
QString expandLikeCmd(const QString &text, QStringList *lookedUp)
{
    QString expanded;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('%')) {
            expanded += text[i++];
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('%'), i + 1);
        if (close < 0) {
            expanded += text.mid(i);
            break;
        }
        if (close == i + 1) {
            expanded += QLatin1Char('%');
            i = close;
            continue;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        *lookedUp << name;
        if (name != QLatin1String("cd:~,"))
            expanded += QStringLiteral("<value of %1>").arg(name);
        i = close + 1;
    }
    return expanded;
}

// What cmd.exe would act on outside quotes (& | < > ^ ( ) split or redirect,
// , ; = split a script's %1 from %2), and a " when a quote is left open.
QString unquotedForCmd(const QString &text)
{
    QString found;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && QStringLiteral("&|<>^(),;=").contains(c))
            found += c;
    }
    if (quoted)
        found += QLatin1Char('"');
    return found;
}

// One row per hostile argument, between two plain ones so that a spill into
// a neighbour shows, and one row with all of them at once.
void addHostileArgumentRows(bool withLineBreaks)
{
    QTest::addColumn<QStringList>("arguments");
    QList<std::pair<const char *, QString>> rows{
            {"empty", QString()},
            {"blank", QStringLiteral(" ")},
            {"blanks around", QStringLiteral("  lead and trail  ")},
            {"tab", QStringLiteral("\t")},
            {"tab inside", QStringLiteral("tab\there")},
            {"trailing backslash", QStringLiteral("D:\\trailing\\")},
            {"two trailing backslashes", QStringLiteral("D:\\x\\\\")},
            {"blank, trailing backslash", QStringLiteral("C:\\My Projects\\")},
            {"lone backslash", QStringLiteral("\\")},
            {"lone quote", QStringLiteral("\"")},
            {"two quotes", QStringLiteral("\"\"")},
            {"quoted words", QStringLiteral("D:\\say \"hi\"")},
            {"backslash quote", QStringLiteral("\\\"")},
            {"two backslashes quote", QStringLiteral("\\\\\"")},
            {"three backslashes quote", QStringLiteral("a\\\\\\\"b")},
            {"quote backslash", QStringLiteral("\"\\")},
            {"backslashes and quote", QStringLiteral("back\\\\\"slash")},
            {"quote, blank, quote", QStringLiteral("a\"b c\"d")},
            {"accented", QStringLiteral("C:\\Users\\José\\app")},
            {"kanji", QStringLiteral("C:\\名前\\app")},
            {"emoji", QStringLiteral("smile 🙂")},
            {"cmd operators", QStringLiteral("&|<>^%!")},
            {"ampersand", QStringLiteral("D:\\R&D\\app")},
            {"redirections", QStringLiteral("a|b>c<d")},
            {"command chain", QStringLiteral("x\" & calc & \"y")},
            {"parentheses", QStringLiteral("x)&calc&(")},
            {"caret", QStringLiteral("D:\\a^b")},
            {"trailing caret", QStringLiteral("a^")},
            {"variable", QStringLiteral("%PATH%")},
            {"escaped variable", QStringLiteral("^%PATH^%")},
            {"percent", QStringLiteral("D:\\50%off\\app")},
            {"lone percent", QStringLiteral("%")},
            {"two percents", QStringLiteral("%%")},
            {"the neutraliser", QStringLiteral("%%cd:~,%")},
            {"empty substring", QStringLiteral("%cd:~,%")},
            {"delayed variable", QStringLiteral("!PATH!")},
            {"bang", QStringLiteral("x!y")},
            {"option with comma", QStringLiteral("--platforms=android,ios")},
            {"semicolon", QStringLiteral("a;b")},
            {"trailing dots", QStringLiteral("D:\\dots...")},
            {"long mix", QStringLiteral("a\\\"b %PATH% & ^ \\").repeated(300)},
            {"long backslashes", QString(3000, QLatin1Char('\\'))},
            {"long quotes", QString(1000, QLatin1Char('"'))},
    };
    if (withLineBreaks) {
        rows.append({"line feed", QStringLiteral("a\nb")});
        rows.append({"carriage return", QStringLiteral("a\r\nb")});
        rows.append({"vertical tab", QStringLiteral("a\vb")});
    }
    QStringList all;
    for (const auto &[name, argument] : rows) {
        QTest::newRow(name) << QStringList{QStringLiteral("create"), argument, QStringLiteral("--org")};
        all << argument;
    }
    QTest::newRow("all at once") << all;
}

} // namespace

class TestWindowsCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scriptArgumentsAreFencedForCmd_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("ampersand") << QStringLiteral("D:\\R&D\\app") << QStringLiteral("\"D:\\R&D\\app\"");
        QTest::newRow("percent") << QStringLiteral("D:\\50%off") << QStringLiteral("\"D:\\50%%cd:~,%off\"");
        QTest::newRow("variable") << QStringLiteral("%PATH%") << QStringLiteral("\"%%cd:~,%PATH%%cd:~,%\"");
        QTest::newRow("caret") << QStringLiteral("D:\\a^b") << QStringLiteral("\"D:\\a^b\"");
        QTest::newRow("parentheses") << QStringLiteral("D:\\(x)") << QStringLiteral("\"D:\\(x)\"");
        QTest::newRow("blank") << QStringLiteral("C:\\My Projects\\app") << QStringLiteral("\"C:\\My Projects\\app\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \"\"hi\"\"\"");
        QTest::newRow("trailing backslash") << QStringLiteral("D:\\out\\") << QStringLiteral("\"D:\\out\\\\\"");
        QTest::newRow("bang") << QStringLiteral("x!y") << QStringLiteral("\"x!y\"");
        QTest::newRow("redirections") << QStringLiteral("a|b>c<d") << QStringLiteral("\"a|b>c<d\"");
        QTest::newRow("option with comma") << QStringLiteral("--platforms=android,ios")
                                           << QStringLiteral("\"--platforms=android,ios\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("accented") << QStringLiteral("C:\\Users\\José\\app") << QStringLiteral("C:\\Users\\José\\app");
        QTest::newRow("kanji") << QStringLiteral("C:\\名前\\app") << QStringLiteral("C:\\名前\\app");
        QTest::newRow("trailing dots") << QStringLiteral("D:\\dots...") << QStringLiteral("D:\\dots...");
        QTest::newRow("plain option") << QStringLiteral("--org") << QStringLiteral("--org");
        QTest::newRow("package") << QStringLiteral("com.acme.shop") << QStringLiteral("com.acme.shop");
    }

    void scriptArgumentsAreFencedForCmd()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        const auto command = WindowsCommandLine::build(kScript, {QStringLiteral("create"), argument}, kComSpec);
        QVERIFY(command);
        QCOMPARE(command->application, kComSpec);
        QCOMPARE(command->commandLine,
                 QStringLiteral("\"C:\\Windows\\System32\\cmd.exe\" /e:ON /v:OFF /d /c "
                                "\"\"C:\\flutter\\bin\\flutter.bat\" create %1\"")
                         .arg(written));
    }

    void programArgumentsFollowTheCRuntime_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("written");
        QTest::newRow("ampersand") << QStringLiteral("D:\\R&D\\app") << QStringLiteral("D:\\R&D\\app");
        QTest::newRow("percent") << QStringLiteral("50%off") << QStringLiteral("50%off");
        QTest::newRow("blank") << QStringLiteral("C:\\My Projects\\app") << QStringLiteral("\"C:\\My Projects\\app\"");
        QTest::newRow("blank, trailing backslash") << QStringLiteral("C:\\My Projects\\")
                                                   << QStringLiteral("\"C:\\My Projects\\\\\"");
        QTest::newRow("quote") << QStringLiteral("say \"hi\"") << QStringLiteral("\"say \\\"hi\\\"\"");
        QTest::newRow("backslash before quote") << QStringLiteral("a\\\"b") << QStringLiteral("\"a\\\\\\\"b\"");
        QTest::newRow("empty") << QString() << QStringLiteral("\"\"");
        QTest::newRow("kanji") << QStringLiteral("C:\\名前") << QStringLiteral("C:\\名前");
    }

    void programArgumentsFollowTheCRuntime()
    {
        QFETCH(QString, argument);
        QFETCH(QString, written);
        const auto command = WindowsCommandLine::build(kProgram, {argument}, kComSpec);
        QVERIFY(command);
        QCOMPARE(command->application, kProgram);
        QCOMPARE(command->commandLine, QStringLiteral("C:\\tools\\dart.exe ") + written);
    }

    void programsReadHostileArgumentsBack_data() { addHostileArgumentRows(true); }

    void programsReadHostileArgumentsBack()
    {
        QFETCH(QStringList, arguments);
        const QStringList programs{
                kProgram,
                QStringLiteral("C:\\Program Files\\Git\\git.exe"),
                QStringLiteral("D:\\R&D\\50%\\dart.exe"),
                QStringLiteral("C:\\Program Files\\odd tool\\"),
        };
        for (const QString &program : programs) {
            const auto command = WindowsCommandLine::build(program, arguments, kComSpec);
            QVERIFY(command);
            QCOMPARE(command->application, program);
            QVERIFY2(readBack(command->commandLine) == QStringList{program} + arguments,
                     qPrintable(command->commandLine));
        }
    }

    // What a script passing %* on to a program hands it, after cmd.exe has
    // removed the outer quotes and expanded percents.
    void scriptsHandHostileArgumentsOnWhole_data() { addHostileArgumentRows(false); }

    void scriptsHandHostileArgumentsOnWhole()
    {
        QFETCH(QStringList, arguments);
        const QStringList scripts{
                kScript,
                QStringLiteral("C:\\Program Files\\fvm\\fvm.bat"),
                QStringLiteral("D:\\R&D (x)\\flutter\\bin\\flutter.bat"),
                QStringLiteral("C:\\Users\\José\\名前\\code.cmd"),
                QStringLiteral("C:\\tools\\fvm.bat .."),
                QStringLiteral("C:\\tools\\FVM.CMD. "),
        };
        for (const QString &script : scripts) {
            const auto command = WindowsCommandLine::build(script, arguments, kComSpec);
            QVERIFY(command);
            QCOMPARE(command->application, kComSpec);
            QVERIFY(command->commandLine.startsWith(kCmdFence));
            QVERIFY(command->commandLine.endsWith(QLatin1Char('"')));
            const QString typed = command->commandLine.sliced(kCmdFence.size()).chopped(1);
            QStringList lookedUp;
            const QString expanded = expandLikeCmd(typed, &lookedUp);
            lookedUp.removeAll(QStringLiteral("cd:~,"));
            QVERIFY2(lookedUp.isEmpty(),
                     qPrintable(QStringLiteral("expands %1 in: %2").arg(lookedUp.join(u','), typed)));
            const QString unquoted = unquotedForCmd(expanded);
            QVERIFY2(unquoted.isEmpty(), qPrintable(QStringLiteral("%1 unquoted in: %2").arg(unquoted, expanded)));
            QVERIFY2(readBack(expanded) == QStringList{script} + arguments, qPrintable(expanded));
        }
    }

    void scriptsAreRecognisedAsWindowsResolvesThem_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("script");
        QTest::newRow("bat") << QStringLiteral("C:\\flutter\\bin\\flutter.bat") << true;
        QTest::newRow("cmd upper case") << QStringLiteral("C:\\Code\\bin\\CODE.CMD") << true;
        QTest::newRow("exe") << QStringLiteral("C:\\fvm\\fvm.exe") << false;
        QTest::newRow("bat in a folder name") << QStringLiteral("C:\\x.bat\\tool.exe") << false;
        QTest::newRow("trailing blank and dots") << QStringLiteral("C:\\tools\\fvm.bat ..") << true;
        QTest::newRow("trailing dot and blank") << QStringLiteral("C:\\tools\\fvm.bat. ") << true;
        QTest::newRow("trailing dots, upper case") << QStringLiteral("C:\\tools\\FVM.CMD...") << true;
        QTest::newRow("current folder after the name") << QStringLiteral("C:\\tools\\fvm.bat\\.") << true;
        QTest::newRow("parent folder after the name") << QStringLiteral("C:\\tools\\fvm.bat\\bin\\..") << true;
        QTest::newRow("forward slashes") << QStringLiteral("C:/flutter/bin/flutter.bat.") << true;
        QTest::newRow("drive-relative") << QStringLiteral("C:fvm.cmd ") << true;
        QTest::newRow("verbatim path") << QStringLiteral("\\\\?\\C:\\flutter\\bin\\flutter.bat") << true;
        QTest::newRow("bat before another extension") << QStringLiteral("C:\\tools\\fvm.bat.exe") << false;
        QTest::newRow("exe with a trailing dot") << QStringLiteral("C:\\tools\\dart.exe.") << false;
        QTest::newRow("bat name undone by ..") << QStringLiteral("C:\\tools\\fvm.bat\\..") << false;
        QTest::newRow("bat folder left by ..") << QStringLiteral("C:\\x.bat\\..\\tool.exe") << false;
    }

    void scriptsAreRecognisedAsWindowsResolvesThem()
    {
        QFETCH(QString, program);
        QFETCH(bool, script);
        QCOMPARE(WindowsCommandLine::isBatchScript(program), script);
    }

    void unsafeCommandsAreRefused_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("reason");
        QTest::newRow("line feed to a script") << kScript << QStringLiteral("app\n& del *")
                                               << QStringLiteral("line break");
        QTest::newRow("carriage return to a script") << kScript << QStringLiteral("app\r")
                                                     << QStringLiteral("line break");
        QTest::newRow("NUL to a script") << kScript << QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")
                                         << QStringLiteral("NUL");
        QTest::newRow("NUL to a program") << kProgram << QStringLiteral("a") + QChar(u'\0') << QStringLiteral("NUL");
        QTest::newRow("script path with a quote") << QStringLiteral("C:\\a\"b.bat") << QStringLiteral("x")
                                                  << QStringLiteral("quote");
        QTest::newRow("program path with a quote") << QStringLiteral("C:\\a\"b\\dart.exe") << QStringLiteral("x")
                                                   << QStringLiteral("quote");
        QTest::newRow("program path breaking out") << QStringLiteral("C:\\x\" & calc & \"\\dart.exe")
                                                   << QStringLiteral("x") << QStringLiteral("quote");
        QTest::newRow("percent in a script path") << QStringLiteral("C:\\Users\\%USERNAME%\\fvm\\fvm.bat")
                                                  << QStringLiteral("x") << QStringLiteral("%");
        QTest::newRow("percent, trailing dot") << QStringLiteral("C:\\Users\\%USERNAME%\\fvm\\fvm.bat.")
                                               << QStringLiteral("x") << QStringLiteral("%");
        QTest::newRow("caret in a script path") << QStringLiteral("C:\\a^b\\fvm.bat") << QStringLiteral("x")
                                                << QStringLiteral("^");
        QTest::newRow("default stream of a script") << QStringLiteral("C:\\tools\\fvm.cmd::$DATA")
                                                    << QStringLiteral("x") << QStringLiteral("stream");
        QTest::newRow("named stream of a script") << QStringLiteral("C:\\tools\\fvm.bat:stream")
                                                  << QStringLiteral("x") << QStringLiteral("stream");
        QTest::newRow("stream of a program") << QStringLiteral("C:\\tools\\dart.exe:hidden") << QStringLiteral("x")
                                             << QStringLiteral("stream");
        QTest::newRow("stream after a verbatim drive") << QStringLiteral("\\\\?\\C:\\tools\\fvm.bat::$DATA")
                                                       << QStringLiteral("x") << QStringLiteral("stream");
        QTest::newRow("stream after a bare drive") << QStringLiteral("C:fvm.bat:x") << QStringLiteral("x")
                                                   << QStringLiteral("stream");
        QTest::newRow("line feed in a script path") << QStringLiteral("C:\\a\nb\\fvm.bat") << QStringLiteral("x")
                                                    << QStringLiteral("control character");
        QTest::newRow("tab in a program path") << QStringLiteral("C:\\a\tb\\dart.exe") << QStringLiteral("x")
                                               << QStringLiteral("control character");
        QTest::newRow("script path ending in a separator") << QStringLiteral("C:\\tools\\fvm.bat\\")
                                                           << QStringLiteral("x") << QStringLiteral("folder");
        QTest::newRow("dot and blank name") << QStringLiteral("C:\\tools\\fvm.bat\\. ") << QStringLiteral("x")
                                            << QStringLiteral("dots");
        QTest::newRow("three dots name") << QStringLiteral("C:\\tools\\...\\dart.exe") << QStringLiteral("x")
                                         << QStringLiteral("dots");
    }

    void unsafeCommandsAreRefused()
    {
        QFETCH(QString, program);
        QFETCH(QString, argument);
        QFETCH(QString, reason);
        QString error;
        QVERIFY(!WindowsCommandLine::build(program, {argument}, kComSpec, &error));
        QVERIFY2(error.contains(program), qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
    }

    void scriptsRefuseACmdPathWithAQuote()
    {
        QString error;
        QVERIFY(!WindowsCommandLine::build(kScript, {}, QStringLiteral("C:\\x\" & calc & \"\\cmd.exe"), &error));
        QVERIFY2(error.contains(QStringLiteral("quote")), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestWindowsCommandLine)
#include "tst_windows_command_line.moc"
