#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace vantelo {

// A value that runs from 0 to 1 over a period and starts over, for motion
// that never ends (backgrounds, glows, pulses). All loop clocks step together
// on one shared timer at kFramesPerSecond, so the window repaints once per
// step for all of them, and at half the display rate: such slow, soft motion
// looks the same and costs half as much.
//
// A clock that follows a widget's window holds still while nobody can see
// that window (hidden, minimised or fully covered) and steps at
// kInactiveFramesPerSecond while another window is active. Clocks of an
// inactive window share a timer of their own, so they too step together.
class LoopClock : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr int kInactiveFramesPerSecond = 10;

    explicit LoopClock(int periodMs, QObject *parent = nullptr);
    ~LoopClock() override;

    // Starts over from 0.
    void start();
    void stop();
    // Keeps the position, for a window that is minimised and comes back.
    void pause();
    void resume();

    // Ticks on every n-th step of the shared timer only, for motion slow
    // enough that fewer frames look the same. Clocks with the same divisor
    // tick on the same steps.
    void setFrameDivisor(int divisor);

    // Follows the window that widget is in (again after the widget moves to
    // another window). Held time does not count: the motion carries on from
    // where it was when the window can be seen again.
    void followWindowOf(QWidget *widget);

    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    // The followed window cannot be seen.
    bool isHeld() const { return m_held; }
    // Running, neither paused nor held: ticks are coming.
    bool isTicking() const { return m_running && !m_paused && !m_held; }
    // The rate ticks come at: 0 while not ticking.
    int framesPerSecond() const;
    // Position within the period, 0 <= value < 1.
    double value() const;

Q_SIGNALS:
    void ticked(double value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _subscribe();
    void _unsubscribe();
    // Brings the subscription in line after a change of state.
    void _settle(bool wasTicking);
    // The shared timer this clock belongs on now.
    int _timerFps() const;
    void _watchWindow();
    void _readWindow();

    int m_periodMs;
    int m_divisor = 1;
    bool m_running = false;
    bool m_paused = false;
    bool m_held = false;
    bool m_throttled = false;
    int m_subscribedFps = 0;  // the shared timer this clock listens to, 0 for none
    qint64 m_carriedMs = 0; // time run before the last pause or hold
    QElapsedTimer m_elapsed;

    QPointer<QWidget> m_followed;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
};

} // namespace vantelo
