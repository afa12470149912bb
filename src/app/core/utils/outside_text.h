#pragma once

#include <QString>
#include <QStringView>

namespace vantelo {

// Checks for text that comes from outside (a release catalogue, the package
// registry, a tool's output) before it reaches a tool's arguments or a terminal.
namespace OutsideText {

// A Flutter release version as the catalogue names them: "3.24.3",
// "3.27.0-0.1.pre", "v1.12.13+hotfix.9". Numbers joined by dots, an optional
// "v" before them, then an optional suffix opened by "-" or "+" made of ASCII
// letters, digits, ".", "-" and "+", without "..". At most kMaximumVersionLength
// characters. Nothing else may be handed to FVM or offered by a completion.
bool isReleaseVersion(QStringView text);
inline constexpr qsizetype kMaximumVersionLength = 64;

enum class Keep {
    nothing,           // one value in a line or column: tabs and line breaks are shown too
    tabsAndLineBreaks, // text meant as lines
};

// The text with every C0 control character, DEL and C1 control character
// (U+0080 to U+009F) written as \xHH of its code point, so it cannot move the
// cursor, clear the screen or set the clipboard. Isolate marks are left out.
QString forTerminal(QStringView text, Keep keep = Keep::nothing);

// forTerminal, cut to `length` characters ("…" marks the cut): a value quoted in a message.
QString quoted(QStringView text, qsizetype length = 40);

// A path, command, version or piece of code placed inside a sentence: read left
// to right and kept apart from the words around it (between U+2066 and U+2069),
// so an Arabic sentence neither reorders it nor takes its direction from it.
// Where the language and the value both run left to right there is nothing to
// keep apart, and the value comes back as it is: English texts keep their bytes.
QString leftToRight(const QString &value);

// The isolate marks leftToRight adds: invisible on screen, noise in a terminal.
bool isIsolateMark(char16_t c);

} // namespace OutsideText
} // namespace vantelo
