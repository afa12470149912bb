#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

#include <QtTest>

using namespace vantelo::SyntaxColouring;

namespace {

QChar classOf(Argb colour)
{
    switch (colour) {
    case Colours::plain: return u'P';
    case Colours::comment: return u'C';
    case Colours::string: return u'S'; // also the YAML value colour
    case Colours::keyword: return u'K';
    case Colours::type: return u'T';
    case Colours::annotation: return u'A';
    case Colours::number: return u'N';
    case Colours::yamlKey: return u'Y';
    }
    return u'?';
}

// Runs written as CLASS[text]...; gaps, overlaps and empty runs show up as
// "!" so the table also checks that the runs tile the line.
QString describe(const QString &line, const QList<Run> &runs)
{
    QString out;
    qsizetype next = 0;
    for (const Run &run : runs) {
        if (run.start != next || run.length <= 0 || run.start + run.length > line.size())
            return out + QStringLiteral("!bad run at %1").arg(run.start);
        out += classOf(run.colour);
        out += u'[';
        out += line.mid(run.start, run.length);
        out += u']';
        next = run.start + run.length;
    }
    if (next != line.size())
        out += QStringLiteral("!uncovered from %1").arg(next);
    return out;
}

} // namespace

class TestSyntaxColouring : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languages_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("language");
        QTest::newRow("dart") << "dart" << int(Language::dart);
        QTest::newRow("yaml") << "yaml" << int(Language::yaml);
        QTest::newRow("yml") << "yml" << int(Language::yaml);
        QTest::newRow("case matters") << "Dart" << int(Language::plain);
        QTest::newRow("YAML") << "YAML" << int(Language::plain);
        QTest::newRow("json") << "json" << int(Language::plain);
        QTest::newRow("none") << "" << int(Language::plain);
    }
    void languages()
    {
        QFETCH(QString, extension);
        QFETCH(int, language);
        QCOMPARE(int(languageFor(extension)), language);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("runs");

        // Dart: comments, strings and their order.
        QTest::newRow("slashes in a string") << "dart" << "final s = 'a // b'; // c"
                                             << "K[final]P[ s = ]S['a // b']P[; ]C[// c]";
        QTest::newRow("comment line") << "dart" << "// TODO: int x = 1;" << "C[// TODO: int x = 1;]";
        QTest::newRow("division is not a comment") << "dart" << "a/b // c" << "P[a/b ]C[// c]";
        QTest::newRow("quotes in a comment") << "dart" << "'x' // 'y'" << "S['x']P[ ]C[// 'y']";
        QTest::newRow("import") << "dart" << "import 'package:flutter/material.dart';"
                                << "K[import]P[ ]S['package:flutter/material.dart']P[;]";
        QTest::newRow("other quote inside") << "dart" << "\"it's\"" << "S[\"it's\"]";
        QTest::newRow("closing quote must match") << "dart" << "'a\" + \"b'" << "S['a\" + \"b']";
        QTest::newRow("shortest string") << "dart" << "'a' + 'b'" << "S['a']P[ + ]S['b']";
        QTest::newRow("unterminated string") << "dart" << "'open" << "P['open]";
        QTest::newRow("string stops at carriage return") << "dart" << "'a\rb'" << "P['a\rb']";
        QTest::newRow("non-ASCII") << "dart" << "String é = 'ü';" << "T[String]P[ é = ]S['ü']P[;]";

        // Keywords and types: the word must end at a non-word character.
        QTest::newRow("type and number") << "dart" << "int x = 42;" << "T[int]P[ x = ]N[42]P[;]";
        QTest::newRow("generic types") << "dart" << "List<String> items = [];"
                                       << "T[List]P[<]T[String]P[> items = [];]";
        QTest::newRow("keywords in a signature, in ends main") << "dart" << "Future<void> main() async {"
                                                 << "T[Future]P[<]K[void]P[> ma]K[in]P[() ]K[async]P[ {]";
        QTest::newRow("keyword prefix of identifier") << "dart" << "finalize()" << "P[finalize()]";
        QTest::newRow("in is not int") << "dart" << "in x" << "K[in]P[ x]";
        QTest::newRow("int ends an identifier") << "dart" << "print(x)" << "P[pr]T[int]P[(x)]";
        QTest::newRow("after underscore") << "dart" << "_int" << "P[_]T[int]";
        QTest::newRow("underscore continues a word") << "dart" << "is_valid" << "P[is_valid]";
        QTest::newRow("member access") << "dart" << "super.key" << "K[super]P[.key]";
        QTest::newRow("case sensitive") << "dart" << "Final string" << "P[Final string]";

        // Annotations.
        QTest::newRow("annotation") << "dart" << "@override" << "A[@override]";
        QTest::newRow("at and space") << "dart" << "@ override" << "P[@ ]K[override]";
        QTest::newRow("lone at") << "dart" << "@" << "P[@]";

        // Numbers, following the pattern's backtracking.
        QTest::newRow("decimal") << "dart" << "3.14;" << "N[3.14]P[;]";
        QTest::newRow("trailing dot") << "dart" << "10." << "N[10]P[.]";
        QTest::newRow("dot then letter") << "dart" << "1.x" << "N[1.]P[x]";
        QTest::newRow("fraction then letter") << "dart" << "1.5x" << "N[1.]P[5x]";
        QTest::newRow("digits end an identifier") << "dart" << "value2" << "P[value]N[2]";
        QTest::newRow("digits inside an identifier") << "dart" << "x1y" << "P[x1y]";
        QTest::newRow("exponent") << "dart" << "1e5" << "P[1e]N[5]";
        QTest::newRow("empty") << "dart" << "" << "";

        // YAML.
        QTest::newRow("key and value") << "yaml" << "name: my_app" << "Y[name:]S[ my_app]";
        QTest::newRow("first colon only") << "yml" << "url: http://x" << "Y[url:]S[ http://x]";
        QTest::newRow("key alone") << "yaml" << "flutter:" << "Y[flutter:]";
        QTest::newRow("indented comment") << "yaml" << "  # note: x" << "C[  # note: x]";
        QTest::newRow("tab-indented comment") << "yaml" << "\t# note" << "C[\t# note]";
        QTest::newRow("hash after text") << "yaml" << "key # a: b" << "Y[key # a:]S[ b]";
        QTest::newRow("no colon") << "yaml" << "  - item" << "P[  - item]";
        QTest::newRow("dart rules off") << "yaml" << "final x" << "P[final x]";

        // Anything else.
        QTest::newRow("json") << "json" << "{\"a\": 1}" << "P[{\"a\": 1}]";
        QTest::newRow("upper-case extension") << "DART" << "final x = 1;" << "P[final x = 1;]";
    }
    void lines()
    {
        QFETCH(QString, extension);
        QFETCH(QString, line);
        QFETCH(QString, runs);
        QCOMPARE(describe(line, colourLine(line, languageFor(extension))), runs);
    }

    void lineCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("count");
        QTest::newRow("empty") << "" << qsizetype(1);
        QTest::newRow("one line") << "a" << qsizetype(1);
        QTest::newRow("final line break") << "a\nb\n" << qsizetype(3);
        QTest::newRow("CRLF") << "a\r\nb" << qsizetype(2);
    }
    void lineCounts()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, count);
        QCOMPARE(lineCount(text), count);
    }

    // Long identifiers, digit strings and open quotes must not make the scan
    // go back over the line at each character.
    void longLinesStayLinear_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("runs");
        const int n = 400000;
        QTest::newRow("identifier") << QString(n, u'a') << QStringLiteral("P");
        QTest::newRow("digits then letter") << QString(n, u'7') + u'x' << QStringLiteral("P");
        QTest::newRow("open quotes") << QString(n, u'\'').append(u'"') + QString(n, u'b')
                                     << QStringLiteral("SP");
        QTest::newRow("identifiers ending in int") << QStringLiteral("print ").repeated(n / 6)
                                                   << QStringLiteral("PTPTPTPT");
    }
    void longLinesStayLinear()
    {
        QFETCH(QString, line);
        QFETCH(QString, runs);
        const QList<Run> result = colourLine(line, Language::dart); // bench/bounds_bench times these
        QString classes;
        for (const Run &run : result.first(std::min<qsizetype>(result.size(), runs.size())))
            classes += classOf(run.colour);
        QCOMPARE(classes, runs);
        QCOMPARE(result.last().start + result.last().length, line.size());
    }
};

QTEST_GUILESS_MAIN(TestSyntaxColouring)
#include "tst_syntax_colouring.moc"
