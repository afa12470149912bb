#include "app/core/widgets/app_text.h"

#include "app/core/values/localization/app_translations.h"
#include "app/shell/design_scale.h"

namespace vantelo {

AppText::AppText(const QString &text, const TextStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_style(style)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    applyStyle();
    applyText();
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { applyStyle(); });
}

AppText *AppText::fromKey(const QString &textKey, const TextStyle &style, QWidget *parent)
{
    auto *text = new AppText(textOf(textKey), style, parent);
    text->m_textKey = textKey;
    connect(&AppTranslations::instance(), &AppTranslations::localeChanged, text,
            [text] { text->setFullText(textOf(text->m_textKey)); });
    return text;
}

void AppText::setStyle(const TextStyle &style)
{
    m_style = style;
    applyStyle();
}

void AppText::setMaxLines(int lines)
{
    m_maxLines = lines;
    setWordWrap(lines != 1);
    setMaximumHeight(lines > 1 ? lines * fontMetrics().lineSpacing() : QWIDGETSIZE_MAX);
    applyText();
}

void AppText::setFullText(const QString &text)
{
    m_fullText = text;
    applyText();
}

void AppText::applyStyle()
{
    setFont(m_style.font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_style.color);
    setPalette(palette);
    applyText();
}

void AppText::applyText()
{
    if (m_maxLines == 1 && width() > 0)
        setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
    else
        setText(m_fullText);
    setToolTip(text() != m_fullText ? m_fullText : QString());
}

void AppText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    if (m_maxLines == 1)
        applyText();
}

} // namespace vantelo
