// A station that settles a check, for the tests of several stations settling at once.
//   settle_worker file PATH cash CHECKID
//   settle_worker file PATH room CHECKID
//   settle_worker file PATH slowcash CHECKID
//   settle_worker server HOST PORT USER DATABASE ...
// Opens the check and its payment screen, puts the whole total in cash ("cash") or on the
// room of the check's stay ("room"), prints "ready", waits for a line on its input, settles,
// and prints "settled" or "refused" with what the cashier was told.

#include "RoomCharge.h"
#include "ScriptedUserInteraction.h"
#include "Settlement.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestStation.h"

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
        std::fprintf(stderr, "usage: see settle_worker.cpp\n");
        return 2;
    }
    const bool room = args.at(0) == QLatin1String("room");
    const bool slow = args.at(0) == QLatin1String("slowcash");
    const qint64 checkId = args.at(1).toLongLong();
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
    sdm.departmentName = QStringLiteral("BAR");
    sdm.cashier = QStringLiteral("KAS");
    TFDM fdm(sdm);
    if (!fdm.OpenCheck(QString(), checkId)) {
        std::fprintf(stderr, "check %lld not found\n", checkId);
        return 1;
    }
    RoomCharge charge(sdm, fdm);
    Settlement settlement(sdm, fdm, charge);
    if (settlement.StartSettlement() != Settlement::Start::RoomScreen) {
        std::fprintf(stderr, "no payment screen: %s\n", qPrintable(ui.messageTexts().join(u'|')));
        return 1;
    }
    const auto told = [&ui] {
        QStringList out = ui.messageTexts();
        for (const auto &m : ui.posMessages)
            out << m.text;
        return out.join(u'|');
    };
    settlement.OpenPaymentScreen();
    if (slow)
        // A settlement that takes its time between the stamp and the postings, so that a
        // process killed meanwhile dies inside the transaction.
        settlement.afterStamp = [](QString *) {
            QThread::msleep(30);
            return true;
        };
    if (room)
        // Says when it holds its locks, and holds them a while: a second station started
        // then reads the stay's spending before this one commits.
        settlement.afterStamp = [](QString *) {
            std::printf("stamped\n");
            std::fflush(stdout);
            QThread::msleep(150);
            return true;
        };
    settlement.PayAll(room ? Settlement::Share::Folio : Settlement::Share::Cash);
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    const bool settled = settlement.SettleCheck() == Settlement::Result::Settled;
    std::printf(
        "%s %s\n", settled ? "settled" : "refused", qPrintable(told().replace(u'\r', u' ')));
    return 0;
}
