#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

#include <algorithm>
#include <array>

namespace vantelo::SyntaxColouring {

namespace {

// Word characters are ASCII only, as in the patterns the rules are written in.
bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_';
}

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// A pattern's "." stops at these.
bool isLineTerminator(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029;
}

struct Word {
    QLatin1String text;
    Argb colour;
};

// Keywords first, then types; within each list the given order.
const std::array kWords{
    Word{QLatin1String("import"), Colours::keyword},
    Word{QLatin1String("class"), Colours::keyword},
    Word{QLatin1String("void"), Colours::keyword},
    Word{QLatin1String("final"), Colours::keyword},
    Word{QLatin1String("const"), Colours::keyword},
    Word{QLatin1String("var"), Colours::keyword},
    Word{QLatin1String("return"), Colours::keyword},
    Word{QLatin1String("if"), Colours::keyword},
    Word{QLatin1String("else"), Colours::keyword},
    Word{QLatin1String("for"), Colours::keyword},
    Word{QLatin1String("while"), Colours::keyword},
    Word{QLatin1String("switch"), Colours::keyword},
    Word{QLatin1String("case"), Colours::keyword},
    Word{QLatin1String("break"), Colours::keyword},
    Word{QLatin1String("continue"), Colours::keyword},
    Word{QLatin1String("try"), Colours::keyword},
    Word{QLatin1String("catch"), Colours::keyword},
    Word{QLatin1String("throw"), Colours::keyword},
    Word{QLatin1String("async"), Colours::keyword},
    Word{QLatin1String("await"), Colours::keyword},
    Word{QLatin1String("extends"), Colours::keyword},
    Word{QLatin1String("implements"), Colours::keyword},
    Word{QLatin1String("with"), Colours::keyword},
    Word{QLatin1String("abstract"), Colours::keyword},
    Word{QLatin1String("static"), Colours::keyword},
    Word{QLatin1String("late"), Colours::keyword},
    Word{QLatin1String("required"), Colours::keyword},
    Word{QLatin1String("override"), Colours::keyword},
    Word{QLatin1String("super"), Colours::keyword},
    Word{QLatin1String("this"), Colours::keyword},
    Word{QLatin1String("new"), Colours::keyword},
    Word{QLatin1String("true"), Colours::keyword},
    Word{QLatin1String("false"), Colours::keyword},
    Word{QLatin1String("null"), Colours::keyword},
    Word{QLatin1String("in"), Colours::keyword},
    Word{QLatin1String("is"), Colours::keyword},
    Word{QLatin1String("as"), Colours::keyword},
    Word{QLatin1String("Widget"), Colours::type},
    Word{QLatin1String("BuildContext"), Colours::type},
    Word{QLatin1String("State"), Colours::type},
    Word{QLatin1String("String"), Colours::type},
    Word{QLatin1String("int"), Colours::type},
    Word{QLatin1String("double"), Colours::type},
    Word{QLatin1String("bool"), Colours::type},
    Word{QLatin1String("List"), Colours::type},
    Word{QLatin1String("Map"), Colours::type},
    Word{QLatin1String("Set"), Colours::type},
    Word{QLatin1String("Future"), Colours::type},
    Word{QLatin1String("Stream"), Colours::type},
    Word{QLatin1String("dynamic"), Colours::type},
    Word{QLatin1String("Object"), Colours::type},
    Word{QLatin1String("Function"), Colours::type},
};

qsizetype longestWord()
{
    static const qsizetype longest = [] {
        qsizetype size = 0;
        for (const Word &word : kWords)
            size = std::max(size, word.text.size());
        return size;
    }();
    return longest;
}

// A list word applies only when it is followed by a non-word character or
// the end, so the candidate is exactly the run of word characters from the
// scan position; at most one list word can equal it.
const Word *listWordAt(QStringView candidate)
{
    if (candidate.size() > longestWord())
        return nullptr;
    for (const Word &word : kWords) {
        if (word.text.size() == candidate.size() && candidate == word.text)
            return &word;
    }
    return nullptr;
}

// Length of the match of \b\d+\.?\d*\b at the start of text, which begins
// with a digit, following the pattern's backtracking order: with the dot and
// all following digits, with the dot alone, then the digits alone. Zero when
// nothing matches.
qsizetype numberAt(QStringView text, qsizetype digitsEnd)
{
    const qsizetype size = text.size();
    const auto boundaryAfterWordChar = [&](qsizetype at) { return at == size || !isWordChar(text[at]); };
    if (digitsEnd < size && text[digitsEnd] == u'.') {
        qsizetype fractionEnd = digitsEnd + 1;
        while (fractionEnd < size && isDigit(text[fractionEnd]))
            ++fractionEnd;
        if (fractionEnd > digitsEnd + 1 && boundaryAfterWordChar(fractionEnd))
            return fractionEnd;
        // Right after the dot the boundary needs a word character next.
        if (digitsEnd + 1 < size && isWordChar(text[digitsEnd + 1]))
            return digitsEnd + 1;
    }
    return boundaryAfterWordChar(digitsEnd) ? digitsEnd : 0;
}

void append(QList<Run> &runs, qsizetype start, qsizetype length, Argb colour)
{
    if (length <= 0)
        return;
    if (!runs.isEmpty()) {
        Run &last = runs.last();
        if (last.colour == colour && last.start + last.length == start) {
            last.length += length;
            return;
        }
    }
    runs.append(Run{start, length, colour});
}

QList<Run> colourYaml(QStringView line)
{
    QList<Run> runs;
    qsizetype first = 0;
    while (first < line.size() && line[first].isSpace())
        ++first;
    if (first < line.size() && line[first] == u'#') {
        append(runs, 0, line.size(), Colours::comment);
        return runs;
    }
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) {
        append(runs, 0, line.size(), Colours::plain);
        return runs;
    }
    append(runs, 0, colon + 1, Colours::yamlKey);
    append(runs, colon + 1, line.size() - colon - 1, Colours::yamlValue);
    return runs;
}

QList<Run> colourDart(QStringView line)
{
    QList<Run> runs;
    const qsizetype size = line.size();
    // Ends of the word and digit stretches the scan is inside; each is found
    // once per stretch, so long identifiers and digit strings stay linear.
    qsizetype wordEnd = -1;
    qsizetype digitsEnd = -1;
    qsizetype noNumberBefore = -1;

    qsizetype at = 0;
    while (at < size) {
        const QChar c = line[at];

        if (c == u'/' && at + 1 < size && line[at + 1] == u'/') {
            append(runs, at, size - at, Colours::comment);
            break;
        }

        if (c == u'\'' || c == u'"') {
            qsizetype close = at + 1;
            while (close < size && line[close] != c && !isLineTerminator(line[close]))
                ++close;
            if (close < size && line[close] == c) {
                append(runs, at, close - at + 1, Colours::string);
                at = close + 1;
                continue;
            }
        }

        if (isWordChar(c)) {
            if (wordEnd <= at) {
                wordEnd = at + 1;
                while (wordEnd < size && isWordChar(line[wordEnd]))
                    ++wordEnd;
            }
            if (const Word *word = listWordAt(line.sliced(at, wordEnd - at))) {
                append(runs, at, word->text.size(), word->colour);
                at += word->text.size();
                continue;
            }
        }

        if (c == u'@' && at + 1 < size && isWordChar(line[at + 1])) {
            qsizetype end = at + 2;
            while (end < size && isWordChar(line[end]))
                ++end;
            append(runs, at, end - at, Colours::annotation);
            at = end;
            continue;
        }

        if (isDigit(c) && at >= noNumberBefore) {
            if (digitsEnd <= at) {
                digitsEnd = at + 1;
                while (digitsEnd < size && isDigit(line[digitsEnd]))
                    ++digitsEnd;
            }
            const qsizetype length = numberAt(line.sliced(at), digitsEnd - at);
            if (length > 0) {
                append(runs, at, length, Colours::number);
                at += length;
                continue;
            }
            // The outcome depends only on what follows the digits, so it is
            // the same for the rest of them.
            noNumberBefore = digitsEnd;
        }

        append(runs, at, 1, Colours::plain);
        ++at;
    }
    return runs;
}

} // namespace

Language languageFor(QStringView extension)
{
    if (extension == u"dart")
        return Language::dart;
    if (extension == u"yaml" || extension == u"yml")
        return Language::yaml;
    return Language::plain;
}

QList<Run> colourLine(QStringView line, Language language)
{
    switch (language) {
    case Language::dart:
        return colourDart(line);
    case Language::yaml:
        return colourYaml(line);
    case Language::plain:
        break;
    }
    QList<Run> runs;
    append(runs, 0, line.size(), Colours::plain);
    return runs;
}

qsizetype lineCount(QStringView text)
{
    return text.count(u'\n') + 1;
}

} // namespace vantelo::SyntaxColouring
