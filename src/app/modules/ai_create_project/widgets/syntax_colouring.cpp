#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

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
    QLatin1StringView text;
    Argb colour;
};

// Keywords first, then types; within each list the given order.
constexpr std::array kWords{
    Word{QLatin1StringView("import"), Colours::keyword},
    Word{QLatin1StringView("class"), Colours::keyword},
    Word{QLatin1StringView("void"), Colours::keyword},
    Word{QLatin1StringView("final"), Colours::keyword},
    Word{QLatin1StringView("const"), Colours::keyword},
    Word{QLatin1StringView("var"), Colours::keyword},
    Word{QLatin1StringView("return"), Colours::keyword},
    Word{QLatin1StringView("if"), Colours::keyword},
    Word{QLatin1StringView("else"), Colours::keyword},
    Word{QLatin1StringView("for"), Colours::keyword},
    Word{QLatin1StringView("while"), Colours::keyword},
    Word{QLatin1StringView("switch"), Colours::keyword},
    Word{QLatin1StringView("case"), Colours::keyword},
    Word{QLatin1StringView("break"), Colours::keyword},
    Word{QLatin1StringView("continue"), Colours::keyword},
    Word{QLatin1StringView("try"), Colours::keyword},
    Word{QLatin1StringView("catch"), Colours::keyword},
    Word{QLatin1StringView("throw"), Colours::keyword},
    Word{QLatin1StringView("async"), Colours::keyword},
    Word{QLatin1StringView("await"), Colours::keyword},
    Word{QLatin1StringView("extends"), Colours::keyword},
    Word{QLatin1StringView("implements"), Colours::keyword},
    Word{QLatin1StringView("with"), Colours::keyword},
    Word{QLatin1StringView("abstract"), Colours::keyword},
    Word{QLatin1StringView("static"), Colours::keyword},
    Word{QLatin1StringView("late"), Colours::keyword},
    Word{QLatin1StringView("required"), Colours::keyword},
    Word{QLatin1StringView("override"), Colours::keyword},
    Word{QLatin1StringView("super"), Colours::keyword},
    Word{QLatin1StringView("this"), Colours::keyword},
    Word{QLatin1StringView("new"), Colours::keyword},
    Word{QLatin1StringView("true"), Colours::keyword},
    Word{QLatin1StringView("false"), Colours::keyword},
    Word{QLatin1StringView("null"), Colours::keyword},
    Word{QLatin1StringView("in"), Colours::keyword},
    Word{QLatin1StringView("is"), Colours::keyword},
    Word{QLatin1StringView("as"), Colours::keyword},
    Word{QLatin1StringView("Widget"), Colours::type},
    Word{QLatin1StringView("BuildContext"), Colours::type},
    Word{QLatin1StringView("State"), Colours::type},
    Word{QLatin1StringView("String"), Colours::type},
    Word{QLatin1StringView("int"), Colours::type},
    Word{QLatin1StringView("double"), Colours::type},
    Word{QLatin1StringView("bool"), Colours::type},
    Word{QLatin1StringView("List"), Colours::type},
    Word{QLatin1StringView("Map"), Colours::type},
    Word{QLatin1StringView("Set"), Colours::type},
    Word{QLatin1StringView("Future"), Colours::type},
    Word{QLatin1StringView("Stream"), Colours::type},
    Word{QLatin1StringView("dynamic"), Colours::type},
    Word{QLatin1StringView("Object"), Colours::type},
    Word{QLatin1StringView("Function"), Colours::type},
};

constexpr qsizetype longestWord()
{
    qsizetype longest = 0;
    for (const Word &word : kWords)
        longest = std::max(longest, word.text.size());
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
        if (word.text.size() == candidate.size() && word.text.front() == candidate.front()
            && candidate == word.text)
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
