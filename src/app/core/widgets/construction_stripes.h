#pragma once

#include <QWidget>

namespace vantelo {

class LoopClock;

namespace detail {
// Draws the moving warning stripes of a strip at loop value t.
class ConstructionStripesPainter
{
public:
    static void paint(QPainter &painter, QSizeF size, double t);
};
} // namespace detail

// A strip of orange and dark warning stripes that move right by one stripe
// period every 3 seconds while shown (still with animations off). The
// construction box puts one along its top and one along its bottom edge.
class ConstructionStripes : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double progress READ progress WRITE setProgress)

public:
    static constexpr int kLoopMilliseconds = 3000;
    static constexpr int kStripHeight = 8; // design units

    explicit ConstructionStripes(QWidget *parent = nullptr);
    ~ConstructionStripes() override;

    double progress() const { return m_progress; }
    void setProgress(double t);

    bool isRunning() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    LoopClock *m_loop;
};

} // namespace vantelo
