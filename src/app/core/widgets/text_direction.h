#pragma once

#include <QString>
#include <QTextLayout>

class QPainter;

namespace vantelo {

// How one text is laid out inside a screen that may be mirrored: the words run
// in the text's own direction (an English line in an Arabic screen keeps its
// "..." at its right end), while where the line sits follows the screen.
namespace TextDirection {

// The direction of the text's first strong character; runs between isolate
// marks are skipped, and a text without letters runs left to right.
Qt::LayoutDirection of(QStringView text);

// For QPainter::drawText: the text's own direction, and `alignment` mirrored
// for the screen's direction (not for the text's).
int drawFlags(QStringView text, Qt::Alignment alignment, Qt::LayoutDirection screen);

// One line laid out as the app's texts are drawn: in `direction`, placed at
// `visualAlignment` (already mirrored for the screen) within `width`.
void layOutLine(QTextLayout &layout, qreal width, Qt::LayoutDirection direction, Qt::Alignment visualAlignment);

} // namespace TextDirection
} // namespace vantelo
