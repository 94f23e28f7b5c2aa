/*
 * Tests the schema steps that create tables, columns, indexes, views and triggers. Each test
 * checks both the schema that results and the CONFIG flag row a step writes once it succeeds. Most
 * tests start a TestStation for each backend row and run steps through the station's data module.
 * They then inspect the outcome through a second connection from openDirect. Helpers read one
 * flag, capture the DDL passed through the database's pre-execution hook, and detect duplicate
 * flag rows. An empty DDL list after a repeated run is how a test shows a step was already marked
 * done.
 */
#include "SchemaCatalog.h"
#include "SchemaSteps.h"
#include "TDDSet.h"
#include "TestStation.h"

#include <QProcess>
#include <QSqlQuery>
#include <QUuid>
#include <QtTest>

namespace {

QString flagValue(TVelmoraDB &db, const QString &section, const QString &key)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME='FPOS' AND "
                                          "SECTIONSTR=? AND KEYNAME=?"),
                           {section, key});
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Classifies a statement by its first keyword after trimming and upper-casing, so " create view"
// counts. INSERT, UPDATE and SELECT do not count, which keeps flag writes and sample-row inserts
// out of the recorded list.
bool isDdl(const QString &sql)
{
    const QString s = sql.trimmed().toUpper();
    return s.startsWith(QLatin1String("CREATE")) || s.startsWith(QLatin1String("ALTER"))
           || s.startsWith(QLatin1String("DROP"));
}

// Records the DDL the data module sends, keeping its own statement hook working.
void recordDdl(TFSDM &sdm, QStringList *ddl)
{
    // The hook captures sdm by reference, so the module must outlive every statement run after
    // this call. Only DDL is recorded, but every statement is still passed on to
    // sdm.DBWillExecute.
    sdm.DB.setWillExecute([&sdm, ddl](const QString &sql) {
        if (isDdl(sql))
            *ddl << sql;
        sdm.DBWillExecute(sql);
    });
}

// Groups CONFIG by the full flag key, so any group of more than one row means a flag was inserted
// twice. A query that did not run also returns true, so a failed query cannot pass as "no
// duplicates".
bool duplicateFlags(TVelmoraDB &db)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT SECTIONSTR,KEYNAME FROM CONFIG GROUP BY "
                                          "PROGNAME,SECTIONSTR,KEYNAME HAVING COUNT(*)>1"));
    return !q.isActive() || q.next();
}

} // namespace

class tst_SchemaSteps : public QObject
{
    Q_OBJECT

private slots:
    // The loop fails at the first repeated table name and names that table. The kinds checked
    // afterwards pin FISCOUNTER as BigInt, which the upgrade test relies on when it stores a value
    // beyond 32 bits.
    void catalogDescribesEveryTableOnce()
    {
        QStringList names;
        for (const TableDef &t : SchemaCatalog::tables()) {
            QVERIFY2(!names.contains(t.name), qPrintable(t.name));
            names << t.name;
        }
        const TableDef *adisyon = SchemaCatalog::table(QStringLiteral("ADISYON"));
        QVERIFY(adisyon);
        QCOMPARE(adisyon->column(QStringLiteral("FISCOUNTER"))->kind, ColumnKind::BigInt);
        QCOMPARE(adisyon->column(QStringLiteral("FISNO"))->kind, ColumnKind::Integer);
        QCOMPARE(adisyon->column(QStringLiteral("FISLI"))->kind, ColumnKind::Flag);
        QCOMPARE(
            SchemaCatalog::table(QStringLiteral("FSSTRARV"))->column(QStringLiteral("ZAYII"))->kind,
            ColumnKind::Flag);
    }

    void startUpCreatesOnceWithItsFlags_data() { TestStation::addBackendRows(); }
    // From an empty build, the first start must create ERISIM, OTEL and the view LOGLISTESI. It
    // must also set each step's flag to "1". The flags sit in different sections ("Guncelleme",
    // "Guncelleme YeniTablolar", "Guncelleme YeniAlanlar"), so the section is part of each flag's
    // identity.
    void startUpCreatesOnceWithItsFlags()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Empty);
        QVERIFY(st.start());
        auto db = st.openDirect();
        QVERIFY(db->tables().contains(QStringLiteral("ERISIM")));
        QVERIFY(db->tables().contains(QStringLiteral("OTEL")));
        QVERIFY(db->views().contains(QStringLiteral("LOGLISTESI")));
        QCOMPARE(flagValue(
                     *db, QStringLiteral("Guncelleme"), QStringLiteral("LOGLISTESI 2 Olusturuldu")),
                 QStringLiteral("1"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("ERISIM Tablosu 1Yaratildi")),
                 QStringLiteral("1"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme YeniTablolar"),
                           QStringLiteral("OTEL Olusturuldu")),
                 QStringLiteral("1"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme YeniAlanlar"),
                           QStringLiteral("OTEL KISISAYI Eklendi")),
                 QStringLiteral("1"));

        // The second start changes nothing in the schema.
        QStringList ddl;
        // The recorder is attached before Start, so any DDL the second start sends is caught. The
        // duplicate check then shows the second start did not insert its flags again.
        TFSDM &sdm = st.newSdm();
        recordDdl(sdm, &ddl);
        QVERIFY(sdm.Start({}));
        QVERIFY2(ddl.isEmpty(), qPrintable(ddl.join(u'\n')));
        QVERIFY(!duplicateFlags(*db));

        // A reset flag runs its step again: the view is made anew from its own text.
        QVERIFY(db->exec(QStringLiteral("DROP VIEW LOGLISTESI")));
        QVERIFY(db->exec(QStringLiteral("CREATE VIEW LOGLISTESI AS SELECT LOGID FROM LOG")));
        QVERIFY(
            db->exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='0' WHERE SECTIONSTR='Guncelleme' "
                                    "AND KEYNAME='LOGLISTESI 2 Olusturuldu'")));
        QVERIFY(st.start());
        QVERIFY(db->query(QStringLiteral("SELECT KULLANICI,TABLOADI FROM LOGLISTESI")).isActive());
        QCOMPARE(flagValue(
                     *db, QStringLiteral("Guncelleme"), QStringLiteral("LOGLISTESI 2 Olusturuldu")),
                 QStringLiteral("1"));
    }

    // A view whose new text fails keeps its old text, and its step is not marked done.
    void failedViewStepKeepsViewAndFlag_data() { TestStation::addBackendRows(); }
    // The flag key is built as "<name> <version> Olusturuldu", so version 2 of VTEST uses "VTEST 2
    // Olusturuldu". The bad text must return false, leave version 1's view queryable and leave
    // that flag at "0". Because the flag is not "1", the same call with corrected text runs again.
    void failedViewStepKeepsViewAndFlag()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        SchemaSteps &steps = st.sdm->schema;
        QVERIFY(steps.CreateView(QStringLiteral("1"),
                                 QStringLiteral("VTEST"),
                                 QStringLiteral(" SELECT KODU FROM DOVIZ")));
        QVERIFY(!steps.CreateView(QStringLiteral("2"),
                                  QStringLiteral("VTEST"),
                                  QStringLiteral(" SELECT NOSUCHCOLUMN FROM DOVIZ")));
        auto db = st.openDirect();
        QVERIFY(db->query(QStringLiteral("SELECT KODU FROM VTEST")).isActive());
        QCOMPARE(
            flagValue(*db, QStringLiteral("Guncelleme"), QStringLiteral("VTEST 2 Olusturuldu")),
            QStringLiteral("0"));
        // Fixed text at the next pass: the step runs and is marked.
        QVERIFY(steps.CreateView(QStringLiteral("2"),
                                 QStringLiteral("VTEST"),
                                 QStringLiteral(" SELECT KODU, ADI FROM DOVIZ")));
        QVERIFY(db->query(QStringLiteral("SELECT ADI FROM VTEST")).isActive());
        QCOMPARE(
            flagValue(*db, QStringLiteral("Guncelleme"), QStringLiteral("VTEST 2 Olusturuldu")),
            QStringLiteral("1"));
    }

    // Each backend gets three failing steps, each paired with the flag it would write. An index on
    // DOVIZ over column NOSUCH gives "DOVIZ IX_DOVIZ_NOSUCH Index Olusturuldu", and a column names
    // its table and column followed by "Eklendi".
    void failedStepsAreNotMarked_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        for (const char *b : {"sqlite", "postgres"}) {
            QTest::addRow("%s column of a missing table", b) << b << "column"
                                                             << "Guncelleme YeniAlanlar"
                                                             << "NOSUCHTABLE ADI Eklendi";
            QTest::addRow("%s index on a missing column", b)
                << b << "index"
                << "Guncelleme Index"
                << "DOVIZ IX_DOVIZ_NOSUCH Index Olusturuldu";
            QTest::addRow("%s column named from data", b) << b << "badname"
                                                          << "Guncelleme YeniAlanlar"
                                                          << "DOVIZ X;DROP Eklendi";
        }
    }
    // Every step must return false. The flag is only required not to be "1", which allows both an
    // absent row and "0". The last check shows DOVIZ survived the step whose column name carries
    // ";DROP".
    void failedStepsAreNotMarked()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, step);
        QFETCH(QString, section);
        QFETCH(QString, key);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        SchemaSteps &steps = st.sdm->schema;
        bool ok = true;
        if (step == QLatin1String("column"))
            ok = steps.AddColumnIfMissing(QStringLiteral("NOSUCHTABLE"),
                                          Col::text(QStringLiteral("ADI"), 5));
        else if (step == QLatin1String("index"))
            ok = steps.CreateIndex(QStringLiteral("DOVIZ"), {QStringLiteral("NOSUCH")});
        else
            ok = steps.AddColumnIfMissing(QStringLiteral("DOVIZ"),
                                          Col::text(QStringLiteral("X;DROP"), 5));
        QVERIFY(!ok);
        auto db = st.openDirect();
        QVERIFY(flagValue(*db, section, key) != QLatin1String("1"));
        QVERIFY(db->tables().contains(QStringLiteral("DOVIZ")));
    }

    void releaseViewsFollowTheVersionText_data() { TestStation::addBackendRows(); }
    // A release view's flag key starts with the version text, giving "Tavro 2.0 VREL 3 View
    // Olusturuldu". Repeating the call under the same version text sends no DDL. After
    // setVersionText("Tavro 2.1") the same call makes the view again and writes a second flag,
    // while the first flag stays "1".
    void releaseViewsFollowTheVersionText()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        SchemaSteps &steps = st.sdm->schema;
        const QString text = QStringLiteral(" SELECT KODU FROM DOVIZ");
        QVERIFY(steps.CreateReleaseView(QStringLiteral("3"), QStringLiteral("VREL"), text));
        QStringList ddl;
        recordDdl(*st.sdm, &ddl);
        QVERIFY(steps.CreateReleaseView(QStringLiteral("3"), QStringLiteral("VREL"), text));
        QVERIFY(ddl.isEmpty());
        steps.setVersionText(QStringLiteral("Tavro 2.1"));
        QVERIFY(steps.CreateReleaseView(QStringLiteral("3"), QStringLiteral("VREL"), text));
        QVERIFY(!ddl.isEmpty());
        auto db = st.openDirect();
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("Tavro 2.0 VREL 3 View Olusturuldu")),
                 QStringLiteral("1"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("Tavro 2.1 VREL 3 View Olusturuldu")),
                 QStringLiteral("1"));
    }

    void frameworkUpgradeBuildsThePosSchema_data() { TestStation::addBackendRows(); }
    // After the upgrade, every catalog table must exist and hold every catalog column. Columns are
    // matched by name only, not by kind. The listed views must answer a SELECT, and sample flags
    // from the "Guncelleme Index", "Table Guncelle" and "Guncelleme" sections must be set.
    void frameworkUpgradeBuildsThePosSchema()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        QVERIFY(st.sdm->schema.RunFrameworkUpgrade());
        auto db = st.openDirect();
        const QStringList tables = db->tables();
        for (const TableDef &t : SchemaCatalog::tables()) {
            QVERIFY2(tables.contains(t.name), qPrintable(t.name));
            for (const ColumnDef &c : t.columns) {
                bool found = false;
                // The columns are read again for each catalog column. found only becomes true once
                // some column's name matches.
                for (const ColumnInfo &i : db->columns(t.name))
                    found = found || i.name == c.name;
                QVERIFY2(found, qPrintable(t.name + u'.' + c.name));
            }
        }
        for (const char *v : {"TUMADS",
                              "TUMADSSATIR",
                              "QKRM_URUN",
                              "QKRM_ADISYON",
                              "QKRM_ADISYONISLEM",
                              "CARI",
                              "QKRM_CARIISLEM",
                              "CIN"})
            QVERIFY2(db->query(QStringLiteral("SELECT * FROM ") + QLatin1String(v)).isActive(), v);
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme Index"),
                           QStringLiteral("ADISYON IX_ADISYON_TARIH Index Olusturuldu")),
                 QStringLiteral("1"));
        QVERIFY(db->indexes().contains(QStringLiteral("IX_FSSTRARV_GARSONKODU")));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Table Guncelle"),
                           QStringLiteral("7 Yeni Tablolar Olusturuldu")),
                 QStringLiteral("1"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("Tavro 2.0 QKRM_CARIISLEM 14 View Olusturuldu")),
                 QStringLiteral("1"));

        // Check ids beyond 32 bits, and an info line (product -1), on both databases.
        QVERIFY(
            db->exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,FISNO,FISLI) "
                                    "VALUES (5000000001,'5000','1',70000,1)")));
        QVERIFY(
            db->exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,YAZ) "
                                    "VALUES (5000000001,-1,1,0,0)")));
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT FISCOUNTER FROM TUMADS WHERE FISLI=1")).toLongLong(),
            5000000001LL);
        // The rejection of a line whose STOKID names no product is checked only on PostgreSQL.
        if (backend == TestStation::Backend::Postgres) {
            // Lines refer to existing products.
            QVERIFY(!db->exec(
                QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID) VALUES (1,987654)")));
        }

        // Done once: the next pass sends no DDL.
        QStringList ddl;
        // Recording starts only after the first upgrade, so any DDL captured here shows a step
        // that failed to recognise its own flag.
        recordDdl(*st.sdm, &ddl);
        QVERIFY(st.sdm->schema.RunFrameworkUpgrade());
        QVERIFY2(ddl.isEmpty(), qPrintable(ddl.join(u'\n')));
    }

    // The repair of the menu forgets the flags it deletes, so its steps run in the same process.
    void repairFromMenuRunsTheStepsAgain_data() { TestStation::addBackendRows(); }
    // RunCheckTableRepairIfNeeded marks "Tablo ve View Guncelleme Yapildi" and adds sample rows,
    // two of them STOK rows of TURU 'Mamul'. A second IfNeeded call sends no DDL because that flag
    // is set. The menu repair runs anyway and must remake TUMADS with one flag row for it. GARSON
    // must still hold 3 rows.
    void repairFromMenuRunsTheStepsAgain()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        SchemaSteps &steps = st.sdm->schema;
        steps.RunCheckTableRepairIfNeeded();
        auto db = st.openDirect();
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("Tablo ve View Guncelleme Yapildi")),
                 QStringLiteral("1"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE TURU='Mamul'")).toInt(),
                 2);
        QStringList ddl;
        recordDdl(*st.sdm, &ddl);
        steps.RunCheckTableRepairIfNeeded();
        QVERIFY(ddl.isEmpty());
        steps.RunCheckTableRepairFromMenu();
        QVERIFY2(ddl.filter(QStringLiteral("TUMADS")).size() >= 1, qPrintable(ddl.join(u'\n')));
        QCOMPARE(
            flagValue(*db, QStringLiteral("Guncelleme"), QStringLiteral("TUMADS 1 Olusturuldu")),
            QStringLiteral("1"));
        QVERIFY(!duplicateFlags(*db));
        // The sample rows are not made twice.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON")).toInt(), 3);
    }

    // The menu's repair says what it made, and what failed.
    void repairFromMenuReportsWhatItDid_data() { TestStation::addBackendRows(); }
    // text() takes a function from QString to QString. The identity lambda leaves every piece as
    // written, so the expected strings can be matched literally.
    void repairFromMenuReportsWhatItDid()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        SchemaSteps &steps = st.sdm->schema;
        const auto same = [](const QString &text) { return text; };

        // The first menu repair on a fresh scratch build must report tables it made, at least
        // ADISYON and KRM_CARI, along with the view TUMADSSATIR and the sample rows. The report's
        // text must begin with the completion heading followed by the created-tables line.
        const SchemaSteps::RepairReport first = steps.RunCheckTableRepairFromMenu();
        QVERIFY2(first.ok, qPrintable(first.failures.join(u'\n')));
        QVERIFY(first.tables.contains(QStringLiteral("ADISYON")));
        QVERIFY(first.tables.contains(QStringLiteral("KRM_CARI")));
        QVERIFY(first.views.contains(QStringLiteral("TUMADSSATIR")));
        QVERIFY(first.sampleRows);
        QVERIFY(first.failures.isEmpty());
        const QString firstText = first.text(same);
        QVERIFY2(firstText.startsWith(QStringLiteral("Adisyon Tablo ve View Düzeltme Tamamlandı.\n"
                                                     "Yaratılan Tablolar : ")),
                 qPrintable(firstText));
        QVERIFY(firstText.contains(QStringLiteral("\nÖrnek Kayıtlar Eklendi.")));

        // A second run creates no table, column or sample row. Views are still remade, and TUMADS
        // appears exactly once in the list. The text then ends with the line saying the tables
        // lack nothing.
        const SchemaSteps::RepairReport again = steps.RunCheckTableRepairFromMenu();
        QVERIFY(again.ok);
        QVERIFY(again.tables.isEmpty());
        QVERIFY2(again.columns.isEmpty(), qPrintable(again.columns.join(u',')));
        QVERIFY(!again.sampleRows);
        QVERIFY(again.views.contains(QStringLiteral("TUMADS")));
        QCOMPARE(again.views.count(QStringLiteral("TUMADS")), 1);
        const QString againText = again.text(same);
        QVERIFY(againText.contains(QStringLiteral("\nYenilenen View'lar : ")));
        QVERIFY(againText.endsWith(QStringLiteral("\nTablolarda Eksik Bulunmadı.")));

        // A view whose table is gone cannot be made: the report says so, and the repair is not
        // marked done.
        auto db = st.openDirect();
        QVERIFY(db->exec(backend == TestStation::Backend::Postgres
                             ? QStringLiteral("DROP TABLE KRM_CARI CASCADE")
                             : QStringLiteral("DROP TABLE KRM_CARI")));
        const SchemaSteps::RepairReport broken = steps.RunCheckTableRepairFromMenu();
        QVERIFY(!broken.ok);
        QVERIFY(!broken.failures.isEmpty());
        QVERIFY2(broken.failures.join(u'\n').contains(QStringLiteral("CARI")),
                 qPrintable(broken.failures.join(u'\n')));
        const QString brokenText = broken.text(same);
        QVERIFY(brokenText.startsWith(
            QStringLiteral("Adisyon Tablo ve View Düzeltme Hatalarla Bitti.\n")));
        QVERIFY(brokenText.contains(QStringLiteral("\nHatalar :\n")));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("Tablo ve View Guncelleme Yapildi")),
                 QStringLiteral("<none>"));
    }

    void alterColumnWidensWhereTheDatabaseCan_data() { TestStation::addBackendRows(); }
    // Widening DOVIZ.ADI to 60 writes a flag whose key is made of the table, column and type text,
    // here "DOVIZ ADI NVARCHAR(60) Yapildi". A 60-character value must then round-trip unchanged.
    // SQLite does not enforce declared text lengths, so only PostgreSQL can truncate it there.
    void alterColumnWidensWhereTheDatabaseCan()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        auto db = st.openDirect();
        QVERIFY(st.sdm->schema.AlterColumn(QStringLiteral("DOVIZ"),
                                           Col::text(QStringLiteral("ADI"), 60)));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("DOVIZ ADI NVARCHAR(60) Yapildi")),
                 QStringLiteral("1"));
        const QString longName(60, u'A');
        QVERIFY(db->exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('XX','") + longName
                         + QStringLiteral("')")));
        QCOMPARE(db->scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='XX'")).toString(),
                 longName);
    }

    void ensureTableFieldsAddsTheMissingColumn_data() { TestStation::addBackendRows(); }
    // EnsureTableFields adds the missing ACIKLAMA column to DOVIZ and leaves the set open with
    // that field.
    void ensureTableFieldsAddsTheMissingColumn()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TDDSet set(*st.sdm);
        set.eTableName = QStringLiteral("DOVIZ");
        set.AddFieldDef(QStringLiteral("ACIKLAMA"), ColumnKind::Text, 40);
        QVERIFY(st.sdm->schema.EnsureTableFields(set));
        QVERIFY(set.Active());
        QVERIFY(set.FindField(QStringLiteral("ACIKLAMA")));

        // A form over a table that is not there yet makes it with its key and fields.
        TDDSet fresh(*st.sdm);
        // For a table that does not exist, the key column is named from the table, as "YENITABLO"
        // + "ID" = "YENITABLOID", and the declared fields are added alongside it.
        fresh.eTableName = QStringLiteral("YENITABLO");
        fresh.AddFieldDef(QStringLiteral("ADI"), ColumnKind::Text, 20);
        QVERIFY(st.sdm->schema.EnsureTableFields(fresh));
        QVERIFY(fresh.FindField(QStringLiteral("YENITABLOID")));
        QVERIFY(fresh.FindField(QStringLiteral("ADI")));

        // A field of a type no column holds is named in the message; the others still come
        // and the form opens.
        TDDSet typed(*st.sdm);
        typed.eTableName = QStringLiteral("DOVIZ");
        typed.AddFieldDef(QStringLiteral("ANAHTAR"), QMetaType::fromType<QUuid>());
        typed.AddFieldDef(QStringLiteral("SIRA"), QMetaType::fromType<int>());
        // The messages are cleared first so only this call's messages are counted. A QUuid field
        // has no column kind, so AddMissingFields still returns true. It adds SIRA, skips ANAHTAR
        // and shows exactly one message, whose text names the field.
        st.ui.messages.clear();
        QVERIFY(typed.AddMissingFields());
        QVERIFY(typed.FindField(QStringLiteral("SIRA")));
        QVERIFY(!typed.FindField(QStringLiteral("ANAHTAR")));
        QCOMPARE(st.ui.messages.size(), 1);
        QCOMPARE(st.ui.messages.first().second,
                 QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :ANAHTAR"));
    }

    void copyRecordCopiesPresentNonNullFields_data() { TestStation::addBackendRows(); }
    // The source set is ordered by TDCONNSTRID, and the checks expect First() to be the D1 row
    // with a NULL CONNSTR. The target's "1=0" filter opens it with the table's fields but no rows.
    void copyRecordCopiesPresentNonNullFields()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO TDCONNSTR (DEFAULTSTR,CONNSTR,ADI) "
                                           "VALUES ('D1',NULL,'Merkez')")));
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO TDCONNSTR (DEFAULTSTR,CONNSTR,ADI) "
                                           "VALUES ('D2','C2','Sube')")));
        TDDSet source(sdm);
        source.eTableName = QStringLiteral("TDCONNSTR");
        source.eOrder = QStringLiteral("TDCONNSTRID");
        QVERIFY(source.Open());
        TDDSet target(sdm);
        target.eTableName = QStringLiteral("TDCONNSTR");
        target.eFilter = QStringLiteral("1=0");
        QVERIFY(target.Open());
        QVERIFY(source.First());
        QVERIFY(sdm.schema.CopyRecord(source, target));
        // A new row with a number of its own, the NULL left NULL.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM TDCONNSTR WHERE DEFAULTSTR='D1' "
                                            "AND ADI='Merkez' AND CONNSTR IS NULL"))
                     .toInt(),
                 2);
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(DISTINCT TDCONNSTRID) FROM TDCONNSTR"))
                     .toInt(),
                 3);
    }

    // A trigger step is done only when the trigger is there afterwards.
    void triggerIsMarkedOnlyWhenItExists_data() { TestStation::addBackendRows(); }
    // Trigger bodies differ per backend: SQLite takes a RAISE(ABORT) statement, and PostgreSQL a
    // BEGIN … END block raising an exception. The flag key is "<table>_<name> <version> Trigger
    // Olusturuldu". The broken body must return false and leave "DOVIZ_BOZUK 1 Trigger
    // Olusturuldu" at "0". The working trigger must then make a DELETE on DOVIZ fail.
    void triggerIsMarkedOnlyWhenItExists()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        const bool file = backend == TestStation::Backend::Sqlite;
        const QString good = file ? QStringLiteral("SELECT RAISE(ABORT, 'Silinemez');")
                                  : QStringLiteral("BEGIN RAISE EXCEPTION 'Silinemez'; END;");
        SchemaSteps &steps = st.sdm->schema;
        QVERIFY(!steps.CreateTrigger(QStringLiteral("1"),
                                     QStringLiteral("BOZUK"),
                                     QStringLiteral("DOVIZ"),
                                     QStringLiteral("NOT A BODY"),
                                     QStringLiteral("DELETE")));
        QVERIFY(steps.CreateTrigger(QStringLiteral("1"),
                                    QStringLiteral("SILKONTROL"),
                                    QStringLiteral("DOVIZ"),
                                    good,
                                    QStringLiteral("DELETE")));
        auto db = st.openDirect();
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("DOVIZ_BOZUK 1 Trigger Olusturuldu")),
                 QStringLiteral("0"));
        QCOMPARE(flagValue(*db,
                           QStringLiteral("Guncelleme"),
                           QStringLiteral("DOVIZ_SILKONTROL 1 Trigger Olusturuldu")),
                 QStringLiteral("1"));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO DOVIZ (KODU,ADI) VALUES ('YY','Y')")));
        QVERIFY(!db->exec(QStringLiteral("DELETE FROM DOVIZ WHERE KODU='YY'")));
    }

    // Runs only when a PostgreSQL test database is configured, and is skipped otherwise. The
    // station creates the database. Then two worker processes run RunFrameworkUpgrade on it at the
    // same time. Afterwards every catalog table, the four views and the index must exist, with no
    // flag row written twice.
    void twoStationsUpgradeAtOnce()
    {
        if (!TestStation::postgresAvailable())
            QSKIP("VELMORA_TEST_PG is not set");
        TestStation st(TestStation::Backend::Postgres, TestStation::Build::Scratch);
        QVERIFY(st.start());
        QList<QProcess *> workers;
        for (int i = 0; i < 2; ++i) {
            auto *p = new QProcess(this);
            // Each worker receives the station's connection as "server HOST PORT USER DATABASE".
            // The processes are children of the test object, so Qt deletes them along with it.
            p->start(QStringLiteral(SCHEMA_WORKER), TestStation::workerConnectionArgs(st.params()));
            workers << p;
        }
        for (QProcess *p : workers) {
            // Each worker gets up to 120000 ms, which is two minutes. The test checks that it
            // finished normally, not its exit code, and shows the worker's stderr if it crashed.
            QVERIFY(p->waitForFinished(120000));
            QVERIFY2(p->exitStatus() == QProcess::NormalExit,
                     p->readAllStandardError().constData());
        }
        auto db = st.openDirect();
        for (const TableDef &t : SchemaCatalog::tables())
            QVERIFY2(db->tables().contains(t.name), qPrintable(t.name));
        for (const char *v : {"QKRM_ADISYON", "QKRM_ADISYONISLEM", "QKRM_CARIISLEM", "CIN"})
            QVERIFY2(db->views().contains(QLatin1String(v)), v);
        QVERIFY(!duplicateFlags(*db));
        QVERIFY(db->indexes().contains(QStringLiteral("IX_ADISYON_TARIH")));
    }
};

QTEST_GUILESS_MAIN(tst_SchemaSteps)
#include "tst_SchemaSteps.moc"
