#pragma once

#include <QColor>
#include <QStringView>
#include <QWidget>

namespace vantelo::detail {

// The icon of a generated file, chosen by its extension (exact case).
class FileIcon : public QWidget
{
    Q_OBJECT

public:
    struct Look {
        char16_t glyph; // Material Icons code point
        QColor colour;
    };
    static Look lookFor(QStringView extension);
    // The language badge's colour in the preview; md differs from its icon.
    static QColor languageColour(QStringView extension);

    explicit FileIcon(const QString &extension, double designSize = 18, QWidget *parent = nullptr);

    Look look() const { return m_look; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    double m_designSize;
};

} // namespace vantelo::detail
