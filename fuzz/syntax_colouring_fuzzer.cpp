// libFuzzer target for the code viewer's colouring rules. Each line must be
// tiled by runs of known colours, and the Dart and YAML results must equal
// those of a slow, literal reading of the rules built on regular expressions.
// libFuzzer's time-out catches scans that stop advancing.

#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vantelo::SyntaxColouring;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void add(QList<Run> &runs, qsizetype start, qsizetype length, Argb colour)
{
    if (!runs.isEmpty() && runs.last().colour == colour && runs.last().start + runs.last().length == start)
        runs.last().length += length;
    else
        runs.append(Run{start, length, colour});
}

bool isWordChar(QChar c)
{
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_');
}

// The rules read word for word: at each position try each rule on the rest
// of the line.
QList<Run> literalDart(const QString &line)
{
    static const QStringList keywords = QStringLiteral(
        "import class void final const var return if else for while switch case break continue try catch "
        "throw async await extends implements with abstract static late required override super this new "
        "true false null in is as").split(u' ');
    static const QStringList types = QStringLiteral(
        "Widget BuildContext State String int double bool List Map Set Future Stream dynamic Object Function")
        .split(u' ');
    // "." of the pattern stops at line terminators, as in the rules' pattern dialect.
    static const QRegularExpression string(QStringLiteral("\\A(['\"])[^\\n\\r\\x{2028}\\x{2029}]*?\\1"));
    static const QRegularExpression annotation(QStringLiteral("\\A@\\w+"));
    static const QRegularExpression number(QStringLiteral("\\A\\b\\d+\\.?\\d*\\b"));

    QList<Run> runs;
    qsizetype at = 0;
    while (at < line.size()) {
        const QString rest = line.mid(at);
        if (rest.startsWith(QLatin1String("//"))) {
            add(runs, at, rest.size(), Colours::comment);
            break;
        }
        if (const auto m = string.match(rest); m.hasMatch()) {
            add(runs, at, m.capturedLength(), Colours::string);
            at += m.capturedLength();
            continue;
        }
        const auto listWord = [&](const QStringList &words) -> qsizetype {
            for (const QString &word : words)
                if (rest.startsWith(word) && (rest.size() == word.size() || !isWordChar(rest[word.size()])))
                    return word.size();
            return 0;
        };
        if (const qsizetype length = listWord(keywords)) {
            add(runs, at, length, Colours::keyword);
            at += length;
            continue;
        }
        if (const qsizetype length = listWord(types)) {
            add(runs, at, length, Colours::type);
            at += length;
            continue;
        }
        if (const auto m = annotation.match(rest); m.hasMatch()) {
            add(runs, at, m.capturedLength(), Colours::annotation);
            at += m.capturedLength();
            continue;
        }
        if (const auto m = number.match(rest); m.hasMatch()) {
            add(runs, at, m.capturedLength(), Colours::number);
            at += m.capturedLength();
            continue;
        }
        add(runs, at, 1, Colours::plain);
        ++at;
    }
    return runs;
}

QList<Run> literalYaml(const QString &line)
{
    QList<Run> runs;
    if (line.isEmpty())
        return runs;
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace())
        ++first;
    if (line.mid(first).startsWith(u'#')) {
        runs.append(Run{0, line.size(), Colours::comment});
        return runs;
    }
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        runs.append(Run{0, line.size(), Colours::plain});
        return runs;
    }
    runs.append(Run{0, colon + 1, Colours::yamlKey});
    if (colon + 1 < line.size())
        runs.append(Run{colon + 1, line.size() - colon - 1, Colours::yamlValue});
    return runs;
}

void checkTiling(const QString &line, const QList<Run> &runs)
{
    qsizetype next = 0;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const Run &run = runs[i];
        check(run.start == next && run.length > 0);
        check(i == 0 || runs[i - 1].colour != run.colour);
        next += run.length;
    }
    check(next == line.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        const QList<Run> runs = colourLine(line, Language::dart);
        checkTiling(line, runs);
        check(runs == literalDart(line));
        break;
    }
    case 1: {
        const QList<Run> runs = colourLine(line, Language::yaml);
        checkTiling(line, runs);
        check(runs == literalYaml(line));
        break;
    }
    default: {
        const QList<Run> runs = colourLine(line, Language::plain);
        checkTiling(line, runs);
        check(runs.size() == (line.isEmpty() ? 0 : 1));
        break;
    }
    }
    return 0;
}
