#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace vantelo::SyntaxColouring {

// Colours as 0xAARRGGBB, so the rules need no GUI library.
using Argb = quint32;

namespace Colours {
inline constexpr Argb plain = 0xFFD4D4D4;
inline constexpr Argb comment = 0xFF6A9955;
inline constexpr Argb string = 0xFFCE9178;
inline constexpr Argb keyword = 0xFF569CD6;
inline constexpr Argb type = 0xFF4EC9B0;
inline constexpr Argb annotation = 0xFFDCDCAA;
inline constexpr Argb number = 0xFFB5CEA8;
inline constexpr Argb yamlKey = 0xFF9CDCFE;
inline constexpr Argb yamlValue = 0xFFCE9178;
} // namespace Colours

enum class Language { plain, dart, yaml };

// "dart" and "yaml"/"yml", exact case; everything else is plain.
Language languageFor(QStringView extension);

struct Run {
    qsizetype start = 0;
    qsizetype length = 0;
    Argb colour = Colours::plain;

    friend bool operator==(const Run &, const Run &) = default;
};

// The coloured runs of one line (no line break inside), in order, covering
// the whole line without gaps. Neighbouring runs of one colour are merged, so
// a stretch of unrecognised characters comes back as one plain run. An empty
// line has no runs.
QList<Run> colourLine(QStringView line, Language language);

// Pieces of the text split at "\n": a final line break adds an empty last
// line, and empty text is one line.
qsizetype lineCount(QStringView text);

} // namespace vantelo::SyntaxColouring
