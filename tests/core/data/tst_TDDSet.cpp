// The audited data set: its SELECT, record numbering, the empty-number and branch rules, refused
// edits, the audit lines in LOG, field kinds, added fields, and the counter service.

#include "DataSetFixture.h"
#include "TDDSet.h"
#include "TestStation.h"

#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QtTest>

using namespace DataSetFixture;

namespace {

// The audit user is longer than fifteen characters, so the log test can check that only its first
// fifteen are stored.
QString auditUser()
{
    return QStringLiteral("tester (kasa1.otel.local)");
}

// Starts a station on the backend with GARSON in its database and an audit user.
bool startWithGarson(TestStation &st, bool withRows = true)
{
    // Tests that need the seeded GARSON table start here, so the audit user is set the same way
    // each time; withRows false leaves the table empty, which the numbering and branch tests rely
    // on.
    return DataSetFixture::startWithGarson(st, auditUser(), withRows);
}

// Puts the backend in front of each data row's name, so a failure names its backend and rows built
// inside forEachBackend do not repeat a name.
QString rowName(const QString &backend, const char *name)
{
    return backend + QStringLiteral(": ") + QString::fromLatin1(name);
}

} // namespace

// QtTest runs each private slot as a test, once per row of its matching _data slot; rows from
// forEachBackend or addBackendRows give one run per backend.
class TestTDDSet : public QObject
{
    Q_OBJECT

private slots:
    // The columns match the data set's query properties one to one; options is an int so it can
    // hold OR-ed FilterOptions flags, and a rows value of -1 skips the record-count check.
    void selectText_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("userFilter");
        QTest::addColumn<QString>("branchFilter");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<bool>("distinct");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("rows");
        const QString garson = QStringLiteral("GARSON");
        const int none = 0;
        TestStation::forEachBackend([&](const QString &b) {
            // Expected texts are compared exactly, spaces included: with DISTINCT off there are
            // two spaces after SELECT, and a row limit adds a LIMIT clause after ORDER BY.
            QTest::newRow(qPrintable(rowName(b, "table and order")))
                << b << garson << QString() << QString() << QString() << none
                << QStringLiteral("GADI") << QString() << QString() << false
                << QStringLiteral("SELECT  * FROM GARSON ORDER BY GADI ") << 3;
            QTest::newRow(qPrintable(rowName(b, "distinct columns and row limit")))
                << b << garson << QString() << QString() << QString() << none
                << QStringLiteral("SUBEID") << QStringLiteral("1") << QStringLiteral("SUBEID")
                << true
                << QStringLiteral("SELECT DISTINCT SUBEID FROM GARSON ORDER BY SUBEID  LIMIT 1")
                << 1;
            // This row limit carries a second statement; it is dropped from the text, and the
            // count of 3 shows the table was not emptied.
            QTest::newRow(qPrintable(rowName(b, "a row limit that is no number is left out")))
                << b << garson << QString() << QString() << QString() << none << QString()
                << QStringLiteral("1; DELETE FROM GARSON") << QString() << false
                << QStringLiteral("SELECT  * FROM GARSON") << 3;
            // USER is written quoted and in lower case in the text; the row count is skipped (-1)
            // because only the text is checked.
            QTest::newRow(qPrintable(rowName(b, "reserved table name")))
                << b << QStringLiteral("USER") << QString() << QString() << QString() << none
                << QString() << QString() << QString() << false
                << QStringLiteral("SELECT  * FROM \"user\"") << -1;
            // A sub-query with its alias, set as the table name, is placed after FROM as it is;
            // the user filter uses the alias, is wrapped in two pairs of parentheses, and keeps 2
            // of the 3 seeded rows.
            QTest::newRow(qPrintable(rowName(b, "long name is a sub-query of the code")))
                << b << QStringLiteral("(SELECT GKODU,TUTAR FROM GARSON) G") << QString()
                << QStringLiteral("G.TUTAR<15") << QString() << none << QString() << QString()
                << QString() << false
                << QStringLiteral("SELECT  * FROM (SELECT GKODU,TUTAR FROM GARSON) G WHERE ( "
                                  "(G.TUTAR<15) )")
                << 2;
        });
    }
    void selectText()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, table);
        QFETCH(QString, filter);
        QFETCH(QString, userFilter);
        QFETCH(QString, branchFilter);
        QFETCH(int, options);
        QFETCH(QString, order);
        QFETCH(QString, top);
        QFETCH(QString, columns);
        QFETCH(bool, distinct);
        QFETCH(QString, expected);
        QFETCH(int, rows);
        // Each row builds its own station, so no state from another row or backend carries over.
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = table;
        ds.eFilter = filter;
        ds.eFilterUser = userFilter;
        ds.eFilterSube = branchFilter;
        ds.eFilterOptions = TDDSet::FilterOptions(options);
        ds.eOrder = order;
        ds.eTop = top;
        ds.eColumns = columns;
        ds.eDistinct = distinct;
        // Open builds the SELECT from the properties; the text is compared only after the open
        // succeeded, and LastError explains a failure in the test output.
        QVERIFY2(ds.Open(), qPrintable(ds.LastError()));
        QCOMPARE(ds.CommandText(), expected);
        if (rows >= 0)
            QCOMPARE(ds.RecordCount(), rows);
    }

    // The base, user and branch filters each narrow the list, whatever each one holds: an OR
    // in the base or the user filter never lets a row of another branch through.
    void filtersNarrowOneAnother_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("userFilter");
        QTest::addColumn<QString>("branches");
        QTest::addColumn<int>("options");
        QTest::addColumn<QStringList>("expected");
        const int none = 0;
        TestStation::forEachBackend([&](const QString &b) {
            // G1 and G2 work in branch A, G3 in branch B.
            QTest::newRow(qPrintable(rowName(b, "base and user filter")))
                << b << QStringLiteral("GKODU='G1'") << QStringLiteral("TUTAR>5") << QString()
                << none << QStringList{"G1"};
            // With foNotUseUserFilter only the base filter TUTAR>5 applies, so G1 and G3 come back
            // although the user filter names only G1.
            QTest::newRow(qPrintable(rowName(b, "user filter switched off")))
                << b << QStringLiteral("TUTAR>5") << QStringLiteral("GKODU='G1'") << QString()
                << int(TDDSet::foNotUseUserFilter) << QStringList{"G1", "G3"};
            // A base filter of blanks counts as none, so only the branch clause narrows: branch A
            // gives G1 and G2.
            QTest::newRow(qPrintable(rowName(b, "blank base filter, branch filter")))
                << b << QStringLiteral("  ") << QString() << QStringLiteral(",A,") << none
                << QStringList{"G1", "G2"};
            // With all three flags set every row comes back in GARSONID order, each filter text
            // ignored.
            QTest::newRow(qPrintable(rowName(b, "all filters off")))
                << b << QStringLiteral("TUTAR>5") << QStringLiteral("GKODU='G1'")
                << QStringLiteral(",A,")
                << int(TDDSet::foNotUseFilter | TDDSet::foNotUseUserFilter
                       | TDDSet::foNotUseSubeFilter)
                << QStringList{"G1", "G2", "G3"};
            // The OR alone would let G3 through, but the branch clause is joined as a separate
            // condition, so only G1 of branch A remains.
            QTest::newRow(qPrintable(rowName(b, "OR in the base filter, branch A")))
                << b << QStringLiteral("GKODU='G3' OR GKODU='G1'") << QString()
                << QStringLiteral(",A,") << none << QStringList{"G1"};
            QTest::newRow(qPrintable(rowName(b, "OR in the user filter, branch B")))
                << b << QString() << QStringLiteral("GKODU='G1' OR GKODU='G3'")
                << QStringLiteral(",B,") << none << QStringList{"G3"};
            // Trace: the base filter gives G2 and G3 (G2's TUTAR is under 5), the user filter
            // gives G2 and G3, branch A gives G1 and G2; only G2 is in all three.
            QTest::newRow(qPrintable(rowName(b, "OR in both filters, branch A")))
                << b << QStringLiteral("GKODU='G3' OR TUTAR<5")
                << QStringLiteral("GKODU='G3' OR GKODU='G2'") << QStringLiteral(",A,") << none
                << QStringList{"G2"};
            // With only the branch filter off, the OR in the base filter reaches both G1 and G3.
            QTest::newRow(qPrintable(rowName(b, "OR in the base filter, branch filter off")))
                << b << QStringLiteral("GKODU='G3' OR GKODU='G1'") << QString()
                << QStringLiteral(",A,") << int(TDDSet::foNotUseSubeFilter)
                << QStringList{"G1", "G3"};
        });
    }
    void filtersNarrowOneAnother()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, filter);
        QFETCH(QString, userFilter);
        QFETCH(QString, branches);
        QFETCH(int, options);
        QFETCH(QStringList, expected);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TVelmoraDB &db = st.sdm->DB;
        // The seeded rows carry SUBEID 1 and 2; these branch rows give those ids the codes A and B
        // used in the data rows' branch lists.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) VALUES "
                                       "(1,'A','Merkez'),(2,'B','Sahil')")));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        // Ordering by GARSONID makes the gathered codes comparable as an ordered list.
        ds.eOrder = QStringLiteral("GARSONID");
        ds.eFilter = filter;
        ds.eFilterUser = userFilter;
        // An empty branch list leaves eFilterSube empty instead of calling BranchCodeClause.
        ds.eFilterSube = branches.isEmpty() ? QString() : TFSDM::BranchCodeClause(branches);
        ds.eFilterOptions = TDDSet::FilterOptions(options);
        QVERIFY2(ds.Open(), qPrintable(ds.LastError()));
        QStringList codes;
        // Walks every row from First until Eof, gathering GKODU in query order.
        for (ds.First(); !ds.Eof(); ds.Next())
            codes << ds.FieldByName(QStringLiteral("GKODU")).AsString();
        QCOMPARE(codes, expected);
    }

    void tableNameFind_data()
    {
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("commandText");
        QTest::addColumn<QString>("expected");
        // eTableName wins over the command text: the ADISYON after FROM is ignored while a table
        // name is set.
        QTest::newRow("table name")
            << QStringLiteral("GARSON") << QStringLiteral("SELECT * FROM ADISYON") << "GARSON";
        QTest::newRow("word after FROM")
            << QString() << QStringLiteral("SELECT GKODU FROM GARSON WHERE 1=1") << "GARSON";
        // The name comes back without its quotes and in its written case; the alias after it is
        // not part of it.
        QTest::newRow("lower case, quoted")
            << QString() << QStringLiteral("select kodu from \"user\" u") << "user";
        // With no FROM and no table name the result is empty.
        QTest::newRow("no FROM") << QString() << QStringLiteral("SELECT 1") << QString();
    }
    void tableNameFind()
    {
        QFETCH(QString, tableName);
        QFETCH(QString, commandText);
        QFETCH(QString, expected);
        // The station is never started and the data set never opens; TableNameFind is asked with
        // only eTableName and the command text set.
        TestStation st(TestStation::Backend::Sqlite);
        TDDSet ds(st.newSdm());
        ds.eTableName = tableName;
        ds.SetCommandText(commandText);
        QCOMPARE(ds.TableNameFind(), expected);
    }

    void tableNamesFromOutsideMustExist_data() { TestStation::addBackendRows(); }
    void tableNamesFromOutsideMustExist()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        // A name from outside is matched in any case: lower-case garson opens the table with its 3
        // rows.
        QVERIFY(ds.SetTableNameFromOutside(QStringLiteral("garson")));
        QVERIFY(ds.Open());
        QCOMPARE(ds.RecordCount(), 3);
        ds.Close();
        QVERIFY(ds.SetTableNameFromOutside(QStringLiteral("LOGLISTESI"))); // a view
        QVERIFY(ds.Open());
        ds.Close();

        // Refused names: a table that does not exist, a name with a WHERE after it, and a
        // sub-query.
        const QStringList refused = {QStringLiteral("NOSUCHTABLE"),
                                     QStringLiteral("GARSON WHERE 1=1 OR GKODU<>''"),
                                     QStringLiteral("(SELECT * FROM GARSON, \"user\") X")};
        for (const QString &name : refused) {
            // Messages are cleared before each name, so the checks below belong to that name
            // alone.
            st.ui.clear();
            QVERIFY(!ds.SetTableNameFromOutside(name));
            QVERIFY(st.ui.messages.isEmpty()); // the caller decides what to say
            // A refused name still blocks the next Open, which then fails with one message naming
            // that table, and the data set stays closed.
            QVERIFY(!ds.Open());
            QVERIFY(!ds.Active());
            QCOMPARE(st.ui.messageTexts(),
                     QStringList{QStringLiteral("Tablo Bulunamadı : ") + name});
        }
        // The same text set by the code itself is the code's own sub-query.
        ds.eTableName = QStringLiteral("(SELECT * FROM GARSON WHERE SUBEID=1) X");
        // This sub-query keeps branch 1, whose two seeded rows come back.
        QVERIFY(ds.Open());
        QCOMPARE(ds.RecordCount(), 2);
    }

    void commandTextLifetime_data() { TestStation::addBackendRows(); }
    void commandTextLifetime()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        // A fixed text is used as it is, until the first close.
        ds.SetCommandText(QStringLiteral("SELECT GKODU,GADI FROM GARSON WHERE SUBEID=2"));
        QVERIFY(ds.Open());
        QCOMPARE(ds.RecordCount(), 1);
        // Even with a fixed text, TableNameFind takes the word after FROM.
        QCOMPARE(ds.TableNameFind(), QStringLiteral("GARSON"));
        ds.Close();
        // Close cleared the fixed text, so a later Open would build its text from the properties.
        QVERIFY(ds.CommandText().isEmpty());

        // With eNotClrCT set, the fixed text survives Close.
        ds.eNotClrCT = true;
        ds.SetCommandText(QStringLiteral("SELECT GKODU FROM GARSON WHERE SUBEID=2"));
        QVERIFY(ds.Open());
        ds.Close();
        QCOMPARE(ds.CommandText(), QStringLiteral("SELECT GKODU FROM GARSON WHERE SUBEID=2"));

        // Built from the properties, the text follows them at every reopen.
        ds.eNotClrCT = false;
        // The fixed text is cleared first; while it is set, Open uses it instead of the
        // properties.
        ds.SetCommandText(QString());
        ds.eTableName = QStringLiteral("GARSON");
        ds.eFilter = QStringLiteral("SUBEID=1");
        QVERIFY(ds.Open());
        QCOMPARE(ds.RecordCount(), 2);
        ds.eFilterUser = QStringLiteral("GKODU='G2'");
        // Reopen picks up the user filter set after the open, narrowing branch 1 from 2 rows to G2
        // alone.
        QVERIFY(ds.Reopen());
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("GADI")).AsString(), QStringLiteral("Veli"));
    }

    void recordNumbering_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("tableHasRows");
        QTest::addColumn<QVariant>("counter"); // SAYACLAR.SIRANO before; invalid: no row
        QTest::addColumn<int>("first");
        TestStation::forEachBackend([](const QString &b) {
            QTest::newRow(qPrintable(rowName(b, "empty table, no counter")))
                << b << false << QVariant() << 1;
            // With rows but no counter the first number follows the table's highest GARSONID, 3,
            // so numbering starts at 4.
            QTest::newRow(qPrintable(rowName(b, "rows, no counter")))
                << b << true << QVariant() << 4;
            // An existing counter row is used as it stands: the first new record gets 10.
            QTest::newRow(qPrintable(rowName(b, "counter row"))) << b << true << QVariant(10) << 10;
            // Emptied by hand: continues after the table's highest number, and never loops.
            QTest::newRow(qPrintable(rowName(b, "NULL counter")))
                << b << true << QVariant(QMetaType(QMetaType::Int)) << 4;
        });
    }
    void recordNumbering()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, tableHasRows);
        QFETCH(QVariant, counter);
        QFETCH(int, first);
        TestStation st(backend);
        QVERIFY(startWithGarson(st, tableHasRows));
        TVelmoraDB &db = st.sdm->DB;
        // An invalid QVariant means no counter row at all; any valid one, null or not, becomes the
        // row's SIRANO.
        if (counter.isValid())
            QVERIFY(db.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) VALUES (?,?)"),
                            {QStringLiteral("GARSON"), counter}));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        // Two records in turn show the counter advancing: with first 10 the records get 10 and 11.
        for (int n = first; n < first + 2; ++n) {
            QVERIFY(ds.Append());
            // The number is already set at Append, before any field is filled in.
            QCOMPARE(ds.FieldByName(QStringLiteral("GARSONID")).AsInteger(), qint64(n));
            QVERIFY(ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("N%1").arg(n)));
            QVERIFY2(ds.Post(), qPrintable(ds.LastError()));
        }
        // The counter ends holding the next number to hand out: after 10 and 11 it reads 12; in
        // the rows without a counter, a counter row now exists.
        QCOMPARE(cell(db, QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='GARSON'"))
                     .toInt(),
                 first + 2);
        // Reads the second record back by its number, so the number shown at Append is the one
        // stored.
        QCOMPARE(cell(db, QStringLiteral("SELECT GKODU FROM GARSON WHERE GARSONID=?"), {first + 1})
                     .toString(),
                 QStringLiteral("N%1").arg(first + 1));
        // None of the four cases shows a message, the NULL counter included.
        QVERIFY(st.ui.messages.isEmpty());
    }

    void autoIncrementIsLeftToTheDatabase_data() { TestStation::addBackendRows(); }
    void autoIncrementIsLeftToTheDatabase()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("MESAJ"); // ID: auto-increment
        QVERIFY(ds.Open());
        QCOMPARE(ds.FieldByName(QStringLiteral("ID")).DataType(), ColumnKind::AutoInc);
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(ds.Append());
            // An auto-increment field stays empty at Append; no counter row is used, which the
            // empty SAYACLAR below confirms.
            QVERIFY(ds.FieldByName(QStringLiteral("ID")).IsNull());
            QVERIFY(ds.FieldByName(QStringLiteral("MESAJ")).SetValue(QStringLiteral("merhaba")));
            QVERIFY2(ds.Post(), qPrintable(ds.LastError()));
            // The number the database gave, and its defaults, are read back with the insert.
            QCOMPARE(ds.FieldByName(QStringLiteral("ID")).AsInteger(), qint64(n));
            QCOMPARE(ds.FieldByName(QStringLiteral("OKUNDU")).AsInteger(), qint64(0));
        }
        QVERIFY(!cell(st.sdm->DB, QStringLiteral("SELECT COUNT(*) FROM SAYACLAR")).toInt());
        const QList<LogLine> lines = logLines(st.sdm->DB);
        QCOMPARE(lines.size(), 2);
        // The audit line carries the number the database gave, 2 for the second insert.
        QCOMPARE(lines.at(1).recordNo, QStringLiteral("2"));
    }

    void emptyNumbersBecomeZeroExceptIds_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("keepEmpty");
        TestStation::forEachBackend([](const QString &b) {
            QTest::newRow(qPrintable(rowName(b, "default"))) << b << false;
            QTest::newRow(qPrintable(rowName(b, "eNotSetNumFZero"))) << b << true;
        });
    }
    void emptyNumbersBecomeZeroExceptIds()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, keepEmpty);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        // eNotSetNumFZero keeps empty numeric fields NULL on post; without it they are written as
        // 0.
        ds.eNotSetNumFZero = keepEmpty;
        QVERIFY(ds.Open());
        QVERIFY(ds.Append());
        // Only GKODU is given, so TUTAR, CARIID and SUBEID are left empty for the post to handle.
        ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("G9"));
        QVERIFY(ds.Post());
        // The row is read over a separate direct connection, showing what was stored rather than
        // what the data set holds.
        auto db = st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT TUTAR,CARIID,SUBEID FROM GARSON WHERE GKODU='G9'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).isNull(), keepEmpty);
        if (!keepEmpty)
            QCOMPARE(q.value(0).toDouble(), 0.0);
        // CARIID and SUBEID stay NULL in both cases: the zero rule skips id columns, so an empty
        // reference is not turned into 0.
        QVERIFY(q.value(1).isNull());
        QVERIFY(q.value(2).isNull());
    }

    void branchIsStamped_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("branchBound");
        QTest::addColumn<int>("branch");
        QTest::addColumn<QVariant>("given"); // SUBEID set by the form before posting
        QTest::addColumn<QVariant>("stored");
        TestStation::forEachBackend([](const QString &b) {
            // A branch-bound table with login branch 5 stamps 5 on a record left without a branch.
            QTest::newRow(qPrintable(rowName(b, "branch-bound")))
                << b << true << 5 << QVariant() << QVariant(5);
            // A given 0 counts as empty and is replaced by the login branch.
            QTest::newRow(qPrintable(rowName(b, "zero is empty")))
                << b << true << 5 << QVariant(0) << QVariant(5);
            // A branch set before posting is kept, even when it differs from the login branch.
            QTest::newRow(qPrintable(rowName(b, "a branch given stays")))
                << b << true << 5 << QVariant(2) << QVariant(2);
            // A login branch of 0 stamps nothing, so SUBEID stays NULL.
            QTest::newRow(qPrintable(rowName(b, "no branch login")))
                << b << true << 0 << QVariant() << QVariant();
            // Without eSubeZorunlu no branch is stamped, even with a login branch.
            QTest::newRow(qPrintable(rowName(b, "not branch-bound")))
                << b << false << 5 << QVariant() << QVariant();
        });
    }
    void branchIsStamped()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, branchBound);
        QFETCH(int, branch);
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        TestStation st(backend);
        // The table starts empty, so the single-value SELECT below reads the one new row.
        QVERIFY(startWithGarson(st, false));
        // The login branch is set on the sdm before the data set is built on it.
        st.sdm->branchId = branch;
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        ds.eSubeZorunlu = branchBound;
        QVERIFY(ds.Open());
        QVERIFY(ds.Append());
        ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("G1"));
        // The form's own new-record work may clear or set it: the post decides.
        ds.FieldByName(QStringLiteral("SUBEID")).SetValue(given);
        QVERIFY(ds.Post());
        const QVariant v = cell(st.sdm->DB, QStringLiteral("SELECT SUBEID FROM GARSON"));
        // Nullness is compared first, then the number only when a value is expected.
        QCOMPARE(v.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(v.toInt(), stored.toInt());
    }

    void refusedChangesAreSilent_data() { TestStation::addBackendRows(); }
    void refusedChangesAreSilent()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        // Only inserts are allowed; edit and delete must fail without reaching the database.
        ds.eAllowedUpdateKinds = TDDSet::ukInsert;
        QVERIFY(ds.Open());
        // The statement counter brackets the refused calls and must not move.
        const quint64 before = st.sdm->DB.statementCount();
        QVERIFY(!ds.Edit());
        QVERIFY(ds.State() == TDDSet::DataSetState::Browse);
        // SetValue fails because the data set is still in Browse after the refused Edit; this is
        // the one message counted below.
        QVERIFY(!ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("x")));
        QVERIFY(!ds.Delete());
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(st.sdm->DB.statementCount(), before);
        // Only the attempt to write outside edit is reported; the refusals themselves are not.
        QCOMPARE(st.ui.messages.size(), 1);
        st.ui.clear();
        // Now inserts are the refused kind: Append fails with no message and no new row.
        ds.eAllowedUpdateKinds = TDDSet::ukModify | TDDSet::ukDelete;
        QVERIFY(!ds.Append());
        QCOMPARE(ds.RecordCount(), 3);
        QVERIFY(st.ui.messages.isEmpty());
        QCOMPARE(cell(st.sdm->DB, QStringLiteral("SELECT COUNT(*) FROM GARSON")).toInt(), 3);

        // A handler that says no stops the operation just as quietly.
        ds.eAllowedUpdateKinds = TDDSet::ukModify | TDDSet::ukInsert | TDDSet::ukDelete;
        // A BeforeDelete that returns false stops Delete, and the table keeps its 3 rows.
        ds.BeforeDelete = [](TDDSet &) { return false; };
        QVERIFY(!ds.Delete());
        QCOMPARE(cell(st.sdm->DB, QStringLiteral("SELECT COUNT(*) FROM GARSON")).toInt(), 3);
    }

    void editWithoutChangeWritesNothing_data() { TestStation::addBackendRows(); }
    void editWithoutChangeWritesNothing()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        const quint64 before = st.sdm->DB.statementCount();
        QVERIFY(ds.Edit());
        // The value equals the stored one, so Post finds no change: no statement runs and no audit
        // line is written.
        QVERIFY(ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("Ali")));
        QVERIFY(ds.Post());
        QCOMPARE(st.sdm->DB.statementCount(), before);
        QVERIFY(logLines(st.sdm->DB).isEmpty());
    }

    void editOfOneFieldWritesOneLine_data() { TestStation::addBackendRows(); }
    void editOfOneFieldWritesOneLine()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        // Ordering by GARSONID puts G1 first, the row edited here.
        ds.eOrder = QStringLiteral("GARSONID");
        QVERIFY(ds.Open());
        const quint64 before = st.sdm->DB.statementCount();
        QVERIFY(ds.Edit());
        QVERIFY(ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("Mehmet")));
        // OldValue keeps the value read from the database while the field holds the new one.
        QCOMPARE(ds.FieldByName(QStringLiteral("GADI")).OldValue().toString(),
                 QStringLiteral("Ali"));
        QVERIFY2(ds.Post(), qPrintable(ds.LastError()));
        // One statement for the row, one for its audit line.
        QCOMPARE(st.sdm->DB.statementCount() - before, quint64(2));

        auto db = st.openDirect();
        QCOMPARE(cell(*db, QStringLiteral("SELECT GADI FROM GARSON WHERE GARSONID=1")).toString(),
                 QStringLiteral("Mehmet"));
        const QList<LogLine> lines = logLines(*db);
        QCOMPARE(lines.size(), 1);
        const LogLine &l = lines.first();
        // The date and time are those the test station reports; the user is kept to its first 15
        // characters.
        QCOMPARE(l.date, QDate(2026, 12, 14));
        QCOMPARE(l.time, QStringLiteral("12:00:00"));
        QCOMPARE(l.user, auditUser().left(15));
        QCOMPARE(l.operation, QStringLiteral("YENILE"));
        QCOMPARE(l.table, QStringLiteral("GARSON"));
        QCOMPARE(l.recordNo, QStringLiteral("1"));
        // The change text lists only the changed field as name:old->new, each entry ending in " /
        // ".
        QCOMPARE(l.change, QStringLiteral("BP : GADI:Ali->Mehmet / "));
        // Content lists every stored column, the name padded to 12 characters then ": ", lines
        // joined by \r with none after the last; the changed field shows old value, a tab, --> and
        // the new value. Numbers use a decimal comma, dates day.month.year, empty values stay
        // empty, stored spacing is kept, and GSIFRE is left out.
        QCOMPARE(l.content,
                 QStringLiteral("GARSONID    : 1\r"
                                "GKODU       : G1\r"
                                "GADI        : Ali\t--> Mehmet\r"
                                "TUTAR       : 10,5\r"
                                "CARIID      : \r"
                                "SUBEID      : 1\r"
                                "NOTLAR      : not  quoted \r"
                                "GTARIH      : 01.12.2026"));
    }

    void insertAndDeleteLines_data() { TestStation::addBackendRows(); }
    void insertAndDeleteLines()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        QVERIFY(ds.Append());
        ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("G4"));
        // The amount is given as text with a thousands dot and a decimal comma; the log shows it
        // parsed as 1234,5.
        ds.FieldByName(QStringLiteral("TUTAR")).SetValue(QStringLiteral("1.234,5"));
        ds.FieldByName(QStringLiteral("GTARIH")).SetValue(QDate(2026, 12, 14));
        QVERIFY(ds.Post());
        // Locate moves to G2 before the delete, so the delete takes that row and not the new one.
        QVERIFY(ds.Locate(QStringLiteral("GKODU"), QStringLiteral("G2")));
        QVERIFY(ds.Delete());
        // 3 seeded rows, plus 1 inserted, minus 1 deleted.
        QCOMPARE(ds.RecordCount(), 3);
        QCOMPARE(cell(st.sdm->DB, QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GKODU='G2'"))
                     .toInt(),
                 0);

        const QList<LogLine> lines = logLines(st.sdm->DB);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).operation, QStringLiteral("EKLE"));
        QCOMPARE(lines.at(0).recordNo, QStringLiteral("4"));
        // The insert's change text lists only the fields that got a value, the number set at
        // Append included, each with an empty old value.
        QCOMPARE(lines.at(0).change,
                 QStringLiteral("BP : GARSONID:->4 / GKODU:->G4 / TUTAR:->1234,5 / "
                                "GTARIH:->14.12.2026 / "));
        QCOMPARE(lines.at(0).content,
                 QStringLiteral("GARSONID    : 4\r"
                                "GKODU       : G4\r"
                                "GADI        : \r"
                                "TUTAR       : 1234,5\r"
                                "CARIID      : \r"
                                "SUBEID      : \r"
                                "NOTLAR      : \r"
                                "GTARIH      : 14.12.2026"));
        QCOMPARE(lines.at(1).operation, QStringLiteral("SIL"));
        // A delete has a fixed change text and records the whole deleted row in content.
        QCOMPARE(lines.at(1).change, QStringLiteral("BD"));
        QCOMPARE(lines.at(1).recordNo, QStringLiteral("2"));
        QCOMPARE(lines.at(1).content,
                 QStringLiteral("GARSONID    : 2\r"
                                "GKODU       : G2\r"
                                "GADI        : Veli\r"
                                "TUTAR       : 3\r"
                                "CARIID      : 7\r"
                                "SUBEID      : 1\r"
                                "NOTLAR      : \r"
                                "GTARIH      : 02.12.2026"));
    }

    void secretsNeverReachTheLog_data() { TestStation::addBackendRows(); }
    void secretsNeverReachTheLog()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        QVERIFY(ds.Edit());
        // Changing only GSIFRE still writes a line, with both values masked as ***.
        ds.FieldByName(QStringLiteral("GSIFRE")).SetValue(QStringLiteral("yeni-gizli"));
        QVERIFY(ds.Post());
        QVERIFY(ds.Append());
        ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("G5"));
        ds.FieldByName(QStringLiteral("GSIFRE")).SetValue(QStringLiteral("kart-gizli"));
        QVERIFY(ds.Post());
        QVERIFY(ds.Delete());

        // The user table's password column, through the same data set.
        TDDSet users(*st.sdm);
        users.eTableName = QStringLiteral("USER");
        QVERIFY(users.Open());
        QVERIFY(users.Append());
        users.FieldByName(QStringLiteral("KODU")).SetValue(QStringLiteral("AHMET"));
        users.FieldByName(QStringLiteral("SIFRESI")).SetValue(QStringLiteral("kullanici-gizli"));
        QVERIFY2(users.Post(), qPrintable(users.LastError()));

        const QList<LogLine> lines = logLines(st.sdm->DB);
        // Four lines: the edit, the insert, the delete and the user insert.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0).change, QStringLiteral("BP : GSIFRE:***->*** / "));
        for (const LogLine &l : lines) {
            // Every listed password text is searched for in each line's change, content and record
            // number.
            const QString all = l.change + l.content + l.recordNo;
            for (const char *secret : {"sir-h1", "yeni-gizli", "kart-gizli", "kullanici-gizli"})
                QVERIFY2(!all.contains(QLatin1String(secret)), qPrintable(all));
            // The password columns are left out of content by name, not just masked.
            QVERIFY(!l.content.contains(QLatin1String("GSIFRE")));
            QVERIFY(!l.content.contains(QLatin1String("SIFRESI")));
        }
    }

    void failedPostKeepsTheEdit_data() { TestStation::addBackendRows(); }
    void failedPostKeepsTheEdit()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        QVERIFY(ds.Append()); // GKODU is required
        QVERIFY(!ds.Post());
        // The failed post shows one message, stays in Insert so the input is kept, and writes no
        // audit line.
        QCOMPARE(st.ui.messages.size(), 1);
        QVERIFY(ds.State() == TDDSet::DataSetState::Insert);
        QVERIFY(logLines(st.sdm->DB).isEmpty());
        // Filling the required field and posting again succeeds from the same insert.
        ds.FieldByName(QStringLiteral("GKODU")).SetValue(QStringLiteral("G4"));
        QVERIFY(ds.Post());
        QCOMPARE(logLines(st.sdm->DB).size(), 1);

        // A row another station deleted meanwhile is not silently "saved".
        QVERIFY(st.openDirect()->exec(QStringLiteral("DELETE FROM GARSON WHERE GARSONID=1")));
        QVERIFY(ds.Locate(QStringLiteral("GARSONID"), 1));
        QVERIFY(ds.Edit());
        ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("Yok"));
        st.ui.clear();
        // The update finds no row to change, and Post reports it with one message instead of
        // succeeding.
        QVERIFY(!ds.Post());
        QCOMPARE(st.ui.messages.size(), 1);
        // Cancel drops the edit and shows the value read at open again.
        ds.Cancel();
        QCOMPARE(ds.FieldByName(QStringLiteral("GADI")).AsString(), QStringLiteral("Ali"));
    }

    void auditFailureDoesNotStopTheChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("inTransaction");
        TestStation::forEachBackend([](const QString &b) {
            QTest::newRow(qPrintable(rowName(b, "alone"))) << b << false;
            QTest::newRow(qPrintable(rowName(b, "in the caller's transaction"))) << b << true;
        });
    }
    void auditFailureDoesNotStopTheChange()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, inTransaction);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TVelmoraDB &db = st.sdm->DB;
        // With LOG gone, the audit write fails while GARSON stays writable.
        QVERIFY(db.exec(QStringLiteral("DROP VIEW LOGLISTESI")));
        QVERIFY(db.exec(QStringLiteral("DROP TABLE LOG")));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        // The transaction starts after Open and before Edit, so the post and its failed audit both
        // run inside it.
        if (inTransaction)
            QVERIFY(db.transaction());
        QVERIFY(ds.Edit());
        ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("Hasan"));
        // Post still succeeds; the audit failure is only reported, with the prefix checked below.
        QVERIFY(ds.Post());
        QCOMPARE(st.ui.messages.size(), 1);
        QVERIFY(st.ui.messages.first().second.startsWith(QLatin1String("Log Kaydedilemedi; ")));
        if (inTransaction) {
            // The caller's transaction goes on.
            QVERIFY(db.exec(QStringLiteral("UPDATE GARSON SET TUTAR=1 WHERE GARSONID=2")));
            QVERIFY(db.commit());
        }
        auto direct = st.openDirect();
        // A separate connection sees the new name, so the change was committed and not lost with
        // the failed audit.
        QCOMPARE(
            cell(*direct, QStringLiteral("SELECT GADI FROM GARSON WHERE GARSONID=1")).toString(),
            QStringLiteral("Hasan"));
        // With the transaction, the later UPDATE was committed too, so the failed audit did not
        // abort it.
        if (inTransaction)
            QCOMPARE(cell(*direct, QStringLiteral("SELECT TUTAR FROM GARSON WHERE GARSONID=2"))
                         .toDouble(),
                     1.0);
    }

    void noAuditUserNoLines_data() { TestStation::addBackendRows(); }
    void noAuditUserNoLines()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        // An empty audit user turns auditing off: neither the edit nor the delete writes a line.
        st.sdm->auditUser.clear();
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        QVERIFY(ds.Open());
        QVERIFY(ds.Edit());
        ds.FieldByName(QStringLiteral("GADI")).SetValue(QStringLiteral("Hasan"));
        QVERIFY(ds.Post());
        QVERIFY(ds.Delete());
        QVERIFY(logLines(st.sdm->DB).isEmpty());
    }

    void fieldKindsAndValues_data() { TestStation::addBackendRows(); }
    void fieldKindsAndValues()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        using namespace Col;
        // One column of each kind the helpers make, with TURID as the key, so each maps to one
        // ColumnKind.
        QVERIFY(createTable(st.sdm->DB,
                            TableDef{QStringLiteral("TURLER"),
                                     {autoInc(QStringLiteral("TURID")),
                                      smallInt(QStringLiteral("KUCUK")),
                                      integer(QStringLiteral("TAM")),
                                      bigInt(QStringLiteral("BUYUK")),
                                      flt(QStringLiteral("ORAN")),
                                      currency(QStringLiteral("TUTAR")),
                                      text(QStringLiteral("ADI"), 25),
                                      memo(QStringLiteral("ACIKLAMA")),
                                      date(QStringLiteral("GUN")),
                                      dateTime(QStringLiteral("ZAMAN")),
                                      time(QStringLiteral("SAAT")),
                                      flag(QStringLiteral("AKTIF")),
                                      blob(QStringLiteral("RESIM"))},
                                     {QStringLiteral("TURID")},
                                     {}}));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("TURLER");
        QVERIFY(ds.Open());
        const QList<QPair<const char *, ColumnKind>> kinds = {{"TURID", ColumnKind::AutoInc},
                                                              {"KUCUK", ColumnKind::SmallInt},
                                                              {"TAM", ColumnKind::Integer},
                                                              {"BUYUK", ColumnKind::BigInt},
                                                              {"ORAN", ColumnKind::Float},
                                                              {"TUTAR", ColumnKind::Currency},
                                                              {"ADI", ColumnKind::Text},
                                                              {"ACIKLAMA", ColumnKind::Memo},
                                                              {"GUN", ColumnKind::Date},
                                                              {"ZAMAN", ColumnKind::DateTime},
                                                              {"SAAT", ColumnKind::Time},
                                                              {"AKTIF", ColumnKind::Flag},
                                                              {"RESIM", ColumnKind::Blob}};
        // 13 columns and no extra fields.
        QCOMPARE(ds.FieldCount(), kinds.size());
        for (const auto &k : kinds)
            QVERIFY2(ds.FieldByName(QLatin1String(k.first)).DataType() == k.second, k.first);
        // A text field's Size is its declared length.
        QCOMPARE(ds.FieldByName(QStringLiteral("ADI")).Size(), 25);

        QVERIFY(ds.Append());
        // Each value goes through SetValue, which must accept it; text in the local formats is
        // converted to the field's kind.
        auto set = [&](const char *name, const QVariant &v) {
            QVERIFY2(ds.FieldByName(QLatin1String(name)).SetValue(v), name);
        };
        set("KUCUK", QStringLiteral("7"));
        set("TAM", 123456);
        set("BUYUK", qlonglong(8001002003004LL));
        set("ORAN", QStringLiteral("0,125"));
        set("TUTAR", 1234.5);
        set("ADI", QStringLiteral("İstanbul çok uzun bir ad olarak kesilecek"));
        set("ACIKLAMA", QStringLiteral("satır 1\nsatır 2"));
        set("GUN", QStringLiteral("14.12.2026"));
        set("ZAMAN", QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9)));
        set("SAAT", QTime(7, 30));
        set("AKTIF", true);
        set("RESIM", QByteArray("\x00\x01\xff", 3));
        // A decimal text is refused for an integer field.
        QVERIFY(!ds.FieldByName(QStringLiteral("TAM")).SetValue(QStringLiteral("12,5")));
        QVERIFY2(ds.Post(), qPrintable(ds.LastError()));
        // Reopen reads the posted row back from the database, so each check below sees the stored
        // value.
        QVERIFY(ds.Reopen());
        QCOMPARE(ds.RecordCount(), 1);
        QCOMPARE(ds.FieldByName(QStringLiteral("TURID")).AsInteger(), qint64(1));
        QCOMPARE(ds.FieldByName(QStringLiteral("KUCUK")).AsInteger(), qint64(7));
        QCOMPARE(ds.FieldByName(QStringLiteral("BUYUK")).AsInteger(), qint64(8001002003004LL));
        // The text "0,125" reads back as 0.125.
        QCOMPARE(ds.FieldByName(QStringLiteral("ORAN")).AsFloat(), 0.125);
        // DisplayText formats the amount with a thousands dot and two decimals: 1234.5 shows as
        // 1.234,50.
        QCOMPARE(ds.FieldByName(QStringLiteral("TUTAR")).DisplayText(), QStringLiteral("1.234,50"));
        // The text was cut to the declared 25 characters; counting from the first letter, the 25th
        // is the space after "ad".
        QCOMPARE(ds.FieldByName(QStringLiteral("ADI")).AsString(),
                 QStringLiteral("İstanbul çok uzun bir ad "));
        QCOMPARE(ds.FieldByName(QStringLiteral("ACIKLAMA")).AsString(),
                 QStringLiteral("satır 1\nsatır 2"));
        QCOMPARE(ds.FieldByName(QStringLiteral("GUN")).AsDate(), QDate(2026, 12, 14));
        QCOMPARE(ds.FieldByName(QStringLiteral("ZAMAN")).AsDateTime(),
                 QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9)));
        QCOMPARE(ds.FieldByName(QStringLiteral("ZAMAN")).AsString(),
                 QStringLiteral("14.12.2026 21:05:09"));
        QCOMPARE(ds.FieldByName(QStringLiteral("SAAT")).AsTime(), QTime(7, 30));
        // The flag set to true reads back as 1.
        QCOMPARE(ds.FieldByName(QStringLiteral("AKTIF")).AsInteger(), qint64(1));
        // The blob keeps all three bytes, the leading zero byte included; the length is given
        // because the literal starts with a zero byte.
        QCOMPARE(ds.FieldByName(QStringLiteral("RESIM")).Value().toByteArray(),
                 QByteArray("\x00\x01\xff", 3));

        // Dates compare as dates on both databases after a round trip.
        ds.eFilter = QStringLiteral("GUN=") + st.sdm->SqlDateLiteral(QDate(2026, 12, 14));
        QVERIFY(ds.Reopen());
        QCOMPARE(ds.RecordCount(), 1);
    }

    void calculatedFieldsAreShownNotWritten_data() { TestStation::addBackendRows(); }
    void calculatedFieldsAreShownNotWritten()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        ds.eOrder = QStringLiteral("GARSONID");
        // CIFT is added before Open and is no table column.
        ds.AddCalculatedField(QStringLiteral("CIFT"), ColumnKind::Currency);
        // OnCalcFields fills CIFT from TUTAR of the current row.
        ds.OnCalcFields = [](TDDSet &d) {
            d.FieldByName(QStringLiteral("CIFT"))
                .SetValue(d.FieldByName(QStringLiteral("TUTAR")).AsFloat() * 2);
        };
        QVERIFY(ds.Open());
        // Row 2 in GARSONID order is G3, whose TUTAR of 20 gives a CIFT of 40.
        QCOMPARE(ds.ValueAt(2, ds.FieldByName(QStringLiteral("CIFT")).Index()).toDouble(), 40.0);
        QVERIFY(ds.Edit());
        ds.FieldByName(QStringLiteral("TUTAR")).SetValue(4);
        // Changing TUTAR recalculates CIFT at once, 4 × 2 = 8, before any post.
        QCOMPARE(ds.FieldByName(QStringLiteral("CIFT")).AsFloat(), 8.0);
        QVERIFY(ds.Post());
        const QList<LogLine> lines = logLines(st.sdm->DB);
        QCOMPARE(lines.size(), 1);
        // The calculated field does not appear in the audit content.
        QVERIFY(!lines.first().content.contains(QLatin1String("CIFT")));
    }

    void addMissingFields_data() { TestStation::addBackendRows(); }
    void addMissingFields()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithGarson(st));
        TDDSet ds(*st.sdm);
        ds.eTableName = QStringLiteral("GARSON");
        // GADI already exists, so only GNOT, GPUAN and GAKTIF are missing: 9 columns grow to 12.
        ds.AddFieldDef(QStringLiteral("GADI"), ColumnKind::Text, 30);
        ds.AddFieldDef(QStringLiteral("GNOT"), ColumnKind::Text, 40);
        ds.AddFieldDef(QStringLiteral("GPUAN"), ColumnKind::Currency);
        ds.AddFieldDef(QStringLiteral("GAKTIF"), ColumnKind::Flag);
        // The second run finds nothing missing and must leave the same 12 fields without a
        // message.
        for (int run = 0; run < 2; ++run) {
            QVERIFY(ds.AddMissingFields());
            QVERIFY(st.ui.messages.isEmpty());
            QVERIFY(ds.Active());
            QCOMPARE(ds.FieldCount(), 12);
            QVERIFY(ds.FieldByName(QStringLiteral("GNOT")).DataType() == ColumnKind::Text);
            QCOMPARE(ds.FieldByName(QStringLiteral("GNOT")).Size(), 40);
            QVERIFY(ds.FieldByName(QStringLiteral("GPUAN")).DataType() == ColumnKind::Currency);
            QVERIFY(ds.FieldByName(QStringLiteral("GAKTIF")).DataType() == ColumnKind::Flag);
        }
        // A declared name that is no plain name is not sent to the database.
        ds.AddFieldDef(QStringLiteral("X INTEGER, Y"), ColumnKind::Integer);
        // The bad name is reported with one message, AddMissingFields still returns true, and the
        // field count stays 12.
        QVERIFY(ds.AddMissingFields());
        QCOMPARE(st.ui.messages.size(), 1);
        QCOMPARE(ds.FieldCount(), 12);
    }

    void nextCounterValue_data() { TestStation::addBackendRows(); }
    void nextCounterValue()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        // The station starts without GARSON, and its start-up messages are cleared, so the checks
        // below see only counter messages.
        QVERIFY(st.start());
        st.ui.clear();
        TFSDM &sdm = *st.sdm;
        TVelmoraDB &db = sdm.DB;
        const QString sql = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME=?");
        // A table without a counter row starts at 1, and the stored SIRANO becomes 2, the next
        // number to hand out.
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("ADISYON")), qint64(1));
        QCOMPARE(cell(db, sql, {QStringLiteral("ADISYON")}).toInt(), 2);
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("ADISYON")), qint64(2));
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("STOK")), qint64(1));
        // A quote in a name is a name like any other.
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("O'NEIL")), qint64(1));

        // Inside the caller's transaction the number goes with it.
        QVERIFY(db.transaction());
        // The increment runs inside the caller's transaction, so after the rollback the same
        // number 3 is handed out again.
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("ADISYON")), qint64(3));
        QVERIFY(db.rollback());
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("ADISYON")), qint64(3));

        // An emptied counter reads as 0 and goes on from there.
        QVERIFY(db.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO=NULL WHERE TABLENAME='STOK'")));
        // A NULL counter returns 0 and stores 1, so the next call returns 1.
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("STOK")), qint64(0));
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("STOK")), qint64(1));
        QVERIFY(st.ui.messages.isEmpty());

        // Without the counter table: the error is reported and the day number stands in.
        QVERIFY(db.exec(QStringLiteral("DROP TABLE SAYACLAR")));
        // The fallback is the count of days from the base date in the call to the date the test
        // station reports.
        QCOMPARE(sdm.NextCounterValue(QStringLiteral("ADISYON")),
                 qint64(QDate(1899, 12, 30).daysTo(QDate(2026, 12, 14))));
        QVERIFY(!st.ui.messages.isEmpty());
        // The joined message texts go into the failure output, so a different message is visible.
        QVERIFY2(st.ui.messages.first().second.startsWith(QStringLiteral(
                     "Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız.(")),
                 qPrintable(st.ui.messageTexts().join(u'|')));
    }

    void numbersAreDistinctAcrossProcesses_data() { TestStation::addBackendRows(); }
    void numbersAreDistinctAcrossProcesses()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        // 8 processes of 500 numbers each, 4000 in all.
        const int processes = 8;
        const int each = 500;
        // Workers connect to the same database as this station, with its parameters.
        const QStringList connection = TestStation::workerConnectionArgs(st.params());
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < processes; ++i) {
            // COUNTER_WORKER is the program started; each worker gets the counter name, its count
            // and its mode.
            auto p = std::make_unique<QProcess>();
            // Half take their numbers inside transactions of their own, as check saving does.
            p->start(
                QStringLiteral(COUNTER_WORKER),
                connection
                    + QStringList{QStringLiteral("ADISYON"),
                                  QString::number(each),
                                  i % 2 ? QStringLiteral("transaction") : QStringLiteral("alone")});
            // All workers are started before any is waited on, so they take numbers at the same
            // time.
            workers.push_back(std::move(p));
        }
        QSet<qint64> numbers;
        for (auto &p : workers) {
            // Each worker has up to two minutes; a non-zero exit shows its stderr.
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            // Each output line is one number; blank lines, such as the one after the last newline,
            // are skipped.
            const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
            for (const QByteArray &line : lines)
                if (!line.trimmed().isEmpty())
                    numbers.insert(line.trimmed().toLongLong());
        }
        // 4000 distinct values: no number was handed out twice.
        QCOMPARE(numbers.size(), processes * each);
        // With minimum 1, maximum 4000 and 4000 distinct values, the numbers form an unbroken run
        // with no gaps.
        QCOMPARE(*std::min_element(numbers.cbegin(), numbers.cend()), qint64(1));
        QCOMPARE(*std::max_element(numbers.cbegin(), numbers.cend()), qint64(processes * each));
        auto db = st.openDirect();
        // The counter ends at 4001, the number after the last one given.
        QCOMPARE(cell(*db, QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME='ADISYON'"))
                     .toInt(),
                 processes * each + 1);
    }
};

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTDDSet)
#include "tst_TDDSet.moc"
