/*
 * Turns the text of an Xcode project into a tree of nodes that remember their offsets, and writes
 * single values back in Xcode's quoting. parse checks the size and hands the text to a Reader, a
 * recursive descent parser whose methods share one cursor, m_at. value looks at the next character
 * and passes control to dictionary, array or string, and the first two call value again for what
 * they hold. The first fault ends the reading with a FormatException, so a caller gets a whole
 * tree or none.
 */
#include "app/data/services/generator/pbxproj.h"

#include "app/core/utils/exceptions.h"

namespace vantelo::Pbxproj {

namespace {

// ASCII only, so a letter such as 'é' needs quotes. Reader ends a bare string at the first
// character refused here, and quoted uses the same test, so a wider set changes both reading and
// writing.
bool isBareCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('$')
           || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char('-')
           || c == QLatin1Char('+');
}

// Holds a reference to the text, not a copy: the text must outlive the Reader. The cursor only
// moves forward, so one Reader reads one document.
class Reader
{
public:
    explicit Reader(const QString &text)
        : m_text(text)
    {
    }

    Node document()
    {
        Node root = value(0);
        skipSpace();
        // Space and comments may follow the root value, anything else is a fault.
        if (m_at < m_text.size())
            fail(QStringLiteral("text after the end of the project"));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &what) const
    {
        const qsizetype line = QStringView(m_text).left(m_at).count(QLatin1Char('\n')) + 1;
        throw FormatException(QStringLiteral("Not a readable Xcode project: %1 on line %2").arg(what).arg(line));
    }

    void skipSpace()
    {
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            if (c.isSpace()) {
                ++m_at;
            } else if (c == QLatin1Char('/') && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == QLatin1Char('*')) {
                const qsizetype close = m_text.indexOf(QLatin1String("*/"), m_at + 2);
                if (close < 0)
                    fail(QStringLiteral("a comment that never ends"));
                m_at = close + 2;
            } else if (c == QLatin1Char('/') && m_at + 1 < m_text.size() && m_text.at(m_at + 1) == QLatin1Char('/')) {
                const qsizetype lineEnd = m_text.indexOf(QLatin1Char('\n'), m_at);
                // A line comment may be the last thing in the text without a line break; the
                // cursor then stands at the end.
                m_at = lineEnd < 0 ? m_text.size() : lineEnd + 1;
            } else {
                // A single '/' also ends up here, since it can begin a bare string such as a path.
                return;
            }
        }
    }

    // Skips space and comments even when the expected character is not there, so after a false
    // answer the cursor stands on the next meaningful character or at the end.
    bool take(QChar expected)
    {
        skipSpace();
        if (m_at < m_text.size() && m_text.at(m_at) == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    void expect(QChar expected)
    {
        if (!take(expected))
            fail(QStringLiteral("'%1' expected").arg(expected));
    }

    Node string()
    {
        skipSpace();
        Node node;
        // Taken after the space is skipped and before the opening quote. start and end therefore
        // enclose the quotes, while value holds the text without them: an edit that replaces this
        // range must bring its own quotes.
        node.start = m_at;
        if (m_at >= m_text.size())
            fail(QStringLiteral("a value expected"));
        if (m_text.at(m_at) == QLatin1Char('"')) {
            ++m_at;
            while (true) {
                if (m_at >= m_text.size())
                    fail(QStringLiteral("a quoted text that never ends"));
                const QChar c = m_text.at(m_at++);
                if (c == QLatin1Char('"'))
                    break;
                if (c != QLatin1Char('\\')) {
                    node.value += c;
                    continue;
                }
                if (m_at >= m_text.size())
                    fail(QStringLiteral("a quoted text that never ends"));
                // An escaped quote or backslash stands for itself; of the other letters, n, t and
                // r become control characters.
                const QChar escaped = m_text.at(m_at++);
                if (escaped == QLatin1Char('n'))
                    node.value += QLatin1Char('\n');
                else if (escaped == QLatin1Char('t'))
                    node.value += QLatin1Char('\t');
                else if (escaped == QLatin1Char('r'))
                    node.value += QLatin1Char('\r');
                else
                    node.value += escaped;
            }
        } else if (m_text.at(m_at) == QLatin1Char('<')) {
            // Binary data, kept as its text.
            const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_at);
            if (close < 0)
                fail(QStringLiteral("data that never ends"));
            node.value = m_text.mid(m_at + 1, close - m_at - 1);
            m_at = close + 1;
        } else {
            while (m_at < m_text.size() && isBareCharacter(m_text.at(m_at)))
                node.value += m_text.at(m_at++);
            // No character was consumed, as when a ';' stands where a value should be. Without
            // this check an empty string would pass as a value.
            if (node.start == m_at)
                fail(QStringLiteral("unexpected '%1'").arg(m_text.at(m_at)));
        }
        node.end = m_at;
        return node;
    }

    Node value(int depth)
    {
        // The root has depth 0, so depth 32 is still read and 33 is refused. This bounds the
        // recursion through dictionary and array.
        if (depth > kMaximumDepth)
            fail(QStringLiteral("nesting deeper than %1 levels").arg(kMaximumDepth));
        skipSpace();
        if (m_at >= m_text.size())
            fail(QStringLiteral("a value expected"));
        const QChar opening = m_text.at(m_at);
        if (opening == QLatin1Char('{'))
            return dictionary(depth);
        if (opening == QLatin1Char('('))
            return array(depth);
        return string();
    }

    Node dictionary(int depth)
    {
        Node node;
        node.kind = Node::Kind::dictionary;
        node.start = m_at++;
        // At the end of the text take answers false and string then fails, so a missing '}' cannot
        // keep the loop running.
        while (!take(QLatin1Char('}'))) {
            Node key = string();
            expect(QLatin1Char('='));
            Node entry = value(depth + 1);
            expect(QLatin1Char(';'));
            entry.key = key.value;
            // start and end stay those of the value, the entry fields span the whole assignment.
            // For "a = b;" at offset 0: entryStart 0, keyEnd 1, start 4, end 5, entryEnd 6.
            entry.entryStart = key.start;
            entry.keyEnd = key.end;
            entry.entryEnd = m_at;
            node.children.push_back(std::move(entry));
        }
        node.end = m_at;
        return node;
    }

    Node array(int depth)
    {
        Node node;
        node.kind = Node::Kind::array;
        node.start = m_at++;
        while (!take(QLatin1Char(')'))) {
            Node item = value(depth + 1);
            item.entryStart = item.start;
            if (!take(QLatin1Char(','))) {
                skipSpace();
                if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char(')'))
                    fail(QStringLiteral("',' or ')' expected"));
            }
            // Without a comma the cursor has already passed the space before ')'. In "( a, b )"
            // the entry of a ends at 4, past its comma, and that of b at 7, on the ')', although
            // its value ends at 6.
            item.entryEnd = m_at;
            node.children.push_back(std::move(item));
        }
        node.end = m_at;
        return node;
    }

    const QString &m_text;
    qsizetype m_at = 0;
};

} // namespace

// Entries keep the order of the text and a repeated key is not refused; the first one wins. The
// pointer leads into children, so it lasts only while that vector stays unchanged.
const Node *Node::find(QStringView wanted) const
{
    if (kind != Kind::dictionary)
        return nullptr;
    for (const Node &child : children) {
        if (child.key == wanted)
            return &child;
    }
    return nullptr;
}

// A missing key, a dictionary or array under the key, and an empty string all give an empty text.
// Use find where the difference matters.
QString Node::text(QStringView wanted) const
{
    const Node *child = find(wanted);
    return child && child->kind == Kind::string ? child->value : QString();
}

Node parse(const QString &text)
{
    if (text.size() > kMaximumTextSize)
        throw FormatException(QStringLiteral("Not a readable Xcode project: larger than %1 MB")
                                      .arg(kMaximumTextSize / (1024 * 1024)));
    return Reader(text).document();
}

QString quoted(const QString &value)
{
    // An empty text must become "" in quotes, as bare it would leave no value to read.
    bool bare = !value.isEmpty();
    for (const QChar c : value) {
        // Xcode quotes '-' and '+' although it reads them bare.
        if (!isBareCharacter(c) || c == QLatin1Char('-') || c == QLatin1Char('+')) {
            bare = false;
            break;
        }
    }
    if (bare)
        return value;
    QString result = QStringLiteral("\"");
    for (const QChar c : value) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else
            result += c;
    }
    return result + QLatin1Char('"');
}

} // namespace vantelo::Pbxproj
