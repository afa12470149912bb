#include "app/modules/ai_create_project/widgets/file_preview_header.h"

#include "app/core/values/app_text_styles.h"
#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/app_text.h"
#include "app/core/widgets/copy_button.h"
#include "app/core/widgets/scaled.h"
#include "app/modules/ai_create_project/widgets/file_icon.h"
#include "app/modules/ai_create_project/widgets/syntax_colouring.h"
#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace vantelo::detail {

namespace {
constexpr char16_t kNumberedList = 0xE242; // format_list_numbered
const QColor kHeaderBackground(0x25, 0x25, 0x26);
const QColor kHeaderBorder(0x33, 0x33, 0x33);
} // namespace

FilePreviewHeader::FilePreviewHeader(const QString &path, const QString &description,
                                     const QString &extension, const QString &content, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ai_file_preview_header"));
    auto *row = new QHBoxLayout(this);
    scaled::margins(row, 16, 12, 16, 12);
    scaled::spacing(row, 12);

    const FileIcon::Badge colours = FileIcon::badgeFor(extension);
    m_badge = new QLabel(extension.toUpper(), this);
    m_badge->setObjectName(QStringLiteral("ai_language_badge"));
    DesignScale::follow(m_badge, [badge = m_badge, colours] {
        const auto px = [](double units) { return DesignScale::px(units); };
        // Never below 9 px, as for the text styles: small windows keep it readable.
        badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px;"
                                            " padding: %4px %5px; font-weight: bold; font-size: %6px; }")
                                 .arg(colours.text.name(), colours.background.name())
                                 .arg(px(4))
                                 .arg(px(3))
                                 .arg(px(8))
                                 .arg(std::max(9, px(11))));
    });
    m_badge->setVisible(!extension.isEmpty());
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    scaled::spacing(texts, 2);
    // A long path is cut with "…" and a long description wraps onto two
    // lines at most; neither widens the preview.
    m_path = new AppText(path, AppTextStyles::bodyMedium.withWeight(QFont::Bold), this);
    m_path->setObjectName(QStringLiteral("ai_file_path"));
    m_path->setMaxLines(1);
    m_path->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_path);
    m_description = new AppText(description, AppTextStyles::caption, this);
    m_description->setObjectName(QStringLiteral("ai_file_description"));
    m_description->setMaxLines(2);
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_description->setVisible(!description.isEmpty());
    texts->addWidget(m_description);
    row->addLayout(texts, 1);

    const QString lines = textOf(QStringLiteral("line_count")).arg(SyntaxColouring::lineCount(content));
    m_lines = new QLabel(this);
    m_lines->setObjectName(QStringLiteral("ai_line_count"));
    m_lines->setTextFormat(Qt::RichText);
    m_lines->setProperty("plainText", lines);
    DesignScale::follow(m_lines, [label = m_lines, lines] {
        const auto px = [](double units) { return DesignScale::px(units); };
        label->setText(QStringLiteral("<span style=\"font-family:'%1'; font-size:%2px;\">%3</span>&nbsp;%4")
                           .arg(AppFonts::icons())
                           .arg(std::max(6, px(14)))
                           .arg(QString(QChar(kNumberedList)), lines));
        label->setStyleSheet(QStringLiteral("QLabel { color: #A0A0B0; background: rgba(255, 255, 255, 0.06);"
                                            " border-radius: %1px; padding: %2px %3px; font-size: %4px; }")
                                 .arg(px(4))
                                 .arg(px(3))
                                 .arg(px(8))
                                 .arg(std::max(6, px(12))));
    });
    row->addWidget(m_lines, 0, Qt::AlignVCenter);

    m_copy = new CopyButton(content, this);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
}

QString FilePreviewHeader::badgeText() const
{
    return m_badge->text();
}

QString FilePreviewHeader::pathText() const
{
    return m_path->fullText();
}

QString FilePreviewHeader::descriptionText() const
{
    return m_description->fullText();
}

bool FilePreviewHeader::isDescriptionShown() const
{
    return !m_description->isHidden();
}

QString FilePreviewHeader::lineCountText() const
{
    return m_lines->property("plainText").toString();
}

void FilePreviewHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), kHeaderBackground);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kHeaderBorder);
}

} // namespace vantelo::detail
