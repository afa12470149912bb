#include "app/core/utils/interrupt_signal.h"

#include <QMetaObject>
#include <QPointer>
#include <QSocketNotifier>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace vantelo {

namespace {

InterruptSignal *s_current = nullptr;

#ifdef Q_OS_WIN
BOOL WINAPI onConsoleEvent(DWORD event)
{
    // Closing the console window counts too: Windows then gives a few seconds.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    // Called on a thread of its own: hand the news to the loop.
    if (s_current)
        QMetaObject::invokeMethod(s_current, &InterruptSignal::interrupted, Qt::QueuedConnection);
    return TRUE;
}
#else
int s_wakeUp[2] = {-1, -1};

// Ctrl-C, a polite stop, a closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT): each
// would otherwise end the program at once and leave its tools running.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onSignal(int)
{
    // Only async-signal-safe calls here: one byte wakes the loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(s_wakeUp[1], &byte, 1);
}
#endif

} // namespace

InterruptSignal::InterruptSignal(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(!s_current);
    s_current = this;
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#else
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, s_wakeUp) != 0)
        return;
    m_notifier = new QSocketNotifier(s_wakeUp[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        while (::read(s_wakeUp[0], bytes, sizeof bytes) > 0) {
        }
        Q_EMIT interrupted();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kStopSignals)
        ::sigaction(signal, &action, nullptr);
#endif
}

InterruptSignal::~InterruptSignal()
{
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
#else
    for (const int signal : kStopSignals)
        ::signal(signal, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &end : s_wakeUp) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
#endif
    s_current = nullptr;
}

} // namespace vantelo
