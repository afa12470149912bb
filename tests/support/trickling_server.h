#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>

namespace vantelo::test {

// A package registry behind a stalling line: an HTTP server on 127.0.0.1 that
// answers every request with a 200 and a package's details, one byte per
// interval, so no answer arrives in any sensible time. Were one to arrive,
// it names version 99.0.0, which a caller that gave up never writes.
// It serves from a thread of its own: a test may block while a program talks to it.
class TricklingServer
{
public:
    explicit TricklingServer(std::chrono::milliseconds perByte = std::chrono::milliseconds(100))
    {
        m_thread.start();
        m_server = new QTcpServer;
        m_server->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
        QMetaObject::invokeMethod(m_server, [this, perByte] { serve(perByte); }, Qt::BlockingQueuedConnection);
    }
    ~TricklingServer()
    {
        m_thread.quit();
        m_thread.wait();
    }
    TricklingServer(const TricklingServer &) = delete;
    TricklingServer &operator=(const TricklingServer &) = delete;

    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // The paths asked for, in the order the requests arrived.
    QStringList paths() const
    {
        QMutexLocker lock(&m_mutex);
        return m_paths;
    }
    // The most connections open at the same time.
    int peakConnections() const { return m_peak; }

private:
    static QByteArray answer()
    {
        QByteArray body = R"({"name":"any","latest":{"version":"99.0.0"},"versions":[{"version":"99.0.0"}]})";
        body.append(QByteArray(4096, ' '));
        return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n\r\n" + body;
    }

    void serve(std::chrono::milliseconds perByte)
    {
        m_server->listen(QHostAddress::LocalHost, 0);
        m_port = m_server->serverPort();
        QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this, perByte] {
            while (QTcpSocket *socket = m_server->nextPendingConnection()) {
                const int open = ++m_open;
                int peak = m_peak;
                while (open > peak && !m_peak.compare_exchange_weak(peak, open)) {
                }
                auto *timer = new QTimer(socket);
                auto sent = std::make_shared<qsizetype>(0);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, timer, perByte] {
                    const QByteArray head = socket->readAll();
                    if (timer->isActive())
                        return;
                    {
                        QMutexLocker lock(&m_mutex);
                        m_paths.append(QString::fromLatin1(head.split(' ').value(1)));
                    }
                    timer->start(perByte);
                });
                QObject::connect(timer, &QTimer::timeout, socket, [socket, sent] {
                    static const QByteArray text = answer();
                    if (*sent < text.size())
                        socket->write(text.constData() + (*sent)++, 1);
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    --m_open;
                    socket->deleteLater();
                });
            }
        });
    }

    QThread m_thread;
    QTcpServer *m_server = nullptr; // lives on m_thread, deleted when it ends
    int m_port = 0;
    std::atomic<int> m_open{0};
    std::atomic<int> m_peak{0};
    mutable QMutex m_mutex;
    QStringList m_paths;
};

} // namespace vantelo::test
