// The main screen's pages: a refresh of the table page with 200 tables and 60 open checks, and
// a switch of product group with 100 products, on a fresh SQLite file and, when VELMORA_TEST_PG
// names a server, on a throwaway PostgreSQL database. Prints milliseconds and statements per
// action (the aim: one query, under 50 ms).

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "DefaultObjects.h"
#include "MenuPage.h"
#include "StationFolder.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TablePage.h"
#include "TestStation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// With these counts the table page mixes free and occupied tiles. Open check i sits on table i*3,
// so the checks cover tables 3 to 180, and tables 181 to 200 stay free. The 200 tables alternate
// between SALON (odd numbers) and TERAS (even numbers).
constexpr int tables = 200;
constexpr int openChecks = 60;
constexpr int products = 100;
constexpr int rounds = 20;

// Seeds a fresh database, then times the best of the rounds for each page. It returns false when
// the database fails to open or upgrade, or when a page returns the wrong number of tiles or
// products.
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
    // All the seeding inserts run in one transaction, committed once after the products.
    sdm.DB.transaction();
    for (int i = 1; i <= tables; ++i)
        sdm.DB.exec(
            QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP) "
                           "VALUES ('10',?,0,4,?)"),
            {QString::number(i), i % 2 ? QStringLiteral("SALON") : QStringLiteral("TERAS")});
    // Every tenth check gets a "/1" suffix on its table number. For example, i = 10 gives "30/1"
    // while i = 9 gives "27", so the refresh also meets table numbers written in that form.
    for (int i = 1; i <= openChecks; ++i)
        sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,"
                                   "GARSONKODU,ADISYONNO,ASAATI,VERSIYON) VALUES "
                                   "(?,'10',?,2,'G1',?,?,0)"),
                    {10000000 + i,
                     i % 10 == 0 ? QStringLiteral("%1/1").arg(i * 3) : QString::number(i * 3),
                     QString::number(i),
                     sdm.DB.dialect().dateTimeValue(QDateTime::currentDateTime())});
    sdm.DB.exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                               "('1','GRUP','URUN',1)"));
    // Each product lists departments "10,20". Department 10 matches sdm.departmentCode, so all 100
    // products belong on the menu page and the size check below can demand exactly that count.
    for (int i = 1; i <= products; ++i)
        sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GRUP,POSTURU,TURU,"
                                   "SDEPART) VALUES (?,?,?,?,'1',1,'Mamul','10,20')"),
                    {i, QString::number(1000 + i), QStringLiteral("ÜRÜN %1").arg(i), 5.25 + i});
    sdm.DB.commit();

    TFDM fdm(sdm);
    TablePage page(sdm);
    MenuPage menu(sdm, fdm);
    // This refresh stays out of the timed rounds. Its statement count is kept in first, so the
    // steady figure can be compared with it.
    page.RefreshTables(); // the first one writes the statuses
    // The statement count read here belongs to this first refresh alone.
    const int first = page.lastStatements;
    qint64 best = -1;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        const QList<TablePage::Tile> tiles = page.RefreshTables();
        const qint64 ns = t.nsecsElapsed();
        if (tiles.size() != tables)
            return false;
        // best starts at -1 to mean no round yet, then keeps the smallest time. For example,
        // rounds of 4.2, 3.9 and 4.5 ms leave 3.9 ms.
        best = best < 0 || ns < best ? ns : best;
    }
    // This count comes from the last timed refresh, so it reflects a refresh after the statuses
    // were written.
    const int refreshStatements = page.lastStatements;
    // A warm-up load outside the timing, matching the untimed first table refresh.
    menu.LoadMenu(QStringLiteral("1"), MenuPage::AllTypes);
    qint64 bestMenu = -1;
    for (int i = 0; i < rounds; ++i) {
        t.restart();
        // Unlike the table rounds, the timer here is read after the size check, so the count of
        // the returned list falls inside the measured time.
        if (menu.LoadMenu(QStringLiteral("1"), MenuPage::AllTypes).size() != products)
            return false;
        const qint64 ns = t.nsecsElapsed();
        bestMenu = bestMenu < 0 || ns < bestMenu ? ns : bestMenu;
    }
    std::printf("%s: table page with %d tables and %d open checks refreshed in %.1f ms (%d "
                "statement(s); the first refresh %d); group of %d products loaded in %.1f ms (%d "
                "statement(s)); best of %d\n",
                label,
                tables,
                openChecks,
                best / 1e6,
                refreshStatements,
                first,
                products,
                bestMenu / 1e6,
                menu.lastStatements,
                rounds);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return runOnBothDatabases(run);
}
