// The table, menu and waiter pages and the check buttons of the main screen, without windows,
// on both databases.

#include "PosFixture.h"

#include "CodeMatch.h"
#include "HotelStays.h"
#include "MenuPage.h"
#include "PosScreenRules.h"
#include "TablePage.h"
#include "WaiterSecret.h"

#include <QtTest>

namespace {

// Extends PosFixture with a TablePage and PosScreenRules built on the same station data module,
// plus helpers that insert tables and checks straight into the database and read a table's stored
// status back.
struct ScreenFixture : PosFixture
{
    // The members are built after the PosFixture base, so sdm() and fdm are ready by then; rules
    // needs the check data module through *fdm.
    explicit ScreenFixture(TestStation::Backend backend)
        : PosFixture(backend)
        , tables(sdm())
        , rules(sdm(), *fdm)
    {
        // Each test starts with no waiter level. tableChoice sets one per row after the fixture is
        // built.
        sdm().waiterLevel.clear();
    }

    // Inserts a table in department '05'. By default it is free (status 0), has 4 seats and no
    // group, so the free caption reads "1:(4)". A status passed in, such as TablePage::Reserved,
    // is stored as it is.
    void table(const QString &no, int status = 0, int seats = 4, const QString &group = {})
    {
        exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP) VALUES "
                            "('05',?,?,?,?)"),
             {no, status, seats, group});
    }

    // Inserts an open check whose id is also its ADISYONNO text. It has 2 persons, version 0, and
    // the owner as both waiter and authorised code. Its open time is 3 h 25 min before the station
    // clock, so table 10's caption in tilesFollowTheOpenChecks ends in "Sure:03:25".
    void check(qint64 id,
               const QString &no,
               const QString &owner = QStringLiteral("G1"),
               const QString &department = QStringLiteral("05"))
    {
        exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,ASAATI,KISI,"
                            "ADISYONNO,GARSONKODU,YETKILIKODU,VERSIYON) VALUES "
                            "(?,?,?,?,2,?,?,?,0)"),
             {id,
              department,
              no,
              sdm().DB.dialect().dateTimeValue(st.clock.time.addSecs(-3 * 3600 - 25 * 60)),
              QString::number(id),
              owner,
              owner});
    }

    // Searches the tiles in order by table number. The pointer points into the list passed in, so
    // it is valid only while that list lives and is not changed. A null result is how a test
    // asserts that a tile is absent, as with "Z2".
    const TablePage::Tile *tile(const QList<TablePage::Tile> &tiles, const QString &no)
    {
        for (const TablePage::Tile &t : tiles)
            if (t.tableNo == no)
                return &t;
        return nullptr;
    }

    // Reads the stored STATU of a table in department '05'.
    int status(const QString &no)
    {
        return cell(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='05' AND MASANO=?"),
                    {no})
            .toInt();
    }

    TablePage tables;
    PosScreenRules rules;
};

} // namespace

// A QtTest class. Each slot with a _data twin runs once per row of its table, and most tables come
// from TestStation::addBackendRows.
class tst_PosScreen : public QObject
{
    Q_OBJECT

private slots:
    void tilesFollowTheOpenChecks_data() { TestStation::addBackendRows(); }
    void tilesFollowTheOpenChecks()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // Five plain free tables. Tables 7 and 9 are stored as busy with no check behind them, so
        // the refresh has to correct them.
        for (const char *no : {"1", "2", "5", "10", "12"})
            f.table(QString::fromLatin1(no));
        f.table(QStringLiteral("4"), TablePage::Reserved);
        f.table(QStringLiteral("7"), TablePage::Printed);  // printed, its check gone
        f.table(QStringLiteral("9"), TablePage::Occupied); // its check gone
        f.table(QStringLiteral("11"), TablePage::Printed); // printed, check still open
        // Two checks "5/1" and "5/2" split table 5. "12/1" is the only check of table 12, and "10"
        // is an exact match for table 10.
        f.check(1, QStringLiteral("5/1"));
        f.check(2, QStringLiteral("5/2"));
        f.check(3, QStringLiteral("10"));
        f.check(4, QStringLiteral("12/1"));
        f.check(5, QStringLiteral("Z2")); // closed
        f.check(6, QStringLiteral("99")); // a table the list does not know
        f.check(7, QStringLiteral("11"));
        // A check on table "1", but in department '06'. The refresh for '05' must ignore it.
        f.check(8, QStringLiteral("1"), QStringLiteral("G1"), QStringLiteral("06"));

        QList<TablePage::Tile> tiles = f.tables.RefreshTables();
        QStringList order;
        for (const TablePage::Tile &t : tiles)
            order << t.tableNo;
        // The tiles follow numeric order, so "9" comes before "10" and "11". Table 99 has no
        // MASALAR row and is still shown after the listed ones. "Z2" does not appear.
        QCOMPARE(order, QStringList({"1", "2", "4", "5", "7", "9", "10", "11", "12", "99"}));
        // Table 1 stays free while 10 has a check, and 1 of another department does not count.
        QCOMPARE(f.tile(tiles, "1")->picture, int(TablePage::Free));
        // A free tile's caption is the table number followed by its seat count.
        QCOMPARE(f.tile(tiles, "1")->caption, QStringLiteral("1:(4)"));
        QCOMPARE(f.tile(tiles, "5")->picture, int(TablePage::Occupied));
        // The two "5/" checks mark the tile as split and count 2 checks.
        QVERIFY(f.tile(tiles, "5")->split);
        QCOMPARE(f.tile(tiles, "5")->checks, 2);
        QCOMPARE(f.tile(tiles, "12")->picture, int(TablePage::Occupied));
        QCOMPARE(f.tile(tiles, "10")->picture, int(TablePage::Occupied));
        QCOMPARE(f.tile(tiles, "10")->caption, QStringLiteral("10:(2 3 G1) Sure:03:25"));
        QCOMPARE(f.tile(tiles, "4")->picture, int(TablePage::Reserved));
        // Tables 7 and 9 were stored as printed and occupied, but neither has a check, so both
        // fall back to Free.
        QCOMPARE(f.tile(tiles, "7")->picture, int(TablePage::Free));
        QCOMPARE(f.tile(tiles, "9")->picture, int(TablePage::Free));
        // Printed stays as it is while the table's check is still open.
        QCOMPARE(f.tile(tiles, "11")->picture, int(TablePage::Printed));
        // A table that only a check knows of gets a tile, marked as not listed and occupied.
        QVERIFY(!f.tile(tiles, "99")->listed);
        QCOMPARE(f.tile(tiles, "99")->picture, int(TablePage::Occupied));
        QVERIFY(!f.tile(tiles, "Z2"));
        QCOMPARE(f.tables.lastStatements, 2); // the read and one status update

        // The refresh wrote the statuses back. Tables 5, 10 and 12 went from 0 to 1 and tables 7
        // and 9 went to 0, all in the single update counted above. Reserved (4) and printed (2)
        // are left as they were.
        QCOMPARE(f.status("5"), 1);
        QCOMPARE(f.status("12"), 1);
        QCOMPARE(f.status("1"), 0);
        QCOMPARE(f.status("4"), 4);
        QCOMPARE(f.status("7"), 0);
        QCOMPARE(f.status("9"), 0);
        QCOMPARE(f.status("11"), 2);

        // Nothing to change: one query.
        f.tables.RefreshTables();
        // All stored statuses already match, so only the read runs.
        QCOMPARE(f.tables.lastStatements, 1);

        // A check gone: its table is free again.
        f.exec(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=3"));
        tiles = f.tables.RefreshTables();
        // Table 10 loses its only check, so both the tile and the stored status go back to free.
        QCOMPARE(f.tile(tiles, "10")->picture, int(TablePage::Free));
        QCOMPARE(f.status("10"), 0);

        // Only the listed tables, and the caption without the time.
        f.setting(QStringLiteral("Gorunum"),
                  QStringLiteral("Sadece Masa Listesindekiler Gorunsun"),
                  QStringLiteral("1"));
        // With this second setting at "0", the caption also drops the check number. Compare "10:(2
        // 3 G1) Sure:03:25" with "11:(2 G1)".
        f.setting(QStringLiteral("Gorunum"),
                  QStringLiteral("Adisyon Nosu Resmin Altında Gorunsun"),
                  QStringLiteral("0"));
        tiles = f.tables.RefreshTables();
        // Table 99 has no MASALAR row, so the listed-only setting hides it.
        QVERIFY(!f.tile(tiles, "99"));
        QCOMPARE(f.tile(tiles, "11")->caption, QStringLiteral("11:(2 G1)"));
    }

    void tableGroups_data() { TestStation::addBackendRows(); }
    void tableGroups()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // Two groups on three tables. Table 4 has no group and adds no entry to TableGroups.
        f.table(QStringLiteral("1"), 0, 4, QStringLiteral("TERAS"));
        f.table(QStringLiteral("2"), 0, 4, QStringLiteral("SALON"));
        f.table(QStringLiteral("3"), 0, 4, QStringLiteral("SALON"));
        f.table(QStringLiteral("4"));
        f.check(1, QStringLiteral("3/1"));
        // The groups come back distinct and sorted, with no entry for the empty group.
        QCOMPARE(f.tables.TableGroups(), QStringList({"SALON", "TERAS"}));
        // The filter "salon" matches tables stored as "SALON", so the group match ignores case.
        // Tables 2 and 3 come back in order, and 3 is occupied through check "3/1".
        const QList<TablePage::Tile> salon = f.tables.RefreshTables(QStringLiteral("salon"));
        QCOMPARE(salon.size(), 2);
        QCOMPARE(salon[1].tableNo, QStringLiteral("3"));
        QCOMPARE(salon[1].picture, int(TablePage::Occupied));
    }

    // Each row names the typed table number, whether waiters may only touch their own tables, the
    // waiter level, the expected Choice kind and the split checks offered in a picker.
    void tableChoice_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("tables");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            // Typing "1" does not match "10". The "1/1" check lies in department '06', so table 1
            // has no check.
            QTest::addRow("%s-free-1-while-10-open", b)
                << be << "1" << false << "" << int(TablePage::Choice::NoCheck) << QStringList();
            QTest::addRow("%s-split-5", b)
                << be << "5" << false << "" << int(TablePage::Choice::Picker)
                << QStringList({"5/1", "5/2"});
            QTest::addRow("%s-exact-10", b)
                << be << "10" << false << "" << int(TablePage::Choice::Open) << QStringList();
            // "12" offers its only split "12/1" in a picker rather than opening it directly.
            QTest::addRow("%s-12-not-12-1-of-1", b)
                << be << "12" << false << "" << int(TablePage::Choice::Picker)
                << QStringList({"12/1"});
            // "1%" and "1_" must find nothing. If they were taken as patterns they would reach
            // "10" or "12/1".
            QTest::addRow("%s-percent-wildcard", b)
                << be << "1%" << false << "" << int(TablePage::Choice::NoCheck) << QStringList();
            QTest::addRow("%s-underscore-wildcard", b)
                << be << "1_" << false << "" << int(TablePage::Choice::NoCheck) << QStringList();
            // The check on table 20 belongs to G7. With the own-tables rule on, an empty level or
            // level "3" is refused, while "SEF" or "7" opens it, and with the rule off anyone
            // opens it.
            QTest::addRow("%s-other-waiter-refused", b)
                << be << "20" << true << "" << int(TablePage::Choice::Refused) << QStringList();
            QTest::addRow("%s-other-waiter-level-3-refused", b)
                << be << "20" << true << "3" << int(TablePage::Choice::Refused) << QStringList();
            QTest::addRow("%s-other-waiter-rule-off", b)
                << be << "20" << false << "" << int(TablePage::Choice::Open) << QStringList();
            QTest::addRow("%s-chef-opens-any", b)
                << be << "20" << true << "SEF" << int(TablePage::Choice::Open) << QStringList();
            QTest::addRow("%s-level-7-opens-any", b)
                << be << "20" << true << "7" << int(TablePage::Choice::Open) << QStringList();
            // Table 10's check is G1's and opens with the rule on.
            QTest::addRow("%s-own-table", b)
                << be << "10" << true << "" << int(TablePage::Choice::Open) << QStringList();
        }
    }
    void tableChoice()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, table);
        QFETCH(bool, ownOnly);
        QFETCH(QString, level);
        QFETCH(int, kind);
        QFETCH(QStringList, tables);
        ScreenFixture f(backend);
        f.check(1, QStringLiteral("5/1"));
        f.check(2, QStringLiteral("5/2"));
        f.check(3, QStringLiteral("10"));
        f.check(4, QStringLiteral("12/1"));
        // A split "1/1" in another department. It must not turn table 1 into a picker.
        f.check(5, QStringLiteral("1/1"), QStringLiteral("G1"), QStringLiteral("06"));
        f.check(6, QStringLiteral("20"), QStringLiteral("G7"));
        // A check on "50/1" that no row types; it only adds an unrelated open check.
        f.check(7, QStringLiteral("50/1"));
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Garson Sadece Kendi Masasina Mudahele Edebilir"),
                  ownOnly ? QStringLiteral("1") : QStringLiteral("0"));
        // Set after the own-tables setting, just before the choice is made.
        f.sdm().waiterLevel = level;
        const TablePage::Choice choice = f.tables.ChooseTable(table);
        QCOMPARE(int(choice.kind), kind);
        QCOMPARE(choice.tables, tables);
        // The refusal message names the owner from the check's YETKILIKODU, here G7.
        if (choice.kind == TablePage::Choice::Refused)
            QCOMPARE(choice.message,
                     QStringLiteral("Bu Masaya Mudahele Yetkiniz Yok.\rYetkili Kodu: G7"));
        // An Open choice loads the check into fdm. The loaded table number equals the typed one,
        // and the station's waiter becomes the check's waiter, as reported in choice.waiter.
        if (choice.kind == TablePage::Choice::Open) {
            QVERIFY(f.tables.OpenChosenCheck(*f.fdm, choice.checkId));
            QCOMPARE(f.fdm->Header(QStringLiteral("MASANO")).toString(), table);
            QCOMPARE(f.sdm().waiterCode, choice.waiter);
        }
    }

    void anotherStationsCheckShowsAtTheNextRefresh_data() { TestStation::addBackendRows(); }
    void anotherStationsCheckShowsAtTheNextRefresh()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        f.table(QStringLiteral("5"));
        // The first refresh sees table 5 free.
        QCOMPARE(f.tables.RefreshTables().first().picture, int(TablePage::Free));
        // Station B opens table 5 and saves.
        auto other = f.st.openDirect();
        // Another station inserts a check with no open time or waiter.
        QVERIFY(other->exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,"
                                           "VERSIYON) VALUES (5000077,'05','5',1,0)")));
        // The next refresh shows table 5 as occupied and writes status 1, so no tile state
        // survives between refreshes.
        const QList<TablePage::Tile> tiles = f.tables.RefreshTables();
        QCOMPARE(tiles.first().picture, int(TablePage::Occupied));
        QCOMPARE(f.status("5"), 1);
    }

    void refusedSaveKeepsTheLines_data() { TestStation::addBackendRows(); }
    void refusedSaveKeepsTheLines()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // A new check on table 5 with product 1. The first save succeeds and unloads it.
        QVERIFY(f.fdm->NewCheck(QStringLiteral("5")));
        QVERIFY(f.fdm->AddLine(1) >= 0);
        QVERIFY(f.rules.SaveAndUnload());
        QVERIFY(!f.fdm->CheckLoaded());
        const qint64 id = f.cell(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE MASANO='5'"))
                              .toLongLong();
        // Reopens the check by its id alone, with an empty table number.
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        QVERIFY(f.fdm->AddLine(2) >= 0);
        // Station B saves the same check meanwhile.
        auto other = f.st.openDirect();
        // The other station raises VERSIYON, so the version held by fdm is now stale.
        QVERIFY(other->exec(
            QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE FISCOUNTER=?"), {id}));
        // The stale save is refused and the check stays loaded. Both lines are kept, including the
        // unsaved product 2.
        QVERIFY(!f.rules.SaveAndUnload());
        QVERIFY(f.fdm->CheckLoaded());
        QCOMPARE(f.fdm->LineCount(), 2);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("STOKID")).toInt(), 2);
    }

    // The expected result and the number of ADISYON rows left for each mix of confirmation answer,
    // saved-empty state and foreign line.
    void cancelAsksFirstAndKeepsOthersLines_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QVariant>("answer"); // the confirmation (invalid: not asked)
        QTest::addColumn<bool>("savedEmpty"); // the check was saved without lines
        QTest::addColumn<bool>("otherLine");  // another station added a line meanwhile
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("checksLeft");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            // A "no" answer keeps the check loaded and in the database.
            QTest::addRow("%s-answered-cancel", b) << be << QVariant(false) << true << false
                                                   << int(PosScreenRules::CancelResult::Kept) << 1;
            // Saved with no lines and confirmed: the row is deleted, leaving 0 checks.
            QTest::addRow("%s-empty-deleted", b)
                << be << QVariant(true) << true << false
                << int(PosScreenRules::CancelResult::EmptyDeleted) << 0;
            // A line from another station makes the saved check non-empty, so it is only unloaded
            // and its row stays.
            QTest::addRow("%s-handheld-line-kept", b)
                << be << QVariant(true) << true << true
                << int(PosScreenRules::CancelResult::Unloaded) << 1;
            // Never saved, so there is no row to delete and 0 checks remain after the unload.
            QTest::addRow("%s-never-saved", b) << be << QVariant(true) << false << false
                                               << int(PosScreenRules::CancelResult::Unloaded) << 0;
        }
    }
    void cancelAsksFirstAndKeepsOthersLines()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QVariant, answer);
        QFETCH(bool, savedEmpty);
        QFETCH(bool, otherLine);
        QFETCH(int, result);
        QFETCH(int, checksLeft);
        ScreenFixture f(backend);
        f.setting(QStringLiteral("Siparis"),
                  QStringLiteral("Siparis Cıktıları Verilsin"),
                  QStringLiteral("1"));
        QVERIFY(f.fdm->NewCheck(QStringLiteral("8")));
        if (savedEmpty)
            QVERIFY(f.fdm->SaveCheck());
        // Taken before any line from the other station is added. For a never-saved check, no row
        // with this id exists in the database.
        const qint64 id = f.fdm->CheckId();
        if (otherLine) {
            auto other = f.st.openDirect();
            // The line from the other station is written straight to ADSSATIR, so fdm does not
            // know of it.
            QVERIFY(other->exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,"
                                               "BIRIMFIYAT) VALUES (?,1,1,10)"),
                                {id}));
        }
        QVERIFY(f.fdm->AddLine(2) >= 0); // not saved: thrown away by the cancel
        // Clears earlier UI records so that the first message checked is the confirmation.
        f.st.ui.clear();
        // Queues the reply to the confirmation for CancelCheck to read.
        f.st.ui.answer(answer);
        QCOMPARE(int(f.rules.CancelCheck()), result);
        QCOMPARE(f.st.ui.posMessages.first().text,
                 QStringLiteral("Vazgeçmek  İstediğinize  \r Emin misiniz ?"));
        // Only a kept cancel leaves the check loaded.
        QCOMPARE(f.fdm->CheckLoaded(), result == int(PosScreenRules::CancelResult::Kept));
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), checksLeft);
        // Only the deletion path adds a second message after the confirmation.
        if (result == int(PosScreenRules::CancelResult::EmptyDeleted))
            QCOMPARE(f.st.ui.posMessages.last().text, QStringLiteral("Boş Adisyon Silindi"));
    }

    void fposExitDeletesOnlyThisStationsEmptyCheck_data() { TestStation::addBackendRows(); }
    void fposExitDeletesOnlyThisStationsEmptyCheck()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // The station works in FPOS mode here, so its running check sits on the table number
        // returned by FposTableNumber.
        f.fdm->tposMode = false;
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Cikarken Bos Adisyonlari Sil"),
                  QStringLiteral("1"));
        // Check 1 sits on this station's own number. Check 2 only starts with it, and check 3 is
        // on another table.
        const QString mine = f.fdm->FposTableNumber();
        f.check(1, mine);
        f.check(2, mine + QStringLiteral("X")); // the same waiter at another station
        f.check(3, QStringLiteral("7"));
        // Only the exact number matches, so exactly one check is deleted and the "X" twin and
        // table 7 remain.
        QCOMPARE(f.rules.DeleteEmptyRunningCheck(), 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 2);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=1")).toInt(),
                 0);
    }

    // The mode setting wins over the department setting: "1" gives TPOS and "2" gives FPOS
    // whatever the department says. Only "0" defers to the department setting.
    void departmentMode_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("tpos");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            QTest::addRow("%s-1", b) << be << "1"
                                     << "1" << true;
            QTest::addRow("%s-2", b) << be << "2"
                                     << "1" << false;
            QTest::addRow("%s-0-department-on", b) << be << "0"
                                                   << "1" << true;
            QTest::addRow("%s-0-department-off", b) << be << "0"
                                                    << "0" << false;
        }
    }
    void departmentMode()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, mode);
        QFETCH(QString, department);
        QFETCH(bool, tpos);
        ScreenFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Departmanlarda Secilen(0)/TPOS(1)/FPOS(2)/ Aktif"),
                  mode);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("05 Nolu Departmanda TPOS Aktif"),
                  department);
        // TposMode reads the setting named after department '05' when the mode is 0.
        QCOMPARE(f.rules.TposMode(QStringLiteral("05")), tpos);
    }

    // Groups are compared after sorting. The leading space puts " HEPSI" and " HIZLI LISTE" first,
    // and both appear for every department, even one with no products. KAPALI is never listed.
    void menuGroupsAndProducts_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("quickList");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            QTest::addRow("%s-05", b)
                << be << "05" << QStringList({" HEPSI", " HIZLI LISTE", "YEMEK", "İÇECEK"})
                << QStringList({"BURGER", "COLA"});
            // "5" is not an item of "05,10".
            QTest::addRow("%s-5", b)
                << be << "5" << QStringList({" HEPSI", " HIZLI LISTE"}) << QStringList();
            // SDEPART '05, 10' has a space after the comma, yet "10" finds BURGER, so the list
            // items match after trimming. Only YEMEK has a product there.
            QTest::addRow("%s-10", b)
                << be << "10" << QStringList({" HEPSI", " HIZLI LISTE", "YEMEK"})
                << QStringList({"BURGER"});
            // "_0" matches nothing, so department codes are compared literally, not as patterns.
            QTest::addRow("%s-wildcard", b)
                << be << "_0" << QStringList({" HEPSI", " HIZLI LISTE"}) << QStringList();
        }
    }
    void menuGroupsAndProducts()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, department);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, quickList);
        ScreenFixture f(backend);
        f.exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                              "('Y','YEMEK','URUN',1)"));
        f.exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                              "('I','İÇECEK','URUN',1)"));
        f.exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                              "('K','KAPALI','URUN',0)"));
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='I',SDEPART='05',HLISTE=1 WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='Y',SDEPART='05, 10',HLISTE=1 WHERE STOKID=2"));
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='I',SDEPART='05',HLISTE=0 WHERE STOKID=7"));
        // Product 6 goes into the group with POSAKTIF 0, whose name never appears among the
        // groups.
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='K',SDEPART='05' WHERE STOKID=6"));
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Urunler Satildigi Departmanlara Gore Gelsin"),
                  QStringLiteral("1"));
        f.sdm().departmentCode = department;
        MenuPage menu(f.sdm(), *f.fdm);
        QStringList names;
        // Each load is counted as one statement.
        for (const MenuPage::Group &g : menu.LoadGroups(MenuPage::AllTypes))
            names << g.name;
        names.sort();
        QCOMPARE(names, groups);
        QCOMPARE(menu.lastStatements, 1);
        names.clear();
        for (const MenuPage::Product &p :
             menu.LoadMenu(MenuPage::quickListCode, MenuPage::AllTypes))
            names << p.name;
        QCOMPARE(names, quickList);
        QCOMPARE(menu.lastStatements, 1);
    }

    void menuPricesAndLetters_data() { TestStation::addBackendRows(); }
    void menuPricesAndLetters()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // Four products in group I, which the drink filter returns in name order.
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='I' WHERE STOKID IN (1,3,4,7)"));
        // A department price for product 1 in '05'. Product 7's price is for '06' and must not be
        // used at this station.
        f.exec(QStringLiteral("INSERT INTO UFIYAT (DEPART,STOKID,FIYAT) VALUES ('05',1,12.345)"));
        f.exec(QStringLiteral("INSERT INTO UFIYAT (DEPART,STOKID,FIYAT) VALUES ('06',7,99)"));
        MenuPage menu(f.sdm(), *f.fdm);
        QList<MenuPage::Product> products = menu.LoadMenu(QStringLiteral("I"), MenuPage::Drink);
        QStringList names;
        for (const MenuPage::Product &p : products)
            names << p.name;
        QCOMPARE(names, QStringList({"COLA", "SU", "ŞARAP", "VİSKİ"}));
        QCOMPARE(products[0].price, 10.0); // department prices are off
        f.setting(QStringLiteral("Fiyat"),
                  QStringLiteral("Departmanlarda Farklı Fiyat Uygula"),
                  QStringLiteral("1"));
        products = menu.LoadMenu(QStringLiteral("I"), MenuPage::Drink);
        QCOMPARE(menu.lastStatements, 1);
        // The loaded price equals what fdm->MenuPrice gives for product 1 with base 10.0, which is
        // the department price 12.345.
        QCOMPARE(products[0].price, f.fdm->MenuPrice(1, 10.0));
        QCOMPARE(products[0].price, 12.345);
        QCOMPARE(products[1].price, 2.0); // the price of another department does not apply
        // The letter search ignores case with Turkish letters. "şa" finds ŞARAP at index 2, "vi"
        // finds VİSKİ at index 3, and a letter with no match gives -1.
        QCOMPARE(MenuPage::FindByLetters(products, QStringLiteral("şa")), 2);
        QCOMPARE(MenuPage::FindByLetters(products, QStringLiteral("vi")), 3);
        QCOMPARE(MenuPage::FindByLetters(products, QStringLiteral("X")), -1);
    }

    void waiterPage_data() { TestStation::addBackendRows(); }
    void waiterPage()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // WaiterSecret produces the keyed hashes stored in GSIFRE, so the codes below are compared
        // against hashes.
        WaiterSecret secrets(f.sdm().DB, f.sdm().settings);
        // W3 has the SEF level and no department. W4 has a null level and its code still stored in
        // clear.
        const QList<QVariantList> waiters{{"W1", "ALİ", "", "05,10", secrets.keyedHash("4321")},
                                          {"W2", "BERK", "", "10", secrets.keyedHash("5555")},
                                          {"W3", "CEM", "SEF", "", secrets.keyedHash("7777")},
                                          {"W4", "DENİZ", QVariant(), "", "8888"}};
        for (const QVariantList &w : waiters)
            f.exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GYETKI,DEPKODU,GSIFRE) VALUES "
                                  "(?,?,?,?,?)"),
                   w);
        QString notice;
        QStringList names;
        for (const PosScreenRules::Waiter &w : f.rules.LoadWaiters(&notice))
            names << w.name;
        // W3 is left out of the waiter list, and the others come in name order.
        QCOMPARE(names, QStringList({"ALİ", "BERK", "DENİZ"}));
        // With this station setting on, only ALİ remains. BERK's "10" does not count, and DENİZ's
        // empty department drops him out.
        f.sdm().settings.WriteStationSetting(QStringLiteral("Garson"),
                                             QStringLiteral("Garsonları Sadece Çalıştıkları "
                                                            "Deparmanda Göster"),
                                             QStringLiteral("1"));
        names.clear();
        for (const PosScreenRules::Waiter &w : f.rules.LoadWaiters(&notice))
            names << w.name;
        QCOMPARE(names, QStringList({"ALİ"}));
        QVERIFY(notice.isEmpty());

        QString code;
        QString message;
        QVERIFY(f.rules.CheckWaiterCode(QStringLiteral("4321"), &code, &message));
        QCOMPARE(code, QStringLiteral("W1"));
        // BERK's code is right, but his department list refuses him here.
        QVERIFY(!f.rules.CheckWaiterCode(QStringLiteral("5555"), &code, &message));
        QCOMPARE(message, QStringLiteral("Bu Departmanda Çalışma İzniniz Yok ..."));
        // An unknown code is refused with a different message.
        QVERIFY(!f.rules.CheckWaiterCode(QStringLiteral("0000"), &code, &message));
        QCOMPARE(message, QStringLiteral("Kart Onaylanmadı..."));
        // The stored hash itself is no code.
        QVERIFY(!f.rules.CheckWaiterCode(secrets.keyedHash("4321"), &code, &message));
        // A code still in clear matches once and is then kept as its hash.
        QVERIFY(f.rules.CheckWaiterCode(QStringLiteral("8888"), &code, &message));
        QCOMPARE(code, QStringLiteral("W4"));
        QCOMPARE(f.cell(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='W4'")).toString(),
                 secrets.keyedHash("8888"));

        // AssignWaiter writes the waiter code into the loaded check's header.
        QVERIFY(f.fdm->NewCheck(QStringLiteral("3")));
        QVERIFY(f.rules.AssignWaiter(QStringLiteral("W1")));
        QCOMPARE(f.fdm->Header(QStringLiteral("GARSONKODU")).toString(), QStringLiteral("W1"));
    }

    void missingRevenueGroups_data() { TestStation::addBackendRows(); }
    void missingRevenueGroups()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        // The seeded products all have a revenue group, so the text is empty.
        QCOMPARE(f.rules.MissingRevenueGroupText(), QString());
        // An empty string and NULL both count as missing. The text gives the count, 2, then the
        // names.
        f.exec(QStringLiteral("UPDATE STOK SET GGRUP='' WHERE STOKID=1"));
        f.exec(QStringLiteral("UPDATE STOK SET GGRUP=NULL,TURU='MAMUL' WHERE STOKID=2"));
        QCOMPARE(f.rules.MissingRevenueGroupText(),
                 QStringLiteral("Gelir Grubu Tanımsız Urunler Var Adet :2 BURGER COLA"));
    }

    void stays_data() { TestStation::addBackendRows(); }
    void stays()
    {
        VELMORA_BACKEND(backend);
        ScreenFixture f(backend);
        HotelStays hotel(f.sdm().DB, f.sdm().settings);
        // The stay counter starts at 40.
        f.exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (40)"));
        for (int kno : {41, 42})
            f.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,MADI1,PAN,AUTHCODE) VALUES "
                                  "(?,'I','101',?,'4111111111111111','A1')"),
                   {kno, QStringLiteral("MISAFIR %1").arg(kno)});
        // Stay 30 on room 101 has status 'C', so only the two 'I' stays count, in stay-number
        // order with 42 last.
        f.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO) VALUES (30,'C','101')"));
        QCOMPARE(hotel.StaysOnRoom(QStringLiteral("101")).size(), 2);
        QCOMPARE(hotel.StaysOnRoom(QStringLiteral("101")).last().kno, qint64(42));

        // Each call takes the next counter value, 41 then 42, whatever stays already exist.
        QCOMPARE(hotel.NextStayNumber(), qint64(41));
        QCOMPARE(hotel.NextStayNumber(), qint64(42));
        // The staff folio takes the next number, 43.
        const qint64 staff = hotel.EnsureStaffFolio(f.sdm().ProgramDate());
        QCOMPARE(staff, qint64(43));
        // A second station finds it.
        auto other = f.st.openDirect();
        HotelStays second(*other, f.sdm().settings);
        // A second connection finds the existing folio rather than creating one. There is a single
        // TPERSONEL row and the counter stays at 43.
        QCOMPARE(second.EnsureStaffFolio(f.sdm().ProgramDate()), staff);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM RES WHERE ODANO='TPERSONEL'")).toInt(),
                 1);
        QCOMPARE(f.cell(QStringLiteral("SELECT SONNO FROM KNO")).toInt(), 43);

        f.exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MKARTNO) VALUES (41,1,'')"));
        f.exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MKARTNO) VALUES (42,2,'998877')"));
        // The card is stored, but not as the clear number.
        QVERIFY(hotel.SetKeyCard(41, 1, QStringLiteral("123456")));
        QVERIFY(f.cell(QStringLiteral("SELECT MKARTNO FROM REZKISI WHERE KNO=41")).toString()
                != QLatin1String("123456"));
        qint64 kno = 0;
        int person = 0;
        QVERIFY(hotel.FindKeyCard(QStringLiteral("123456"), &kno, &person));
        QCOMPARE(kno, qint64(41));
        QCOMPARE(person, 1);
        // A card stored in clear, '998877', is still found and is then rewritten so the clear
        // number is gone.
        QVERIFY(hotel.FindKeyCard(QStringLiteral("998877"), &kno, &person));
        QCOMPARE(kno, qint64(42));
        QVERIFY(f.cell(QStringLiteral("SELECT MKARTNO FROM REZKISI WHERE KNO=42")).toString()
                != QLatin1String("998877"));
        // "12345", a prefix of the stored card, does not match.
        QVERIFY(!hotel.FindKeyCard(QStringLiteral("12345"), &kno, &person));
    }

    void codeMatching()
    {
        QVariantList values;
        // Example "5" gives exact equality or a 2-character prefix "5/", bound as "5", 2, "5/", so
        // split checks match but "50" does not.
        QCOMPARE(CodeMatch::tableClause(QStringLiteral("MASANO"), QStringLiteral("5"), &values),
                 QStringLiteral("(MASANO=? OR SUBSTR(MASANO,1,?)=?)"));
        QCOMPARE(values, QVariantList({"5", 2, "5/"}));
        // The base table is the part before the slash.
        QCOMPARE(CodeMatch::baseTable(QStringLiteral("12/3")), QStringLiteral("12"));
    }
};

QTEST_MAIN(tst_PosScreen)
#include "tst_PosScreen.moc"
