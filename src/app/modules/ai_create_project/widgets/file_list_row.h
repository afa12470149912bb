#pragma once

#include "app/modules/ai_create_project/widgets/file_icon.h"

#include <QAbstractButton>

namespace vantelo::detail {

// One generated file in the file list: its icon, its name and, under it, its
// folder, each on one line cut with an ellipsis. Clicking emits clicked().
class FileListRow : public QAbstractButton
{
    Q_OBJECT

public:
    static const QColor kSelectedBackground;
    static const QColor kSelectedEdge;
    static constexpr int kSelectedEdgeWidth = 2; // design units

    FileListRow(const QString &path, const QString &folder, const QString &extension,
                QWidget *parent = nullptr);

    // The last "/"-piece of the path.
    static QString nameOf(const QString &path);

    QString name() const { return m_name; }
    QString folder() const { return m_folder; }
    FileIcon::Look iconLook() const { return m_icon; }

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    // The texts as they fit the current width.
    QString shownName() const;
    QString shownFolder() const;

    QSize sizeHint() const override;

    // The fonts of the two lines at the present scale.
    QFont nameFont() const;
    QFont folderFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRect textArea() const;

    QString m_name;
    QString m_folder;
    FileIcon::Look m_icon;
    bool m_selected = false;
    bool m_hovered = false;
};

} // namespace vantelo::detail
