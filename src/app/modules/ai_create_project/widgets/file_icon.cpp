/*
 * Maps a file extension to a glyph, its colour and a badge's two colours, and paints the glyph as
 * one character of the icon font. Both public lookups go through kindOf, so a file's icon and
 * badge come from the same table row. A FileIcon looks its glyph up once, in the constructor; its
 * size follows DesignScale.
 */
#include "app/modules/ai_create_project/widgets/file_icon.h"

#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QPainter>

#include <string_view>

namespace vantelo::detail {

namespace {
constexpr char16_t kFlutterDash = 0xE00B;
constexpr char16_t kSettings = 0xE8B8;
constexpr char16_t kDataObject = 0xEAD3;
constexpr char16_t kArticle = 0xEF42;
constexpr char16_t kCode = 0xE86F;
constexpr char16_t kInsertDriveFile = 0xE24D;

// Everything a kind of file looks like. A badge's text is its language's colour
// lightened until it reads on the badge's dark tint of the same colour.
struct FileKind {
    std::u16string_view extension;
    FileIcon::Look icon;
    FileIcon::Badge badge;
};

// The table holds extensions without a dot, so "json" matches while ".json" and "JSON" fall
// through to the grey entry. The tables are static, so the returned reference stays valid.
const FileKind &kindOf(QStringView extension)
{
    static const FileKind kinds[] = {
        {u"dart", {kFlutterDash, QColor(0x00, 0xB4, 0xAB)}, {QColor(0x4A, 0xCA, 0xC3), QColor(0x1E, 0x42, 0x41)}},
        {u"yaml", {kSettings, QColor(0xCB, 0x17, 0x1E)}, {QColor(0xE5, 0x8B, 0x8F), QColor(0x46, 0x22, 0x24)}},
        {u"yml", {kSettings, QColor(0xCB, 0x17, 0x1E)}, {QColor(0xE5, 0x8B, 0x8F), QColor(0x46, 0x22, 0x24)}},
        {u"json", {kDataObject, QColor(0xF5, 0xDE, 0x19)}, {QColor(0xF5, 0xDE, 0x19), QColor(0x4F, 0x4A, 0x23)}},
        // Markdown's badge keeps its own blue, darker than its icon.
        {u"md", {kArticle, QColor(0x51, 0x9A, 0xBA)}, {QColor(0x88, 0xA3, 0xD2), QColor(0x1F, 0x2A, 0x3F)}},
        {u"xml", {kCode, QColor(0xE3, 0x4C, 0x26)}, {QColor(0xEF, 0x97, 0x81), QColor(0x4B, 0x2D, 0x26)}},
    };
    static const FileKind other{
        u"", {kInsertDriveFile, QColor(0x80, 0x80, 0x80)}, {QColor(0xAE, 0xAE, 0xAE), QColor(0x34, 0x34, 0x34)}};
    for (const FileKind &kind : kinds) {
        if (extension == kind.extension)
            return kind;
    }
    return other;
}
} // namespace

FileIcon::Look FileIcon::lookFor(QStringView extension)
{
    return kindOf(extension).icon;
}

FileIcon::Badge FileIcon::badgeFor(QStringView extension)
{
    return kindOf(extension).badge;
}

FileIcon::FileIcon(const QString &extension, double designSize, QWidget *parent)
    : QWidget(parent), m_look(lookFor(extension)), m_designSize(designSize)
{
    setObjectName(QStringLiteral("ai_file_icon"));
    // sizeHint reads the scale on each call, so running this callback again replaces the old fixed
    // size.
    DesignScale::follow(this, [this] { setFixedSize(sizeHint()); });
}

QSize FileIcon::sizeHint() const
{
    const int side = DesignScale::px(m_designSize);
    return QSize(side, side);
}

void FileIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QFont font(AppFonts::icons());
    // The shorter side sets the glyph size, so it suits a box that isn't square. The floor of 6
    // keeps the pixel size above zero, as QFont requires.
    font.setPixelSize(std::max(6, std::min(width(), height())));
    painter.setFont(font);
    painter.setPen(m_look.colour);
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(m_look.glyph)));
}

} // namespace vantelo::detail
