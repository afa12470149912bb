#include "app/core/widgets/text_direction.h"

#include <QStyle>

namespace vantelo::TextDirection {

Qt::LayoutDirection of(QStringView text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

int drawFlags(QStringView text, Qt::Alignment alignment, Qt::LayoutDirection screen)
{
    const int direction = of(text) == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    // Absolute, or the painter would mirror the alignment again for a right-to-left text.
    return int(QStyle::visualAlignment(screen, alignment) | Qt::AlignAbsolute) | direction;
}

void layOutLine(QTextLayout &layout, qreal width, Qt::LayoutDirection direction, Qt::Alignment visualAlignment)
{
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment((visualAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
}

} // namespace vantelo::TextDirection
