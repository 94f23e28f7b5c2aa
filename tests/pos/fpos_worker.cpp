// A station that opens its waiter's running check in FPOS mode, for the test of several
// stations of one name doing it at the same moment.
//   fpos_worker file PATH
//   fpos_worker server HOST PORT USER DATABASE
// Prints "ready", waits for a line on its input, opens or makes the running check and prints
// its id.

#include "OrderEntry.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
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
    if (!TestStation::takeWorkerConnection(&args, &params) || !args.isEmpty()) {
        std::fprintf(stderr, "usage: see fpos_worker.cpp\n");
        return 2;
    }
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    ScriptedUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock, {QStringLiteral("KASA1"), QStringLiteral("kasiyer")});
    QString error;
    if (!sdm.DB.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    sdm.stationName = QStringLiteral("KASA1");
    sdm.systemUser = QStringLiteral("kasiyer");
    sdm.departmentCode = QStringLiteral("05");
    sdm.waiterCode = QStringLiteral("G1");
    TFDM fdm(sdm);
    fdm.tposMode = false;
    OrderEntry entry(sdm, fdm);
    // The check tables' columns are read before the start, so the stations set off together.
    fdm.OpenCheck(QStringLiteral("-"));
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (!entry.OpenRunningCheck()) {
        std::fprintf(stderr, "refused: %s\n", qPrintable(ui.messageTexts().join(u'|')));
        return 1;
    }
    std::printf("%lld\n", fdm.CheckId());
    return 0;
}
