#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

// A network printer for tests: a TCP server on 127.0.0.1 that collects every byte it is sent,
// reached by the printer service as socket://127.0.0.1:port.
struct PrinterSink
{
    QTcpServer server;
    QByteArray received;
    int connections = 0;
    bool listen(QObject *owner)
    {
        QObject::connect(&server, &QTcpServer::newConnection, owner, [this] {
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                QObject::connect(
                    s, &QTcpSocket::readyRead, s, [this, s] { received += s->readAll(); });
            }
        });
        return server.listen(QHostAddress::LocalHost);
    }
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort()); }
};
