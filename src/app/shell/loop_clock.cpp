#include "app/shell/loop_clock.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace vantelo {

namespace {

// One timer per rate that all running loop clocks at that rate listen to; it
// runs only while one does.
struct SharedTicker
{
    QPointer<QTimer> timer;
    int listeners = 0;
    quint64 steps = 0;
};

SharedTicker &ticker(int framesPerSecond)
{
    static SharedTicker full;
    static SharedTicker inactive;
    return framesPerSecond == LoopClock::kFramesPerSecond ? full : inactive;
}

QTimer *tickerTimer(int framesPerSecond)
{
    SharedTicker &shared = ticker(framesPerSecond);
    if (!shared.timer) {
        // Parentless and owned by no object: it lives as long as the program.
        shared.timer = new QTimer;
        shared.timer->setTimerType(Qt::PreciseTimer);
        shared.timer->setInterval(1000 / framesPerSecond);
        // Connected first, so the listeners see the step already counted.
        QObject::connect(shared.timer, &QTimer::timeout, [&shared] { ++shared.steps; });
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
    _unsubscribe();
}

void LoopClock::start()
{
    _unsubscribe();
    m_running = true;
    m_paused = false;
    m_carriedMs = 0;
    _settle(false);
}

void LoopClock::stop()
{
    _unsubscribe();
    m_running = false;
    m_paused = false;
    m_carriedMs = 0;
}

void LoopClock::pause()
{
    if (!m_running || m_paused)
        return;
    const bool was = isTicking();
    m_paused = true;
    _settle(was);
}

void LoopClock::resume()
{
    if (!m_running || !m_paused)
        return;
    const bool was = isTicking();
    m_paused = false;
    _settle(was);
}

void LoopClock::followWindowOf(QWidget *widget)
{
    if (m_followed && m_followed != m_window)
        m_followed->removeEventFilter(this);
    m_followed = widget;
    if (widget)
        widget->installEventFilter(this);
    _watchWindow();
    _readWindow();
}

void LoopClock::setFrameDivisor(int divisor)
{
    m_divisor = std::max(1, divisor);
}

int LoopClock::framesPerSecond() const
{
    if (!isTicking())
        return 0;
    return m_throttled ? std::min(kInactiveFramesPerSecond, kFramesPerSecond / m_divisor)
                       : kFramesPerSecond / m_divisor;
}

double LoopClock::value() const
{
    if (!m_running)
        return 0;
    const qint64 ms = m_carriedMs + (isTicking() ? m_elapsed.elapsed() : 0);
    return double(ms % m_periodMs) / m_periodMs;
}

bool LoopClock::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::ParentChange:
        // The widget may be in another window now, or its window was just made.
        if (watched == m_followed)
            _watchWindow();
        _readWindow();
        break;
    case QEvent::Hide:
    case QEvent::Expose:
    case QEvent::WindowStateChange:
    case QEvent::ActivationChange:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        _readWindow();
        break;
    default:
        break;
    }
    return false;
}

void LoopClock::_subscribe()
{
    if (m_subscribedFps != 0)
        return;
    m_subscribedFps = _timerFps();
    QTimer *timer = tickerTimer(m_subscribedFps);
    const int divisor = m_subscribedFps == kFramesPerSecond ? m_divisor : 1;
    const SharedTicker &shared = ticker(m_subscribedFps);
    connect(timer, &QTimer::timeout, this, [this, divisor, &shared] {
        if (shared.steps % divisor == 0)
            Q_EMIT ticked(value());
    });
    if (ticker(m_subscribedFps).listeners++ == 0)
        timer->start();
}

void LoopClock::_unsubscribe()
{
    if (m_subscribedFps == 0)
        return;
    QTimer *timer = tickerTimer(m_subscribedFps);
    disconnect(timer, &QTimer::timeout, this, nullptr);
    if (--ticker(m_subscribedFps).listeners == 0)
        timer->stop();
    m_subscribedFps = 0;
}

int LoopClock::_timerFps() const
{
    // A clock already slower than an inactive window's rate stays as it is.
    if (m_throttled && kFramesPerSecond / m_divisor > kInactiveFramesPerSecond)
        return kInactiveFramesPerSecond;
    return kFramesPerSecond;
}

void LoopClock::_settle(bool wasTicking)
{
    const bool ticking = isTicking();
    if (wasTicking && !ticking) {
        m_carriedMs += m_elapsed.elapsed();
        _unsubscribe();
    } else if (!wasTicking && ticking) {
        m_elapsed.start();
        _subscribe();
    } else if (ticking && m_subscribedFps != _timerFps()) {
        // Same motion, another rate.
        _unsubscribe();
        _subscribe();
    }
}

void LoopClock::_watchWindow()
{
    QWidget *window = m_followed ? m_followed->window() : nullptr;
    if (window != m_window) {
        if (m_window && m_window != m_followed)
            m_window->removeEventFilter(this);
        m_window = window;
        if (window && window != m_followed)
            window->installEventFilter(this);
    }
    QWindow *handle = window ? window->windowHandle() : nullptr;
    if (handle != m_handle) {
        if (m_handle) {
            m_handle->removeEventFilter(this);
            disconnect(m_handle, nullptr, this, nullptr);
        }
        m_handle = handle;
        if (handle) {
            handle->installEventFilter(this);
            connect(handle, &QWindow::activeChanged, this, &LoopClock::_readWindow);
        }
    }
}

void LoopClock::_readWindow()
{
    if (!m_followed)
        return;
    bool held = true;
    if (m_window && m_window->isVisible() && !m_window->isMinimized())
        held = !m_handle || !m_handle->isExposed();
    // The window with the focus, as the system says; the widgets' own idea of
    // the active window can lag behind it after the window was hidden.
    const bool throttled = !m_handle || !m_handle->isActive();
    if (held == m_held && throttled == m_throttled)
        return;
    const bool was = isTicking();
    m_held = held;
    m_throttled = throttled;
    _settle(was);
}

} // namespace vantelo
