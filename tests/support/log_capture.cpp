#include "support/log_capture.h"

#include <QMutex>

namespace vantelo::test {

namespace {
QMutex s_mutex;
QStringList s_lines;

void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&s_mutex);
    s_lines << message;
}
} // namespace

LogCapture::LogCapture()
    : m_previous(qInstallMessageHandler(collect))
{
    clear();
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

void LogCapture::clear()
{
    QMutexLocker lock(&s_mutex);
    s_lines.clear();
}

} // namespace vantelo::test
