// The check picker's list: the department's checks newest first, narrowed by the caller's
// table (with its split checks, not its namesakes) and by the three check boxes, whose
// conditions join without a dangling AND; and the keypad search.

#include "CheckPicker.h"
#include "PosFixture.h"

#include <QtTest>

namespace {

// id, department, table, FISLI
const QList<std::tuple<qint64, QString, QString, int>> checks{
    {5000001, QStringLiteral("05"), QStringLiteral("5"), 1},
    {5000002, QStringLiteral("05"), QStringLiteral("5/1"), 0},
    {5000003, QStringLiteral("05"), QStringLiteral("50"), 0},
    {5000004, QStringLiteral("05"), QStringLiteral("Z5"), 0},
    {5000005, QStringLiteral("05"), QStringLiteral("Z6"), 1},
    {6000001, QStringLiteral("06"), QStringLiteral("5"), 1},
};

} // namespace

// Each test inserts the six checks itself, so rows depend only on the data row's filters.
class tst_CheckPicker : public QObject
{
    Q_OBJECT

private slots:
    void rowsFollowTheFilters_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("includeClosed");
        QTest::addColumn<bool>("fisliOnly");
        QTest::addColumn<bool>("closedOnly");
        QTest::addColumn<QStringList>("expected");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            // With no table and no boxes the department 05 open checks appear newest first:
            // 5000003 "50", 5000002 "5/1", 5000001 "5"; "Z" tables and department 06 stay out.
            row("open") << QString() << false << false << false << QStringList{"50", "5/1", "5"};
            row("with closed") << QString() << true << false << false
                               << QStringList{"Z6", "Z5", "50", "5/1", "5"};
            // Only table 5 is both open and FISLI 1.
            row("F only") << QString() << false << true << false << QStringList{"5"};
            // "closed only" returns the Z tables even though includeClosed is false.
            row("closed only") << QString() << false << false << true << QStringList{"Z6", "Z5"};
            row("closed F") << QString() << false << true << true << QStringList{"Z6"};
            // Table "5" brings its split "5/1" but not "50", which only starts with the same
            // digit.
            row("table 5 and its splits")
                << QStringLiteral("5") << false << false << false << QStringList{"5/1", "5"};
        }
    }
    void rowsFollowTheFilters()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, table);
        QFETCH(bool, includeClosed);
        QFETCH(bool, fisliOnly);
        QFETCH(bool, closedOnly);
        QFETCH(QStringList, expected);
        PosFixture f(backend);
        for (const auto &[id, department, tableNo, fisli] : checks)
            f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,FISLI,TOPLAM,"
                                  "VERSIYON) VALUES (?,?,?,?,12.35,1)"),
                   {id, department, tableNo, fisli});
        CheckPicker picker(f.sdm());
        picker.table = table;
        QList<CheckPicker::Row> rows;
        QString error;
        // The filter order is includeClosed, fisliOnly, closedOnly; a false return fills error,
        // which is printed on failure.
        QVERIFY2(picker.Rows({includeClosed, fisliOnly, closedOnly}, &rows, &error),
                 qPrintable(error));
        QStringList tables;
        for (const CheckPicker::Row &r : rows)
            tables << r.table;
        QCOMPARE(tables, expected);
    }

    void keypadSearch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byCheckNumber");
        QTest::addColumn<int>("expected");
        // "500000" is a prefix of every number, and the first row (index 0) is the one found.
        QTest::newRow("check number prefix") << QStringLiteral("500000") << true << 0;
        QTest::newRow("check number") << QStringLiteral("5000002") << true << 1;
        // Lowercase dotless "ı" finds "IŞIK" at index 2, so the table match ignores case.
        QTest::newRow("table, any case") << QStringLiteral("ı") << false << 2;
        // "5/" matches "5/1" at index 1 and not "50".
        QTest::newRow("table split") << QStringLiteral("5/") << false << 1;
        // -1 means no row matches.
        QTest::newRow("none") << QStringLiteral("9") << false << -1;
    }
    void keypadSearch()
    {
        QFETCH(QString, text);
        QFETCH(bool, byCheckNumber);
        QFETCH(int, expected);
        const QList<CheckPicker::Row> rows{{5000003, QStringLiteral("50"), 0.0, {}},
                                           {5000002, QStringLiteral("5/1"), 0.0, {}},
                                           {5000001, QStringLiteral("IŞIK"), 0.0, {}}};
        QCOMPARE(CheckPicker::Find(rows, text, byCheckNumber), expected);
    }
};

QTEST_GUILESS_MAIN(tst_CheckPicker)
#include "tst_CheckPicker.moc"
