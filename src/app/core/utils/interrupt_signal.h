#pragma once

#include <QObject>

class QSocketNotifier;

namespace vantelo {

// Turns Ctrl-C (SIGINT, SIGTERM, SIGHUP and SIGQUIT on Unix; the console's
// Ctrl-C, Ctrl-Break and close on Windows) into a signal delivered on the event loop, so the
// program can stop its tools and clean up before it ends. One at a time;
// while it lives the default handling (ending at once) is off.
class InterruptSignal : public QObject
{
    Q_OBJECT

public:
    explicit InterruptSignal(QObject *parent = nullptr);
    ~InterruptSignal() override;

Q_SIGNALS:
    void interrupted();

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace vantelo
