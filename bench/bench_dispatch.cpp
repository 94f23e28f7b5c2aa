// Order dispatch: the send of a check with 20 lines in 4 preparation groups to 4 local network
// printers (sockets of this program), and a scanner tick over 200 open checks with nothing to
// print. On a fresh SQLite file and, when VELMORA_TEST_PG names a server, on a throwaway
// PostgreSQL database. Prints milliseconds and statements (the aim: a send under 50 ms plus the
// printers' own time; an idle tick one query).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "CheckPrinting.h"
#include "DefaultLayouts.h"
#include "DefaultObjects.h"
#include "OrderDispatch.h"
#include "OrderScanner.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "StationFolder.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"
#include "TextOutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// 20 sends are measured. The loop runs sends + 1 times because the first send only warms the
// caches.
constexpr int sends = 20;
constexpr int idleChecks = 200;

bool run(const char *label, const ConnectionParams &params)
{
    // Sums, for the current send, the time from each slip's start to its printer's answer. It is
    // reset before each Dispatch and written by the print callback through a reference capture.
    double printing = 0.0;
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    DefaultLayouts::InstallDefaultLayouts(station);
    SilentUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock, {QStringLiteral("KASA1"), QStringLiteral("bench")});
    QString error;
    if (!sdm.DB.open(params, &error, true) || !DefaultObjects::ensure(sdm.DB, &error)) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    sdm.settings.setCacheActive(true);
    sdm.departmentCode = QStringLiteral("01");
    // Department 01 matches departmentCode and the key the printer assignments are saved under.
    sdm.DB.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('01','RESTORAN','B')"));
    // HYERI = id, so product k goes to group k. A check's lines use products 1 + i % 4, which puts
    // 5 of its 20 lines in each of the four groups.
    for (int id = 1; id <= 4; ++id)
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,HYERI,TURU) VALUES "
                                   "(?,?,?,?,?,'Mamul')"),
                    {id, QString::number(1000 + id), QStringLiteral("ÜRÜN %1").arg(id), 5.25, id});

    // Four printers that take whatever they are sent.
    std::vector<std::unique_ptr<QTcpServer>> sinks;
    QStringList uris;
    // The list has one entry per slot; only group slots 1 to 4 get a printer.
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    for (int g = 1; g <= 4; ++g) {
        auto server = std::make_unique<QTcpServer>();
        QTcpServer *s = server.get();
        // Each server reads and discards whatever a client sends, so the printer side never stalls
        // the sender.
        QObject::connect(s, &QTcpServer::newConnection, s, [s] {
            while (QTcpSocket *c = s->nextPendingConnection())
                QObject::connect(c, &QTcpSocket::readyRead, c, [c] { c->readAll(); });
        });
        server->listen(QHostAddress::LocalHost);
        uris << QStringLiteral("socket://127.0.0.1:%1").arg(server->serverPort());
        assigned[PrinterAssignments::groupSlot(g)].printer = uris.last();
        // The servers are owned by sinks until run returns, so they keep listening through every
        // send.
        sinks.push_back(std::move(server));
    }
    PrinterAssignments(sdm).Save(QStringLiteral("01"), assigned);
    sdm.WriteStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), uris.join(u';'));
    sdm.WriteSetting(QStringLiteral("POCKET"), QStringLiteral("Siparis Tara ve Yazdir"), "1");

    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    TextOutput text(sdm, context, runner, nullptr);
    OrderSlipPrinter slips(sdm, text);
    // Dispatch runs on its own connection opened from the same params. Its statements are
    // therefore counted on db, not on sdm.DB.
    auto db = OrderDispatch::OpenConnection(params, 20000, &error);
    if (!db) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    // The first callback resolves a group's printer by reading the saved assignment on every call.
    // The second wraps PrintOrderSlip to time each slip.
    OrderDispatch dispatch(
        *db,
        [&](const QString &, int g) {
            return PrinterAssignments(sdm)
                .Read(QStringLiteral("01"), PrinterAssignments::groupSlot(g))
                .printer;
        },
        [&](const QString &printer,
            OutputDataSet *h,
            OutputDataSet *r,
            OrderDispatch::SlipDone done) {
            // The printers' own time: from the slip's start to its printer's answer.
            auto started = std::make_shared<QElapsedTimer>();
            started->start();
            slips.PrintOrderSlip(printer, h, r, [&, started, done](const PrintResult &result) {
                printing += double(started->nsecsElapsed()) / 1e6;
                done(result);
            });
        });
    dispatch.readSettings = [&] { slips.ReadPrintSettings(); };

    // Inserts a header (MASANO is id % 10000) and its lines with SIP = 0, so all the lines are
    // still waiting to be sent.
    const auto newCheck = [&](qint64 id, int lines) {
        sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,DIRTY,VERSIYON) "
                                   "VALUES (?,'01',?,0,1)"),
                    {id, QString::number(id % 10000)});
        for (int i = 0; i < lines; ++i)
            sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,H,"
                                       "SIP) VALUES (?,?,1,5.25,0,0)"),
                        {id, 1 + i % 4});
    };

    std::vector<double> times;
    std::vector<double> own;
    quint64 statements = 0;
    for (int n = 0; n < sends + 1; ++n) {
        const qint64 id = 1000000 + n;
        newCheck(id, 20);
        const quint64 before = db->statementCount();
        printing = 0.0;
        QElapsedTimer t;
        t.start();
        QEventLoop loop;
        // The completion only quits the loop. exec is entered only while Dispatch is still busy:
        // if it had finished synchronously, the quit would already have happened and exec would
        // wait forever.
        dispatch.Dispatch(id, {}, [&](const OrderDispatch::Outcome &) { loop.quit(); });
        if (dispatch.Busy())
            loop.exec();
        if (n > 0) { // the first one warms the caches
            times.push_back(double(t.nsecsElapsed()) / 1e6);
            // The send's own share is its total time minus the summed printer time of its slips.
            own.push_back(times.back() - printing);
            statements += db->statementCount() - before;
        }
    }
    // With 20 measured sends, index size / 2 = 10 picks the upper median.
    std::sort(times.begin(), times.end());
    std::sort(own.begin(), own.end());
    std::printf("%s: send of 20 lines in 4 groups to 4 printers: median %.1f ms (without the "
                "printers' own time %.1f ms), slowest %.1f ms, %.1f statements\n",
                label,
                times[times.size() / 2],
                own[own.size() / 2],
                times.back(),
                double(statements) / sends);

    // 200 open checks, all sent: the tick finds nothing.
    for (int n = 0; n < idleChecks; ++n) {
        // Every line of these 200 checks is marked SIP = 1, so a tick has nothing to send.
        newCheck(2000000 + n, 2);
        sdm.DB.exec(QStringLiteral("UPDATE ADSSATIR SET SIP=1 WHERE FISCOUNTER=?"), {2000000 + n});
    }
    OrderScanner scanner(sdm, runner);
    // This untimed tick opens the scanner's connection and reads its settings, so the timed ticks
    // measure only the scan.
    scanner.Tick(); // opens its connection and reads its settings
    std::vector<double> ticks;
    quint64 tickStatements = 0;
    for (int n = 0; n < 20; ++n) {
        // Both the scanner's own connection and the main one are counted, so statements on either
        // side show up.
        const quint64 before = scanner.connection()->statementCount() + sdm.DB.statementCount();
        QElapsedTimer t;
        t.start();
        bool done = false;
        // An idle tick must finish synchronously; if the callback has not run by the time Tick
        // returns, the run fails.
        scanner.Tick([&] { done = true; });
        ticks.push_back(double(t.nsecsElapsed()) / 1e6);
        tickStatements += scanner.connection()->statementCount() + sdm.DB.statementCount() - before;
        if (!done)
            return false;
    }
    std::sort(ticks.begin(), ticks.end());
    // The median of 20 ticks is element 10 after sorting, and statements are averaged over the 20
    // ticks.
    std::printf("%s: idle scanner tick over %d open checks: median %.2f ms, %.1f statements\n",
                label,
                idleChecks,
                ticks[ticks.size() / 2],
                double(tickStatements) / 20);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
