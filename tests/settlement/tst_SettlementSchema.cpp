// A database made before settlements and guest look-ups: the upgrade adds the card
// departments, the conditions of the discount definitions, the card limits and the account
// postings, and the views over them, on both databases.

#include "SchemaCatalog.h"
#include "TestStation.h"

#include <QtTest>

// Builds DEPART, INDTANIM, KRM_CARI and CARIISL without the columns the upgrade adds, runs the
// framework upgrade, and checks the new columns and the views that read them.
class tst_SettlementSchema : public QObject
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
        // For each table, the columns that are cut out of the catalog definition to make the older
        // table.
        const QList<std::pair<QString, QList<ColumnDef>>> added{
            {QStringLiteral("DEPART"), {Col::text(QStringLiteral("GRUBU"), 15)}},
            {QStringLiteral("INDTANIM"), SchemaCatalog::discountRuleColumns()},
            {QStringLiteral("KRM_CARI"), SchemaCatalog::accountCardColumns()},
            {QStringLiteral("CARIISL"), SchemaCatalog::accountPostingColumns()}};
        // Each table is created from the catalog minus those columns and without indexes, using
        // the dialect of the connected backend.
        for (const auto &[name, columns] : added) {
            TableDef t = *SchemaCatalog::table(name);
            QList<ColumnDef> kept;
            for (const ColumnDef &c : t.columns) {
                bool isNew = false;
                for (const ColumnDef &n : columns)
                    isNew = isNew || n.name == c.name;
                if (!isNew)
                    kept << c;
            }
            t.columns = kept;
            t.indexes.clear();
            for (const QString &sql : sdm.DB.dialect().createTableSql(t))
                QVERIFY2(sdm.DB.exec(sql), qPrintable(sql));
        }
        // Rows exist before the upgrade, one posting with a NULL credit, so the upgrade must keep
        // data in place.
        QVERIFY(
            sdm.DB.exec(QStringLiteral("INSERT INTO KRM_CARI (KODU,UNVANI) VALUES ('C1','A')")));
        QVERIFY(sdm.DB.exec(
            QStringLiteral("INSERT INTO CARIISL (CARIID,BORC,ALACAK) VALUES (1,10.25,NULL)")));
        // Two passes: a second upgrade over an already upgraded schema must also succeed.
        for (int pass = 0; pass < 2; ++pass)
            QVERIFY2(sdm.schema.RunFrameworkUpgrade(), qPrintable(st.ui.messageTexts().join(u'|')));
        for (const auto &[name, columns] : added)
            for (const ColumnDef &c : columns) {
                bool found = false;
                // Compared without case, because the backends may report column names in different
                // case.
                for (const ColumnInfo &i : sdm.DB.columns(name))
                    found = found || i.name.compare(c.name, Qt::CaseInsensitive) == 0;
                QVERIFY2(found, qPrintable(name + u'.' + c.name));
            }
        QVERIFY(sdm.DB.exec(QStringLiteral("UPDATE KRM_CARI SET KARTTURU='PERSONEL',KLIMITI=500")));
        // The CARI view must show the limit written to KRM_CARI after the upgrade.
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT KLIMITI FROM CARI WHERE KODU='C1'")).toDouble(),
            500.0);
        // A movement without a credit still counts in the balance.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral(
                         "SELECT SUM(BORC)-SUM(ALACAK) FROM CARIISLEM WHERE CARIID=1"))
                     .toDouble(),
                 10.25);
    }
};

// The tests open no windows, so the test main runs without a GUI application.
QTEST_GUILESS_MAIN(tst_SettlementSchema)
#include "tst_SettlementSchema.moc"
