// A network receipt printer for the station simulator: listens on 127.0.0.1:PORT and appends
// what every connection sends to FILE, line by line. It is switched off
// (no longer listening, as a printer that is off) while FILE.off exists, or, with --cycle, for
// OFF ms after every ON ms. Prints the port it listens on.
//
//   printer_sink --out FILE [--port PORT] [--cycle ON:OFF]

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("File of the jobs."), QStringLiteral("FILE"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port (0: any)."),
                                  QStringLiteral("PORT"),
                                  QStringLiteral("0"));
    const QCommandLineOption cycle(
        QStringLiteral("cycle"), QStringLiteral("On and off times."), QStringLiteral("ON:OFF"));
    parser.addOptions({out, port, cycle});
    parser.process(app);
    if (!parser.isSet(out)) {
        std::fprintf(stderr, "--out is required\n");
        return 2;
    }
    QFile file(parser.value(out));
    if (!file.open(QIODevice::Append)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file.fileName()));
        return 1;
    }
    const QString offFile = file.fileName() + QStringLiteral(".off");
    const int onMs = parser.value(cycle).section(u':', 0, 0).toInt();
    const int offMs = parser.value(cycle).section(u':', 1, 1).toInt();

    QTcpServer server;
    quint16 listenPort = quint16(parser.value(port).toUInt());
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *s = server.nextPendingConnection()) {
            // Whole lines are written as they come, so jobs on parallel connections never
            // cut into each other's lines; the rest follows when the connection ends.
            auto *job = new QByteArray;
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, job, &file] {
                *job += s->readAll();
                const qsizetype end = job->lastIndexOf('\n');
                if (end >= 0) {
                    file.write(job->left(end + 1));
                    file.flush();
                    job->remove(0, end + 1);
                }
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, [s, job, &file] {
                *job += s->readAll();
                file.write(*job);
                file.flush();
                delete job;
                s->deleteLater();
            });
        }
    });
    const auto setOn = [&](bool on) {
        if (on && !server.isListening()) {
            if (!server.listen(QHostAddress::LocalHost, listenPort)) {
                std::fprintf(stderr, "listen: %s\n", qPrintable(server.errorString()));
                return;
            }
            if (listenPort == 0) {
                listenPort = server.serverPort();
                std::printf("%u\n", unsigned(listenPort));
                std::fflush(stdout);
            }
        } else if (!on && server.isListening()) {
            server.close();
        }
    };
    setOn(true);
    if (!server.isListening())
        return 1;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        bool on = !QFileInfo::exists(offFile);
        if (onMs > 0 && offMs > 0 && clock.elapsed() % (onMs + offMs) >= onMs)
            on = false;
        setOn(on);
    });
    poll.start(50);
    return app.exec();
}
