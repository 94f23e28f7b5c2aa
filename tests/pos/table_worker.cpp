// A station that opens new checks on the tables R1 .. Rn through the table dialog's rules, for
// the test of two stations opening the same free table.
//   table_worker file PATH WAITER COUNT
//   table_worker server HOST PORT USER DATABASE WAITER COUNT
// Prints "ready"; then for each table: on a line of input it opens the table through the table
// dialog's rules without a waiter (the check held for the waiter page) and prints "held" (or
// "existing"); on the next line it writes the check and prints "opened" or "refused".

#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TableOperations.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    ConnectionParams params;
    if (!TestStation::takeWorkerConnection(&args, &params) || args.size() != 2) {
        std::fprintf(stderr, "usage: see table_worker.cpp\n");
        return 2;
    }
    const QString waiter = args.at(0);
    const int count = args.at(1).toInt();
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    ScriptedUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    sdm.departmentCode = QStringLiteral("05");
    sdm.waiterCode = waiter;
    TFDM fdm(sdm);
    TableOperations ops(sdm, fdm);
    // Settings read once before the race, so both stations only race on the checks.
    ops.personsRequired();
    ops.manualTableNumbers();
    ops.refuseTablesInUse();
    std::printf("ready\n");
    std::fflush(stdout);
    // Step by step, driven by the test: a line to open table i, a line to write it.
    std::string line;
    for (int i = 1; i <= count; ++i) {
        const QString table = QStringLiteral("R") + QString::number(i);
        fdm.UnloadCheck();
        ui.clear();
        std::getline(std::cin, line);
        // The table is found free and a new check is held for the waiter page ...
        const auto result = ops.OpenNewCheck({table, QStringLiteral("2"), QString(), QString()});
        if (result != TableOperations::Result::WaiterPage) {
            std::printf("%s %s\n",
                        result == TableOperations::Result::OpenedExisting ? "existing" : "refused",
                        qPrintable(table));
            std::fflush(stdout);
            continue;
        }
        std::printf("held %s\n", qPrintable(table));
        std::fflush(stdout);
        // ... and written when the other station holds it too.
        std::getline(std::cin, line);
        fdm.SetHeader(QStringLiteral("GARSONKODU"), waiter);
        const bool saved = fdm.SaveCheck();
        std::printf("%s %s %s\n",
                    saved ? "opened" : "refused",
                    qPrintable(table),
                    qPrintable(ui.messageTexts().join(u'|').replace(u'\n', u' ')));
        std::fflush(stdout);
    }
    std::fflush(stdout);
    return 0;
}
