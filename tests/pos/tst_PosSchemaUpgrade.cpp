// A database made before the POS screen's columns: the upgrade adds them and keeps what the
// older columns held, on both databases.

#include "SchemaCatalog.h"
#include "TestStation.h"

#include <QSqlQuery>
#include <QtTest>

// Each test builds tables in an older shape from the current catalog, fills rows, runs
// RunFrameworkUpgrade and then reads the result through a separate connection from st.openDirect.
class tst_PosSchemaUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void olderTablesAreCompleted_data() { TestStation::addBackendRows(); }
    void olderTablesAreCompleted()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The older layouts: seats in KISI, a numeric level, routing as text, option price FIYAT,
        // none of the newer columns.
        auto older
            = [](const QString &name, const QStringList &dropped, const QList<ColumnDef> &changed) {
                  // Starting from the current catalog definition, the listed columns are dropped
                  // and a changed column replaces the one with the same name in place; a changed
                  // column the catalog lacks is appended. For MASALAR, for example, KISIS, XPOS,
                  // YPOS and MASAGRUP go, and KISI is added as a small integer.
                  TableDef t = *SchemaCatalog::table(name);
                  QList<ColumnDef> columns;
                  for (const ColumnDef &c : t.columns) {
                      if (dropped.contains(c.name))
                          continue;
                      ColumnDef kept = c;
                      for (const ColumnDef &other : changed)
                          if (other.name == c.name)
                              kept = other;
                      columns << kept;
                  }
                  for (const ColumnDef &other : changed)
                      if (!t.column(other.name))
                          columns << other;
                  t.columns = columns;
                  // Indexes are cleared so that none of them names a dropped column.
                  t.indexes.clear();
                  return t;
              };
        const QList<TableDef> olderTables{
            older(QStringLiteral("MASALAR"),
                  {"KISIS", "XPOS", "YPOS", "MASAGRUP"},
                  {Col::smallInt(QStringLiteral("KISI"))}),
            older(QStringLiteral("GARSON"), {}, {Col::smallInt(QStringLiteral("GYETKI"))}),
            older(QStringLiteral("STOK"),
                  {"HLISTE", "OZELKOD1", "INDGRUP", "UAI", "GADET"},
                  {Col::text(QStringLiteral("HYERI"), 15)}),
            older(QStringLiteral("OZELLIK"), {"FIYATI"}, {Col::currency(QStringLiteral("FIYAT"))}),
            older(QStringLiteral("KRM_CARI"), {"KARTNO", "TIP"}, {})};
        // A failing statement is passed to QVERIFY2 as its message, so the report shows which SQL
        // broke.
        for (const TableDef &t : olderTables)
            for (const QString &sql : sdm.DB.dialect().createTableSql(t))
                QVERIFY2(sdm.DB.exec(sql), qPrintable(sql));
        // The rows cover the edge cases of the old values: a level of 7 and a NULL level, routings
        // of '3', 'MUTFAK' and empty text, and an option price of 2.75.
        for (const QString &sql :
             {QStringLiteral(
                  "INSERT INTO MASALAR (DEPART,MASANO,STATU,KISI) VALUES ('10','1',0,6)"),
              QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GYETKI) VALUES ('G1','A',7)"),
              QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GYETKI) VALUES ('G2','B',NULL)"),
              QStringLiteral("INSERT INTO STOK (STOKID,ADI,TURU,HYERI) VALUES (1,'A','Mamul','3')"),
              QStringLiteral(
                  "INSERT INTO STOK (STOKID,ADI,TURU,HYERI) VALUES (2,'B','Mamul','MUTFAK')"),
              QStringLiteral("INSERT INTO STOK (STOKID,ADI,TURU,HYERI) VALUES (3,'C','Mamul','')"),
              QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYAT) VALUES (1,'EKSTRA',2.75)")})
            QVERIFY2(sdm.DB.exec(sql), qPrintable(sql));

        // If the upgrade fails, the messages collected by st.ui are joined with '|' into the
        // failure text.
        QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));

        auto db = st.openDirect();
        // The 6 stored in the old KISI column must end up in KISIS.
        QCOMPARE(db->scalar(QStringLiteral("SELECT KISIS FROM MASALAR WHERE MASANO='1'")).toInt(),
                 6);
        // The columns added for MASALAR stay NULL on the existing row.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE MASAGRUP IS NULL "
                                           "AND XPOS IS NULL"))
                     .toInt(),
                 1);
        // The level compares as text.
        QCOMPARE(db->scalar(QStringLiteral("SELECT GKODU FROM GARSON WHERE GYETKI='7'")).toString(),
                 QStringLiteral("G1"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT GKODU FROM GARSON WHERE GYETKI IS NULL OR "
                                           "GYETKI=''"))
                     .toString(),
                 QStringLiteral("G2"));
        // The text routing '3' becomes the number 3, while 'MUTFAK' and the empty text both become
        // NULL.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ADI FROM STOK WHERE HYERI=3")).toString(),
                 QStringLiteral("A"));
        QCOMPARE(
            db->scalar(QStringLiteral(
                           "SELECT COUNT(*) FROM STOK WHERE HYERI IS NULL AND STOKID IN (2,3)"))
                .toInt(),
            2);
        // The option price moves from FIYAT to FIYATI with its value of 2.75.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FIYATI FROM OZELLIK")).toDouble(), 2.75);
        // A query that is active after running proves that all five added STOK columns now exist.
        QVERIFY(db->query(QStringLiteral("SELECT HLISTE,OZELKOD1,INDGRUP,UAI,GADET FROM STOK"))
                    .isActive());
        QVERIFY(db->query(QStringLiteral("SELECT KARTNO,TIP FROM CARI")).isActive());
    }

    // A database whose products have no sales VAT rate column and whose cards have no invoice
    // addresses: the upgrade adds both, keeps the rows, and can run again without harm.
    void salesVatAndInvoiceAddresses_data() { TestStation::addBackendRows(); }
    void salesVatAndInvoiceAddresses()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The same list is used twice: to drop the columns before the upgrade and to build the
        // UPDATE after it.
        const QStringList cardColumns{"YETKILI", "EK1", "EK2", "EK3", "EK4", "EK5"};
        // Here only the listed columns are removed; the catalog's indexes are kept.
        for (const auto &[name, dropped] :
             QList<std::pair<QString, QStringList>>{{QStringLiteral("STOK"), {"SATISKDV"}},
                                                    {QStringLiteral("KRM_CARI"), cardColumns}}) {
            TableDef t = *SchemaCatalog::table(name);
            QList<ColumnDef> kept;
            for (const ColumnDef &c : t.columns)
                if (!dropped.contains(c.name))
                    kept << c;
            t.columns = kept;
            for (const QString &sql : sdm.DB.dialect().createTableSql(t))
                QVERIFY2(sdm.DB.exec(sql), qPrintable(sql));
        }
        QVERIFY(sdm.DB.exec(
            QStringLiteral("INSERT INTO STOK (STOKID,ADI,TURU) VALUES (1,'ÇAY','Mamul')")));
        QVERIFY(sdm.DB.exec(
            QStringLiteral("INSERT INTO KRM_CARI (KODU,UNVANI) VALUES ('C1','İNCİ A.Ş.')")));

        QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));
        auto db = st.openDirect();
        QVERIFY(db->query(QStringLiteral("SELECT SATISKDV FROM STOK")).isActive());
        // SATISKDV is added as NULL on the product that already existed.
        QVERIFY(db->scalar(QStringLiteral("SELECT SATISKDV FROM STOK WHERE STOKID=1")).isNull());
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT UNVANI FROM KRM_CARI WHERE KODU='C1'")).toString(),
            QStringLiteral("İNCİ A.Ş."));
        // The join builds "UPDATE KRM_CARI SET
        // YETKILI='x',EK1='x',EK2='x',EK3='x',EK4='x',EK5='x'", which succeeds only if all six
        // columns were added.
        QVERIFY(db->exec(QStringLiteral("UPDATE KRM_CARI SET ")
                         + cardColumns.join(QStringLiteral("='x',")) + QStringLiteral("='x'")));

        // Run again with its flag reset: the columns are there, nothing fails.
        sdm.WriteSetting(QStringLiteral("Guncelle Table Alanlar"),
                         QStringLiteral("40 Satis KDV ve Fatura Adresi Alanlari"),
                         QStringLiteral("0"));
        QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));
        // The 'x' written before the second run is still in EK5, so running again left the column
        // and its data in place.
        QCOMPARE(db->scalar(QStringLiteral("SELECT EK5 FROM KRM_CARI")).toString(),
                 QStringLiteral("x"));
    }

    // A database from before reversals named their original gets the column on both check
    // tables, its checks kept; a second run changes nothing.
    void reversalColumn_data() { TestStation::addBackendRows(); }
    void reversalColumn()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Both check tables are created without IPTALFISCOUNTER, keeping all their other columns
        // and their indexes.
        for (const QString &name : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")}) {
            TableDef t = *SchemaCatalog::table(name);
            t.columns.removeIf(
                [](const ColumnDef &c) { return c.name == QLatin1String("IPTALFISCOUNTER"); });
            for (const QString &sql : sdm.DB.dialect().createTableSql(t))
                QVERIFY2(sdm.DB.exec(sql), qPrintable(sql));
        }
        QVERIFY(sdm.DB.exec(QStringLiteral(
            "INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO) VALUES (5000001,'05','Z5')")));
        QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));
        auto db = st.openDirect();
        // The added column is NULL on the check that existed before the upgrade.
        QVERIFY(db->scalar(QStringLiteral("SELECT IPTALFISCOUNTER FROM ADISYON WHERE "
                                          "FISCOUNTER=5000001"))
                    .isNull());
        QVERIFY(db->query(QStringLiteral("SELECT IPTALFISCOUNTER FROM FISARSIV")).isActive());
        // Setting this step's flag to "0" makes the next upgrade run the step again on tables that
        // already have the column.
        sdm.WriteSetting(QStringLiteral("Guncelle Table Alanlar"),
                         QStringLiteral("41 Iptal Edilen Adisyon Alani"),
                         QStringLiteral("0"));
        QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));
        // The check row inserted before the first upgrade is still there after the second run.
        QCOMPARE(db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON")).toString(),
                 QStringLiteral("Z5"));
    }
};

// No window is shown in these tests, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(tst_PosSchemaUpgrade)
#include "tst_PosSchemaUpgrade.moc"
