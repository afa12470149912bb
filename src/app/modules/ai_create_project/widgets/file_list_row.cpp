/*
 * Draws one clickable row of a file list: an icon, then the file name above its folder. The
 * constructor sets the texts and the icon; later, setSelected and the enter and leave events
 * change a flag and request a repaint. A click doesn't select the row here; that takes a call to
 * setSelected. sizeHint and paintEvent add up the same line heights and gap, so change them
 * together.
 */
#include "app/modules/ai_create_project/widgets/file_list_row.h"

#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vantelo::detail {

namespace {
const QColor kNameColour(0xCC, 0xCC, 0xCC);
const QColor kFolderColour(0x80, 0x80, 0x80);
const QColor kSelectedFolderColour(0x9C, 0xDC, 0xFE);
const QColor kHoverBackground(0x2A, 0x2D, 0x2E);
// These are design units and must go through DesignScale::px before use as pixels.
constexpr double kIconSize = 18;
constexpr double kPadding = 12;
constexpr double kGap = 10;
} // namespace

const QColor FileListRow::kSelectedBackground(0x09, 0x47, 0x71);
const QColor FileListRow::kSelectedEdge(0x00, 0x78, 0xD4);

FileListRow::FileListRow(const QString &path, const QString &folder, const QString &extension,
                         QWidget *parent)
    : QAbstractButton(parent), m_name(nameOf(path)), m_folder(folder), m_icon(FileIcon::lookFor(extension))
{
    setObjectName(QStringLiteral("ai_file_row"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(path);
    setAccessibleName(path);
    // Ignored lets the layout set the width whatever the hint says, so a long name is elided
    // instead of widening the list. Fixed keeps the height at sizeHint's.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Layouts cache size hints, so without updateGeometry the row would keep its old height after
    // a scale change.
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateGeometry(); });
}

// Takes what follows the last slash: "lib/src/main.dart" gives "main.dart". A path without a slash
// comes back whole, and one ending in a slash gives an empty name.
QString FileListRow::nameOf(const QString &path)
{
    return path.section(QLatin1Char('/'), -1);
}

void FileListRow::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QFont FileListRow::nameFont() const
{
    QFont font = this->font();
    font.setPixelSize(std::max(6, DesignScale::px(13)));
    // Weight changes the text's width, so shownName measures with this same font and may shorten a
    // name sooner once it is selected.
    font.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
    return font;
}

QFont FileListRow::folderFont() const
{
    QFont font = this->font();
    font.setPixelSize(std::max(6, DesignScale::px(11)));
    return font;
}

QRect FileListRow::textArea() const
{
    // If px returned its input unchanged, the text would start at 12 + 18 + 10 = 40, and a row 280
    // wide would leave it 280 - 40 - 12 = 228.
    const int left = DesignScale::px(kPadding + kIconSize + kGap);
    return QRect(left, 0, std::max(0, width() - left - DesignScale::px(kPadding)), height());
}

QString FileListRow::shownName() const
{
    return QFontMetrics(nameFont()).elidedText(m_name, Qt::ElideRight, textArea().width());
}

QString FileListRow::shownFolder() const
{
    return QFontMetrics(folderFont()).elidedText(m_folder, Qt::ElideRight, textArea().width());
}

QSize FileListRow::sizeHint() const
{
    // Both lines whole, descenders and underscores included, at every scale.
    const int lines = QFontMetrics(nameFont()).lineSpacing() + DesignScale::px(2)
                      + QFontMetrics(folderFont()).lineSpacing();
    // With px(n) equal to n, line spacings of 16 and 14 need 32 + 8 = 40, so the minimum of 48
    // wins; spacings of 24 and 20 need 46 + 8 = 54 and the row grows.
    return QSize(DesignScale::px(280), std::max(DesignScale::px(48), lines + 2 * DesignScale::px(4)));
}

void FileListRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_selected) {
        painter.fillRect(rect(), kSelectedBackground);
        // Painted after the background, which would otherwise cover it, and at least one pixel
        // wide so that it survives small scales.
        painter.fillRect(QRect(0, 0, std::max(1, DesignScale::px(kSelectedEdgeWidth)), height()), kSelectedEdge);
    } else if (m_hovered) {
        painter.fillRect(rect(), kHoverBackground);
    }

    QFont iconFont(AppFonts::icons());
    iconFont.setPixelSize(std::max(6, DesignScale::px(kIconSize)));
    painter.setFont(iconFont);
    painter.setPen(m_icon.colour);
    const int iconSide = DesignScale::px(kIconSize);
    painter.drawText(QRect(DesignScale::px(kPadding), (height() - iconSide) / 2, iconSide, iconSide),
                     Qt::AlignCenter, QString(QChar(m_icon.glyph)));

    const QRect area = textArea();
    const QFont name = nameFont();
    const QFont folder = folderFont();
    // Each line gets its full line spacing and is never clipped to it, so an
    // underscore below the baseline stays visible.
    const int nameHeight = QFontMetrics(name).lineSpacing();
    const int folderHeight = QFontMetrics(folder).lineSpacing();
    // Centres both lines as one block: in a row 48 high with lines of 16 and 14 and a gap of 2,
    // top is 8 and the folder starts at 26.
    const int top = (height() - nameHeight - folderHeight - DesignScale::px(2)) / 2;
    painter.setFont(name);
    painter.setPen(m_selected ? QColor(Qt::white) : kNameColour);
    painter.drawText(QRect(area.left(), top, area.width(), nameHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shownName());
    painter.setFont(folder);
    painter.setPen(m_selected ? kSelectedFolderColour : kFolderColour);
    painter.drawText(QRect(area.left(), top + nameHeight + DesignScale::px(2), area.width(), folderHeight),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, shownFolder());
}

void FileListRow::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FileListRow::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace vantelo::detail
