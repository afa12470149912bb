#pragma once

#include "app/core/values/app_text_styles.h"

#include <QLabel>

namespace vantelo {

// One text in a named style. Made from a text key, it follows locale changes.
class AppText : public QLabel
{
    Q_OBJECT

public:
    explicit AppText(const QString &text, const TextStyle &style = AppTextStyles::bodyMedium,
                     QWidget *parent = nullptr);
    static AppText *fromKey(const QString &textKey, const TextStyle &style = AppTextStyles::bodyMedium,
                            QWidget *parent = nullptr);

    void setStyle(const TextStyle &style);
    // 0 means no limit; with one line the text is cut with an ellipsis.
    void setMaxLines(int lines);
    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyStyle();
    void applyText();

    TextStyle m_style;
    QString m_fullText;
    QString m_textKey;
    int m_maxLines = 0;
};

} // namespace vantelo
