#include "app/core/utils/exceptions.h"

#include <QStringList>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#include <cstdlib>
#define VANTELO_HAS_EXECINFO 1
#endif

namespace vantelo {

Exception::Exception(const QString &message)
    : Exception(QStringLiteral("Exception"), message)
{
}

Exception::Exception(const QString &prefix, const QString &message)
    : std::runtime_error((prefix + QStringLiteral(": ") + message).toStdString())
    , m_message(message)
    , m_stackTrace(captureStackTrace())
{
}

StateError::StateError(const QString &message)
    : Exception(QStringLiteral("Bad state"), message)
{
}

TimeoutException::TimeoutException(const QString &message)
    : Exception(QStringLiteral("TimeoutException"), message)
{
}

NetworkException::NetworkException(const QString &message)
    : Exception(QStringLiteral("ClientException"), message)
{
}

FormatException::FormatException(const QString &message)
    : Exception(QStringLiteral("FormatException"), message)
{
}

QString captureStackTrace()
{
#ifdef VANTELO_HAS_EXECINFO
    void *frames[32];
    const int count = backtrace(frames, 32);
    char **symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return QStringLiteral("(no stack trace)");
    QStringList lines;
    // Skip this function and the exception constructors.
    for (int i = 2; i < count; ++i)
        lines << QStringLiteral("#%1 %2").arg(i - 2).arg(QString::fromLocal8Bit(symbols[i]));
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return QStringLiteral("(no stack trace)");
#endif
}

} // namespace vantelo
