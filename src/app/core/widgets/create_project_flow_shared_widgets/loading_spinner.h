#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace vantelo {

// A turning arc that says "busy". It turns only while shown and while
// motion is on; otherwise it stands still. It never takes the mouse.
class LoadingSpinner : public QWidget
{
    Q_OBJECT

public:
    enum class Look {
        arc, // a long open arc, a turn in 0.9 s
        ring, // a short arc over a faint full ring, a turn a second
    };

    explicit LoadingSpinner(double designSize = 20, QColor color = QColor(0x66, 0x7E, 0xEA),
                            QWidget *parent = nullptr);
    LoadingSpinner(double designSize, QColor color, Look look, QWidget *parent = nullptr);
    ~LoadingSpinner() override;

    Look look() const { return m_look; }
    bool isSpinning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_designSize;
    QColor m_color;
    Look m_look;
    qreal m_angle = 0;
    QPointer<QVariantAnimation> m_turn;
};

} // namespace vantelo
