#include "app/shell/loop_clock.h"

#include <QPointer>
#include <QTimer>


namespace vantelo {

namespace {

// The one timer all running loop clocks listen to; it runs only while one does.
struct SharedTicker
{
    QPointer<QTimer> timer;
    int listeners = 0;
};

SharedTicker &ticker()
{
    static SharedTicker shared;
    return shared;
}

QTimer *tickerTimer()
{
    SharedTicker &shared = ticker();
    if (!shared.timer) {
        // Parentless and owned by no object: it lives as long as the program.
        shared.timer = new QTimer;
        shared.timer->setTimerType(Qt::PreciseTimer);
        shared.timer->setInterval(1000 / LoopClock::kFramesPerSecond);
    }
    return shared.timer;
}

} // namespace

LoopClock::LoopClock(int periodMs, QObject *parent)
    : QObject(parent)
    , m_periodMs(std::max(1, periodMs))
{
}

LoopClock::~LoopClock()
{
    if (m_running && !m_paused)
        _unsubscribe();
}

void LoopClock::start()
{
    if (m_running && !m_paused)
        _unsubscribe();
    m_running = true;
    m_paused = false;
    m_carriedMs = 0;
    m_elapsed.start();
    _subscribe();
}

void LoopClock::stop()
{
    if (m_running && !m_paused)
        _unsubscribe();
    m_running = false;
    m_paused = false;
    m_carriedMs = 0;
}

void LoopClock::pause()
{
    if (!m_running || m_paused)
        return;
    m_carriedMs += m_elapsed.elapsed();
    m_paused = true;
    _unsubscribe();
}

void LoopClock::resume()
{
    if (!m_running || !m_paused)
        return;
    m_paused = false;
    m_elapsed.start();
    _subscribe();
}

double LoopClock::value() const
{
    if (!m_running)
        return 0;
    const qint64 ms = m_carriedMs + (m_paused ? 0 : m_elapsed.elapsed());
    return double(ms % m_periodMs) / m_periodMs;
}

void LoopClock::_subscribe()
{
    QTimer *timer = tickerTimer();
    connect(timer, &QTimer::timeout, this, [this] { Q_EMIT ticked(value()); });
    if (ticker().listeners++ == 0)
        timer->start();
}

void LoopClock::_unsubscribe()
{
    QTimer *timer = tickerTimer();
    disconnect(timer, &QTimer::timeout, this, nullptr);
    if (--ticker().listeners == 0)
        timer->stop();
}

} // namespace vantelo
