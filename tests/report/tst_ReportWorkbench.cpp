// The report design workbench's rules: what F2 refuses and what it runs, the layout F3 builds
// from a result, where F4 and F5 save, the SELECT line of the field choice, saved designs and
// the names that are refused.

#include "IniFile.h"
#include "MemoryDataSet.h"
#include "ReportWorkbench.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <map>

// Runs each workbench rule on both backends. One station per backend is started on first use and
// kept for the whole run, so each slot must restore the user level, the password setting, the
// scripted answers and the RSATIS rows it changes.
class TestReportWorkbench : public QObject
{
    Q_OBJECT

    std::map<QString, std::unique_ptr<TestStation>> m_stations;

    // Returns the station for a backend, creating it on the first call together with an RSATIS
    // table of three rows. The call that meets a failing start or statement returns null, which
    // the tests turn into a failed QVERIFY.
    TestStation *station(TestStation::Backend backend)
    {
        const QString key = backend == TestStation::Backend::Sqlite ? QStringLiteral("sqlite")
                                                                    : QStringLiteral("postgres");
        // operator[] inserts an empty pointer for a new key, and the check below treats an empty
        // pointer as not yet created.
        auto &st = m_stations[key];
        if (st)
            return st.get();
        st = std::make_unique<TestStation>(backend);
        if (!st->startQuiet())
            return nullptr;
        TFSDM &sdm = *st->sdm;
        // KODU is a 10-character text key. TARIH is left null in every inserted row, which the
        // query test's TARIH IS NULL branch relies on.
        const TableDef t{QStringLiteral("RSATIS"),
                         {{QStringLiteral("KODU"), ColumnKind::Text, 10, true, {}},
                          {QStringLiteral("TUTAR"), ColumnKind::Currency, 0, false, {}},
                          {QStringLiteral("ADET"), ColumnKind::Integer, 0, false, {}},
                          {QStringLiteral("TARIH"), ColumnKind::Date, 0, false, {}}},
                         {QStringLiteral("KODU")},
                         {}};
        // The dialect may give several statements for one table, so each statement is run and
        // checked.
        for (const QString &sql : sdm.DB.dialect().createTableSql(t)) {
            if (!sdm.DB.exec(sql))
                return nullptr;
        }
        // ADET is 1 + 3 + 2, so units() starts at 6; run() treats any other total as proof that a
        // write went through.
        for (const char *row : {"('K01', 12.5, 1)", "('K02', 20.755, 3)", "('K03', 7.005, 2)"}) {
            if (!sdm.DB.exec(QStringLiteral("INSERT INTO RSATIS (KODU,TUTAR,ADET) VALUES ")
                             + QString::fromLatin1(row)))
                return nullptr;
        }
        return st.get();
    }

    // Adds one data row per backend, named by backend then case, with the backend string as the
    // first column. fill appends the remaining columns in their declared order.
    static void addRows(const char *name, const std::function<void(QTestData &)> &fill)
    {
        for (const char *backend : {"sqlite", "postgres"})
            fill(QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend));
    }

    // The sum of ADET is the single number that tells whether a statement wrote to RSATIS.
    static int units(TFSDM &sdm)
    {
        return sdm.DB.scalar(QStringLiteral("SELECT SUM(ADET) FROM RSATIS")).toInt();
    }

private slots:
    // Drops the cached stations at the end of the run.
    void cleanupTestCase() { m_stations.clear(); }

    // F2 refuses the guarded tables before anything else, even for the top level with the
    // right password; other statements need level 6 and the system password; a query never
    // writes.
    void run_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("unitsAfter");
        // The text shown for the guarded tables; rows that expect it also expect the queued
        // password answer to be left unused.
        const QString refused = QStringLiteral("Bu tablolarla bu islemler yapilamaz");
        struct Case
        {
            const char *name;
            const char *sql;
            int level;
            const char *password;
            QString message;
            int unitsAfter;
        };
        // unitsAfter is 6 wherever nothing may write, and 9 only for the one allowed update, which
        // adds 1 to each of the three rows' ADET. An empty message, as in the WITH row, checks
        // only that nothing was written.
        const Case cases[] = {
            {"user table", "SELECT * FROM \"user\"", 7, "77", refused, 6},
            {"CONFIG in an alias", "SELECT KODU AS CONFIGX FROM RSATIS", 7, "77", refused, 6},
            {"folio delete", "DELETE FROM FOLYOISL WHERE 1=1", 7, "77", refused, 6},
            {"folio update lower case", "update folyoisl set TUTAR=0", 7, "77", refused, 6},
            {"folio update after WITH",
             "WITH X AS (SELECT 1) UPDATE FOLYOISL SET TUTAR=0",
             7,
             "77",
             refused,
             6},
            {"a write at level 5",
             "UPDATE RSATIS SET ADET=ADET+1",
             5,
             "77",
             QStringLiteral("Raporlar yalnız tek bir SELECT"),
             6},
            {"a write with a wrong password",
             "UPDATE RSATIS SET ADET=ADET+1",
             6,
             "76",
             QStringLiteral("Yetkiniz Yok"),
             6},
            {"a write hidden behind a query",
             "SELECT 1; UPDATE RSATIS SET ADET=ADET+1",
             5,
             "77",
             QStringLiteral("Raporlar yalnız tek bir SELECT"),
             6},
            {"a write inside WITH",
             "WITH X AS (SELECT 1) UPDATE RSATIS SET ADET=ADET+1",
             5,
             "77",
             QString(),
             6},
            {"a write at level 6 with the password",
             "UPDATE RSATIS SET ADET=ADET+1",
             6,
             "77",
             QStringLiteral("İşlem Başarıyla Tamamlandı"),
             9},
        };
        for (const Case &c : cases) {
            // addRows calls fill for both backends within this loop pass, so c is still the
            // current case when it is read.
            addRows(c.name, [&](QTestData &d) {
                d << QString::fromLatin1(c.sql) << c.level << QString::fromLatin1(c.password)
                  << c.message << c.unitsAfter;
            });
        }
    }
    void run()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, sql);
        QFETCH(int, level);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(int, unitsAfter);
        TestStation *st = station(backend);
        QVERIFY(st);
        TFSDM &sdm = *st->sdm;
        // Checking the starting total catches a change left behind by an earlier row on the same
        // station.
        QCOMPARE(units(sdm), 6);
        sdm.userLevel = level;
        // The system password is 77 for every row; rows that answer 76 give the wrong password.
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QStringLiteral("77"));
        st->ui.clear();
        // The one queued answer is the password. A refusal made before the password is asked
        // leaves that answer pending, which the guarded-table check counts.
        st->ui.answer(password);
        ReportWorkbenchService service(sdm);
        const ReportWorkbenchService::RunOutcome outcome = service.Run(sql);
        const QString shown = st->ui.messageTexts().join(u'\n');
        QCOMPARE(units(sdm), unitsAfter);
        if (!message.isEmpty())
            QVERIFY2(shown.contains(message), qPrintable(shown));
        // ok is expected only when the write went through, so a refused statement and a wrong
        // password both count as failure.
        QCOMPARE(outcome.ok, unitsAfter != 6);
        if (message.startsWith(QStringLiteral("Bu tablolarla")))
            QCOMPARE(st->ui.pending.size(), 1); // refused before any password was asked
        // Back to the start for the next row.
        if (units(sdm) == 9)
            QVERIFY(sdm.DB.exec(QStringLiteral("UPDATE RSATIS SET ADET=ADET-1")));
        // The password setting and level are reset so that later slots on the shared station start
        // clean.
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QString());
        sdm.userLevel = 0;
        st->ui.clear();
    }

    // A query fills the result, logs its first 100 characters as an "SQL" line, and the
    // file's rewrites (double quotes, BUGUN) apply first.
    void query_data() { TestStation::addBackendRows(); }
    void query()
    {
        VELMORA_BACKEND(backend);
        TestStation *st = station(backend);
        QVERIFY(st);
        TFSDM &sdm = *st->sdm;
        ReportWorkbenchService service(sdm);
        // The double quotes around K02 and the BUGUN word are rewritten before the query runs.
        // With TARIH null in every row the date test always passes and only K02 drops out, which
        // leaves 2 rows.
        const ReportWorkbenchService::RunOutcome outcome
            = service.Run(QStringLiteral("SELECT KODU, TUTAR FROM RSATIS WHERE KODU <> \"K02\" AND "
                                         "(TARIH IS NULL OR TARIH <= BUGUN) ORDER BY KODU"));
        QVERIFY2(outcome.ok, qPrintable(st->ui.messageTexts().join(u'\n')));
        QVERIFY(outcome.query);
        QCOMPARE(outcome.result.data->rowCount(), 2);
        QStringList logged;
        // The table column is quoted because table is a reserved word in SQL.
        QSqlQuery q = sdm.DB.query(
            QStringLiteral("SELECT ISLEM, \"table\", DEGISIKLIK FROM LOG WHERE ISLEM='SQL'"));
        while (q.next())
            logged << q.value(0).toString() + u'|' + q.value(1).toString() + u'|'
                          + q.value(2).toString();
        // Exactly one logged SQL line may begin with this statement's text.
        QVERIFY2(
            logged.filter(QStringLiteral("SQL|UPDDEL|SELECT KODU, TUTAR FROM RSATIS WHERE")).size()
                == 1,
            qPrintable(logged.join(u'\n') + st->ui.messageTexts().join(u'\n')));
        // The title comes from the table after FROM, in capitals: rsatis becomes RSATIS Listesi.
        QCOMPARE(ReportWorkbench::DefaultTitle(QStringLiteral("SELECT * FROM rsatis WHERE 1=1")),
                 QStringLiteral("RSATIS Listesi"));
    }

    // F3's layout: the header block, the title line and the three column lines; hidden and
    // narrow columns are left out; number, money and date columns get their marks.
    void templateLines()
    {
        using C = ReportWorkbench::GridColumn;
        // The third value is the pixel width, which the saving test reads back as pixels, and the
        // last value is visibility. GIZLI is hidden and DAR is only 7 pixels wide, so neither
        // appears in the lines.
        const QList<C> columns{{QStringLiteral("KODU"), ColumnKind::Text, 100, {}, true},
                               {QStringLiteral("ADET"), ColumnKind::Integer, 40, {}, true},
                               {QStringLiteral("SFIYAT1"), ColumnKind::Currency, 200, {}, true},
                               {QStringLiteral("TARIH"), ColumnKind::Date, 80, {}, true},
                               {QStringLiteral("GIZLI"), ColumnKind::Text, 100, {}, false},
                               {QStringLiteral("DAR"), ColumnKind::Text, 7, {}, true}};
        const QStringList lines = ReportWorkbench::TemplateLines(columns);
        // Each column's dash run and its band tag have the same width: 12 for KODU, 9 for ADET, 20
        // for SFIYAT1 and 10 for TARIH. Integer gets the > mark and :N, currency gets $ and :N,
        // and date gets :D.
        const QStringList expected{
            QString(),
            QStringLiteral("Velmora"),
            QString(36, u' ') + QStringLiteral("Tarih       : [BUGUN   ]"),
            QString(38, u' ') + QStringLiteral("Saat        : [BUSAAT]"),
            QString(36, u' ') + QStringLiteral("Alındığı T. : [GTARIH  ]"),
            QString(),
            QString(25, u' ') + QStringLiteral("............      LİSTESİ"),
            QString(),
            QString(),
            QStringLiteral(" KODU         ADET      SFIYAT1              TARIH     "),
            QStringLiteral(" ------------ --------- -------------------- ----------"),
            QStringLiteral("{ [KODU      ] [>ADET:N] [$SFIYAT1:N        ] [TARIH:D ]}"),
        };
        QCOMPARE(lines, expected);
    }

    // Columns the file database reports as text take the kind of their values.
    void resultKinds()
    {
        // Every column except TARIH is declared Text, so the kinds checked below come either from
        // the values or from the passed ColumnInfo.
        MemoryDataSet data;
        data.addField(QStringLiteral("ADET"), ColumnKind::Text);
        data.addField(QStringLiteral("TUTAR"), ColumnKind::Text);
        data.addField(QStringLiteral("KODU"), ColumnKind::Text);
        data.addField(QStringLiteral("TARIH"), ColumnKind::Date);
        data.addField(QStringLiteral("BOS"), ColumnKind::Text);
        data.addField(QStringLiteral("FIYAT"), ColumnKind::Text);
        // With these rows, ADET's integer gives Integer and TUTAR's double gives Float. KODU's
        // string keeps it Text despite the later integer, and BOS, with no value at all, stays
        // Text.
        data.appendRow({qlonglong(2),
                        12.5,
                        QStringLiteral("12"),
                        QDate(2026, 12, 1),
                        QVariant(),
                        QStringLiteral("7.005")});
        data.appendRow(
            {QVariant(), qlonglong(3), qlonglong(4), QVariant(), QVariant(), QVariant()});
        // FIYAT holds a string, but the Currency kind given by its ColumnInfo is what the result
        // reports.
        const ColumnInfo fiyat{QStringLiteral("FIYAT"), {}, ColumnKind::Currency, 0, true};
        QCOMPARE(ReportWorkbench::ResultKinds(data, {fiyat}),
                 (QList<ColumnKind>{ColumnKind::Integer,
                                    ColumnKind::Float,
                                    ColumnKind::Text,
                                    ColumnKind::Date,
                                    ColumnKind::Text,
                                    ColumnKind::Currency}));
        // FromTable returns the table after FROM in capitals.
        QCOMPARE(ReportWorkbench::FromTable(QStringLiteral("select * from stok where 1=1")),
                 QStringLiteral("STOK"));
    }

    // The field choice writes line 1: chosen fields or "*", WHERE 1=1, the sort field.
    void selectLine_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("expected");
        // Each expected line keeps a trailing space after 1=1, and a sort adds " ORDER BY" after
        // that space, which gives two spaces in a row.
        QTest::newRow("fields") << QStringList{QStringLiteral("KODU"), QStringLiteral("ADI")}
                                << QString() << "SELECT KODU,ADI FROM STOK WHERE 1=1 ";
        QTest::newRow("all") << QStringList{} << QString() << "SELECT * FROM STOK WHERE 1=1 ";
        QTest::newRow("sorted") << QStringList{QStringLiteral("ADI")} << QStringLiteral("KODU")
                                << "SELECT ADI FROM STOK WHERE 1=1  ORDER BY KODU";
        QTest::newRow("all sorted") << QStringList{} << QStringLiteral("ADI")
                                    << "SELECT * FROM STOK WHERE 1=1  ORDER BY ADI";
    }
    void selectLine()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, sort);
        QFETCH(QString, expected);
        QCOMPARE(ReportWorkbench::SelectLine(QStringLiteral("STOK"), fields, sort), expected);
    }

    // The editor's lines, the structure text and the line joiner.
    void editorHelpers()
    {
        // The first line is the SQL and the rest is the layout. CRLF separators are accepted, and
        // SqlLine drops the SQL line's trailing space.
        const QString text = QStringLiteral("SELECT * FROM STOK WHERE 1=1 \r\n0\r\n{[KODU]}");
        QCOMPARE(ReportWorkbench::SqlLine(text), QStringLiteral("SELECT * FROM STOK WHERE 1=1"));
        QCOMPARE(ReportWorkbench::LayoutLines(text),
                 (QStringList{QStringLiteral("0"), QStringLiteral("{[KODU]}")}));
        // WithSqlLine replaces only the first line and rejoins all lines with plain newlines.
        QCOMPARE(ReportWorkbench::WithSqlLine(text, QStringLiteral("SELECT 1")),
                 QStringLiteral("SELECT 1\n0\n{[KODU]}"));
        // Each line-break character becomes one space, so the CRLF after * gives two spaces and
        // the LF after FROM gives one.
        QCOMPARE(ReportWorkbench::JoinLines(QStringLiteral("SELECT *\r\nFROM\nSTOK")),
                 QStringLiteral("SELECT *  FROM STOK"));
        ColumnInfo kodu{QStringLiteral("KODU"), {}, ColumnKind::Text, 10, true};
        ColumnInfo fiyat{QStringLiteral("SFIYAT1"), {}, ColumnKind::Float, 0, true};
        // Names are padded to 20 characters. The text column shows its length as String(10), while
        // the Float column shows no length.
        QCOMPARE(ReportWorkbench::TableStructure({kodu, fiyat}),
                 (QStringList{QStringLiteral("Field Name          Field Type "),
                              QStringLiteral("KODU                String(10)"),
                              QStringLiteral("SFIYAT1             Float")}));
    }

    // F4 writes Rpr/ + the first 8 characters of the user code; F5 saves under a plain name
    // only, for users above level 5 with the system password; saved designs keep the SQL and
    // the grid in RprX/.
    void saving_data() { TestStation::addBackendRows(); }
    void saving()
    {
        VELMORA_BACKEND(backend);
        TestStation *st = station(backend);
        QVERIFY(st);
        TFSDM &sdm = *st->sdm;
        ReportWorkbenchService service(sdm);
        const QString text = QStringLiteral("SELECT KODU FROM RSATIS WHERE 1=1\n{[KODU]}");

        // ScratchName keeps the first 8 characters of the user code: AHMETYILMAZ gives AHMETYIL.
        sdm.currentUser = QStringLiteral("AHMETYILMAZ");
        QCOMPARE(service.ScratchName(), QStringLiteral("AHMETYIL"));
        // The scratch file must hold the editor text exactly, read back as UTF-8.
        const QString scratch = service.SaveScratch(text);
        QCOMPARE(scratch, sdm.station.path(QStringLiteral("Rpr/AHMETYIL")));
        QFile f(scratch);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), text);
        // An empty user code, or one with path characters, falls back to the name Rapor.
        for (const char *user : {"", "../x", "a/b"}) {
            sdm.currentUser = QString::fromLatin1(user);
            QCOMPARE(service.ScratchName(), QStringLiteral("Rapor"));
        }

        // F5: names that leave Rpr/ are refused before the password is asked.
        sdm.userLevel = 7;
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QStringLiteral("77"));
        // Each refused name must leave the queued 77 unused, which proves that it was rejected
        // before the password prompt.
        for (const char *name : {"../X.RPR", "a/b.RPR", "..", "", "C:X.RPR"}) {
            st->ui.clear();
            st->ui.answer(QStringLiteral("77"));
            QVERIFY(service.SaveAs(QString::fromLatin1(name), text).isEmpty());
            QCOMPARE(st->ui.pending.size(), 1);
        }
        QVERIFY(!QFile::exists(sdm.station.path(QStringLiteral("X.RPR"))));
        st->ui.clear();
        // At level 5 SaveAs refuses even though no password has been asked.
        sdm.userLevel = 5;
        QVERIFY(service.SaveAs(QStringLiteral("YENI.RPR"), text).isEmpty());
        sdm.userLevel = 6;
        // At level 6 with the wrong password, nothing is written.
        st->ui.answer(QStringLiteral("76"));
        QVERIFY(service.SaveAs(QStringLiteral("YENI.RPR"), text).isEmpty());
        QVERIFY(!QFile::exists(sdm.station.path(QStringLiteral("Rpr/YENI.RPR"))));
        st->ui.answer(QStringLiteral("77"));
        // SaveAs returns the saved name on success and an empty string on every refusal above.
        QCOMPARE(service.SaveAs(QStringLiteral("YENI.RPR"), text), QStringLiteral("YENI.RPR"));
        QVERIFY(QFile::exists(sdm.station.path(QStringLiteral("Rpr/YENI.RPR"))));

        // Saved designs: a title is needed, a plain one; an existing one is asked about.
        using C = ReportWorkbench::GridColumn;
        const QList<C> columns{{QStringLiteral("KODU"), ColumnKind::Text, 120, {}, true},
                               {QStringLiteral("TUTAR"), ColumnKind::Float, 90, {}, false}};
        // The scripted answers are cleared so that the message check sees only what SaveDesign
        // showed.
        st->ui.clear();
        QVERIFY(!service.SaveDesign(QString(), text, columns));
        QVERIFY(st->ui.messageTexts().join(u'\n').contains(
            QStringLiteral("Lütfen Rapor Adını/Başlığını Giriniz")));
        // A title with path characters is refused before any question is asked.
        QVERIFY(!service.SaveDesign(QStringLiteral("../Kaçak"), text, columns));
        QVERIFY(st->ui.questions.isEmpty());
        st->ui.answer(true);
        QVERIFY(service.SaveDesign(
            QStringLiteral("Satış Listesi"), QStringLiteral("SELECT 1"), columns));
        // The second save of the same title ends refused, and its last question is the overwrite
        // prompt; the open below still reads the first save's SQL.
        st->ui.answer(true).answer(false);
        QVERIFY(!service.SaveDesign(
            QStringLiteral("Satış Listesi"), QStringLiteral("SELECT 2"), columns));
        QCOMPARE(
            st->ui.questions.last(),
            QStringLiteral("Satış Listesi Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"));
        QString sql;
        QList<C> read;
        // OpenDesign reads back the SQL and, for each grid column, the pixel width and the
        // visibility.
        QVERIFY(service.OpenDesign(QStringLiteral("Satış Listesi"), &sql, &read));
        QCOMPARE(sql, QStringLiteral("SELECT 1"));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].pixels, 120);
        QVERIFY(!read[1].visible);
        QVERIFY(service.SavedDesigns().contains(QStringLiteral("Satış Listesi")));
        // A name that reaches outside the designs folder is refused when opening too.
        QVERIFY(!service.OpenDesign(QStringLiteral("../Rpr/YENI.RPR"), &sql, &read));

        // Fields only of a table the database lists.
        QVERIFY(!service.Fields(QStringLiteral("RSATIS")).isEmpty());
        QVERIFY(service.Fields(QStringLiteral("RSATIS WHERE 1=0; DROP TABLE RSATIS")).isEmpty());

        // Restores the shared station's user and password state for the slots that follow.
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QString());
        sdm.userLevel = 0;
        sdm.currentUser.clear();
        st->ui.clear();
    }

    // "Liste Değişiklik Yapılabilir": above level 6 and the system password.
    void gridEditing_data() { TestStation::addBackendRows(); }
    void gridEditing()
    {
        VELMORA_BACKEND(backend);
        TestStation *st = station(backend);
        QVERIFY(st);
        TFSDM &sdm = *st->sdm;
        ReportWorkbenchService service(sdm);
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QStringLiteral("77"));
        st->ui.clear();
        // Level 6 is refused with a message before any password is asked.
        sdm.userLevel = 6;
        QVERIFY(!service.AllowGridEditing());
        QVERIFY(st->ui.messageTexts().contains(QStringLiteral("Yetki Seviyeni Yetersiz !")));
        sdm.userLevel = 7;
        // At level 7 a wrong answer is refused and the next call with 77 succeeds, so each call
        // asks for the password again.
        st->ui.answer(QStringLiteral("1"));
        QVERIFY(!service.AllowGridEditing());
        QVERIFY(st->ui.messageTexts().contains(QStringLiteral("Şifreyi Bilmiyorsunuz !")));
        st->ui.answer(QStringLiteral("77"));
        QVERIFY(service.AllowGridEditing());
        sdm.SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QString());
        sdm.userLevel = 0;
        st->ui.clear();
    }
};

QTEST_GUILESS_MAIN(TestReportWorkbench)
#include "tst_ReportWorkbench.moc"
