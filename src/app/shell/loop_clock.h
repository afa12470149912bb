#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace vantelo {

// A value that runs from 0 to 1 over a period and starts over, for motion
// that never ends (backgrounds, glows, pulses). All loop clocks step together
// on one shared timer at kFramesPerSecond, so the window repaints once per
// step for all of them, and at half the display rate: such slow, soft motion
// looks the same and costs half as much.
class LoopClock : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFramesPerSecond = 30;

    explicit LoopClock(int periodMs, QObject *parent = nullptr);
    ~LoopClock() override;

    // Starts over from 0.
    void start();
    void stop();
    // Keeps the position, for a window that is minimised and comes back.
    void pause();
    void resume();

    bool isRunning() const { return m_running; }
    bool isPaused() const { return m_paused; }
    // Position within the period, 0 <= value < 1.
    double value() const;

Q_SIGNALS:
    void ticked(double value);

private:
    void _subscribe();
    void _unsubscribe();

    int m_periodMs;
    bool m_running = false;
    bool m_paused = false;
    qint64 m_carriedMs = 0; // time run before the last pause
    QElapsedTimer m_elapsed;
};

} // namespace vantelo
