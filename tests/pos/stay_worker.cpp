// A station that takes stay numbers, for the test of several stations numbering at once.
//   stay_worker file PATH numbers COUNT
//   stay_worker server HOST PORT USER DATABASE folio
//   stay_worker ... room ROOM
// "numbers": prints COUNT stay numbers, one a line. "folio": prints "ready", waits for a line
// on its input, makes sure of the house stays of the rooms TPERS1 to TPERS40 and prints
// "room-number stay-number" for each. "room": the same for the one room, printing its stay.

#include "HotelStays.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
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
    if (!TestStation::takeWorkerConnection(&args, &params) || args.isEmpty()) {
        std::fprintf(stderr, "usage: see stay_worker.cpp\n");
        return 2;
    }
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
    HotelStays stays(sdm.DB, sdm.settings);
    if (args.at(0) == QLatin1String("numbers")) {
        const int count = args.value(1).toInt();
        for (int i = 0; i < count; ++i)
            std::printf("%lld\n", static_cast<long long>(stays.NextStayNumber()));
        return 0;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (args.at(0) == QLatin1String("room")) {
        std::printf(
            "%lld\n",
            static_cast<long long>(stays.EnsureStayOfRoom(QDate(2026, 12, 14), args.value(1))));
        return 0;
    }
    // Many house rooms one after the other, so the stations meet on some of them.
    for (int i = 1; i <= 40; ++i)
        std::printf("%d %lld\n",
                    i,
                    static_cast<long long>(stays.EnsureStayOfRoom(
                        QDate(2026, 12, 14), QStringLiteral("TPERS%1").arg(i))));
    return 0;
}
