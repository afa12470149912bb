#pragma once

#include <QEasingCurve>
#include <QLoggingCategory>
#include <QObject>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QFont;
class QVariantAnimation;
class QPainter;
class QWidget;

// Console lines of the home screen.
Q_DECLARE_LOGGING_CATEGORY(lcHome)

namespace vantelo {
class LoopClock;
}

namespace vantelo::home {

// A value from 0 to 1 that moves while its widget is shown. A repeating one
// starts when the widget is first shown, pauses while the window is
// minimised or covered, slows down while it is inactive (see LoopClock),
// and stops when the widget is hidden (its screen was left). A
// one-off one starts after its delay, provided the widget still exists, and
// stays at its end afterwards. With motion off, repeating values stay at 0
// and one-off values sit at 1.
class Motion : public QObject
{
    Q_OBJECT

public:
    enum class Kind { repeating, once };

    Motion(QWidget *owner, Kind kind, int durationMs, int delayMs = 0,
           QEasingCurve curve = QEasingCurve::Linear);
    ~Motion() override;

    double value() const { return m_value; }
    bool isRunning() const;
    // Starts a one-off motion over from 0 (after its delay).
    void restart();

    // A repeating motion as seconds on a clock that wraps at its duration.
    double seconds() const { return m_value * m_durationMs / 1000.0; }

Q_SIGNALS:
    void changed(double value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _begin();
    void _run();
    void _set(double value);

    QWidget *m_owner;
    Kind m_kind;
    int m_durationMs;
    int m_delayMs;
    QEasingCurve m_curve;
    double m_value = 0;
    bool m_started = false;
    QPointer<QVariantAnimation> m_animation; // one-off motion
    LoopClock *m_loop = nullptr;             // repeating motion
};

// Moves a level from its current value to another over a short time (or at
// once with motion off), handing each step to apply. A running move in slot
// is replaced.
void animateLevel(QObject *owner, QPointer<QVariantAnimation> &slot, double from, double to, int durationMs,
                  std::function<void(double)> apply);

// A drawing kept as a pixmap until its key or size changes. The screen is
// redrawn every frame under the moving background; what does not move is
// drawn once and copied after.
class LayerCache
{
public:
    const QPixmap &get(QSize size, qreal pixelRatio, quint64 key, const std::function<void(QPainter &)> &draw);

private:
    QPixmap m_pixmap;
    QSize m_size;
    quint64 m_key = 0;
};

// Runs draw once for each band of detail::kSpanBandRows device rows across
// area (in the painter's current coordinates), clipped to the band, so the
// raster engine keeps the drawing on this thread. Draw with antialiasing
// off, so each row is one span (a clip region may add a few).
void drawInBands(QPainter &painter, const QRectF &area, const std::function<void()> &draw);

// Draws a cached layer at corner in bands, for the same reason.
void drawPixmapInBands(QPainter &painter, QPointF corner, const QPixmap &pixmap);

// 0 at t = 0 and 1, 1 at t = 0.5, smoothly: a swell that fades again.
double pulse(double t);

// The width of a fixed text in a font, measured once: shaping it again on
// every frame of a moving screen is a steady cost for an unchanging answer.
double textAdvance(const QFont &font, const QString &text);

} // namespace vantelo::home
