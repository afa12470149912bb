#include "app/modules/ai_create_project/widgets/file_icon.h"

#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QPainter>

namespace vantelo::detail {

namespace {
constexpr char16_t kFlutterDash = 0xE00B;
constexpr char16_t kSettings = 0xE8B8;
constexpr char16_t kDataObject = 0xEAD3;
constexpr char16_t kArticle = 0xEF42;
constexpr char16_t kCode = 0xE86F;
constexpr char16_t kInsertDriveFile = 0xE24D;
} // namespace

FileIcon::Look FileIcon::lookFor(QStringView extension)
{
    if (extension == u"dart")
        return {kFlutterDash, QColor(0x00, 0xB4, 0xAB)};
    if (extension == u"yaml" || extension == u"yml")
        return {kSettings, QColor(0xCB, 0x17, 0x1E)};
    if (extension == u"json")
        return {kDataObject, QColor(0xF5, 0xDE, 0x19)};
    if (extension == u"md")
        return {kArticle, QColor(0x51, 0x9A, 0xBA)};
    if (extension == u"xml")
        return {kCode, QColor(0xE3, 0x4C, 0x26)};
    return {kInsertDriveFile, QColor(0x80, 0x80, 0x80)};
}

QColor FileIcon::languageColour(QStringView extension)
{
    if (extension == u"md")
        return QColor(0x08, 0x3F, 0xA1);
    if (lookFor(extension).glyph == kInsertDriveFile)
        return QColor(0x6E, 0x6E, 0x6E);
    return lookFor(extension).colour;
}

FileIcon::FileIcon(const QString &extension, double designSize, QWidget *parent)
    : QWidget(parent), m_look(lookFor(extension)), m_designSize(designSize)
{
    setObjectName(QStringLiteral("ai_file_icon"));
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
    font.setPixelSize(std::max(6, std::min(width(), height())));
    painter.setFont(font);
    painter.setPen(m_look.colour);
    painter.drawText(rect(), Qt::AlignCenter, QString(QChar(m_look.glyph)));
}

} // namespace vantelo::detail
