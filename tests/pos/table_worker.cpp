// A station that opens new checks on the tables R1 .. Rn through the table dialog's rules, for
// the test of two stations opening the same free table.
//   table_worker file PATH WAITER COUNT
//   table_worker server HOST PORT USER DATABASE WAITER COUNT
// Prints "ready", waits for a line on its input, then prints one line per table: "opened",
// "existing" or "refused" with the table number.

#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TableOperations.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QTemporaryDir>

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
    std::string line;
    std::getline(std::cin, line);
    for (int i = 1; i <= count; ++i) {
        const QString table = QStringLiteral("R") + QString::number(i);
        fdm.UnloadCheck();
        const auto result = ops.OpenNewCheck(
            {table, QStringLiteral("2"), QString(), waiter + QStringLiteral(":GARSON")});
        const char *word = result == TableOperations::Result::Opened           ? "opened"
                           : result == TableOperations::Result::OpenedExisting ? "existing"
                                                                               : "refused";
        std::printf("%s %s\n", word, qPrintable(table));
    }
    std::fflush(stdout);
    return 0;
}
