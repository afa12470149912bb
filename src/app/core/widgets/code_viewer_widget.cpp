#include "app/core/widgets/code_viewer_widget.h"

#include "app/shell/design_scale.h"
#include "app/shell/fonts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vantelo {

namespace {

const QColor kCodeBackground(0x1E, 0x1E, 0x1E);
const QColor kGutterBackground(0x19, 0x19, 0x19);
const QColor kDividerColour(0x33, 0x33, 0x33);
const QColor kSelectionColour(0x26, 0x4F, 0x78);

// Bounds the kept layouts; far more than a screen holds.
constexpr size_t kMaxCachedLayouts = 1024;

int digitCount(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

const QColor CodeViewerWidget::kLineNumberColour(0x5A, 0x5A, 0x5A);

// Line numbers for the rows on screen. It follows the code's vertical scroll
// but never its horizontal one.
class CodeViewerWidget::Gutter : public QWidget
{
public:
    explicit Gutter(CodeViewerWidget *viewer)
        : QWidget(viewer), m_viewer(viewer)
    {
        setObjectName(QStringLiteral("ai_code_gutter"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), kGutterBackground);
        const int divider = DesignScale::px(kDividerWidth) > 0 ? DesignScale::px(kDividerWidth) : 1;
        painter.fillRect(QRect(width() - divider, 0, divider, height()), kDividerColour);

        const int row = m_viewer->rowHeight();
        const int scroll = m_viewer->verticalScrollBar()->value();
        const int numbersRight = width() - divider - DesignScale::px(12);
        painter.setFont(m_viewer->m_font);
        painter.setPen(kLineNumberColour);
        const int last = m_viewer->lastVisibleLine();
        for (int line = m_viewer->firstVisibleLine(); line <= last; ++line) {
            const QRect box(0, line * row - scroll, numbersRight, row);
            painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
        }
    }

    void wheelEvent(QWheelEvent *event) override
    {
        QCoreApplication::sendEvent(m_viewer->verticalScrollBar(), event);
    }

private:
    CodeViewerWidget *m_viewer;
};

CodeViewerWidget::CodeViewerWidget(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ai_code_viewer"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_gutter = new Gutter(this);
    m_lineStarts = {0};
    connect(&DesignScale::instance(), &DesignScale::factorChanged, this, [this] { updateMetrics(); });
    updateMetrics();
}

CodeViewerWidget::~CodeViewerWidget() = default;

void CodeViewerWidget::setContent(const QString &content, const QString &extension)
{
    m_content = content;
    m_extension = extension;
    m_language = SyntaxColouring::languageFor(extension);
    m_layouts.clear();
    m_anchor = m_cursor = Position{};

    m_lineStarts.clear();
    m_lineStarts.reserve(SyntaxColouring::lineCount(m_content));
    m_lineStarts.append(0);
    m_longestLine = 0;
    const QChar *data = m_content.constData();
    const qsizetype size = m_content.size();
    qsizetype start = 0;
    for (qsizetype at = 0; at < size; ++at) {
        if (data[at] == u'\n') {
            m_longestLine = std::max(m_longestLine, at - start);
            start = at + 1;
            m_lineStarts.append(start);
        }
    }
    m_longestLine = std::min(std::max(m_longestLine, size - start), kMaxShownColumns);
    m_widestSeen = 0;

    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    placeGutter();
    updateScrollBars();
    viewport()->update();
    m_gutter->update();
}

QStringView CodeViewerWidget::lineText(int line) const
{
    if (line < 0 || line >= lineCount())
        return {};
    const qsizetype start = m_lineStarts[line];
    qsizetype end = line + 1 < lineCount() ? m_lineStarts[line + 1] - 1 : m_content.size();
    if (end > start && m_content[end - 1] == u'\r')
        --end;
    return QStringView(m_content).sliced(start, end - start);
}

int CodeViewerWidget::gutterWidthUnits(int lineCount)
{
    return 10 * digitCount(std::max(lineCount, 0)) + 24;
}

int CodeViewerWidget::gutterWidth() const
{
    return DesignScale::px(gutterWidthUnits(lineCount()));
}

int CodeViewerWidget::rowHeight() const
{
    return std::max(1, DesignScale::px(kRowHeight));
}

QWidget *CodeViewerWidget::gutter() const
{
    return m_gutter;
}

int CodeViewerWidget::firstVisibleLine() const
{
    return std::clamp(verticalScrollBar()->value() / rowHeight(), 0, lineCount() - 1);
}

int CodeViewerWidget::lastVisibleLine() const
{
    const int bottom = verticalScrollBar()->value() + viewport()->height() - 1;
    return std::clamp(bottom / rowHeight(), 0, lineCount() - 1);
}

void CodeViewerWidget::scrollToLine(int line)
{
    verticalScrollBar()->setValue(std::clamp(line, 0, lineCount() - 1) * rowHeight());
}

int CodeViewerWidget::codePadding() const
{
    return DesignScale::px(12);
}

void CodeViewerWidget::updateMetrics()
{
    m_font = QFont();
    m_font.setFamilies({AppFonts::code()});
    m_font.setStyleHint(QFont::Monospace);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(std::max(6, DesignScale::px(kFontSize)));
    m_charWidth = QFontMetricsF(m_font).horizontalAdvance(QLatin1Char('M'));
    m_layouts.clear();
    m_widestSeen = 0;
    verticalScrollBar()->setSingleStep(rowHeight());
    horizontalScrollBar()->setSingleStep(std::max(1, int(std::ceil(m_charWidth * 4))));
    placeGutter();
    updateScrollBars();
    viewport()->update();
}

void CodeViewerWidget::placeGutter()
{
    const int width = gutterWidth() + std::max(1, DesignScale::px(kDividerWidth));
    setViewportMargins(width, 0, 0, 0);
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), width, viewport()->height());
}

void CodeViewerWidget::updateScrollBars()
{
    const qint64 contentHeight = qint64(lineCount()) * rowHeight();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(contentHeight - viewport()->height(), 0,
                                                            std::numeric_limits<int>::max())));

    const qreal estimated = m_longestLine * m_charWidth;
    const int contentWidth = int(std::ceil(std::max(estimated, m_widestSeen))) + 2 * codePadding();
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
}

QTextLayout &CodeViewerWidget::layoutFor(int line)
{
    if (const auto found = m_layouts.find(line); found != m_layouts.end())
        return *found->second;
    if (m_layouts.size() >= kMaxCachedLayouts)
        m_layouts.clear();

    QStringView text = lineText(line);
    if (text.size() > kMaxShownColumns)
        text = text.first(kMaxShownColumns);

    auto layout = std::make_unique<QTextLayout>(text.toString(), m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_charWidth * 4);
    layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    const QList<SyntaxColouring::Run> runs = SyntaxColouring::colourLine(text, m_language);
    formats.reserve(runs.size());
    for (const SyntaxColouring::Run &run : runs) {
        QTextLayout::FormatRange range;
        range.start = int(run.start);
        range.length = int(run.length);
        range.format.setForeground(QColor::fromRgba(run.colour));
        formats.append(range);
    }
    layout->setFormats(formats);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine textLine = layout->createLine();
    if (textLine.isValid()) {
        textLine.setNumColumns(int(text.size()));
        textLine.setPosition(QPointF(0, 0));
    }
    layout->endLayout();

    if (textLine.isValid() && textLine.naturalTextWidth() > m_widestSeen) {
        m_widestSeen = textLine.naturalTextWidth();
        // Usually found while painting, where the scroll bars must not change.
        QMetaObject::invokeMethod(this, &CodeViewerWidget::updateScrollBars, Qt::QueuedConnection);
    }
    return *m_layouts.emplace(line, std::move(layout)).first->second;
}

void CodeViewerWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kCodeBackground);

    const int row = rowHeight();
    const int scrollY = verticalScrollBar()->value();
    const qreal left = codePadding() - horizontalScrollBar()->value();
    const Position from = std::min(m_anchor, m_cursor, [](const Position &a, const Position &b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    const Position to = from == m_anchor ? m_cursor : m_anchor;

    const int first = std::max(firstVisibleLine(), (event->rect().top() + scrollY) / row);
    const int last = std::min(lastVisibleLine(), (event->rect().bottom() + scrollY) / row);
    for (int line = first; line <= last; ++line) {
        QTextLayout &layout = layoutFor(line);
        const int top = line * row - scrollY;
        const qreal textHeight = layout.lineCount() > 0 ? layout.lineAt(0).height() : row;
        const QPointF origin(left, top + (row - textHeight) / 2);

        QList<QTextLayout::FormatRange> selections;
        if (hasSelection() && line >= from.line && line <= to.line) {
            const int shown = int(layout.text().size());
            const int start = line == from.line ? int(std::min<qsizetype>(from.column, shown)) : 0;
            const int end = line == to.line ? int(std::min<qsizetype>(to.column, shown)) : shown;
            if (end > start) {
                QTextLayout::FormatRange range;
                range.start = start;
                range.length = end - start;
                range.format.setBackground(kSelectionColour);
                selections.append(range);
            }
            // A selected line break shows as a small block after the text.
            if (line < to.line) {
                const qreal x = layout.lineCount() > 0 ? layout.lineAt(0).naturalTextWidth() : 0;
                painter.fillRect(QRectF(origin.x() + x, top, m_charWidth / 2, row), kSelectionColour);
            }
        }
        layout.draw(&painter, origin, selections);
    }
}

void CodeViewerWidget::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeGutter();
    updateScrollBars();
}

void CodeViewerWidget::scrollContentsBy(int dx, int dy)
{
    viewport()->update();
    if (dy != 0)
        m_gutter->update();
    (void)dx;
}

CodeViewerWidget::Position CodeViewerWidget::positionAt(QPoint viewportPoint)
{
    const int y = viewportPoint.y() + verticalScrollBar()->value();
    const int line = std::clamp(y < 0 ? 0 : y / rowHeight(), 0, lineCount() - 1);
    if (y < 0)
        return Position{0, 0};
    if (y >= lineCount() * qint64(rowHeight()))
        return Position{line, lineText(line).size()};
    QTextLayout &layout = layoutFor(line);
    if (layout.lineCount() == 0)
        return Position{line, 0};
    const qreal x = viewportPoint.x() + horizontalScrollBar()->value() - codePadding();
    return Position{line, layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters)};
}

void CodeViewerWidget::setSelection(Position anchor, Position cursor)
{
    const auto clampPosition = [this](Position p) {
        p.line = std::clamp(p.line, 0, lineCount() - 1);
        p.column = std::clamp<qsizetype>(p.column, 0, lineText(p.line).size());
        return p;
    };
    m_anchor = clampPosition(anchor);
    m_cursor = clampPosition(cursor);
    viewport()->update();
}

qsizetype CodeViewerWidget::offsetOf(Position position) const
{
    return m_lineStarts[position.line] + position.column;
}

QString CodeViewerWidget::selectedText() const
{
    const qsizetype a = offsetOf(m_anchor);
    const qsizetype b = offsetOf(m_cursor);
    return m_content.mid(std::min(a, b), std::abs(b - a));
}

void CodeViewerWidget::selectAll()
{
    const int last = lineCount() - 1;
    setSelection(Position{0, 0}, Position{last, lineText(last).size()});
}

void CodeViewerWidget::copy() const
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void CodeViewerWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const Position at = positionAt(event->position().toPoint());
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : at, at);
}

void CodeViewerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging past an edge keeps the selection growing.
    if (point.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (point.y() > viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    setSelection(m_anchor, positionAt(point));
}

void CodeViewerWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const Position at = positionAt(event->position().toPoint());
    const QStringView text = lineText(at.line);
    const auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    qsizetype start = std::min(at.column, text.size());
    qsizetype end = start;
    while (start > 0 && isWord(text[start - 1]))
        --start;
    while (end < text.size() && isWord(text[end]))
        ++end;
    setSelection(Position{at.line, start}, Position{at.line, end});
}

void CodeViewerWidget::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    if (event == QKeySequence::MoveToStartOfDocument) {
        verticalScrollBar()->setValue(0);
        return;
    }
    if (event == QKeySequence::MoveToEndOfDocument) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CodeViewerWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &CodeViewerWidget::copy);
    copyAction->setEnabled(hasSelection());
    menu.addAction(tr("Select All"), this, &CodeViewerWidget::selectAll);
    menu.exec(event->globalPos());
}

} // namespace vantelo
