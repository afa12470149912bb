#pragma once

#include "app/core/values/app_text_styles.h"

#include <QLabel>

namespace vantelo {

// One text in a named style. Made from a text key, it follows locale changes.
//
// The text never widens its screen: it breaks its own lines at the width the
// layout gives it (inside words when a word is too long, as paths are) and
// ends the last line it may use with "…", showing the whole text as a tooltip.
// Without word wrap it is one line. Its words run in the text's own direction
// (see TextDirection) while its lines sit where the screen's direction puts them.
class AppText : public QLabel
{
    Q_OBJECT

public:
    explicit AppText(const QString &text, const TextStyle &style = AppTextStyles::bodyMedium,
                     QWidget *parent = nullptr);
    static AppText *fromKey(const QString &textKey, const TextStyle &style = AppTextStyles::bodyMedium,
                            QWidget *parent = nullptr);

    void setStyle(const TextStyle &style);
    // At most this many lines; more than one turns word wrap on. 0 means no
    // limit when wrapping, one line otherwise.
    void setMaxLines(int lines);
    int maxLines() const { return m_maxLines; }
    // Hides QLabel's: wrapped lines are broken here, inside words too.
    void setWordWrap(bool on);
    // The most lines the text may take; 0: as many as it needs.
    int lineLimit() const;

    // text() is the line shown when the text is one line (perhaps cut), the
    // whole text when it wraps.
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }
    // The lines as shown at the present width, the last one perhaps cut.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStyle();
    void applyText();
    bool isPlain() const;
    bool paintsItsLines() const;
    // Room around the text: frame, contents margins, style-sheet padding, margin.
    QSize chrome() const;
    int naturalWidth() const;
    qreal lineHeight() const;
    int textHeight(int lines) const;
    // The lines shown at this text width, the last one cut with "…" when
    // the limit is reached.
    QStringList linesFor(int textWidth, bool *cut = nullptr) const;
    int lineCountFor(int textWidth) const;

    TextStyle m_style;
    QString m_fullText;
    QString m_textKey;
    int m_maxLines = 0;
    bool m_wrap = false;
    mutable int m_measuredWidth = -1;
    mutable int m_measuredLines = 0;
    mutable QString m_lineHeightText;
    mutable QFont m_lineHeightFont;
    mutable qreal m_lineHeight = 0;
};

} // namespace vantelo
