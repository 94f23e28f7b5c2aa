// A station that sends or scans orders, for the tests of several stations printing the same
// check.
//   dispatch_worker file PATH MODE
//   dispatch_worker server HOST PORT USER DATABASE MODE
// MODE "send": each input line "go CHECKID [AT]" sends the check's orders as the order button
// does; MODE "scan": each "go" runs one scanner tick over department 05. Prints "ready" once
// started and "done" after each piece of work; "quit" ends it.

#include "DefaultLayouts.h"
#include "OrderScanner.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"
#include "TestStation.h"
#include "TextOutput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include "CheckPrinting.h"
#include "OrderDispatch.h"

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionParams params;
    if (!TestStation::takeWorkerConnection(&args, &params) || args.size() != 1) {
        std::fprintf(stderr, "usage: see dispatch_worker.cpp\n");
        return 2;
    }
    const bool scan = args.at(0) == QLatin1String("scan");

    QTemporaryDir dir;
    const StationFolder station(dir.path());
    DefaultLayouts::InstallDefaultLayouts(station);
    ScriptedUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock, {QStringLiteral("KASA1"), QStringLiteral("garson")});
    QString error;
    if (!sdm.DB.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    sdm.departmentCode = QStringLiteral("05");

    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    TextOutput text(sdm, context, runner, nullptr);
    OrderSlipPrinter slips(sdm, text);
    OrderScanner scanner(sdm, runner);
    auto db = OrderDispatch::OpenConnection(params, 20000, &error);
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    OrderDispatch send(
        *db,
        [&sdm](const QString &, int group) {
            return PrinterAssignments(sdm)
                .Read(sdm.departmentCode, PrinterAssignments::groupSlot(group))
                .printer;
        },
        [&slips](const QString &printer,
                 OutputDataSet *header,
                 OutputDataSet *rows,
                 OrderDispatch::SlipDone done) {
            slips.PrintOrderSlip(printer, header, rows, std::move(done));
        });

    send.readSettings = [&slips] { slips.ReadPrintSettings(); };
    std::printf("ready\n");
    std::fflush(stdout);
    const auto finished = [] {
        std::printf("done\n");
        std::fflush(stdout);
    };
    // Work runs in the event loop (its prints answer there); input is read between pieces.
    std::function<void()> readNext;
    readNext = [&] {
        std::string line;
        if (!std::getline(std::cin, line) || line == "quit") {
            app.quit();
            return;
        }
        const QString command = QString::fromStdString(line);
        // "go CHECKID AT": all stations start at the same moment (milliseconds since the epoch).
        const qint64 at = command.section(u' ', 2, 2).toLongLong();
        const qint64 wait = at - QDateTime::currentMSecsSinceEpoch();
        if (wait > 0)
            QThread::msleep(quint64(wait));
        if (scan) {
            scanner.Tick([&] {
                for (const QString &status : ui.statusHistory)
                    std::fprintf(stderr, "%s\n", qPrintable(status));
                ui.statusHistory.clear();
                finished();
                QMetaObject::invokeMethod(&app, readNext, Qt::QueuedConnection);
            });
            return;
        }
        const qint64 id = command.section(u' ', 1, 1).toLongLong();
        send.Dispatch(id, {}, [&](const OrderDispatch::Outcome &o) {
            if (qEnvironmentVariableIsSet("DISPATCH_WORKER_TRACE"))
                std::fprintf(stderr, "send %lld: %d slips\n", id, int(o.slips.size()));
            if (o.kind != OrderDispatch::Outcome::Kind::Done)
                std::fprintf(stderr, "%d %s\n", int(o.kind), qPrintable(o.error));
            finished();
            QMetaObject::invokeMethod(&app, readNext, Qt::QueuedConnection);
        });
    };
    QMetaObject::invokeMethod(&app, readNext, Qt::QueuedConnection);
    return app.exec();
}
