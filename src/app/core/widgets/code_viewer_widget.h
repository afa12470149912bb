#pragma once

#include "app/modules/ai_create_project/widgets/syntax_colouring.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>

#include <memory>
#include <unordered_map>

class QTextLayout;

namespace vantelo {

// Read-only view of one generated file: a line-number gutter beside the code,
// each line coloured by the rules for the file's extension. Only the lines on
// screen are laid out and painted, so files of any length open at once.
class CodeViewerWidget : public QAbstractScrollArea
{
    Q_OBJECT

public:
    // A place in the text: 0-based line and column (UTF-16 units).
    struct Position {
        int line = 0;
        qsizetype column = 0;
        friend bool operator==(const Position &, const Position &) = default;
    };

    static constexpr int kRowHeight = 20; // design units
    static constexpr int kDividerWidth = 1;
    static constexpr int kFontSize = 12;
    static const QColor kLineNumberColour;
    // Longer lines are shown cut here; shaping megabytes of one line would
    // stall painting.
    static constexpr qsizetype kMaxShownColumns = 20000;

    explicit CodeViewerWidget(QWidget *parent = nullptr);
    ~CodeViewerWidget() override;

    void setContent(const QString &content, const QString &extension);
    QString content() const { return m_content; }
    QString extension() const { return m_extension; }

    // Pieces of the content split at "\n".
    int lineCount() const { return int(m_lineStarts.size()); }
    // One line without its line break (a "\r" before it is dropped too).
    QStringView lineText(int line) const;

    // 10 units per digit of the line count, plus 24.
    static int gutterWidthUnits(int lineCount);
    int gutterWidth() const;
    int rowHeight() const;
    QWidget *gutter() const;

    // Lines at least partly on screen.
    int firstVisibleLine() const;
    int lastVisibleLine() const;
    void scrollToLine(int line);

    void setSelection(Position anchor, Position cursor);
    bool hasSelection() const { return !(m_anchor == m_cursor); }
    QString selectedText() const;
    void selectAll();
    void copy() const;
    Position positionAt(QPoint viewportPoint);

    // Lines whose coloured layout is currently kept.
    int cachedLineCount() const { return int(m_layouts.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    class Gutter;
    friend class Gutter;

    void updateMetrics();
    void updateScrollBars();
    void placeGutter();
    QTextLayout &layoutFor(int line);
    int codePadding() const;
    qsizetype offsetOf(Position position) const;

    QString m_content;
    QString m_extension;
    SyntaxColouring::Language m_language = SyntaxColouring::Language::plain;
    QList<qsizetype> m_lineStarts;
    qsizetype m_longestLine = 0;
    qreal m_widestSeen = 0;
    QFont m_font;
    qreal m_charWidth = 7;
    Gutter *m_gutter = nullptr;
    std::unordered_map<int, std::unique_ptr<QTextLayout>> m_layouts;
    Position m_anchor;
    Position m_cursor;
};

} // namespace vantelo
