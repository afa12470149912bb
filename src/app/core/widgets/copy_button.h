#pragma once

#include <QPushButton>

namespace vantelo {

// Copies a text to the clipboard and says "Copied!" for two seconds.
class CopyButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CopyButton(QString textToCopy, QWidget *parent = nullptr);

    void setTextToCopy(const QString &text) { m_textToCopy = text; }
    bool isShowingCopied() const { return m_copied; }

    // Wide enough for both of its labels, so it neither jumps nor is cut.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    void copy();
    void setCopied(bool copied);
    static QString label(bool copied);
    static int horizontalPadding();
    static int verticalPadding();

    QString m_textToCopy;
    bool m_copied = false;
};

} // namespace vantelo
