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

private:
    void copy();
    void setCopied(bool copied);

    QString m_textToCopy;
    bool m_copied = false;
};

} // namespace vantelo
