// The table dialog's rules and the changes of a loaded check: which typed table numbers open,
// reuse or refuse a check, the table statuses, the move onto an occupied table, and the guard
// that keeps a second open check off a table, on both databases.

#include "PosFixture.h"
#include "TableOperations.h"

#include <QProcess>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Tests for TableOperations run against a PosFixture that holds a database, the settings, a
// loaded-check manager (fdm) and a recorded UI whose message boxes, POS messages and preset
// answers the tests read and script. Each test seeds MASALAR, ADISYON or GARSON rows through the
// helpers below, calls OpenNewCheck, ChangeCheck, SetTableStatus or WaiterChoices, and then checks
// the returned result, the texts shown and the rows written. The last test starts two worker
// processes against one database to race on saving new checks. waiterChoice is passed in the
// "code:name" form the dialog's waiter box offers, and G1 is the code expected to be written.
const QString waiterChoice = QStringLiteral("G1:GARSON 1");

// Counts ADISYON rows of department 05 whose MASANO equals tableNo exactly, so a closed "Z21"
// never counts for "21".
int openChecks(PosFixture &f, const QString &tableNo)
{
    return f
        .cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='05' AND MASANO=?"),
              {tableNo})
        .toInt();
}

// Defines tables 7, 12 and 14 in department 05 as free (STATU 0) with four seats; other table
// numbers have no MASALAR row.
void addTables(PosFixture &f)
{
    for (const char *t : {"7", "12", "14"})
        f.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES "
                              "('05',?,0,4)"),
               {QString::fromLatin1(t)});
}

// Writes an open check header as another station would, with a fixed FISCOUNTER so tests can
// reload it by id, two persons, waiter G1 and version 1.
void addCheck(PosFixture &f, qint64 id, const QString &tableNo, double total = 21.45)
{
    f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,TOPLAM,"
                          "VERSIYON) VALUES (?,'05',?,2,'G1',?,1)"),
           {id, tableNo, total});
}

} // namespace

class tst_TableOperations : public QObject
{
    Q_OBJECT

private slots:
    // A table number is refused when it is empty or blank, starts with the closed mark Z in either
    // case, or is longer than ten characters; a split suffix and a quote are accepted.
    void tableNumbers_data()
    {
        QTest::addColumn<QString>("tableNo");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number") << QStringLiteral("12") << false;
        QTest::newRow("split") << QStringLiteral("12/A") << false;
        QTest::newRow("quote") << QStringLiteral("O'Brien") << false;
        QTest::newRow("closed mark") << QStringLiteral("Z5") << true;
        QTest::newRow("closed mark, small") << QStringLiteral("z5") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("blank") << QStringLiteral("  ") << true;
        QTest::newRow("ten") << QStringLiteral("1234567890") << false;
        QTest::newRow("eleven") << QStringLiteral("12345678901") << true;
    }
    void tableNumbers()
    {
        QFETCH(QString, tableNo);
        QFETCH(bool, refused);
        // TableNumberProblem returns the text to show, and an empty text means the number is
        // accepted.
        QCOMPARE(!TableOperations::TableNumberProblem(tableNo).isEmpty(), refused);
    }

    // The dialog's "Yeni Çek Aç" for a table with and without a check, under the in-use and the
    // typed-number settings: never a second open check on a table.
    void newCheckCases_data()
    {
        // The expected result and text are derived from the flags below, so the rows cover every
        // combination on both databases.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("tableNo");
        QTest::addColumn<bool>("hasCheck");
        QTest::addColumn<bool>("refuseInUse");
        QTest::addColumn<bool>("manualNumbers");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        using R = TableOperations::Result;
        const QString inUse = TableOperations::inUseText;
        const QString undefined = TableOperations::undefinedTableText;
        const QString bad = TableOperations::badTableText;
        // There are 2 backends × 2 × 2 × 2 flag values × 5 table numbers, which gives 80 rows.
        for (const char *backend : {"sqlite", "postgres"}) {
            for (const bool hasCheck : {false, true}) {
                for (const bool refuse : {false, true}) {
                    for (const bool manual : {true, false}) {
                        // Starts a row named after its inputs and returns it, so the caller can
                        // append the expected result and text.
                        const auto row = [&](const char *table) -> QTestData & {
                            return QTest::addRow("%s %s check:%d inuse:%d manual:%d",
                                                 backend,
                                                 table,
                                                 hasCheck,
                                                 refuse,
                                                 manual)
                                   << QString::fromLatin1(backend) << QString::fromUtf8(table)
                                   << hasCheck << refuse << manual;
                        };
                        // Expected outcome of a valid number: an undefined table keeps the focus
                        // on the number with the undefined-table text; an existing check under the
                        // in-use setting is refused; otherwise the existing check is reused or a
                        // new one is opened, silently.
                        const auto open = [&](bool defined) {
                            if (!defined)
                                return std::make_pair(int(R::FocusTable), undefined);
                            if (hasCheck && refuse)
                                return std::make_pair(int(R::Refused), inUse);
                            return std::make_pair(int(hasCheck ? R::OpenedExisting : R::Opened),
                                                  QString());
                        };
                        auto r = open(true);
                        row("12") << r.first << r.second;
                        r = open(true); // a split number is never looked up
                        row("12/A") << r.first << r.second;
                        // O'Brien has no MASALAR row, so it counts as defined only when typed
                        // numbers are allowed. For example, with check:1 inuse:0 manual:0 the
                        // open(false) call gives FocusTable and undefinedTableText.
                        r = open(manual);
                        row("O'Brien") << r.first << r.second;
                        // The closed mark is refused before any lookup, whatever the flags. An
                        // empty number only focuses the table box, with no text.
                        row("Z5") << int(R::FocusTable) << bad;
                        row("") << int(R::FocusTable) << QString();
                    }
                }
            }
        }
    }
    void newCheckCases()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, tableNo);
        QFETCH(bool, hasCheck);
        QFETCH(bool, refuseInUse);
        QFETCH(bool, manualNumbers);
        QFETCH(int, result);
        QFETCH(QString, shown);
        PosFixture f(backend);
        addTables(f);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Yeni Çek Aç İşleminde Kullanımda Olan MasaNo Girilemesin"),
                  refuseInUse ? QStringLiteral("1") : QStringLiteral("0"));
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Elle MasaNo Girilebilir"),
                  manualNumbers ? QStringLiteral("1") : QStringLiteral("0"));
        // No check is seeded for an empty or Z number, so those rows also prove that nothing is
        // written for them.
        if (hasCheck && !tableNo.isEmpty() && !tableNo.startsWith(u'Z'))
            addCheck(f, 5000001, tableNo);
        const int before = openChecks(f, tableNo);
        // Clears the recorded UI so that only what OpenNewCheck shows is compared.
        f.st.ui.clear();

        TableOperations ops(f.sdm(), *f.fdm);
        const auto got
            = ops.OpenNewCheck({tableNo, QStringLiteral("3"), QStringLiteral("ADA"), waiterChoice});
        QCOMPARE(int(got), result);
        // Message boxes and POS messages are joined with '|'; when nothing is shown the join is
        // empty and matches an empty expected text.
        QStringList texts = f.st.ui.messageTexts();
        for (const auto &m : std::as_const(f.st.ui.posMessages))
            texts << m.text;
        QCOMPARE(texts.join(u'|'), shown);
        const int after = openChecks(f, tableNo);
        // Holds for every row: one table never gets a second open check.
        QVERIFY(after <= 1);
        if (got == TableOperations::Result::Opened) {
            QCOMPARE(after, 1);
            QVERIFY(f.fdm->CheckLoaded());
            // The persons, check name and waiter code come from the request; the waiter code is
            // the part of "G1:GARSON 1" before the colon.
            QCOMPARE(f.cell(QStringLiteral("SELECT KISI FROM ADISYON WHERE MASANO=?"), {tableNo})
                         .toInt(),
                     3);
            QCOMPARE(
                f.cell(QStringLiteral("SELECT ADISYONNO FROM ADISYON WHERE MASANO=?"), {tableNo})
                    .toString(),
                QStringLiteral("ADA"));
            QCOMPARE(
                f.cell(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO=?"), {tableNo})
                    .toString(),
                QStringLiteral("G1"));
            // The log line names the waiter, the department and the table (without quotes).
            QCOMPARE(f.cell(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='CEK ACMA'"))
                         .toString()
                         .section(QStringLiteral(" Yer:"), 0, 0),
                     QStringLiteral("Grs:G1 Dept:05 Masa:") + QString(tableNo).remove(u'\''));
        } else if (got == TableOperations::Result::OpenedExisting) {
            // The reused check is the seeded one, so its id is loaded and no row is added.
            QCOMPARE(f.fdm->CheckId(), qint64(5000001));
            QCOMPARE(after, 1);
        } else {
            // Refused and focus results leave the table's rows and the loaded check untouched.
            QCOMPARE(after, before);
            QVERIFY(!f.fdm->CheckLoaded());
        }
    }

    void personsAndWaiter_data() { TestStation::addBackendRows(); }
    void personsAndWaiter()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // No addTables here, so tables 8 and 9 have no MASALAR row, yet under the default settings
        // they still open.
        TableOperations ops(f.sdm(), *f.fdm);
        // The person count is required by default.
        QCOMPARE(ops.OpenNewCheck({QStringLiteral("8"), QString(), QString(), waiterChoice}),
                 TableOperations::Result::FocusPersons);
        // FocusPersons writes nothing.
        QCOMPARE(openChecks(f, QStringLiteral("8")), 0);
        // A count that is not a number gives one person.
        QCOMPARE(
            ops.OpenNewCheck({QStringLiteral("8"), QStringLiteral("abc"), QString(), waiterChoice}),
            TableOperations::Result::Opened);
        QCOMPARE(f.cell(QStringLiteral("SELECT KISI FROM ADISYON WHERE MASANO='8'")).toInt(), 1);
        // No waiter: the waiter page completes the check, nothing is written yet.
        QCOMPARE(ops.OpenNewCheck({QStringLiteral("9"), QStringLiteral("2"), QString(), QString()}),
                 TableOperations::Result::WaiterPage);
        // With no waiter chosen the check is held in memory for the waiter page, so it is unloaded
        // before table 9 is opened again.
        QVERIFY(f.fdm->CheckLoaded());
        QCOMPARE(openChecks(f, QStringLiteral("9")), 0);
        f.fdm->UnloadCheck();
        // Without the waiter page the check is written with waiter "0".
        f.setting(QStringLiteral("Garson"),
                  QStringLiteral("Yeni Adisyon Açarken Garson Seç"),
                  QStringLiteral("0"));
        // With the waiter page turned off, the missing waiter is written as "0".
        QCOMPARE(ops.OpenNewCheck({QStringLiteral("9"), QStringLiteral("2"), QString(), QString()}),
                 TableOperations::Result::Opened);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO='9'")).toString(),
            QStringLiteral("0"));
    }

    // Waiters of the department by whole codes; a waiter without a list serves everywhere.
    void waiterChoices_data() { TestStation::addBackendRows(); }
    void waiterChoices()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // DEPKODU is a comma list matched by whole codes against department 05: W1's "05" matches;
        // W2's "005" and "105" and W4's "50" do not, even though they contain the characters; W3
        // has a NULL list and serves every department.
        const QList<QVariantList> waiters{{"W1", "AHMET", "05,10"},
                                          {"W2", "BURAK", "005,105"},
                                          {"W3", "CEM", QVariant(QMetaType(QMetaType::QString))},
                                          {"W4", "DENİZ", "50"}};
        for (const QVariantList &w : waiters)
            f.exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,DEPKODU) VALUES (?,?,?)"), w);
        TableOperations ops(f.sdm(), *f.fdm);
        // Choices are given as "code:name", with W1 before W3.
        QCOMPARE(ops.WaiterChoices(), (QStringList{"W1:AHMET", "W3:CEM"}));
    }

    // The status keys write bound values: a quote in a table number is a plain character.
    void statusKeys_data() { TestStation::addBackendRows(); }
    void statusKeys()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addTables(f);
        // The quote is doubled in the SQL literal, so the stored table number is O'Brien.
        f.exec(
            QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('05','O''Brien',0)"));
        // The same table number in department 06 shows that only the station's own department 05
        // is changed.
        f.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU) VALUES ('06','12',0)"));
        TableOperations ops(f.sdm(), *f.fdm);
        // Reads a status by department and table, with bound values, so the quote needs no
        // escaping.
        const auto status = [&](const char *dept, const QString &table) {
            return f
                .cell(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART=? AND MASANO=?"),
                      {QString::fromLatin1(dept), table})
                .toInt();
        };
        QVERIFY(ops.SetTableStatus(QStringLiteral("O'Brien"), 4));
        QCOMPARE(status("05", QStringLiteral("O'Brien")), 4);
        QVERIFY(ops.SetTableStatus(QStringLiteral("12"), 5));
        QCOMPARE(status("05", QStringLiteral("12")), 5);
        QCOMPARE(status("06", QStringLiteral("12")), 0); // another department's table 12
        QVERIFY(ops.SetTableStatus(QStringLiteral("12"), 0));
        QCOMPARE(status("05", QStringLiteral("12")), 0);
        // Each of the three SetTableStatus calls writes one LOG row for MASALAR. The column name
        // is quoted because table is an SQL keyword.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE \"table\"='MASALAR'")).toInt(),
            3);
        // Status 4 is logged as a reservation, with the table number as KAYITNO.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT ISLEM FROM LOG WHERE KAYITNO='O''Brien'")).toString(),
            QStringLiteral("MASA REZERV"));
    }

    // The database itself refuses a second open check on a table (another station's header
    // written between this station's test and its write), with the in-use message.
    void secondOpenCheckRefusedByTheDatabase_data() { TestStation::addBackendRows(); }
    void secondOpenCheckRefusedByTheDatabase()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // The new check on 21 and its line exist only in memory until SaveCheck.
        QVERIFY(f.fdm->NewCheck(QStringLiteral("21")));
        QVERIFY(f.fdm->AddLine(1) >= 0);
        // The seeded header is written before this station saves, so the save meets an open check
        // on the same table.
        addCheck(f, 5000009, QStringLiteral("21")); // the other station, first
        f.st.ui.clear();
        QVERIFY(!f.fdm->SaveCheck());
        QCOMPARE(f.st.ui.messageTexts(), QStringList{TableOperations::inUseText});
        // Only the other station's check is on 21; the failed save wrote no header.
        QCOMPARE(openChecks(f, QStringLiteral("21")), 1);
        // The new line stays on screen to be saved elsewhere.
        QVERIFY(f.fdm->CheckLoaded());
        QCOMPARE(f.fdm->LineCount(), 1);
        // Closed checks of the table never count.
        f.exec(QStringLiteral("UPDATE ADISYON SET MASANO='Z21' WHERE FISCOUNTER=5000009"));
        QVERIFY(f.fdm->SaveCheck());
        QCOMPARE(openChecks(f, QStringLiteral("21")), 1);
    }

    // Persons, waiter and table of the loaded check: a move onto an occupied table takes the
    // next free split number, the statuses follow in the save's transaction, the version rises.
    void changeCheck_data() { TestStation::addBackendRows(); }
    void changeCheck()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addTables(f);
        f.exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('G2','AYŞE')"));
        // Checks on 7, 12 and 14. Only 12 and 14 are marked occupied (STATU 1), and table 7 keeps
        // STATU 0 although it holds check 5000001.
        addCheck(f, 5000001, QStringLiteral("7"), 12.35);
        addCheck(f, 5000002, QStringLiteral("12"), 7.15);
        addCheck(f, 5000003, QStringLiteral("14"), 3.05);
        f.exec(QStringLiteral("UPDATE MASALAR SET STATU=1 WHERE MASANO IN ('12','14')"));
        TableOperations ops(f.sdm(), *f.fdm);
        QString summary;

        QVERIFY(f.fdm->OpenCheck(QString(), 5000002));
        // The request fields are table, waiter code, waiter name and persons. Zero persons stops
        // the change with a message, and the check stays loaded.
        QCOMPARE(ops.ChangeCheck(
                     {QStringLiteral("12"), QStringLiteral("G1"), QString(), QStringLiteral("0")},
                     &summary),
                 TableOperations::ChangeResult::Stay);
        QCOMPARE(f.st.ui.posMessages.last().text,
                 QStringLiteral("Kişi Sayısını Kontrol Ediniz..."));

        // Presets the answer to the next question; moving onto table 7, which has a check, asks
        // whether to continue.
        f.st.ui.answer(true); // "Seçilen Masa Dolu ..." OK
        QCOMPARE(ops.ChangeCheck({QStringLiteral("7"),
                                  QStringLiteral("G2"),
                                  QStringLiteral("AYŞE"),
                                  QStringLiteral("4")},
                                 &summary),
                 TableOperations::ChangeResult::Saved);
        // The summary lists the persons, the waiter name and the new table number, joined with
        // '/'.
        QCOMPARE(summary, QStringLiteral("Kişi:4/Grs:AYŞE/Masa:7/1"));
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=5000002"))
                     .toString(),
                 QStringLiteral("7/1"));
        // The header was seeded with version 1, and the save raised it to 2.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT VERSIYON FROM ADISYON WHERE FISCOUNTER=5000002")).toInt(),
            2);
        // The table left behind becomes free and the table moved onto becomes occupied.
        QCOMPARE(f.cell(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='12'")).toInt(), 0);
        QCOMPARE(f.cell(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='7'")).toInt(), 1);

        // A second move onto table 7 gets 7/2, not a second 7/1.
        QVERIFY(f.fdm->OpenCheck(QString(), 5000003));
        f.st.ui.answer(true);
        // With 7/1 taken, the next free split number is 7/2. Empty waiter and person fields are
        // accepted here.
        QCOMPARE(ops.ChangeCheck({QStringLiteral("7"), QString(), QString(), QString()}, &summary),
                 TableOperations::ChangeResult::Saved);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=5000003"))
                     .toString(),
                 QStringLiteral("7/2"));
        // One log row for each saved change; the refused and cancelled changes below add none.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE "
                                       "ISLEM='KISI-GARSON-MASA DEGISTIR'"))
                     .toInt(),
                 2);

        // Cancelling the occupied-table question changes nothing.
        QVERIFY(f.fdm->OpenCheck(QString(), 5000003));
        // A "no" to the occupied-table question returns Stopped before anything is written.
        f.st.ui.answer(false);
        QCOMPARE(ops.ChangeCheck({QStringLiteral("7"), QString(), QString(), QString()}, &summary),
                 TableOperations::ChangeResult::Stopped);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=5000003"))
                     .toString(),
                 QStringLiteral("7/2"));
        // A "Z" table number is refused.
        QCOMPARE(ops.ChangeCheck({QStringLiteral("Z9"), QString(), QString(), QString()}, &summary),
                 TableOperations::ChangeResult::Stay);
        QCOMPARE(f.st.ui.posMessages.last().text, TableOperations::badTableText);
    }

    // A station holding a check that another one moved gets the conflict message on its save.
    void changedCheckConflicts_data() { TestStation::addBackendRows(); }
    void changedCheckConflicts()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addCheck(f, 5000001, QStringLiteral("7"));
        // A second manager over the same database acts as another station holding check 5000001.
        TFDM other(f.sdm());
        QVERIFY(other.OpenCheck(QString(), 5000001));
        QVERIFY(f.fdm->OpenCheck(QString(), 5000001));
        TableOperations ops(f.sdm(), *f.fdm);
        QString summary;
        // The first station's move to table 8 is saved, so the header that other loaded has since
        // been changed.
        QCOMPARE(ops.ChangeCheck({QStringLiteral("8"), QString(), QString(), QString()}, &summary),
                 TableOperations::ChangeResult::Saved);
        QVERIFY(other.AddLine(1) >= 0);
        f.st.ui.clear();
        // The other station's save fails, and the recorded messages name the conflict.
        QVERIFY(!other.SaveCheck());
        QVERIFY(f.st.ui.messageTexts().join(u'|').contains(
            QStringLiteral("Başka Bir Terminalde Değiştirilmiş")));
    }

    // Two program copies open a new check on the same free tables and write it at the same
    // moment, a hundred times: every table ends with exactly one open check.
    void twoStationsOneTable_data() { TestStation::addBackendRows(); }
    void twoStationsOneTable()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Every setting the opening reads is stored once here, so the stations race on checks.
        {
            // Opens and then deletes one check, so any settings read on opening are already stored
            // and the workers race only on ADISYON rows.
            TableOperations ops(f.sdm(), *f.fdm);
            QCOMPARE(ops.OpenNewCheck(
                         {QStringLiteral("X1"), QStringLiteral("1"), QString(), waiterChoice}),
                     TableOperations::Result::Opened);
            f.fdm->UnloadCheck();
            f.exec(QStringLiteral("DELETE FROM ADISYON"));
        }
        // Drops this process's station connection before the workers start, leaving the database
        // to the two worker processes.
        f.st.sdm.reset();
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        std::vector<std::unique_ptr<QProcess>> workers;
        // Each worker gets the connection arguments, its waiter code and the number of rounds,
        // 100.
        for (const QString &waiter : {QStringLiteral("A"), QStringLiteral("B")}) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(TABLE_WORKER), connection + QStringList{waiter, "100"});
            workers.push_back(std::move(p));
        }
        // Waits for a full line of output, up to 60 seconds per chunk. On a timeout it returns
        // "timeout" and the worker's stderr, so the failing compare shows why.
        const auto readLine = [](QProcess &p) {
            while (!p.canReadLine())
                if (!p.waitForReadyRead(60000))
                    return QByteArray("timeout ") + p.readAllStandardError();
            return p.readLine().trimmed();
        };
        for (auto &p : workers) {
            // Each worker reports "ready" once it has started.
            QVERIFY(p->waitForStarted(30000));
            QCOMPARE(readLine(*p), QByteArray("ready"));
        }
        int opened = 0;
        int refused = 0;
        for (int i = 1; i <= 100; ++i) {
            // Both find the table free and hold a check on it, then both write at once.
            QList<QProcess *> holding;
            // The worker answers "held" when it holds a new check in memory, or "existing" when it
            // found one; only holders are told to save.
            for (auto &p : workers)
                p->write("open\n");
            for (auto &p : workers) {
                const QByteArray answer = readLine(*p);
                QVERIFY2(answer.startsWith("held") || answer.startsWith("existing"),
                         answer.constData());
                if (answer.startsWith("held"))
                    holding << p.get();
            }
            for (QProcess *p : holding)
                p->write("save\n");
            for (QProcess *p : holding) {
                const QByteArray answer = readLine(*p);
                // A save ends either as "opened" or refused with the in-use text; any other answer
                // fails the test with that text.
                if (answer.startsWith("opened"))
                    ++opened;
                else if (answer.contains(QByteArrayLiteral("Aynı Masa Kullanımda!")))
                    ++refused;
                else
                    QFAIL(answer.constData());
            }
        }
        for (auto &p : workers)
            QVERIFY(p->waitForFinished(30000));
        auto db = f.st.openDirect();
        // 100 rows on 100 distinct tables: each round left exactly one open check, on its own
        // table.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON")).toInt(), 100);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(DISTINCT MASANO) FROM ADISYON")).toInt(),
                 100);
        // 100 opened and 100 refused means both workers held a check in every round and exactly
        // one of the two saves won.
        QCOMPARE(opened, 100);
        QCOMPARE(refused, 100); // both stations held every table
    }
};

// Runs without a GUI application, since these tests use no widgets.
QTEST_GUILESS_MAIN(tst_TableOperations)
#include "tst_TableOperations.moc"
