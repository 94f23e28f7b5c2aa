// Several program copies on one check: two scanning stations and an order send print every
// line exactly once, counted at the network printers; a scanner killed while it prints never
// loses a line (a slip printed just before the kill may come out twice, and is counted).

#include "OrderDispatch.h"
#include "OrderScanner.h"
#include "PosFixture.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "RecordingPrinterService.h"

#include "CheckPrinting.h"
#include "DefaultLayouts.h"
#include "ReportContext.h"
#include "SystemPrinterService.h"
#include "TextOutput.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {

// A network printer that keeps what it received.
struct Sink
{
    // Accepts every connection to this fake printer. Bytes from all connections are appended to
    // received, so one buffer holds every job this printer got.
    QTcpServer server;
    // Never cleared, so counts taken from it cover everything printed since the fixture was built.
    // It only grows while events are processed (QTest::qWaitFor, QTest::qWait), which is why the
    // checks below poll instead of reading it once.
    QByteArray received;
    bool listen(QObject *owner)
    {
        // The slot belongs to owner, so it runs on the owner's thread and stops when owner is
        // destroyed. The loop drains every pending socket, because one newConnection signal can
        // stand for several queued connections.
        QObject::connect(&server, &QTcpServer::newConnection, owner, [this] {
            while (QTcpSocket *s = server.nextPendingConnection())
                QObject::connect(
                    s, &QTcpSocket::readyRead, s, [this, s] { received += s->readAll(); });
        });
        // Port 0 is the default, so the system picks a free port and uri() reads it back. The
        // handler is connected first, so no connection arrives unobserved.
        return server.listen(QHostAddress::LocalHost);
    }
    // Only meaningful after listen() succeeded; before that serverPort() is 0.
    QString uri() const { return QStringLiteral("socket://127.0.0.1:%1").arg(server.serverPort()); }
};

// Twenty lines over the four products gives five lines per product, since line i takes products[i
// % 4].
constexpr int linesPerCheck = 20;
const qint64 products[4] = {1, 2, 7, 5}; // preparation groups 3, 5, 10, 11

// Builds a database in which each of the four products belongs to its own preparation group and
// each group prints on its own Sink. Each line of a check therefore reaches exactly one printer.
struct StationsFixture : PosFixture
{
    explicit StationsFixture(TestStation::Backend backend, QObject *owner)
        : PosFixture(backend)
    {
        // These groups match the groupSlot calls below: product 1 goes to sink 0, product 2 to
        // sink 1, product 7 to sink 2 and product 5 to sink 3.
        exec(QStringLiteral("UPDATE STOK SET HYERI=3 WHERE STOKID=1"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=5 WHERE STOKID=2"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=10 WHERE STOKID=7"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=11 WHERE STOKID=5"));
        // Department '05' is inserted only when absent, so the fixture works whether or not the
        // base data already holds it.
        if (cell(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU='05'")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('05','BAR','B')"));
        QStringList uris;
        // Sized to every slot with default entries; only the four group slots below get a printer.
        QList<PrinterAssignments::Assignment> a(PrinterAssignments::slotCount);
        for (int i = 0; i < 4; ++i) {
            sinks.push_back(std::make_unique<Sink>());
            // qFatal ends the whole run, since no test here can work without all four printers.
            if (!sinks.back()->listen(owner))
                qFatal("no sink");
            uris << sinks.back()->uri();
        }
        a[PrinterAssignments::groupSlot(3)].printer = uris.at(0);
        a[PrinterAssignments::groupSlot(5)].printer = uris.at(1);
        a[PrinterAssignments::groupSlot(10)].printer = uris.at(2);
        a[PrinterAssignments::groupSlot(11)].printer = uris.at(3);
        // Saved under department '05', the department of every check that handheldCheck writes.
        PrinterAssignments(sdm()).Save(QStringLiteral("05"), a);
        // The same four URIs, joined by ';', go into the station setting as well.
        sdm().WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), uris.join(u';'));
        setting(QStringLiteral("POCKET"), QStringLiteral("Siparis Tara ve Yazdir"), "1");
    }

    // A handheld's check: a header and 20 unsent lines in the four groups, each line's note
    // its mark "#check-line#" so the slips can be counted.
    void handheldCheck(qint64 id)
    {
        // MASANO is "H" plus the id's last three digits, so id 7000012 gives "H12".
        exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,DIRTY,VERSIYON) "
                            "VALUES (?,'05',?,0,1)"),
             {id, QStringLiteral("H%1").arg(id % 1000)});
        // SIP and H are 0, so every line starts unsent and without a person. Its note is mark(id,
        // i), which is what the printers are searched for.
        for (int i = 0; i < linesPerCheck; ++i)
            exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ACIKLAMA,ADET,BIRIMFIYAT,"
                                "SIP,H) VALUES (?,?,?,1,2.35,0,0)"),
                 {id, products[i % 4], mark(id, i)});
    }
    // The '#' at both ends keeps marks apart in a substring count: "#7000001-1#" is not found
    // inside "#7000001-10#".
    static QString mark(qint64 id, int line) { return QStringLiteral("#%1-%2#").arg(id).arg(line); }

    // How often each line of the check was printed, over all printers.
    QList<int> printed(qint64 id)
    {
        QByteArray all;
        for (const auto &s : sinks)
            all += s->received;
        // One count per line index: 0 means the line was lost, 2 means it was printed twice.
        QList<int> counts;
        for (int i = 0; i < linesPerCheck; ++i)
            counts << int(all.count(mark(id, i).toLatin1()));
        return counts;
    }
    // Counts lines whose SIP is 0 or NULL. Zero means every line of the check was marked sent.
    int unsent(qint64 id)
    {
        return cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                   "COALESCE(SIP,0)=0"),
                    {id})
            .toInt();
    }

    // Starts DISPATCH_WORKER against the fixture's database, with mode as the last argument. The
    // process is not waited for here; callers wait for its "ready" line.
    std::unique_ptr<QProcess> worker(const QString &mode)
    {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(DISPATCH_WORKER),
                 TestStation::workerConnectionArgs(st.params()) + QStringList{mode});
        return p;
    }

    std::vector<std::unique_ptr<Sink>> sinks;
};

// Waits up to 30 s for each chunk until a whole line is buffered, then compares it after trimming.
// Returns false on a timeout or on any other text.
bool readLine(QProcess &p, const QByteArray &expected)
{
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000))
            return false;
    return p.readLine().trimmed() == expected;
}

// Renders counts as "1,1,2,0,…" for failure messages.
QString describe(const QList<int> &counts)
{
    QStringList out;
    for (int c : counts)
        out << QString::number(c);
    return out.join(u',');
}

// True for an empty list; every list here has linesPerCheck entries.
bool allOnce(const QList<int> &counts)
{
    for (int c : counts)
        if (c != 1)
            return false;
    return true;
}

} // namespace

class tst_OrderDispatchStations : public QObject
{
    Q_OBJECT

private slots:
    // Each test with a _data method runs once per backend row added by
    // TestStation::addBackendRows.
    void everyLineOnExactlyOneSlip_data() { TestStation::addBackendRows(); }
    void everyLineOnExactlyOneSlip()
    {
        VELMORA_BACKEND(backend);
        StationsFixture f(backend, this);
        // Two scanning workers and one sending worker are all started before any wait, so they
        // start up in parallel.
        std::vector<std::unique_ptr<QProcess>> workers;
        for (const QString &mode :
             {QStringLiteral("scan"), QStringLiteral("scan"), QStringLiteral("send")})
            workers.push_back(f.worker(mode));
        for (auto &w : workers)
            QVERIFY2(readLine(*w, "ready"), w->readAllStandardError().constData());

        // Each round uses a fresh id (7000000 + round), so marks never collide across rounds.
        const int rounds = 50;
        for (int round = 0; round < rounds; ++round) {
            const qint64 id = 7000000 + round;
            f.handheldCheck(id);
            // The three start together, a moment from now.
            const QByteArray go = "go " + QByteArray::number(id) + ' '
                                  + QByteArray::number(QDateTime::currentMSecsSinceEpoch() + 40)
                                  + '\n';
            // Every worker gets the same line, "go <id> <start ms>", with the start time 40 ms
            // ahead; at a clock of 1000 ms this is "go 7000003 1040".
            for (auto &w : workers)
                w->write(go);
            // Handed over now, not when the test next waits on that worker.
            for (auto &w : workers)
                QVERIFY(w->waitForBytesWritten(5000));
            // Waits for "done" from each worker in turn. On a miss, the error output of all three,
            // separated by '|', goes into the failure.
            for (auto &w : workers) {
                if (readLine(*w, "done"))
                    continue;
                QString errors;
                for (auto &other : workers)
                    errors += QString::fromUtf8(other->readAllStandardError()) + u'|';
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(errors)));
            }
            // Bytes reach the sinks only while events run, so this polls for up to 5 s until every
            // line has been seen exactly once across all printers.
            QVERIFY2(
                QTest::qWaitFor([&] { return allOnce(f.printed(id)); }, 5000),
                qPrintable(QStringLiteral("round %1: %2").arg(round).arg(describe(f.printed(id)))));
            QCOMPARE(f.unsent(id), 0);
        }
        // Late bytes would show a second print now.
        QTest::qWait(100);
        // After the 100 ms pause, every earlier round is checked again, so a slip that arrived
        // late for any round fails here.
        for (int round = 0; round < rounds; ++round)
            QVERIFY2(allOnce(f.printed(7000000 + round)), qPrintable(QString::number(round)));
        // Workers are stopped one at a time with "quit". Their error output is printed only when
        // DISPATCH_WORKER_TRACE is set.
        for (auto &w : workers) {
            w->write("quit\n");
            QVERIFY(w->waitForFinished(30000));
            if (qEnvironmentVariableIsSet("DISPATCH_WORKER_TRACE"))
                qInfo("%s", w->readAllStandardError().constData());
        }
    }

    // The handheld program writes a check as the README's contract says; a station's scanner
    // prints it.
    void handheldCheckIsScanned_data() { TestStation::addBackendRows(); }
    void handheldCheckIsScanned()
    {
        VELMORA_BACKEND(backend);
        StationsFixture f(backend, this);
        // The handheld program writes check details for department '05'. #el-1# is expected at
        // sink 0 (group 3) and #el-2# at sink 1 (group 5), as the check below asserts.
        QProcess handheld;
        handheld.start(QStringLiteral(HANDHELD),
                       TestStation::workerConnectionArgs(f.st.params())
                           + QStringList{QStringLiteral("05"),
                                         QStringLiteral("12"),
                                         QStringLiteral("1:2:#el-1#"),
                                         QStringLiteral("2:1:#el-2#")});
        QVERIFY(handheld.waitForFinished(30000));
        QVERIFY2(handheld.exitCode() == 0, handheld.readAllStandardError().constData());
        // The handheld prints the new check id on standard output.
        const qint64 id = handheld.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(id > 5000000);

        SystemPrinterService service;
        PrintJobRunner runner(service);
        // This scanner runs inside the test process and prints through the system printer service
        // to the sink URIs. The layouts are installed before the first Tick.
        OrderScanner scanner(f.sdm(), runner);
        DefaultLayouts::InstallDefaultLayouts(f.st.station);
        bool done = false;
        // One scan pass; the callback sets done when the pass has finished.
        scanner.Tick([&] { done = true; });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return f.sinks.at(0)->received.count("#el-1#") == 1
                       && f.sinks.at(1)->received.count("#el-2#") == 1;
            },
            5000));
        QCOMPARE(f.unsent(id), 0);
    }

    void killedScannerLosesNoLine_data() { TestStation::addBackendRows(); }
    void killedScannerLosesNoLine()
    {
        VELMORA_BACKEND(backend);
        StationsFixture f(backend, this);
        // The station that finishes after each kill: a send in this process.
        DefaultLayouts::InstallDefaultLayouts(f.st.station);
        // The finisher is an in-process OrderDispatch on its own connection. Its printer lambda
        // ignores the first argument and always reads department '05''s slot for the group. Its
        // print lambda hands each slip to OrderSlipPrinter.
        SystemPrinterService service;
        PrintJobRunner runner(service);
        ReportContext context;
        TextOutput text(f.sdm(), context, runner, nullptr);
        OrderSlipPrinter slips(f.sdm(), text);
        auto db = OrderDispatch::OpenConnection(f.st.params(), 20000, nullptr);
        QVERIFY(db);
        OrderDispatch finisher(
            *db,
            [&](const QString &, int g) {
                return PrinterAssignments(f.sdm())
                    .Read(QStringLiteral("05"), PrinterAssignments::groupSlot(g))
                    .printer;
            },
            [&](const QString &printer, OutputDataSet *h, OutputDataSet *r, auto done) {
                slips.PrintOrderSlip(printer, h, r, std::move(done));
            });

        // Lets the finisher reload the slip printer's settings through this hook.
        finisher.readSettings = [&slips] { slips.ReadPrintSettings(); };
        const int runs = 50;
        // twice counts lines printed more than once over all runs; killedWhileWorking counts runs
        // in which the worker had written nothing yet when it was killed.
        int twice = 0, killedWhileWorking = 0;
        for (int run = 0; run < runs; ++run) {
            const qint64 id = 8000000 + run;
            f.handheldCheck(id);
            // Each run needs a new worker, since the previous one was killed. Plain "go" names no
            // check.
            auto w = f.worker(QStringLiteral("scan"));
            QVERIFY2(readLine(*w, "ready"), w->readAllStandardError().constData());
            w->write("go\n");
            QVERIFY(w->waitForBytesWritten(5000));
            // Somewhere between the claim and the last slip (or after the end).
            QTest::qWait(int(QRandomGenerator::global()->bounded(60)));
            // No complete line waiting from the worker after the random pause counts the run as
            // interrupted.
            if (!w->canReadLine())
                ++killedWhileWorking;
            w->kill();
            QVERIFY(w->waitForFinished(30000));
            bool done = false;
            OrderDispatch::Outcome outcome;
            // The finisher must complete the same check: outcome Done, no unsent line, and every
            // line printed at least once (more is allowed).
            finisher.Dispatch(id, {}, [&](const OrderDispatch::Outcome &o) {
                outcome = o;
                done = true;
            });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 30000));
            QVERIFY2(outcome.kind == OrderDispatch::Outcome::Kind::Done, qPrintable(outcome.error));
            QCOMPARE(f.unsent(id), 0);
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             for (int c : f.printed(id))
                                 if (c < 1)
                                     return false;
                             return true;
                         },
                         5000),
                     qPrintable(QString::number(run)));
        }
        // Late bytes are waited for once more. Duplicates only increase twice and are reported by
        // qInfo; only a lost line (count 0) fails.
        QTest::qWait(100);
        for (int run = 0; run < runs; ++run)
            for (int c : f.printed(8000000 + run)) {
                QVERIFY(c >= 1);
                twice += c > 1 ? 1 : 0;
            }
        qInfo("killed while working: %d of %d runs; lines printed twice: %d of %d",
              killedWhileWorking,
              runs,
              twice,
              runs * linesPerCheck);
    }
};

QTEST_GUILESS_MAIN(tst_OrderDispatchStations)
#include "tst_OrderDispatchStations.moc"
