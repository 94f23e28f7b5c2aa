// The sales analysis over the live and archived checks: the view's lines and amounts, the
// date filter of "Hazırla", and the cross table's totals to the cent.

#include "PivotTable.h"
#include "SalesAnalysis.h"
#include "SalesAnalysisFixture.h"

#include <QtTest>

// Checks the sales analysis view, its date-filter text and a pivot built from its prepared rows,
// with each data-driven test run once per backend row. The backend tests build a
// SalesAnalysisFixture, then call CreateAnalysisView, which must succeed before the view is read
// or Prepare runs. One test reads the view directly with SQL. The other passes Prepare's field
// names, kinds and rows to a Pivot::Model and checks the sums. The date-filter test needs only a
// quiet SQLite station for its dialect.
class tst_SalesAnalysis : public QObject
{
    Q_OBJECT

private slots:
    // Adds one data row per backend through TestStation::addBackendRows, so the test below runs
    // against each of them.
    void viewJoinsLiveAndArchivedLines_data() { TestStation::addBackendRows(); }
    void viewJoinsLiveAndArchivedLines()
    {
        VELMORA_BACKEND(backend);
        SalesAnalysisFixture f(backend);
        TFSDM &sdm = f.sdm();
        QVERIFY(SalesAnalysis::CreateAnalysisView(sdm.schema, sdm.DB.dialect()));
        // After the view is created, this setting must read "1" instead of the "0" default given
        // here, so the view's creation is recorded as well as done.
        QCOMPARE(sdm.ReadSetting(QStringLiteral("Guncelleme"),
                                 QStringLiteral("QKRM_ADISYONISLEM 2 Olusturuldu"),
                                 QStringLiteral("0")),
                 QStringLiteral("1"));
        QString error;
        // Ordering by STOKID descending puts product 2 before product 1 within each check,
        // matching the order of the expected list.
        QSqlQuery q = sdm.DB.query(
            QStringLiteral("SELECT FISCOUNTER,STOKID,SAAT,HAFTANINGUNU,AYINGUNU,AY,DEPTADI,"
                           "STOKADI,SGRUPADI,GARSONADI,CARIUNVANI,BRUTTUTAR,TSATIS,AINDTOPLAM,"
                           "NFIYAT,TMALIYET,TSMALIYET,KISI FROM QKRM_ADISYONISLEM "
                           "ORDER BY FISCOUNTER,STOKID DESC"),
            &error);
        QVERIFY2(q.isActive(), qPrintable(error));
        // One expected view line; an empty account means the check has no account.
        struct Expected
        {
            qint64 check;
            int product;
            QString hour;
            int weekday, day, month;
            QString group, account;
            double gross, net, cost, lastCost;
            int guests;
        };
        // Product 1 on the first check gets no line discount: 7.77 less the check's 10 % is 6.993,
        // plus 5 % service is 7.34265. The second check has neither, so its net equals its gross.
        const QList<Expected> expected{
            // 3 x 11.115 less 10 %, less the check's 10 %, plus 5 % service.
            {5000101,
             2,
             QStringLiteral("19"),
             4,
             3,
             12,
             QStringLiteral("YEMEKLER"),
             QStringLiteral("ŞİRKET A.Ş."),
             33.345,
             28.3599225,
             13.5,
             14.25,
             3},
            {5000101,
             1,
             QStringLiteral("19"),
             4,
             3,
             12,
             QStringLiteral("İÇECEKLER"),
             QStringLiteral("ŞİRKET A.Ş."),
             7.77,
             7.34265,
             1.2,
             1.25,
             0},
            {5000102,
             2,
             QStringLiteral("08"),
             6,
             5,
             12,
             QStringLiteral("YEMEKLER"),
             QString(),
             22.23,
             22.23,
             9.0,
             9.5,
             2},
            {5000102,
             1,
             QStringLiteral("08"),
             6,
             5,
             12,
             QStringLiteral("İÇECEKLER"),
             QString(),
             3.337,
             3.337,
             1.2,
             1.25,
             0},
            {5000103,
             1,
             QStringLiteral("12"),
             1,
             30,
             11,
             QStringLiteral("İÇECEKLER"),
             QString(),
             10,
             10,
             1.2,
             1.25,
             1},
        };
        for (const Expected &e : expected) {
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toLongLong(), e.check);
            QCOMPARE(q.value(1).toInt(), e.product);
            QCOMPARE(q.value(2).toString(), e.hour);
            QCOMPARE(q.value(3).toInt(), e.weekday);
            QCOMPARE(q.value(4).toInt(), e.day);
            QCOMPARE(q.value(5).toInt(), e.month);
            // Every fixture line is in department BAR and served by AHMET, so these two are
            // compared with constants.
            QCOMPARE(q.value(6).toString(), QStringLiteral("BAR"));
            QCOMPARE(q.value(8).toString(), e.group);
            QCOMPARE(q.value(9).toString(), QStringLiteral("AHMET"));
            QCOMPARE(q.value(10).toString(), e.account);
            // Amounts are doubles, so they are compared within 1e-9 and not exactly.
            QVERIFY(qAbs(q.value(11).toDouble() - e.gross) < 1e-9);
            QVERIFY2(qAbs(q.value(12).toDouble() - e.net) < 1e-9,
                     qPrintable(q.value(12).toString()));
            // AINDTOPLAM is gross less net, service included: 33.345 - 28.3599225 = 4.9850775 on
            // the first line.
            QVERIFY(qAbs(q.value(13).toDouble() - (e.gross - e.net)) < 1e-9);
            QVERIFY(qAbs(q.value(15).toDouble() - e.cost) < 1e-9);
            QVERIFY(qAbs(q.value(16).toDouble() - e.lastCost) < 1e-9);
            // A check's guests count once, on its first line.
            QCOMPARE(q.value(17).toInt(), e.guests);
        }
        // The view itself is unfiltered, so November's check 5000103 is among the exactly five
        // lines.
        QVERIFY(!q.next());
    }

    void dateFilter_data()
    {
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        QTest::addColumn<QString>("filter");
        const QDate a(2026, 12, 1), b(2026, 12, 31);
        QTest::newRow("both") << a << b
                              << QStringLiteral("TARIH BETWEEN '2026-12-01' AND '2026-12-31'");
        QTest::newRow("first only") << a << QDate() << QStringLiteral("TARIH >= '2026-12-01'");
        QTest::newRow("second only") << QDate() << b << QStringLiteral("TARIH <= '2026-12-31'");
        // With neither date set, the filter matches nothing.
        QTest::newRow("none") << QDate() << QDate() << QStringLiteral("1=0");
    }
    void dateFilter()
    {
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        QFETCH(QString, filter);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        QCOMPARE(SalesAnalysis::DateFilter(st.sdm->DB.dialect(), first, second), filter);
        QCOMPARE(SalesAnalysis::FirstOfMonth(QDate(2026, 2, 14)), QDate(2026, 2, 1));
        // 2028 is a leap year, so February ends on the 29th.
        QCOMPARE(SalesAnalysis::LastOfMonth(QDate(2028, 2, 14)), QDate(2028, 2, 29));
    }

    // "Hazırla" over December: both checks, not November's; the cross table by product adds up
    // to the cent, and the guests once per check.
    void prepareMonthToTheCent_data() { TestStation::addBackendRows(); }
    void prepareMonthToTheCent()
    {
        VELMORA_BACKEND(backend);
        SalesAnalysisFixture f(backend);
        TFSDM &sdm = f.sdm();
        QVERIFY(SalesAnalysis::CreateAnalysisView(sdm.schema, sdm.DB.dialect()));
        // Over December, the two checks with two lines each give 4 rows, and November's single
        // line is excluded.
        const SalesAnalysis::Result r
            = SalesAnalysis::Prepare(sdm, QDate(2026, 12, 1), QDate(2026, 12, 31));
        QVERIFY2(r.ok(), qPrintable(r.error));
        QCOMPARE(r.rows.size(), 4);
        QVERIFY(r.fieldNames.contains(QStringLiteral("YIYIC")));
        Pivot::Model model;
        model.setSource({r.fieldNames, r.fieldKinds, r.rows});
        // Products as rows, the YIYIC values as columns, and sums of TUTAR, TKISI and KAR.
        model.setDesign({{QStringLiteral("STOKADI")},
                         {QStringLiteral("YIYIC")},
                         {{QStringLiteral("TUTAR"), Pivot::Summary::Sum},
                          {QStringLiteral("TKISI"), Pivot::Summary::Sum},
                          {QStringLiteral("KAR"), Pivot::Summary::Sum}}});
        QCOMPARE(model.rowKeyCount(), 2);
        QCOMPARE(model.rowKeyText(0), QStringList{QStringLiteral("BURGER")});
        QCOMPARE(model.columnKeyText(0), QStringList{QStringLiteral("İçecek")});
        QCOMPARE(model.columnKeyText(1), QStringList{QStringLiteral("Yiyecek")});
        // 28.36 + 22.23 and 7.34 + 3.34
        QCOMPARE(model.value(0, -1, 0), 50.59);
        QCOMPARE(model.value(1, -1, 0), 10.68);
        // 50.59 + 10.68.
        QCOMPARE(model.grandTotal(0), 61.27);
        // 3 guests + 2 guests, one count for each check.
        QCOMPARE(model.grandTotal(1), 5.0);
        // Sales less cost: 28.36 - 13.50 + 22.23 - 9.00 + 7.34 - 1.20 + 3.34 - 1.20
        QCOMPARE(model.grandTotal(2), 36.37);

        // A second date alone: everything up to it, November too.
        const SalesAnalysis::Result upTo = SalesAnalysis::Prepare(sdm, QDate(), QDate(2026, 12, 4));
        QVERIFY2(upTo.ok(), qPrintable(upTo.error));
        QCOMPARE(upTo.rows.size(), 3);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(tst_SalesAnalysis)
#include "tst_SalesAnalysis.moc"
