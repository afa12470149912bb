#pragma once

#include "app/modules/home/widgets/home_motion.h"

#include <QColor>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;

namespace vantelo::home {

// One square feature box of the home screen. Enabled, it is a card that
// reacts to hover and runs onTap when a press is released over it; in the
// construction look it shows the feature as coming and takes no input.
class HomeFeatureBox : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        QString title;
        QString description; // at most three lines, cut with an ellipsis
        QChar icon;           // a Material Icons glyph
        std::function<void()> onTap;
        std::chrono::milliseconds delay{0}; // before the entrance
        bool isEnabled = true;
        std::optional<QString> badgeText; // construction look only
        std::array<QColor, 2> gradientColors;
        QString key; // element key
    };

    static constexpr int kSide = 300; // design units
    static constexpr int kEntranceMs = 800;
    static QColor constructionOrange() { return {0xFF, 0xA7, 0x26}; }

    explicit HomeFeatureBox(Options options, QWidget *parent = nullptr);

    const Options &options() const { return m_options; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    // The construction badge's text.
    QString badgeLabel() const;
    // The description as drawn in the given width: at most three lines.
    QStringList descriptionLines(double width) const;
    double entranceProgress() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the repeating motion changes once the box has entered: its edge and
    // the construction look's moving parts, not the texts and tiles inside.
    QRegion _movingArea() const;
    QRectF _card() const;
    void _buildEnabledBox(QPainter &painter, const QRectF &card);
    void _buildConstructionBox(QPainter &painter, const QRectF &card);
    void _buildAnimatedBadge(QPainter &painter, const QRectF &card, double seconds);
    void _paintEnabledInside(QPainter &painter, double hover, double radius);
    void _paintTexts(QPainter &painter, const QRectF &area, double opacity);

    Options m_options;
    bool m_hovered = false;
    bool m_pressed = false;
    double m_hoverLevel = 0;
    QPointer<QVariantAnimation> m_hoverAnimation;
    Motion *m_entrance;
    Motion *m_clock; // breathing, or the construction look's motion
    // What does not move, drawn once.
    LayerCache m_static;
    LayerCache m_edge; // shadow and border
    LayerCache m_stripes;
    LayerCache m_gearBig;
    LayerCache m_gearSmall;
    LayerCache m_icon;
    LayerCache m_frame;
    LayerCache m_badge;
    LayerCache m_hourglass;
};

} // namespace vantelo::home
