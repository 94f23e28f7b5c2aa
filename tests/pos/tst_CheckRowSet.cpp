// The rows of a check held in memory: a value set through them is stored exactly as the generic
// data set stores it, and is held in the form the database reads it back.

#include "CheckRowSet.h"
#include "TDDSet.h"
#include "TestStation.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// The one table every test row creates and both writers address by name.
const QString table = QStringLiteral("DEGERLER");
// The auto-increment key column: describe takes it as the key, and both storedCell and the reread
// select a single row by it.
const QString key = QStringLiteral("KAYITNO");

// Builds the values table through the backend's dialect, with one column for each kind under test
// (date, date-time, time, currency, flag) plus the auto-increment key. It runs the statements the
// dialect returns in order and stops at the first failure, logging that statement and its error.
// It returns false on failure, so the test stops before either writer runs.
bool createValuesTable(TVelmoraDB &db)
{
    using namespace Col;
    const TableDef def{table,
                       {autoInc(key),
                        date(QStringLiteral("GUN")),
                        dateTime(QStringLiteral("ZAMAN")),
                        time(QStringLiteral("SAAT")),
                        currency(QStringLiteral("TUTAR")),
                        flag(QStringLiteral("BAYRAK"))},
                       {key},
                       {}};
    for (const QString &sql : db.dialect().createTableSql(def)) {
        QString error;
        if (!db.exec(sql, &error)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return true;
}

// Reads one cell straight from the database, passing neither writer. The comparisons therefore see
// what was stored, not what a writer holds in memory. The id is bound to the placeholder, not
// pasted into the text.
QVariant storedCell(TVelmoraDB &db, const QString &column, const QVariant &id)
{
    return db.scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table
                         + QStringLiteral(" WHERE ") + key + QStringLiteral("=?"),
                     {id});
}

// The same value in the same form: a date held as text where the database reads dates back
// as dates would compare unequal to every row read.
QString formOf(const QVariant &v)
{
    // Only QDate, QDateTime and QTime get their type name as a prefix. Numbers, strings and bools
    // compare by their text alone.
    const bool date = v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime
                      || v.typeId() == QMetaType::QTime;
    // For example, QDate(2026,12,14) yields "QDate 2026-12-14", while the string "2026-12-14"
    // yields just "2026-12-14", so the two are unequal. A double 12.35 and the string "12.35" both
    // yield "12.35" and match.
    return (date ? QString::fromLatin1(v.typeName()) + u' ' : QString()) + v.toString();
}

} // namespace

// Writes the same value into one column through TDDSet and through CheckRowSet. It compares what
// each holds, what each stores, and whether a reread row sees the same value as a change.
class TestCheckRowSet : public QObject
{
    Q_OBJECT

private slots:
    // Nine cases for each of two backends, 18 rows named like "sqlite/date". Some cases cross
    // kinds: a date-time into a date column, text into a date-time column, and the int 2 into a
    // flag. Both writers must then convert the same way.
    void bothWritersStoreTheSameValue_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("given");
        const QDateTime moment(QDate(2026, 12, 14), QTime(18, 45, 10));
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            // The lambda captures b and backend by reference; it is called only inside the same
            // loop pass, while both are alive.
            auto row = [&](const char *name, const char *column, const QVariant &given) {
                QTest::addRow("%s/%s", b, name) << backend << QString::fromLatin1(column) << given;
            };
            row("date", "GUN", QDate(2026, 12, 14));
            row("date of a moment", "GUN", QDateTime(QDate(2026, 12, 14), QTime(23, 30)));
            row("date-time", "ZAMAN", moment);
            row("date-time as text", "ZAMAN", QStringLiteral("2026-12-14 18:45:10"));
            row("time", "SAAT", QTime(18, 45, 10));
            row("money", "TUTAR", 12.35);
            row("flag set", "BAYRAK", true);
            row("flag given 2", "BAYRAK", 2);
            row("flag cleared", "BAYRAK", 0);
        }
    }
    void bothWritersStoreTheSameValue()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, column);
        QFETCH(QVariant, given);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TVelmoraDB &db = st.sdm->DB;
        QVERIFY(createValuesTable(db));

        // The generic data set.
        TDDSet set(*st.sdm);
        set.eTableName = table;
        QVERIFY2(set.Open(), qPrintable(set.LastError()));
        QVERIFY(set.Append());
        // heldBySet is taken after SetValue and before Post, so it is the form the set keeps in
        // memory, not what the database returns.
        QVERIFY2(set.FieldByName(column).SetValue(given), qPrintable(set.LastError()));
        const QVariant heldBySet = set.FieldByName(column).Value();
        QVERIFY2(set.Post(), qPrintable(set.LastError()));
        // The key is read after Post; storedCell later finds the set's row by it, so the test
        // relies on the post having filled it in.
        const QVariant setKey = set.FieldByName(key).Value();

        // The check rows.
        CheckRowSet rows;
        QString error;
        // describe reads the table's columns with KAYITNO as key; on failure the error text
        // becomes the test message.
        QVERIFY2(rows.describe(db, table, key, &error), qPrintable(error));
        const int row = rows.appendRow();
        QVERIFY(rows.setValue(row, column, given));
        const QVariant heldByRows = rows.value(row, column);
        QVariantList values;
        // insertSql fills values with the parameters to bind. The insert is expected to return a
        // row whose first column is the new key, which is why next() must succeed.
        QSqlQuery insert = db.query(rows.insertSql(row, &values), values, &error);
        QVERIFY2(insert.isActive() && insert.next(), qPrintable(error));
        const QVariant rowsKey = insert.value(0);
        // Ends the insert's result before storedCell runs its own queries on the same database.
        insert.finish();

        const QVariant storedBySet = storedCell(db, column, setKey);
        const QVariant storedByRows = storedCell(db, column, rowsKey);
        // Without this check, two null cells would pass the equality below even if neither writer
        // had stored anything.
        QVERIFY(!storedBySet.isNull());
        // The three comparisons run in sequence: both writers stored the same thing, the set holds
        // what it stored, and the rows hold what they stored.
        QCOMPARE(formOf(storedByRows), formOf(storedBySet));
        QCOMPARE(formOf(heldBySet), formOf(storedBySet));
        QCOMPARE(formOf(heldByRows), formOf(storedByRows));

        // Read back and given the same value again, the row has not changed.
        QSqlQuery read
            = db.query(QStringLiteral("SELECT ") + rows.selectList() + QStringLiteral(" FROM ")
                           + table + QStringLiteral(" WHERE ") + key + QStringLiteral("=?"),
                       {rowsKey},
                       &error);
        QVERIFY2(read.isActive(), qPrintable(error));
        // load replaces the rows with the read result; the count of 1 shows the row appended
        // earlier is not kept beside it.
        rows.load(read);
        QCOMPARE(rows.rowCount(), 1);
        // The given value is converted again and must equal the loaded one. rowChanged staying
        // false is what holding the database's own form buys.
        QVERIFY(rows.setValue(0, column, given));
        QVERIFY(!rows.rowChanged(0));
    }

    // A value the column cannot hold is refused and the row keeps what it had, as the generic
    // data set refuses it.
    void valueThatDoesNotFitIsRefused_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("given");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            auto row = [&](const char *name, const char *column, const QVariant &given) {
                QTest::addRow("%s/%s", b, name) << backend << QString::fromLatin1(column) << given;
            };
            // A fraction into a flag is refused, though the int 2 is accepted in the test above.
            row("fraction into a flag", "BAYRAK", 0.5);
            row("word into money", "TUTAR", QStringLiteral("on iki"));
            row("word into a date", "GUN", QStringLiteral("yarın"));
        }
    }
    void valueThatDoesNotFitIsRefused()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, column);
        QFETCH(QVariant, given);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TVelmoraDB &db = st.sdm->DB;
        QVERIFY(createValuesTable(db));

        TDDSet set(*st.sdm);
        set.eTableName = table;
        QVERIFY(set.Open());
        QVERIFY(set.Append());
        // The set refuses first, so the check rows are held to the same rule the generic data set
        // keeps.
        QVERIFY(!set.FieldByName(column).SetValue(given));

        CheckRowSet rows;
        QString error;
        QVERIFY2(rows.describe(db, table, key, &error), qPrintable(error));
        const int row = rows.appendRow();
        QVERIFY(!rows.setValue(row, column, given));
        // The fresh row had no value in this column, so after the refusal it must still read as
        // null.
        QVERIFY(rows.value(row, column).isNull());
    }
};

// No widgets are involved, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestCheckRowSet)
#include "tst_CheckRowSet.moc"
