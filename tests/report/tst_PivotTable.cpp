// The cross table: rows, columns, sums and counts with their totals, the amounts rounded row
// by row so that every total is the sum of the cells shown, and the design as a file text.

#include "PivotTable.h"

#include <QtTest>

using Pivot::Summary;

// Needed so Pivot::Design can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Pivot::Design)

namespace {

// Sales of a small day: department, product, type, amount and quantity.
Pivot::Source source()
{
    // Builds one source row in the order of the column names below.
    const auto row = [](const char *dept,
                        const char *product,
                        const char *type,
                        const QVariant &amount,
                        double qty) {
        return QVariantList{QString::fromUtf8(dept),
                            QString::fromUtf8(product),
                            QString::fromUtf8(type),
                            amount,
                            qty};
    };
    // Seven sales rows. SU's amount is a null QVariant and sums to 0, so its row total is 0.0.
    return {{QStringLiteral("DEPTADI"),
             QStringLiteral("STOKADI"),
             QStringLiteral("YIYIC"),
             QStringLiteral("TUTAR"),
             QStringLiteral("MIKTAR")},
            {ColumnKind::Text,
             ColumnKind::Text,
             ColumnKind::Text,
             ColumnKind::Float,
             ColumnKind::Float},
            {row("BAR", "ÇAY", "İçecek", 0.334, 1),
             row("BAR", "ÇAY", "İçecek", 0.334, 1),
             row("BAR", "ÇAY", "İçecek", 0.334, 1),
             row("RESTORAN", "BURGER", "Yiyecek", 28.3599225, 3),
             row("RESTORAN", "ÇAY", "İçecek", 7.34265, 2),
             row("BAR", "BURGER", "Yiyecek", 22.24, 2),
             row("BAR", "SU", "İçecek", QVariant(), 1)}};
}

} // namespace

class tst_PivotTable : public QObject
{
    Q_OBJECT

private slots:
    void totals_data()
    {
        // tableColumns equals the number of row fields plus the number of column keys plus one.
        // For example, product by type is 1 + 2 + 1 = 4, and columns by department is 0 + 2 + 1 =
        // 3.
        QTest::addColumn<Pivot::Design>("design");
        QTest::addColumn<QStringList>("rowKeys");    // first field of each row key
        QTest::addColumn<QStringList>("columnKeys"); // first field of each column key
        QTest::addColumn<QList<double>>("rowTotals");
        QTest::addColumn<QList<double>>("columnTotals");
        QTest::addColumn<double>("grandTotal");
        QTest::addColumn<int>("tableColumns");

        // Three teas of 0.334 are 0.33 each on screen: the total shows 0.99, not 1.00.
        QTest::newRow("rows by product")
            << Pivot::Design{{QStringLiteral("STOKADI")},
                             {},
                             {{QStringLiteral("TUTAR"), Summary::Sum}}}
            << QStringList{QStringLiteral("BURGER"), QStringLiteral("ÇAY"), QStringLiteral("SU")}
            << QStringList{} << QList<double>{50.60, 8.33, 0.0} << QList<double>{58.93} << 58.93
            << 2;
        // Each amount is rounded before it is summed. BAR is 3 × 0.33 + 22.24 = 23.23, and
        // RESTORAN is 28.36 + 7.34 = 35.70.
        QTest::newRow("columns by department")
            << Pivot::Design{{},
                             {QStringLiteral("DEPTADI")},
                             {{QStringLiteral("TUTAR"), Summary::Sum}}}
            << QStringList{} << QStringList{QStringLiteral("BAR"), QStringLiteral("RESTORAN")}
            << QList<double>{} << QList<double>{23.23, 35.70} << 58.93 << 3;
        // ÇAY is 0.99 + 7.34 = 8.33 and BURGER is 28.36 + 22.24 = 50.60; these match the İçecek
        // and Yiyecek column totals.
        QTest::newRow("product by type")
            << Pivot::Design{{QStringLiteral("STOKADI")},
                             {QStringLiteral("YIYIC")},
                             {{QStringLiteral("TUTAR"), Summary::Sum}}}
            << QStringList{QStringLiteral("BURGER"), QStringLiteral("ÇAY"), QStringLiteral("SU")}
            << QStringList{QStringLiteral("İçecek"), QStringLiteral("Yiyecek")}
            << QList<double>{50.60, 8.33, 0.0} << QList<double>{8.33, 50.60} << 58.93 << 4;
        // Count counts rows, the null-amount SU included: five at BAR and two at RESTORAN.
        QTest::newRow("count of sales by department")
            << Pivot::Design{{QStringLiteral("DEPTADI")},
                             {},
                             {{QStringLiteral("STOKADI"), Summary::Count}}}
            << QStringList{QStringLiteral("BAR"), QStringLiteral("RESTORAN")} << QStringList{}
            << QList<double>{5, 2} << QList<double>{7} << 7.0 << 2;
        // Rows are keyed by department then product, in the order BAR BURGER 2, ÇAY 3, SU 1, then
        // RESTORAN BURGER 3, ÇAY 2.
        QTest::newRow("quantity by department and product")
            << Pivot::Design{{QStringLiteral("DEPTADI"), QStringLiteral("STOKADI")},
                             {},
                             {{QStringLiteral("MIKTAR"), Summary::Sum}}}
            << QStringList{QStringLiteral("BAR"),
                           QStringLiteral("BAR"),
                           QStringLiteral("BAR"),
                           QStringLiteral("RESTORAN"),
                           QStringLiteral("RESTORAN")}
            << QStringList{} << QList<double>{2, 3, 1, 3, 2} << QList<double>{11} << 11.0 << 3;
    }
    void totals()
    {
        QFETCH(Pivot::Design, design);
        QFETCH(QStringList, rowKeys);
        QFETCH(QStringList, columnKeys);
        QFETCH(QList<double>, rowTotals);
        QFETCH(QList<double>, columnTotals);
        QFETCH(double, grandTotal);
        QFETCH(int, tableColumns);

        Pivot::Model model;
        model.setSource(source());
        model.setDesign(design);
        // Column -1 asks for a row's total over all columns; the last argument indexes the data
        // field.
        if (!design.rowFields.isEmpty()) {
            QCOMPARE(model.rowKeyCount(), rowKeys.size());
            for (int r = 0; r < rowKeys.size(); ++r) {
                QCOMPARE(model.rowKeyText(r).constFirst(), rowKeys.at(r));
                QCOMPARE(model.value(r, -1, 0), rowTotals.at(r));
            }
        }
        if (!design.columnFields.isEmpty()) {
            QCOMPARE(model.columnKeyCount(), columnKeys.size());
            for (int c = 0; c < columnKeys.size(); ++c) {
                QCOMPARE(model.columnKeyText(c).constFirst(), columnKeys.at(c));
                QCOMPARE(model.value(-1, c, 0), columnTotals.at(c));
            }
        }
        QCOMPARE(model.grandTotal(0), grandTotal);
        QCOMPARE(model.columnCount(), tableColumns);
        // The last row of the table is the total row, its last cell the grand total.
        const int last = model.rowCount() - 1;
        // UserRole gives the numeric value, where the display role gives locale text.
        QCOMPARE(model.data(model.index(last, model.columnCount() - 1), Qt::UserRole).toDouble(),
                 grandTotal);
        if (!design.rowFields.isEmpty()) {
            QCOMPARE(model.rowCount(), rowKeys.size() + 1);
            // With row fields, the table has one row per key plus the captioned total row.
            QCOMPARE(model.data(model.index(last, 0)).toString(), Pivot::totalCaption);
            // Every total is the sum of the cells shown above it.
            double shown = 0;
            // Sums the displayed texts parsed in the current locale and compares in cents, so that
            // floating-point noise cannot fail the check.
            for (int r = 0; r < last; ++r)
                shown += QLocale().toDouble(
                    model.data(model.index(r, model.columnCount() - 1)).toString());
            QCOMPARE(qRound64(shown * 100), qRound64(grandTotal * 100));
        }
    }

    void unknownFieldsLeaveTheDesign()
    {
        Pivot::Model model;
        model.setSource(source());
        // The result must keep only STOKADI as a row field and TUTAR as data. The unknown YOK and
        // KAR are dropped, and STOKADI, already a row field, is not kept as a column.
        model.setDesign(
            {{QStringLiteral("YOK"), QStringLiteral("STOKADI")},
             {QStringLiteral("STOKADI")},
             {{QStringLiteral("TUTAR"), Summary::Sum}, {QStringLiteral("KAR"), Summary::Sum}}});
        QCOMPARE(model.design().rowFields, QStringList{QStringLiteral("STOKADI")});
        QVERIFY(model.design().columnFields.isEmpty());
        QCOMPARE(model.design().dataFields.size(), 1);
    }

    void designText()
    {
        const Pivot::Design d{
            {QStringLiteral("SGRUPADI"), QStringLiteral("STOKADI")},
            {QStringLiteral("AY")},
            {{QStringLiteral("TUTAR"), Summary::Sum}, {QStringLiteral("STOKID"), Summary::Count}}};
        Pivot::Design back;
        QString error;
        // A design written with toJson must read back equal through fromJson.
        QVERIFY(Pivot::Design::fromJson(d.toJson(), &back, &error));
        QCOMPARE(back, d);
        // Text that is not JSON, a row field given as a number, and an unknown summary "avg" are
        // each refused with the same error text.
        for (const QByteArray &bad : {QByteArray("not json"),
                                      QByteArray("{\"rows\":[1],\"columns\":[],\"data\":[]}"),
                                      QByteArray("{\"rows\":[],\"columns\":[],\"data\":"
                                                 "[{\"field\":\"TUTAR\",\"summary\":\"avg\"}]}")}) {
            QVERIFY(!Pivot::Design::fromJson(bad, &back, &error));
            QCOMPARE(error, QStringLiteral("Rapor tasarımı okunamadı"));
        }
    }
};

QTEST_GUILESS_MAIN(tst_PivotTable)
#include "tst_PivotTable.moc"
