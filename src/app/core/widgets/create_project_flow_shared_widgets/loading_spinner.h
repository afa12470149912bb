#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace vantelo {

// A small turning arc that says "loading". It only turns while shown, and
// stands still when motion is off.
class LoadingSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit LoadingSpinner(double designSize = 20, QColor color = QColor(0x66, 0x7E, 0xEA),
                            QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double m_designSize;
    QColor m_color;
    qreal m_angle = 0;
    QPointer<QVariantAnimation> m_turn;
};

} // namespace vantelo
