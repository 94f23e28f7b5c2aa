/*
 * Runs SystemPrinterService against real endpoints. These are PrinterSink TCP listeners that
 * record what they receive, and bare sockets that never accept or never read. /dev/null and a
 * plain file are also used. Where PrivateCups::available() holds, three raw queues of a private
 * scheduler feed one shared sink. Jobs go through PrintJobRunner, so results arrive by callback on
 * this thread's event loop.
 */
#include "PrintJobRunner.h"
#include "PrinterSink.h"
#include "PrivateCups.h"
#include "SystemPrinterService.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The printer service against real peers: a private CUPS scheduler with raw queues that print
// to a TCP sink of the test, plain sockets and devices.
class tst_PrinterService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void parseTarget_data();
    void parseTarget();
    void socketDeliversEveryByte();
    void refusedPortFailsNamingThePrinter();
    void silentPrinterFailsWithinTimeoutWhileUiAnswers();
    void printerThatNeverReadsFailsWithinWriteTimeout();
    void queueDeliversEveryByte();
    void queueListIncludesTheQueues();
    void unusableQueueIsRefused_data();
    void unusableQueueIsRefused();
    void deviceDeliversAndFileIsRefused();

private:
    // Collects what a sink printer receives.
    using Sink = PrinterSink;

    // All 256 byte values, then CR LF, 258 bytes: any byte dropped, added or translated on the way
    // shows in the compare.
    static QByteArray everyByte()
    {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
        return bytes + "\r\n";
    }
    static PrintJob job(const QString &printer, const QByteArray &bytes)
    {
        PrintJob j;
        j.printer = printer.toStdString();
        j.document = "test";
        j.bytes.assign(bytes.begin(), bytes.end());
        return j;
    }
    // Runs the job through the runner, as the program does, waiting on this thread's loop.
    PrintResult runJob(PrinterService &service, const PrintJob &j, int waitMs = 10000)
    {
        // If no result arrives in waitMs, a failure of its own is returned; the runner and
        // captured locals live only for this call.
        PrintJobRunner runner(service);
        bool done = false;
        PrintResult result;
        runner.submit(j, [&](const PrintResult &r) {
            result = r;
            done = true;
        });
        // qWaitFor keeps processing events while it waits, which lets the runner's callback arrive
        // on this thread.
        if (!QTest::qWaitFor([&] { return done; }, waitMs))
            result = PrintResult::Failed(j.printer, "the test waited in vain");
        return result;
    }

    // A listening socket of the system that this program never accepts from.
    quint16 listeningPort(int backlog)
    {
        // A plain BSD socket, so nothing ever accepts from it. Port 0 in the zeroed address lets
        // the system pick a loopback port, which getsockname reads back. Any failing step returns
        // 0.
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), len) != 0
            || ::listen(m_listener, backlog) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len) != 0)
            return 0;
        return ntohs(addr.sin_port);
    }
    void closeListener()
    {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }

    // -1 while no listener is open; closeListener resets it.
    int m_listener = -1;
    PrivateCups m_cups;
    bool m_cupsUp = false;
    // The three CUPS queues share this sink; queueDeliversEveryByte clears it first.
    Sink m_queueSink;
};

// Two 400 ms limits, small enough that a dead printer fails well within a test's waiting time.
static const PrintTimeouts shortTimeouts{std::chrono::milliseconds(400),
                                         std::chrono::milliseconds(400)};

void tst_PrinterService::initTestCase()
{
    QVERIFY(m_queueSink.listen(this));
    if (!PrivateCups::available())
        return;
    // The && chain stops at the first failure, leaving m_cupsUp false. MUTFAK stays usable, DURMUS
    // is disabled and REDDEDEN rejects jobs, for unusableQueueIsRefused.
    m_cupsUp = m_cups.start() && m_cups.addRawQueue(QStringLiteral("MUTFAK"), m_queueSink.uri())
               && m_cups.addRawQueue(QStringLiteral("DURMUS"), m_queueSink.uri())
               && m_cups.addRawQueue(QStringLiteral("REDDEDEN"), m_queueSink.uri())
               && m_cups.tool(QStringLiteral("cupsdisable"), {QStringLiteral("DURMUS")})
               && m_cups.tool(QStringLiteral("cupsreject"), {QStringLiteral("REDDEDEN")});
}

void tst_PrinterService::cleanupTestCase()
{
    m_cups.stop();
}

void tst_PrinterService::parseTarget_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    using K = SystemPrinterService::Target::Kind;
    QTest::newRow("queue") << "MUTFAK" << int(K::Queue) << "MUTFAK" << 0;
    // A socket URI without a port gets 9100, and an IPv6 host loses its brackets. A port above
    // 65535 or a missing host is invalid, and so is any path except one that stays under /dev.
    QTest::newRow("socket default port")
        << "socket://10.0.0.5" << int(K::Socket) << "10.0.0.5" << 9100;
    QTest::newRow("socket with port")
        << "socket://bar-yazici:9101" << int(K::Socket) << "bar-yazici" << 9101;
    QTest::newRow("socket ipv6") << "socket://[::1]:9102" << int(K::Socket) << "::1" << 9102;
    QTest::newRow("socket bad port") << "socket://host:99999" << int(K::Invalid) << "" << 0;
    QTest::newRow("socket no host") << "socket://:9100" << int(K::Invalid) << "" << 0;
    QTest::newRow("device") << "/dev/usb/lp0" << int(K::Device) << "/dev/usb/lp0" << 0;
    QTest::newRow("device leaving /dev") << "/dev/../etc/passwd" << int(K::Invalid) << "" << 0;
    QTest::newRow("file path") << "/tmp/fis.txt" << int(K::Invalid) << "" << 0;
    QTest::newRow("relative path") << "../fis.txt" << int(K::Invalid) << "" << 0;
    QTest::newRow("windows path") << "C:\\fis.txt" << int(K::Invalid) << "" << 0;
    QTest::newRow("empty") << "" << int(K::Invalid) << "" << 0;
}

void tst_PrinterService::parseTarget()
{
    QFETCH(QString, printer);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, port);
    const auto t = SystemPrinterService::parseTarget(printer.toStdString());
    QCOMPARE(int(t.kind), kind);
    if (kind != int(SystemPrinterService::Target::Kind::Invalid)) {
        QCOMPARE(QString::fromStdString(t.name), name);
        QCOMPARE(t.port, port);
    } else {
        // For invalid targets only the error text is checked; name and port are not compared.
        QVERIFY(!t.error.empty());
    }
}

void tst_PrinterService::socketDeliversEveryByte()
{
    Sink sink;
    QVERIFY(sink.listen(this));
    SystemPrinterService service(shortTimeouts);
    const PrintResult r = runJob(service, job(sink.uri(), everyByte()));
    QVERIFY2(r.delivered(), r.reason.c_str());
    QTRY_COMPARE(sink.received, everyByte());
}

void tst_PrinterService::refusedPortFailsNamingThePrinter()
{
    quint16 port = 0;
    {
        // The server closes at the end of this block, so nothing listens on its port and the
        // connection is refused.
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        port = s.serverPort();
    }
    const QString printer = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    SystemPrinterService service(shortTimeouts);
    const PrintResult r = runJob(service, job(printer, "x"));
    QCOMPARE(r.status, PrintResult::Status::Failed);
    QCOMPARE(QString::fromStdString(r.printer), printer);
    QVERIFY(!r.reason.empty());
}

// A printer that is switched off answers no connection: a listening socket whose queue is
// full drops further connection requests, as an absent host does.
void tst_PrinterService::silentPrinterFailsWithinTimeoutWhileUiAnswers()
{
    // Backlog 0, and three connections that are never accepted, fill the queue of pending
    // connections.
    const quint16 port = listeningPort(0);
    QVERIFY(port != 0);
    // Fill the queue of pending connections.
    QList<QTcpSocket *> fillers;
    for (int i = 0; i < 3; ++i) {
        auto *s = new QTcpSocket(this);
        s->connectToHost(QHostAddress::LocalHost, port);
        s->waitForConnected(200);
        fillers.append(s);
    }

    const QString printer = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    SystemPrinterService service(shortTimeouts);
    PrintJobRunner runner(service);
    bool done = false;
    PrintResult result;
    QElapsedTimer clock;
    clock.start();
    runner.submit(job(printer, "siparis\r\n"), [&](const PrintResult &r) {
        result = r;
        done = true;
    });
    // submit() must return within 50 ms, well before the 400 ms limit.
    QVERIFY(clock.elapsed() < 50); // handing the job over does not wait for the printer
    // Another button pressed meanwhile is answered at once.
    int ticks = 0;
    QTimer other;
    connect(&other, &QTimer::timeout, this, [&] { ++ticks; });
    // It ticks every 20 ms while the job is pending. At least 10 ticks over roughly 400 ms show
    // the event loop kept running.
    other.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000);
    const qint64 took = clock.elapsed();
    QCOMPARE(result.status, PrintResult::Status::Failed);
    QCOMPARE(QString::fromStdString(result.printer), printer);
    // The failure must come near the 400 ms limit: no sooner than 350 ms and before 1500 ms.
    QVERIFY2(took >= 350 && took < 1500, QByteArray::number(took));
    QVERIFY2(ticks >= 10, QByteArray::number(ticks));
    qDeleteAll(fillers);
    closeListener();
}

// A printer that takes the connection but never reads: the job fails once the write waits
// longer than its time-out.
void tst_PrinterService::printerThatNeverReadsFailsWithinWriteTimeout()
{
    // The connection is made by the system and then left alone: nothing ever reads it.
    const quint16 port = listeningPort(8);
    QVERIFY(port != 0);
    const QString printer = QStringLiteral("socket://127.0.0.1:%1").arg(port);
    SystemPrinterService service(shortTimeouts);
    QElapsedTimer clock;
    clock.start();
    // 64 MiB is far more than socket buffers hold, so the write stalls once they fill. The job
    // must fail within 3 s, well inside the 5 s wait, with a reason that mentions "yazma".
    const PrintResult r = runJob(service, job(printer, QByteArray(64 * 1024 * 1024, 'x')), 5000);
    QCOMPARE(r.status, PrintResult::Status::Failed);
    QVERIFY2(clock.elapsed() < 3000, QByteArray::number(clock.elapsed()));
    QVERIFY(QString::fromStdString(r.reason).contains(QStringLiteral("yazma")));
    closeListener();
}

void tst_PrinterService::queueDeliversEveryByte()
{
    if (!m_cupsUp)
        QSKIP("no CUPS scheduler");
    // Bytes left from an earlier test are dropped before this job.
    m_queueSink.received.clear();
    SystemPrinterService service(shortTimeouts);
    const PrintResult r = runJob(service, job(QStringLiteral("MUTFAK"), everyByte()));
    QVERIFY2(r.delivered(), r.reason.c_str());
    // CUPS passes the job on after accepting it, so the compare retries for up to 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(m_queueSink.received, everyByte(), 10000);
}

void tst_PrinterService::queueListIncludesTheQueues()
{
    if (!m_cupsUp)
        QSKIP("no CUPS scheduler");
    SystemPrinterService service(shortTimeouts);
    QStringList names;
    for (const auto &n : service.printers())
        names << QString::fromStdString(n);
    QVERIFY2(names.contains(QStringLiteral("MUTFAK")), qPrintable(names.join(u',')));
    // A disabled queue is still listed.
    QVERIFY(names.contains(QStringLiteral("DURMUS")));
}

void tst_PrinterService::unusableQueueIsRefused_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("reason");
    // Each row pairs a queue with part of the expected Turkish reason; YOK was never created.
    QTest::newRow("stopped") << "DURMUS"
                             << "durdurulmuş";
    QTest::newRow("rejecting") << "REDDEDEN"
                               << "kabul etmiyor";
    QTest::newRow("unknown") << "YOK"
                             << "bulunamadı";
}

void tst_PrinterService::unusableQueueIsRefused()
{
    if (!m_cupsUp)
        QSKIP("no CUPS scheduler");
    QFETCH(QString, queue);
    QFETCH(QString, reason);
    SystemPrinterService service(shortTimeouts);
    const PrintResult r = runJob(service, job(queue, "x"));
    QCOMPARE(r.status, PrintResult::Status::Failed);
    QCOMPARE(QString::fromStdString(r.printer), queue);
    QVERIFY2(QString::fromStdString(r.reason).contains(reason), r.reason.c_str());
}

void tst_PrinterService::deviceDeliversAndFileIsRefused()
{
    SystemPrinterService service(shortTimeouts);
    // send() is called here without the runner and returns its result directly.
    QVERIFY(service.send(job(QStringLiteral("/dev/null"), everyByte())).delivered());
    // A plain file under /dev/ is not a printer.
    if (QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        QTemporaryFile file(QStringLiteral("/dev/shm/velmora-not-a-printer-XXXXXX"));
        QVERIFY(file.open());
        const PrintResult r = service.send(job(file.fileName(), "x"));
        QCOMPARE(r.status, PrintResult::Status::Failed);
        QCOMPARE(file.size(), 0);
    }
}

QTEST_GUILESS_MAIN(tst_PrinterService)
#include "tst_PrinterService.moc"
