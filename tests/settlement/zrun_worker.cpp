// A station that takes a Z report, for the tests of two stations at once and of a station
// killed in the middle.
//   zrun_worker file PATH general|department|pool PAUSEMS
//   zrun_worker server HOST PORT USER DATABASE general|department|pool PAUSEMS
// The department Z is of the bar "05", the pool's of "06". Prints "ready", waits for a line on its
// input, runs the Z (pausing PAUSEMS before each of its steps) and prints "ok ARCHIVED MOVED" or
// "failed TEXT".

#include "FixedClock.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TestStation.h"
#include "ZReport.h"

#include <QCoreApplication>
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
        std::fprintf(stderr, "usage: see zrun_worker.cpp\n");
        return 2;
    }
    const bool general = args.at(0) == QLatin1String("general");
    const int pause = args.at(1).toInt();
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    ScriptedUserInteraction ui;
    // After midnight: the day close may move the date.
    FixedClock clock(QDateTime(QDate(2030, 1, 1), QTime(1, 0)));
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const bool pool = args.at(0) == QLatin1String("pool");
    sdm.departmentCode = pool ? QStringLiteral("06") : QStringLiteral("05");
    sdm.departmentName = pool ? QStringLiteral("HAVUZ") : QStringLiteral("BAR");
    sdm.currentUser = QStringLiteral("MUDUR");
    ZReport z(sdm);
    const ZReport::Plan plan = z.MakePlan(general);
    z.failAt = [pause](ZReport::Step s, QString *) {
        // Longest just before the commit: a second station decides meanwhile.
        QThread::msleep(s == ZReport::Step::Commit ? 20 * pause : pause);
        return true;
    };
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    const ZReport::Outcome out = z.Execute(plan);
    if (out.ok)
        std::printf("ok %d %d\n", out.archived, out.dateMoved ? 1 : 0);
    else
        std::printf("failed %s\n", qPrintable(out.error));
    return 0;
}
