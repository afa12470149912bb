#pragma once

#include <QString>

#include <stdexcept>

namespace vantelo {

// A failure with a readable message. what() reads "Exception: <message>",
// the form users see in logs and notifications.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const QString &message);
    Exception(const QString &prefix, const QString &message);

    QString message() const { return m_message; }
    QString text() const { return QString::fromUtf8(what()); }
    // Where the failure was raised, captured when it was made.
    QString stackTrace() const { return m_stackTrace; }

private:
    QString m_message;
    QString m_stackTrace;
};

// Misuse of an object in the wrong state; what() reads "Bad state: <message>".
class StateError : public Exception
{
public:
    explicit StateError(const QString &message);
};

// A request that got no answer in the time it was given.
class TimeoutException : public Exception
{
public:
    explicit TimeoutException(const QString &message);
};

// The connection itself failed (refused, reset, unknown host, TLS).
class NetworkException : public Exception
{
public:
    explicit NetworkException(const QString &message);
};

// A text that should have been JSON and is not (or not of the needed shape).
class FormatException : public Exception
{
public:
    explicit FormatException(const QString &message);
};

QString captureStackTrace();

} // namespace vantelo
