#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// Reads the property-list text Xcode keeps a project in (project.pbxproj:
// dictionaries `{ key = value; }`, arrays `( a, b, )`, bare or quoted strings
// and `/* … */` comments). The tree keeps where each value and entry lies in
// the text, so an edit can insert or replace a few characters and leave every
// other byte as Xcode wrote it.
namespace vantelo::Pbxproj {

struct Node {
    enum class Kind { string, dictionary, array };
    Kind kind = Kind::string;
    QString value;          // a string, unquoted and unescaped
    qsizetype start = 0;    // the value's first character
    qsizetype end = 0;      // one past its last character
    // In a dictionary: the entry's key and where the entry starts (its key)
    // and ends (past its ';'). In an array: the entry ends past its ',' if any.
    QString key;
    qsizetype entryStart = 0;
    qsizetype keyEnd = 0;
    qsizetype entryEnd = 0;
    std::vector<Node> children;

    // A dictionary's entry, or null.
    const Node *find(QStringView key) const;
    // A dictionary's string entry, or the empty text.
    QString text(QStringView key) const;
};

// Larger texts are refused: Xcode projects are a few hundred kilobytes.
inline constexpr qsizetype kMaximumTextSize = 32 * 1024 * 1024;
// Deeper nesting than any project has is refused rather than recursed into.
inline constexpr int kMaximumDepth = 32;

// The root value of `text`. Raises FormatException naming the line of the
// first fault.
Node parse(const QString &text);

// `value` as Xcode writes it: bare when it holds only letters, digits and
// `_$/:.`, else quoted with `\` and `"` escaped.
QString quoted(const QString &value);

} // namespace vantelo::Pbxproj
