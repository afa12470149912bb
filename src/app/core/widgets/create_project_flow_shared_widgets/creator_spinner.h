#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace vantelo {

// A turning arc that says "busy". It turns only while shown and while
// motion is on; otherwise it stands still.
class CreatorSpinner : public QWidget
{
    Q_OBJECT

public:
    CreatorSpinner(double designSize, const QColor &color, QWidget *parent = nullptr);
    ~CreatorSpinner() override;

    bool isSpinning() const;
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
