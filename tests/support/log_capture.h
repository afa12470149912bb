#pragma once

#include <QStringList>
#include <QtMessageHandler>

namespace vantelo::test {

// Collects every log line written while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString &needle) const { return text().contains(needle); }
    void clear();

private:
    QtMessageHandler m_previous;
};

} // namespace vantelo::test
