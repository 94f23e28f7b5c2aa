// The hall, table and waiter upkeep: a new hall's defaults, tables refused like everywhere a
// table number is typed, waiter codes kept as keyed hashes and listed masked, and the rights
// copy that gives a group each operation once.

#include "HallsAndTables.h"
#include "PosFixture.h"
#include "SecretMask.h"
#include "TableOperations.h"
#include "WaiterSecret.h"

#include <QtTest>

#include <algorithm>

// Each private slot is a QtTest test function, and a slot ending in _data fills the rows its
// namesake runs once per row. Every test builds a fresh PosFixture on the fetched backend and a
// HallsAndTables over that fixture's sdm(), so no test sees another's halls, tables, waiters or
// rights.
class tst_HallsAndTables : public QObject
{
    Q_OBJECT

private slots:
    void newHallIsAnOpenRestaurantHall_data() { TestStation::addBackendRows(); }
    void newHallIsAnOpenRestaurantHall()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        HallsAndTables data(f.sdm());
        QString error;
        // The code is given with spaces around it, and every later query matches KODU='30', so the
        // hall only passes if the code is stored trimmed.
        QVERIFY2(data.AddHall(QStringLiteral(" 30 "), QStringLiteral("TERAS ÖN"), &error),
                 qPrintable(error));
        // The new hall's TUR and YI defaults are read straight from the DEPART row first; the
        // Halls() listing below must then agree, with yi set and the name kept as typed.
        QCOMPARE(f.cell(QStringLiteral("SELECT TUR FROM DEPART WHERE KODU='30'")).toString(),
                 QStringLiteral("B"));
        QCOMPARE(f.cell(QStringLiteral("SELECT YI FROM DEPART WHERE KODU='30'")).toInt(), 1);
        const QList<HallsAndTables::Hall> halls = data.Halls();
        // The listing is searched by code rather than by position, so the check does not depend on
        // whatever other halls the fixture holds or their order.
        const auto hall = std::find_if(halls.begin(), halls.end(), [](const auto &h) {
            return h.code == QStringLiteral("30");
        });
        QVERIFY(hall != halls.end());
        QCOMPARE(hall->name, QStringLiteral("TERAS ÖN"));
        QVERIFY(hall->yi);
        // A code twice or none at all is refused.
        QVERIFY(!data.AddHall(QStringLiteral("30"), QStringLiteral("X"), &error));
        // "30" already exists after the first AddHall, so the error must be exactly the duplicate
        // text and not just any refusal.
        QCOMPARE(error, HallsAndTables::duplicateHallText);
        QVERIFY(!data.AddHall(QStringLiteral("  "), QStringLiteral("X"), &error));
        // One row for '30' proves the refused duplicate wrote nothing; the blank code "  " trims
        // to nothing and is refused too, though its message is not compared.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU='30'")).toInt(), 1);
    }

    // The rows are built by hand because this test needs the tableNo and refusal columns besides
    // the backend. row() names each row "<backend> <case>", pushes the backend first and returns
    // the QTestData so each case can append its number and refusal. An empty refusal means the
    // table must be accepted; otherwise it is the text the error must start with.
    void tableNumbers_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("tableNo");
        QTest::addColumn<QString>("refusal");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("plain") << QStringLiteral("12") << QString();
            row("letters") << QStringLiteral("12/A") << QString();
            row("quote") << QStringLiteral("O'Brien") << QString();
            // A number starting with Z is refused in either case, like "Z9", which a later test
            // stores as a closed check's table.
            row("leading Z") << QStringLiteral("Z5") << TableOperations::badTableText;
            row("leading z") << QStringLiteral("z5") << TableOperations::badTableText;
            row("empty") << QString() << TableOperations::badTableText;
            row("blank") << QStringLiteral("   ") << TableOperations::badTableText;
            // Eleven characters are refused, while every accepted number in these rows is four
            // characters or fewer.
            row("too long") << QStringLiteral("12345678901") << TableOperations::badTableText;
            // "7" is refused only because the test body has already put a table 7 into hall 30.
            row("twice") << QStringLiteral("7") << HallsAndTables::duplicateTableText;
        }
    }
    void tableNumbers()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, tableNo);
        QFETCH(QString, refusal);
        PosFixture f(backend);
        HallsAndTables data(f.sdm());
        QString error;
        // Two halls let the test show that a number already used in one hall can still go into the
        // other.
        QVERIFY(data.AddHall(QStringLiteral("30"), QStringLiteral("TERAS"), &error));
        QVERIFY(data.AddHall(QStringLiteral("31"), QStringLiteral("BAHÇE"), &error));
        HallsAndTables::Table seven;
        seven.tableNo = QStringLiteral("7");
        QVERIFY2(data.AddTable(QStringLiteral("30"), seven, &error), qPrintable(error));
        // The same number in another hall is another table.
        QVERIFY2(data.AddTable(QStringLiteral("31"), seven, &error), qPrintable(error));

        HallsAndTables::Table table;
        table.tableNo = tableNo;
        table.persons = 4;
        table.group = QStringLiteral("PENCERE");
        // The error is cleared so that what the checks below see comes only from this AddTable
        // call and not from the setup calls above.
        error.clear();
        const bool added = data.AddTable(QStringLiteral("30"), table, &error);
        // Acceptance must match the row exactly: added when no refusal text is given, refused
        // otherwise; startsWith lets a refusal carry more text after its fixed start.
        QCOMPARE(added, refusal.isEmpty());
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
        QStringList numbers;
        for (const HallsAndTables::Table &t : data.Tables(QStringLiteral("30")))
            numbers << t.tableNo;
        QStringList expected{QStringLiteral("7")};
        // For an accepted number the expected list is "7" plus that number, sorted with
        // TableNumberBefore, the same order Tables() must list them in.
        if (added) {
            // "12" after "7": table numbers are listed in counting order.
            expected << tableNo;
            std::sort(expected.begin(), expected.end(), &TableOperations::TableNumberBefore);
            const HallsAndTables::Table stored
                = data.Tables(QStringLiteral("30")).at(int(expected.indexOf(tableNo)));
            QCOMPARE(stored.persons, 4);
            QCOMPARE(stored.group, QStringLiteral("PENCERE"));
        }
        // A refused row must leave hall 30 holding "7" alone; the "7" in hall 31 is not listed
        // here.
        QCOMPARE(numbers, expected);
    }

    void tableChangesAndRemoval_data() { TestStation::addBackendRows(); }
    void tableChangesAndRemoval()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        HallsAndTables data(f.sdm());
        QString error;
        QVERIFY(data.AddHall(QStringLiteral("30"), QStringLiteral("TERAS"), &error));
        // The numbers go in as 10, 8, 9 so that the listing below must sort them; in plain string
        // order "10" would come first.
        for (const char *no : {"10", "8", "9"}) {
            HallsAndTables::Table t;
            t.tableNo = QString::fromLatin1(no);
            QVERIFY2(data.AddTable(QStringLiteral("30"), t, &error), qPrintable(error));
        }
        QStringList listed;
        for (const HallsAndTables::Table &t : data.Tables(QStringLiteral("30")))
            listed << t.tableNo;
        QCOMPARE(listed,
                 (QStringList{QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")}));
        // After that ordering index 0 is table 8, which the next line confirms before the test
        // edits it.
        HallsAndTables::Table eight = data.Tables(QStringLiteral("30")).at(0);
        QCOMPARE(eight.tableNo, QStringLiteral("8"));
        eight.persons = 6;
        eight.group = QStringLiteral("BAHÇE");
        eight.x = 120;
        eight.y = 240;
        // Persons, group and the x/y position are changed together and then read back from a fresh
        // listing, so all four must reach storage.
        QVERIFY2(data.UpdateTable(eight, &error), qPrintable(error));
        const HallsAndTables::Table stored = data.Tables(QStringLiteral("30")).at(0);
        QCOMPARE(stored.persons, 6);
        QCOMPARE(stored.group, QStringLiteral("BAHÇE"));
        QCOMPARE(stored.x, 120);
        QCOMPARE(stored.y, 240);

        // An open check keeps its table; a closed one ("Z8") does not.
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM,VERSIYON) "
                              "VALUES (7000001,'30','8',12.35,1)"));
        // Counter 7000001 is an open check on table 8 of hall 30; counter 7000002 sits on "Z9", so
        // table 9 has only a closed check.
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM,VERSIYON) "
                              "VALUES (7000002,'30','Z9',4.45,1)"));
        // stored is table 8, whose open check blocks the delete with tableInUseText.
        QVERIFY(!data.DeleteTable(stored.id, &error));
        QCOMPARE(error, HallsAndTables::tableInUseText);
        // Index 1 is table 9; its delete goes through, leaving tables 8 and 10.
        const HallsAndTables::Table nine = data.Tables(QStringLiteral("30")).at(1);
        QVERIFY2(data.DeleteTable(nine.id, &error), qPrintable(error));
        QCOMPARE(data.Tables(QStringLiteral("30")).size(), 2);
    }

    void waiterCodesAreHashedAndMasked_data() { TestStation::addBackendRows(); }
    void waiterCodesAreHashedAndMasked()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        HallsAndTables data(f.sdm());
        // The group id starts at 0, so a positive value afterwards proves AddGroup wrote it back.
        qint64 group = 0;
        QString error;
        QVERIFY2(data.AddGroup(QStringLiteral("ŞEFLER"), &group, &error), qPrintable(error));
        QVERIFY(group > 0);

        HallsAndTables::Waiter w;
        w.code = QStringLiteral("G77");
        w.name = QStringLiteral("GARSON ÇAĞLA");
        w.departments = QStringLiteral("05");
        w.groupId = group;
        // The code is passed apart from the Waiter, and SaveWaiter fills w.id in on success, which
        // the next line checks.
        QVERIFY2(data.SaveWaiter(w, QStringLiteral("4321"), &error), qPrintable(error));
        QVERIFY(w.id > 0);
        const QString stored
            = f.cell(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='G77'")).toString();
        // GSIFRE must hold a keyed hash and must not contain the typed code anywhere.
        QVERIFY(WaiterSecret::isKeyedHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("4321")));
        // The login finds the waiter by the typed code.
        WaiterSecret secrets(f.sdm().DB, f.sdm().settings);
        // A WaiterSecret built on the same database and settings must give exactly the stored
        // value for "4321"; the tests later in this slot compare hashes the same way.
        QCOMPARE(secrets.keyedHash(QStringLiteral("4321")), stored);

        // The lambda reads Waiters() afresh on each call, so every check sees the current stored
        // state; if G77 is missing it returns an empty Waiter and the comparisons fail.
        const auto listed = [&data]() {
            for (const HallsAndTables::Waiter &x : data.Waiters())
                if (x.code == QStringLiteral("G77"))
                    return x;
            return HallsAndTables::Waiter{};
        };
        // The listing shows SecretMask::mask in place of any code, and the group's name is looked
        // up from groupId.
        QCOMPARE(listed().secretShown, SecretMask::mask);
        QCOMPARE(listed().groupName, QStringLiteral("ŞEFLER"));

        // Saving without a new code keeps the stored one; a new code replaces it.
        w.name = QStringLiteral("GARSON ÇAĞLA K.");
        // An empty QString as the new code means "no change": the stored hash must stay byte for
        // byte the same while the name is updated.
        QVERIFY2(data.SaveWaiter(w, QString(), &error), qPrintable(error));
        QCOMPARE(f.cell(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='G77'")).toString(),
                 stored);
        QCOMPARE(listed().name, QStringLiteral("GARSON ÇAĞLA K."));
        // A new code "9999" must replace the hash with the keyed hash of "9999".
        QVERIFY2(data.SaveWaiter(w, QStringLiteral("9999"), &error), qPrintable(error));
        QCOMPARE(f.cell(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='G77'")).toString(),
                 secrets.keyedHash(QStringLiteral("9999")));

        // A second waiter with the same code is refused.
        HallsAndTables::Waiter twin;
        twin.code = QStringLiteral("G77");
        // Even with a code given, a second "G77" is refused with duplicateWaiterText.
        QVERIFY(!data.SaveWaiter(twin, QStringLiteral("1"), &error));
        QCOMPARE(error, HallsAndTables::duplicateWaiterText);
    }

    void copyAllRightsAddsEachOperationOnce_data() { TestStation::addBackendRows(); }
    void copyAllRightsAddsEachOperationOnce()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        HallsAndTables data(f.sdm());
        QString error;
        qint64 a = 0, b = 0, c = 0;
        QVERIFY(data.AddGroup(QStringLiteral("A"), &a, &error));
        QVERIFY(data.AddGroup(QStringLiteral("B"), &b, &error));
        QVERIFY(data.AddGroup(QStringLiteral("C"), &c, &error));
        const QString insert = QStringLiteral(
            "INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES (?,?,?)");
        // "Masa BOL" in two groups, "İKRAM" in one, and C already has "İKRAM" allowed.
        f.exec(insert, {a, QStringLiteral("Masa BOL"), 1});
        f.exec(insert, {b, QStringLiteral("Masa BOL"), 1});
        f.exec(insert, {a, QStringLiteral("İKRAM"), 1});
        f.exec(insert, {b, QStringLiteral("MASA REZERV"), 1});
        f.exec(insert, {c, QStringLiteral("İKRAM"), 1});

        // The table holds three distinct operations: "Masa BOL" (in A and B), "İKRAM" and "MASA
        // REZERV". C already has "İKRAM", so only two are copied, and "Masa BOL" is copied once
        // although two groups hold it.
        QCOMPARE(data.CopyAllRights(c, &error), 2);
        const QList<HallsAndTables::Right> rights = data.Rights(c);
        QStringList names;
        for (const HallsAndTables::Right &r : rights) {
            names << r.operation;
            // The copied rows deny; the group's own row keeps its answer.
            QCOMPARE(r.allowed, r.operation == QStringLiteral("İKRAM"));
        }
        // Rights(c) order is not checked, so the names are sorted first; QString sorting compares
        // UTF-16 code units, giving "MASA REZERV" (A = 0x41) before "Masa BOL" (a = 0x61), and
        // "İKRAM" (U+0130) last.
        names.sort();
        QCOMPARE(names,
                 (QStringList{QStringLiteral("MASA REZERV"),
                              QStringLiteral("Masa BOL"),
                              QStringLiteral("İKRAM")}));
        // Again: nothing more to add.
        QCOMPARE(data.CopyAllRights(c, &error), 0);
        // C ends with three rows: its own "İKRAM" and the two copies; the table as a whole holds 5
        // given rows plus 2 copied, 7.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM GARSONGRUPYETKI WHERE GGRUPID=?"), {c})
                     .toInt(),
                 3);
        // The other groups are untouched: five rows given, two copied.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM GARSONGRUPYETKI")).toInt(), 7);

        // A right switched on sticks.
        QVERIFY(data.SetRight(rights.first().id, true, &error));
        // The right is switched on by its row id and then read back from a fresh Rights(c) list.
        QVERIFY(data.Rights(c).first().allowed);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI application object.
QTEST_GUILESS_MAIN(tst_HallsAndTables)
#include "tst_HallsAndTables.moc"
