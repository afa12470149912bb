#pragma once

#include <QWidget>

class QLabel;

namespace vantelo {
class AppText;
class CopyButton;
}

namespace vantelo::detail {

// Above the code viewer: the language badge, the file's path and description,
// its line count and a button that copies the whole content.
class FilePreviewHeader : public QWidget
{
    Q_OBJECT

public:
    FilePreviewHeader(const QString &path, const QString &description, const QString &extension,
                      const QString &content, QWidget *parent = nullptr);

    QString badgeText() const;
    QString pathText() const;
    // Empty and hidden when the file has no description.
    QString descriptionText() const;
    bool isDescriptionShown() const;
    QString lineCountText() const;
    CopyButton *copyButton() const { return m_copy; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_badge = nullptr;
    AppText *m_path = nullptr;
    AppText *m_description = nullptr;
    QLabel *m_lines = nullptr;
    CopyButton *m_copy = nullptr;
};

} // namespace vantelo::detail
