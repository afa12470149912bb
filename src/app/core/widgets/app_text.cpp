#include "app/core/widgets/app_text.h"

#include "app/core/values/localization/app_translations.h"
#include "app/core/widgets/text_direction.h"
#include "app/shell/design_scale.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QtMath>

#include <algorithm>

namespace vantelo {

namespace {

const QChar kEllipsis(0x2026);
// However narrow the layout wants a text, about this much of it stays readable.
// (Measured on letters: a font's average width can come from a fallback.)
const QString kFewCharacters = QStringLiteral("mmm") + QChar(0x2026);
// A wrapped text asks for lines of about sixty characters.
const QString kTenCharacters = QStringLiteral("abcdefghij");
constexpr int kComfortableTens = 6;

QString withoutTrailingSpace(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

QString elided(const QString &text, const QFont &font, int width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString cut = metrics.elidedText(text, Qt::ElideRight, width);
    // Even when nothing fits, the cut stays visible as such.
    return cut.isEmpty() ? QString(kEllipsis) : cut;
}

} // namespace

AppText::AppText(const QString &text, const TextStyle &style, QWidget *parent)
    : QLabel(parent)
    , m_style(style)
    , m_fullText(text)
{
    setTextFormat(Qt::PlainText);
    applyStyle();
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
    m_maxLines = std::max(0, lines);
    setWordWrap(m_maxLines != 1 && (m_maxLines > 1 || m_wrap));
}

void AppText::setWordWrap(bool on)
{
    m_wrap = on;
    QLabel::setWordWrap(on);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lineLimit() != 1);
    setSizePolicy(policy);
    m_measuredWidth = -1;
    applyText();
    updateGeometry();
}

int AppText::lineLimit() const
{
    if (!m_wrap)
        return 1;
    return m_maxLines;
}

void AppText::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_measuredWidth = -1;
    applyText();
    updateGeometry();
}

void AppText::applyStyle()
{
    setFont(m_style.font());
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, m_style.color);
    setPalette(palette);
    applyText();
}

bool AppText::isPlain() const
{
    return textFormat() == Qt::PlainText;
}

QSize AppText::chrome() const
{
    const QRect inner = contentsRect();
    return {width() - inner.width() + 2 * margin(), height() - inner.height() + 2 * margin()};
}

int AppText::naturalWidth() const
{
    const QFontMetricsF metrics(font());
    qreal widest = 0;
    if (lineLimit() == 1) {
        widest = metrics.horizontalAdvance(oneLine(m_fullText));
    } else {
        for (const QString &paragraph : m_fullText.split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(paragraph));
    }
    return qCeil(widest);
}

qreal AppText::lineHeight() const
{
    // Letters the style's font lacks (Arabic, emoji) come from a fallback
    // font that may stand taller: a line is as tall as its text needs.
    if (m_lineHeightText != m_fullText || m_lineHeightFont != font()) {
        m_lineHeightText = m_fullText;
        m_lineHeightFont = font();
        QTextLayout layout(oneLine(m_fullText), font());
        TextDirection::layOutLine(layout, qreal(1 << 20), TextDirection::of(m_fullText), Qt::AlignLeft);
        m_lineHeight = std::max(QFontMetricsF(font()).lineSpacing(), layout.lineAt(0).height());
    }
    return m_lineHeight;
}

int AppText::textHeight(int lines) const
{
    return qCeil(std::max(1, lines) * lineHeight());
}

QStringList AppText::linesFor(int textWidth, bool *cut) const
{
    textWidth = std::max(1, textWidth);
    const int limit = lineLimit();
    if (cut)
        *cut = false;
    if (limit == 1) {
        const QString line = elided(oneLine(m_fullText), font(), textWidth);
        if (cut)
            *cut = line != oneLine(m_fullText);
        return {line};
    }

    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QStringList lines;
    // Where each line starts in the whole text, for the cut at the limit.
    QList<qsizetype> starts;
    qsizetype offset = 0;
    for (const QString &paragraph : m_fullText.split(QLatin1Char('\n'))) {
        if (paragraph.isEmpty()) {
            lines << QString();
            starts << offset;
        }
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            lines << withoutTrailingSpace(paragraph.mid(line.textStart(), line.textLength()));
            starts << offset + line.textStart();
        }
        layout.endLayout();
        offset += paragraph.size() + 1;
        if (limit > 0 && lines.size() > limit)
            break;
    }
    if (limit > 0 && lines.size() > limit) {
        lines.resize(limit);
        lines.last() = elided(oneLine(m_fullText.mid(starts.at(limit - 1))), font(), textWidth);
        if (cut)
            *cut = true;
    }
    return lines;
}

int AppText::lineCountFor(int textWidth) const
{
    if (textWidth != m_measuredWidth) {
        m_measuredWidth = textWidth;
        m_measuredLines = int(linesFor(textWidth).size());
    }
    return m_measuredLines;
}

QSize AppText::sizeHint() const
{
    if (!isPlain())
        return QLabel::sizeHint();
    const QSize room = chrome();
    const int natural = naturalWidth();
    if (lineLimit() == 1)
        return {natural + room.width(), textHeight(1) + room.height()};
    const int comfortable = qCeil(QFontMetricsF(font()).horizontalAdvance(kTenCharacters) * kComfortableTens);
    const int textWidth = std::max(1, std::min(natural, comfortable));
    return {textWidth + room.width(), textHeight(lineCountFor(textWidth)) + room.height()};
}

QSize AppText::minimumSizeHint() const
{
    if (!isPlain())
        return QLabel::minimumSizeHint();
    const QSize room = chrome();
    const int few = qCeil(QFontMetricsF(font()).horizontalAdvance(kFewCharacters));
    return {std::min(naturalWidth(), few) + room.width(), textHeight(1) + room.height()};
}

bool AppText::hasHeightForWidth() const
{
    return isPlain() ? lineLimit() != 1 : QLabel::hasHeightForWidth();
}

int AppText::heightForWidth(int width) const
{
    if (!isPlain())
        return QLabel::heightForWidth(width);
    const QSize room = chrome();
    if (lineLimit() == 1)
        return textHeight(1) + room.height();
    return textHeight(lineCountFor(width - room.width())) + room.height();
}

QStringList AppText::shownLines() const
{
    if (!isPlain())
        return {text()};
    return linesFor(contentsRect().width() - 2 * margin());
}

void AppText::applyText()
{
    if (!isPlain() || lineLimit() != 1) {
        // Wrapped lines are broken when painted; text() stays whole.
        setText(m_fullText);
        bool cut = false;
        if (isPlain())
            linesFor(contentsRect().width() - 2 * margin(), &cut);
        setToolTip(cut ? m_fullText : QString());
        update();
        return;
    }
    // Until the layout has placed the text there is no width to fit.
    bool cut = false;
    const QStringList lines = width() > 0 ? linesFor(width() - chrome().width(), &cut) : QStringList{m_fullText};
    setText(lines.first());
    setToolTip(cut ? m_fullText : QString());
}

bool AppText::paintsItsLines() const
{
    // Selectable text keeps QLabel's own painting, which shows the selection.
    return isPlain() && !(textInteractionFlags() & Qt::TextSelectableByMouse);
}

void AppText::paintEvent(QPaintEvent *event)
{
    if (!paintsItsLines()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRectF box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // The lines sit where the screen's direction puts them; their words run in the text's own direction,
    // taken from the whole text so that a cut line keeps it.
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    const Qt::LayoutDirection direction = TextDirection::of(m_fullText);
    const QStringList lines = shownLines();
    const qreal spacing = lineHeight();
    const qreal height = lines.size() * spacing;
    qreal y = box.top();
    if (align & Qt::AlignVCenter)
        y += (box.height() - height) / 2;
    else if (align & Qt::AlignBottom)
        y = box.bottom() - height;
    painter.setPen(palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole()));
    for (const QString &line : lines) {
        QTextLayout layout(line, font());
        TextDirection::layOutLine(layout, box.width(), direction, align);
        layout.draw(&painter, QPointF(box.left(), y));
        y += spacing;
    }
}

void AppText::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    applyText();
}

void AppText::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        m_measuredWidth = -1;
        applyText();
        updateGeometry();
        break;
    default:
        break;
    }
}

} // namespace vantelo
