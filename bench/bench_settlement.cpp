// Settling checks in cash: 1,000 checks of 10 lines in two revenue groups closed one after the
// other through the payment screen's rules, on a fresh SQLite file and, when VELMORA_TEST_PG
// names a server, on a throwaway PostgreSQL database. Beside it the floor: the same rows (the
// closing stamp, the receipt counter, the revenue lines and the payment line) written by plain
// prepared statements, one transaction a check. Prints settlements per second and statements
// per settlement (the aim: within 1.5 times the floor).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "RoomCharge.h"
#include "Settlement.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each call to makeChecks writes this many checks, and each check gets this many lines.
constexpr int checks = 1000;
constexpr int linesPerCheck = 10;

// Inserts checks with counters firstId up to firstId + 999 and their lines in one transaction, and
// returns the result of the commit.
bool makeChecks(TFSDM &sdm, qint64 firstId)
{
    sdm.DB.transaction();
    for (int c = 0; c < checks; ++c) {
        const qint64 id = firstId + c;
        // The table number is the counter modulo 100000, so checks 10000001 and 20000001 both sit
        // on table "1".
        sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,"
                                   "TUR,FKISINO,INDORAN,SERVISORAN,INDTUTAR,SERVISTUTAR,VERSIYON) "
                                   "VALUES (?,'10',?,?,?,'SATIS','1',0,0,0,0,0)"),
                    {id,
                     QString::number(id % 100000),
                     sdm.DB.dialect().dateValue(QDate::currentDate()),
                     sdm.DB.dialect().dateTimeValue(QDateTime::currentDateTime())});
        // STOKID cycles from 1 to 4. Odd products are YIY and even ones ICK, so the lines
        // alternate revenue groups. With prices 12.35 + l, a check totals 168.5: 81.75 in YIY and
        // 86.75 in ICK.
        for (int l = 0; l < linesPerCheck; ++l)
            sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                                       "TUTAR,SIP,H) VALUES (?,?,1,?,?,1,0)"),
                        {id, 1 + l % 4, 12.35 + l, 12.35 + l});
    }
    return sdm.DB.commit();
}

// Seeds the database, settles one set of checks through Settlement, and writes the rows for a
// second set with plain statements. It returns false on any failure along the way.
bool run(const char *label, const ConnectionParams &params)
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    SilentUserInteraction ui;
    SystemClock clock;
    TFSDM sdm(station, ui, clock);
    QString error;
    if (!sdm.DB.open(params, &error, true) || !DefaultObjects::ensure(sdm.DB, &error)) {
        std::fprintf(stderr, "%s: %s\n", label, qPrintable(error));
        return false;
    }
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    sdm.settings.setCacheActive(true);
    sdm.departmentCode = QStringLiteral("10");
    sdm.departmentName = QStringLiteral("RESTORAN");
    sdm.cashier = QStringLiteral("KASA");
    // Department 10 is the selling department and 090 the cashier's. The two revenue groups match
    // the GGRUP values of the products, and one RES row is added.
    for (const QString &sql :
         {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES ('10','R','B',1)"),
          QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES ('090','KASA')"),
          QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YIY','YIYECEK')"),
          QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICK','ICECEK')"),
          QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA) VALUES (1,'I','T9999','S')")})
        sdm.DB.exec(sql);
    for (int p = 1; p <= 4; ++p)
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) VALUES "
                                   "(?,?,?,10,?,'Mamul')"),
                    {p,
                     QString::number(p),
                     QStringLiteral("URUN %1").arg(p),
                     p % 2 ? QStringLiteral("YIY") : QStringLiteral("ICK")});
    // Two separate sets of checks: the 1000xxxx checks go through the payment rules and the
    // 2000xxxx checks through the floor, so neither run touches the other's rows.
    if (!makeChecks(sdm, 10000001) || !makeChecks(sdm, 20000001))
        return false;

    // Through the payment rules.
    TFDM fdm(sdm);
    RoomCharge room(sdm, fdm);
    Settlement settlement(sdm, fdm, room);
    QElapsedTimer t;
    qint64 spent = 0;
    quint64 statements = 0;
    // VELMORA_BENCH_TRACE=1 lists the statements of one settlement (the second: the first also
    // stores the default settings).
    const bool trace = qEnvironmentVariableIsSet("VELMORA_BENCH_TRACE");
    for (int c = 0; c < checks; ++c) {
        // Loads the check by its counter before each settlement. It is unloaded at the end of the
        // pass, before the next one is opened.
        if (!fdm.OpenCheck(QString(), 10000001 + c))
            return false;
        if (trace && c == 1)
            sdm.DB.setWillExecute(
                [](const QString &sql) { std::printf("  %s\n", qPrintable(sql.simplified())); });
        else if (trace && c == 2)
            sdm.DB.setWillExecute({});
        // The statement count and the timer cover only the settlement steps, not opening or
        // unloading the check.
        const quint64 before = sdm.DB.statementCount();
        t.restart();
        // Calls run in a fixed order: StartSettlement, OpenPaymentScreen, PayAll and SettleCheck.
        // Any start result other than RoomScreen, or any outcome other than Settled, stops the
        // run.
        if (settlement.StartSettlement() != Settlement::Start::RoomScreen)
            return false;
        settlement.OpenPaymentScreen();
        settlement.PayAll(Settlement::Share::Cash);
        if (settlement.SettleCheck() != Settlement::Result::Settled)
            return false;
        spent += t.nsecsElapsed();
        statements += sdm.DB.statementCount() - before;
        fdm.UnloadCheck();
    }

    // The floor: the same rows by plain prepared statements.
    qint64 floorSpent = 0;
    quint64 floorStatements = 0;
    for (int c = 0; c < checks; ++c) {
        const qint64 id = 20000001 + c;
        const quint64 before = sdm.DB.statementCount();
        t.restart();
        sdm.DB.transaction();
        // The receipt number comes from the counter BENCHFISNO inside the same transaction as the
        // rows that use it.
        const qint64 receipt = sdm.NextCounterValue(QStringLiteral("BENCHFISNO"));
        // Prefixes the table number with Z (for example "1" becomes "Z1"), stores the receipt
        // number, and sets ONAKIT to the check's TOPLAM.
        sdm.DB.exec(QStringLiteral("UPDATE ADISYON SET MASANO='Z'||MASANO,FISNO=?,ONAKIT=TOPLAM,"
                                   "VERSIYON=VERSIYON+1 WHERE FISCOUNTER=?"),
                    {receipt, id});
        const QString insert = QStringLiteral(
            "INSERT INTO FOLYOISL (GELIRGRUBU,FOLYONO,ILKKNO,DEPT,BORC,DOVIZTUTAR,DOVIZKODU,"
            "INDTUTAR,IADE,TARIH,ADISYON,KISINO,SAAT,YIYECEK,ICECEK,YETKILI,ENO) "
            "VALUES (?,1,1,?,?,?,'TL',0,0,?,?,1,?,0,0,'R',?)");
        // Two revenue rows for department 10 and one payment row for 090 with no revenue group.
        // The amounts balance: 80 + 83.5 - 163.5 = 0.
        for (const auto &[group, dept, amount] :
             {std::tuple{QVariant(QStringLiteral("YIY")), QStringLiteral("10"), 80.0},
              std::tuple{QVariant(QStringLiteral("ICK")), QStringLiteral("10"), 83.5},
              std::tuple{QVariant(), QStringLiteral("090"), -163.5}})
            sdm.DB.exec(insert,
                        {group,
                         dept,
                         amount,
                         amount,
                         sdm.DB.dialect().dateValue(QDate::currentDate()),
                         id,
                         sdm.DB.dialect().timeValue(QTime::currentTime()),
                         QString::number(receipt)});
        sdm.DB.commit();
        floorSpent += t.nsecsElapsed();
        floorStatements += sdm.DB.statementCount() - before;
    }
    // Both rates come from nanoseconds summed over 1,000 checks. The printed ratio is the floor
    // rate over the rules rate, so a floor of 3,000/s against 2,000/s prints 1.50.
    const double perSecond = checks / (spent / 1e9);
    const double floorPerSecond = checks / (floorSpent / 1e9);
    std::printf("%s: %d checks of %d lines settled in cash: %.0f settlements/s, %.1f statements "
                "each; plain prepared statements: %.0f/s, %.1f statements each; %.2f times the "
                "floor\n",
                label,
                checks,
                linesPerCheck,
                perSecond,
                double(statements) / checks,
                floorPerSecond,
                double(floorStatements) / checks,
                floorPerSecond / perSecond);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
