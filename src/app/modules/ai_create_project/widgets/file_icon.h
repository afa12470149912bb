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
    // The language badge in the preview's header: small bold text on an opaque
    // tint of the language's colour, at least 4.5:1 apart (WCAG AA for small text).
    struct Badge {
        QColor text;
        QColor background;
    };
    static Badge badgeFor(QStringView extension);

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
