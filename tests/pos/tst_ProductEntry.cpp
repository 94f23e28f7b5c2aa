// The rules of the product entry form: new product codes, selling departments, department
// prices, on both databases.

#include "PosFixture.h"

#include "ProductEntry.h"

#include <QtTest>

// Each test is run once for the sqlite backend and once for the postgres backend: the _data slots
// add one row per backend, and VELMORA_BACKEND picks that row's value up before a PosFixture is
// built on it.
class tst_ProductEntry : public QObject
{
    Q_OBJECT

private slots:
    void newProductCode_data()
    {
        QTest::addColumn<QString>("backend");
        // These codes go into STOK under GRUP '7'; the expected column is what NewProductCode
        // should propose next for that group.
        QTest::addColumn<QStringList>("codes"); // codes already in group "7"
        QTest::addColumn<QString>("expected");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            // As text "99" sorts after "100"; as numbers it does not.
            QTest::addRow("%s-numbers", b) << be << QStringList{"99", "100", "7001"} << "7002";
            // KOLA and 7A9 are not all digits and are skipped, so 7005 is the highest and 7006
            // follows.
            QTest::addRow("%s-text codes ignored", b)
                << be << QStringList{"7005", "KOLA", "7A9"} << "7006";
            // The width of the highest code is kept, so 0099 plus one gives 0100 rather than 100.
            QTest::addRow("%s-leading zeros kept", b) << be << QStringList{"0099"} << "0100";
            // With no numeric code in the group, the first code is the group followed by 01, so
            // group 7 gives 701.
            QTest::addRow("%s-empty group", b) << be << QStringList{} << "701";
            QTest::addRow("%s-only text", b) << be << QStringList{"KOLA"} << "701";
        }
    }
    void newProductCode()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        PosFixture f(backend);
        // Ids start at 100 so they do not collide with the STOKID 99 row inserted below.
        int id = 100;
        for (const QString &code : codes)
            f.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,GRUP,TURU) VALUES "
                                  "(?,?,'X','7','Mamul')"),
                   {id++, code});
        // Another group's higher codes do not count; a quote in the group is a value.
        f.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,GRUP,TURU) VALUES "
                              "(99,'9999','Y','8','Mamul')"));
        ProductEntry rules(f.sdm());
        QCOMPARE(rules.NewProductCode(QStringLiteral("7")), expected);
        // The quoted text matches no product, so it gets the empty-group answer, the group text
        // followed by 01.
        QCOMPARE(rules.NewProductCode(QStringLiteral("7' OR '1'='1")),
                 QStringLiteral("7' OR '1'='101"));
        // Proposing codes puts no message on the screen; only the CodeTaken refusal below does.
        QVERIFY(f.st.ui.messages.isEmpty());
        // A code that another product holds is refused, the product's own is not.
        QVERIFY(rules.CodeTaken(QStringLiteral("9999"), 1));
        // The refusal message ends with the ADI of the product that holds the code, here Y.
        QCOMPARE(f.st.ui.messageTexts().last(), QStringLiteral("Bu Kod Başka Bir Ürüne Ait : Y"));
        // Product 99 holds 9999 itself, so it may keep that code.
        QVERIFY(!rules.CodeTaken(QStringLiteral("9999"), 99));
        // A freshly proposed code belongs to no product yet.
        QVERIFY(!rules.CodeTaken(expected, 1));
    }

    void salesDepartments_data() { TestStation::addBackendRows(); }
    void salesDepartments()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Four departments are added; three have TUR 'B' and DEPO has 'D'.
        for (const auto &[code, name, kind] : {std::tuple{"01", "RESTORAN", "B"},
                                               std::tuple{"1", "LOBİ", "B"},
                                               std::tuple{"10", "BAR", "B"},
                                               std::tuple{"90", "DEPO", "D"}})
            f.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES (?,?,?)"),
                   {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(kind)});
        ProductEntry rules(f.sdm());
        const QList<ProductEntry::Department> departments = rules.SalesDepartments();
        // Only the three TUR 'B' departments come back, and in text order: 01, 1, 10.
        QCOMPARE(departments.size(), 3);
        // Whole items: "1" is not ticked by "10".
        QCOMPARE(ProductEntry::Ticks(departments, QStringLiteral("10, 01")),
                 QList<bool>({true, false, true}));
        // Ticked codes are joined with a bare comma and no spaces, in list order.
        QCOMPARE(ProductEntry::JoinTicked(departments, {true, true, false}),
                 QStringLiteral("01,1"));
        // The check list shows code and name, pre-ticked from the list.
        f.st.ui.answer(QStringList{QStringLiteral("1 : LOBİ"), QStringLiteral("10 : BAR")});
        QString list = QStringLiteral("01");
        QVERIFY(rules.PickSalesDepartments(&list));
        QCOMPARE(f.st.ui.offeredItems, QStringList({"01 : RESTORAN", "1 : LOBİ", "10 : BAR"}));
        // Only 01 is ticked beforehand, because the incoming list held only 01.
        QCOMPARE(f.st.ui.offeredChecks, QList<bool>({true, false, false}));
        QCOMPARE(list, QStringLiteral("1,10"));
        // An empty QVariant stands for a cancelled check list: the pick reports false and the list
        // keeps its earlier value.
        f.st.ui.answer(QVariant());
        QVERIFY(!rules.PickSalesDepartments(&list));
        QCOMPARE(list, QStringLiteral("1,10"));

        // The group gets the list in one go, after the question; other groups keep theirs.
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='7', SDEPART='01' WHERE STOKID IN (1,2,3)"));
        f.exec(QStringLiteral("UPDATE STOK SET GRUP='8', SDEPART='01' WHERE STOKID=4"));
        // The confirmation question is answered no, so -1 comes back and no product is changed.
        f.st.ui.answer(false);
        QCOMPARE(rules.ApplySalesDepartmentsToGroup(QStringLiteral("7"), list), -1);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE SDEPART='1,10'")).toInt(),
                 0);
        f.st.ui.answer(true);
        // Yes applies the list to all three products in group 7 and returns that count.
        QCOMPARE(rules.ApplySalesDepartmentsToGroup(QStringLiteral("7"), list), 3);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE SDEPART='1,10'")).toInt(),
                 3);
        // Product 4 is in group 8 and keeps its own SDEPART.
        QCOMPARE(f.cell(QStringLiteral("SELECT SDEPART FROM STOK WHERE STOKID=4")).toString(),
                 QStringLiteral("01"));
        // One LOG row with ISLEM 'SDEPART' is expected; the declined attempt leaves none.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='SDEPART'")).toInt(),
                 1);
    }

    void allDepartmentPrices_data() { TestStation::addBackendRows(); }
    void allDepartmentPrices()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // The five departments differ only in ISLEMTURU: 1, 3, 0, 4 and 2.
        for (const auto &[code, kind] : {std::pair{"01", 1},
                                         std::pair{"02", 3},
                                         std::pair{"03", 0},
                                         std::pair{"04", 4},
                                         std::pair{"05", 2}})
            f.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES "
                                  "(?,'D','B',?)"),
                   {QString::fromLatin1(code), kind});
        // The doubled quote is SQL escaping, so SDOVIZ holds O'X.
        f.exec(QStringLiteral("UPDATE STOK SET SFIYAT1=12.35, SDOVIZ='O''X' WHERE STOKID=1"));
        // Department 05 already has its own price, which must survive.
        f.exec(QStringLiteral("INSERT INTO UFIYAT (STOKID,DEPART,FIYAT) VALUES (1,'05',9.99)"));
        ProductEntry rules(f.sdm());
        // Two rows are added, for 01 and 02, at SFIYAT1 and with SDOVIZ copied into DOVIZK; 03 and
        // 04 get none and 05 keeps its row.
        QCOMPARE(rules.AddAllDepartmentPrices(1), 2);
        QSqlQuery q = f.sdm().DB.query(QStringLiteral(
            "SELECT DEPART,FIYAT,DOVIZK FROM UFIYAT WHERE STOKID=1 ORDER BY DEPART"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u':' + QString::number(q.value(1).toDouble()) + u':'
                        + q.value(2).toString();
        // The row that was already there keeps 9.99 and an empty DOVIZK.
        QCOMPARE(rows, QStringList({"01:12.35:O'X", "02:12.35:O'X", "05:9.99:"}));
        // Once more: nothing is missing any longer.
        QCOMPARE(rules.AddAllDepartmentPrices(1), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ProductEntry)
#include "tst_ProductEntry.moc"
