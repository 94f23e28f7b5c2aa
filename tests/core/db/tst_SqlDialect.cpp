// What the two dialects answer: the form a value is held in for each column kind, and the
// questions about the database that callers ask instead of asking which database it is.

#include "PostgresDialect.h"
#include "SqliteDialect.h"
#include "TestStation.h"

#include <QtTest>

#include <memory>

// Registers ColumnKind with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(ColumnKind)

namespace {

// Any name other than "postgres" yields the SQLite dialect.
std::unique_ptr<SqlDialect> dialectNamed(const QString &name)
{
    if (name == QLatin1String("postgres"))
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

// Runs the statements in order and stops at the first failure, printing that statement and its
// error; later statements are not run.
bool run(TVelmoraDB &db, const QStringList &statements)
{
    for (const QString &sql : statements) {
        QString error;
        if (!db.exec(sql, &error)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    return true;
}

} // namespace

class TestSqlDialect : public QObject
{
    Q_OBJECT

private slots:
    // Each case is added once per dialect; the expected null QVariant means nothing is stored,
    // whether the value fits or not.
    void storedValue_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::addColumn<ColumnKind>("kind");
        QTest::addColumn<int>("size");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        const QDate day(2026, 12, 14);
        const QTime time(18, 45, 10);
        const QDateTime moment(day, time);
        for (const char *d : {"sqlite", "postgres"}) {
            const QString dialect = QString::fromLatin1(d);
            // SQLite expects dates and times as ISO text, while PostgreSQL expects QDate, QTime
            // and QDateTime values.
            const bool text = dialect == QLatin1String("sqlite");
            auto row = [&](const char *name,
                           ColumnKind kind,
                           int size,
                           const QVariant &given,
                           bool fits,
                           const QVariant &expected) {
                QTest::addRow("%s/%s", d, name)
                    << dialect << kind << size << given << fits << expected;
            };
            // A flag stores any whole nonzero value as 1, so 2 becomes 1, while a fraction such as
            // 0.5 is refused rather than rounded.
            row("flag given 2 is 1", ColumnKind::Flag, 0, 2, true, qlonglong(1));
            row("flag given true", ColumnKind::Flag, 0, true, true, qlonglong(1));
            row("flag given text 0", ColumnKind::Flag, 0, QStringLiteral("0"), true, qlonglong(0));
            row("flag refuses a fraction", ColumnKind::Flag, 0, 0.5, false, none);
            row("whole double", ColumnKind::Integer, 0, 2.0, true, qlonglong(2));
            row("integer refuses a fraction", ColumnKind::Integer, 0, 2.5, false, none);
            row("integer from text",
                ColumnKind::BigInt,
                0,
                QStringLiteral(" 12 "),
                true,
                qlonglong(12));
            row("integer refuses a word",
                ColumnKind::SmallInt,
                0,
                QStringLiteral("abc"),
                false,
                none);
            // Empty text fits a number column but stores null, whereas in a text column it stays
            // an empty string.
            row("empty text is no number", ColumnKind::Currency, 0, QString(""), true, none);
            row("money from text", ColumnKind::Currency, 0, QStringLiteral("12.5"), true, 12.5);
            row("money refuses a word", ColumnKind::Currency, 0, QStringLiteral("x"), false, none);
            // A text longer than the column size is cut, not refused: size 3 turns "abcdef" into
            // "abc".
            row("text cut to size",
                ColumnKind::Text,
                3,
                QStringLiteral("abcdef"),
                true,
                QStringLiteral("abc"));
            row("empty text stays text", ColumnKind::Text, 10, QString(""), true, QString(""));
            row("null", ColumnKind::Date, 0, none, true, none);
            // Taking the date of a moment at 23:30 keeps the same day, 14 December, with no shift
            // into the next day.
            row("date of a moment",
                ColumnKind::Date,
                0,
                QDateTime(day, QTime(23, 30)),
                true,
                text ? QVariant(QStringLiteral("2026-12-14")) : QVariant(day));
            row("date-time from text",
                ColumnKind::DateTime,
                0,
                QStringLiteral("2026-12-14 18:45:10"),
                true,
                text ? QVariant(QStringLiteral("2026-12-14 18:45:10")) : QVariant(moment));
            row("time of a moment",
                ColumnKind::Time,
                0,
                moment,
                true,
                text ? QVariant(QStringLiteral("18:45:10")) : QVariant(time));
            row("date refuses a word", ColumnKind::Date, 0, QStringLiteral("yarın"), false, none);
        }
    }
    void storedValue()
    {
        QFETCH(QString, dialect);
        QFETCH(ColumnKind, kind);
        QFETCH(int, size);
        QFETCH(QVariant, given);
        QFETCH(bool, fits);
        QFETCH(QVariant, expected);
        const auto d = dialectNamed(dialect);
        // stored starts out holding a leftover value, so each case proves that storedValue
        // overwrites it, including on refusal, where it must become null.
        QVariant stored = QStringLiteral("left over");
        QCOMPARE(d->storedValue(kind, size, given, &stored), fits);
        QCOMPARE(stored.typeId(), expected.typeId());
        QCOMPARE(stored, expected);
    }

    // A held date-time is bound as the wall-clock text both databases take for their columns.
    void dateTimeIsBoundAsText_data()
    {
        QTest::addColumn<QString>("dialect");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }
    // Both dialects bind a held date-time as "yyyy-MM-dd HH:mm:ss" text with a space and no zone,
    // and a null value stays null.
    void dateTimeIsBoundAsText()
    {
        QFETCH(QString, dialect);
        const auto d = dialectNamed(dialect);
        QVariant stored;
        QVERIFY(d->storedValue(
            ColumnKind::DateTime, 0, QDateTime(QDate(2026, 12, 14), QTime(18, 45, 10)), &stored));
        QCOMPARE(d->bindValue(ColumnKind::DateTime, stored),
                 QVariant(QStringLiteral("2026-12-14 18:45:10")));
        QVERIFY(d->bindValue(ColumnKind::DateTime, QVariant()).isNull());
    }

    // The answer the dialect gives is what the database does: after a failed statement inside a
    // transaction, the next one runs only where the failure did not spoil the transaction.
    void failedStatementInATransaction_data() { TestStation::addBackendRows(); }
    void failedStatementInATransaction()
    {
        VELMORA_BACKEND(backend);
        // The test opens its own connection from the station's parameters, rather than using a
        // data module.
        TestStation st(backend, TestStation::Build::Empty);
        TVelmoraDB db;
        QString error;
        QVERIFY2(db.open(st.params(), &error), qPrintable(error));
        QVERIFY(db.transaction());
        QVERIFY(!db.exec(QStringLiteral("SELECT NOSUCHCOLUMN FROM NOSUCHTABLE")));
        // toInt on the null result of a failed select gives 0, so goesOn is false wherever the
        // transaction was spoiled.
        const bool goesOn = db.scalar(QStringLiteral("SELECT 1")).toInt() == 1;
        // The expectation comes from the dialect's flag, not from the backend's name, so a dialect
        // answering wrongly fails here.
        QCOMPARE(goesOn, !db.dialect().failedStatementAbortsTransaction());
        // Rolling back ends the transaction whether or not it was spoiled.
        db.rollback();
    }

    // The catalog questions: a table's key columns in key order, and the tables that point at
    // a table (the first by name).
    void keysAndReferences_data() { TestStation::addBackendRows(); }
    void keysAndReferences()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Empty);
        TVelmoraDB db;
        QString error;
        QVERIFY2(db.open(st.params(), &error), qPrintable(error));
        // ZSATIR is created before ASATIR, so if ASATIR comes first, the referencing tables are
        // ordered by name and not by creation.
        QVERIFY(run(db,
                    {QStringLiteral("CREATE TABLE IKI (B VARCHAR(5), A INTEGER, C INTEGER, "
                                    "PRIMARY KEY (B, A))"),
                     QStringLiteral("CREATE TABLE TEK (ID INTEGER PRIMARY KEY)"),
                     QStringLiteral("CREATE TABLE ZSATIR (ID INTEGER, TEKID INTEGER "
                                    "REFERENCES TEK(ID))"),
                     QStringLiteral("CREATE TABLE ASATIR (ID INTEGER, TEKID INTEGER "
                                    "REFERENCES TEK(ID))")}));
        const SqlDialect &dialect = db.dialect();
        // Runs a catalog query with the table name bound as its only parameter and collects the
        // first column of every row.
        auto column = [&](const QString &sql, const QString &table) {
            QStringList out;
            QSqlQuery q = db.query(sql, {table});
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
        QCOMPARE(column(dialect.primaryKeyQuery(), QStringLiteral("IKI")),
                 (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
        QCOMPARE(column(dialect.referencingTablesQuery(), QStringLiteral("TEK")).value(0),
                 QStringLiteral("ASATIR"));
        // ZSATIR is referenced by no table, so the list is empty.
        QVERIFY(column(dialect.referencingTablesQuery(), QStringLiteral("ZSATIR")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_SqlDialect.moc"
