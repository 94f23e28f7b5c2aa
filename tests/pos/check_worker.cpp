// A station that changes one check, for the test of two stations saving the same check.
//   check_worker file PATH CHECKID QUANTITY
//   check_worker server HOST PORT USER DATABASE CHECKID QUANTITY
// Opens the check, prints "opened", waits for a line on its input, adds a line of product 1
// with the quantity, saves, and prints "saved" or "refused" with what the user was told.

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
    if (!TestStation::takeWorkerConnection(&args, &params) || args.size() != 2) {
        std::fprintf(stderr, "usage: see check_worker.cpp\n");
        return 2;
    }
    const qint64 checkId = args.at(0).toLongLong();
    const double quantity = args.at(1).toDouble();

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
    sdm.waiterCode = QStringLiteral("W") + args.at(1);
    TFDM fdm(sdm);
    if (!fdm.OpenCheck(QString(), checkId)) {
        std::fprintf(stderr, "check %lld not found\n", checkId);
        return 1;
    }
    std::printf("opened\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    if (fdm.AddLine(1, quantity) < 0) {
        std::fprintf(stderr, "line refused: %s\n", qPrintable(ui.messageTexts().join(u'|')));
        return 1;
    }
    fdm.RecalculateTotals();
    const bool saved = fdm.SaveCheck();
    std::printf("%s %s\n", saved ? "saved" : "refused", qPrintable(ui.messageTexts().join(u'|')));
    return 0;
}
