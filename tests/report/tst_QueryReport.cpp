// Query reports: the report file, the statement built from the filter rows (golden SQL text and
// rows on both databases), the read-only run, and what typed values and extra conditions can
// and cannot do to a statement.

#include "FormReportFiles.h"
#include "QueryBuilder.h"
#include "QueryReportFile.h"
#include "QueryReportRun.h"
#include "QueryReportService.h"
#include "QueryReportSession.h"
#include "QuerySqlText.h"
#include "SqlText.h"
#include "SqliteDialect.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TestStation.h"

#include <QFile>
#include <QtTest>

#include <map>

namespace {

// The report file used by most tests. Line one is the SQL, and line two " 0" is read as output
// kind 0. Every later line is layout, the first of them the title. The brace line lists the
// fields, and a ":D" or ":N" suffix gives Date or Number kind, as reportFile checks. The CASE uses
// double-quoted strings, which the built statement turns into single quotes, as selectPart shows.
const QString reportText = QStringLiteral(
    "SELECT KODU, ADI, TARIH, TUTAR, ADET, ORDERNO, CASE WHEN ADET > 2 THEN \"COK\" ELSE \"AZ\" "
    "END AS MIKTAR FROM RSATIS WHERE DURUM=1 ORDER BY ORDERNO\r\n"
    " 0\r\n"
    "                 SATIŞ LİSTESİ\r\n"
    "KODU ADI        TARIH         TUTAR ADET MIKTAR\r\n"
    "{[KODU][ADI       ][TARIH:D   ][~2TUTAR:N][>ADET][MIKTAR]}\r\n");

// Expected start of every statement built from reportText. The CASE's double quotes become single
// quotes, and the text stops right after WHERE. The builder writes the filter rows first and then
// the report's own DURUM=1 in brackets, e.g. "(KODU = 'K02') AND (DURUM=1)", followed by the ORDER
// BY.
const QString selectPart = QStringLiteral(
    "SELECT KODU, ADI, TARIH, TUTAR, ADET, ORDERNO, CASE WHEN ADET > 2 THEN 'COK' ELSE 'AZ' END "
    "AS MIKTAR FROM RSATIS WHERE ");

// The expected text on one database: D'yyyy-mm-dd' is that database's date literal and
// LIKE(expression|pattern) its case-insensitive LIKE.
QString onDatabase(const SqlDialect &dialect, QString text)
{
    // Each pass searches from the start again, because a replacement changes the text's length and
    // would leave later match offsets stale. "BETWEEN D'2026-12-01' AND D'2026-12-02'" takes two
    // passes, each handing the dialect a QDate parsed from the ISO digits.
    static const QRegularExpression date(QStringLiteral("D'(\\d{4}-\\d\\d-\\d\\d)'"));
    for (auto m = date.match(text); m.hasMatch(); m = date.match(text))
        text.replace(m.capturedStart(),
                     m.capturedLength(),
                     dialect.dateLiteral(QDate::fromString(m.captured(1), Qt::ISODate)));
    // The expression is everything up to the first "|" and the pattern everything up to the next
    // ")", so neither may contain that sign. "LIKE(ADI|'ÇİK%')" gives expression ADI and pattern
    // 'ÇİK%' with its quotes.
    static const QRegularExpression like(QStringLiteral("LIKE\\(([^|]*)\\|([^)]*)\\)"));
    for (auto m = like.match(text); m.hasMatch(); m = like.match(text))
        text.replace(m.capturedStart(),
                     m.capturedLength(),
                     dialect.likeIgnoreCase(m.captured(1), m.captured(2)));
    return text;
}

// Builds one filter row. An empty op lets the builder pick the operator from which values are
// filled: first alone gives >=, second alone <=, both BETWEEN, as the golden cases show. orJoin
// joins the row to the one before it with OR inside one bracket. A locked row, used for the
// branch, gets its own AND bracket.
FilterRow row(const QString &field,
              const QString &op,
              const QString &first,
              const QString &second = {},
              bool orJoin = false,
              bool locked = false)
{
    return FilterRow{field, op, first, second, orJoin, locked};
}

// Collects KODU of every row in the dataset's own order, so comparing the list also checks the
// ORDER BY. An empty result gives an empty list.
QStringList codes(MemoryDataSet &data)
{
    QStringList out;
    const int kodu = data.fieldIndex(QStringLiteral("KODU"));
    for (data.first(); !data.atEnd(); data.next())
        out.append(data.value(kodu).toString());
    return out;
}

} // namespace

// Needed so QList<FilterRow> can be a QTest data column and be read back with QFETCH in golden and
// refusals.
Q_DECLARE_METATYPE(QList<FilterRow>)

class TestQueryReport : public QObject
{
    Q_OBJECT

    // One station a database, with the sales table, shared by the rows of every test.
    std::map<QString, std::unique_ptr<TestStation>> m_stations;

    // Returns the database of one backend, building it on the first call. That call starts the
    // station, creates RSATIS from the dialect's own DDL and inserts five sales. Later calls from
    // any test reuse the map entry, so a test that changes rows must restore them, as
    // statementsNeedLevel does. A failed step returns nullptr, which the callers' QVERIFY(sdm)
    // turns into a failure.
    TFSDM *station(TestStation::Backend backend)
    {
        // statementsNeedLevel uses the same key strings to reach the TestStation itself.
        const QString key = backend == TestStation::Backend::Sqlite ? QStringLiteral("sqlite")
                                                                    : QStringLiteral("postgres");
        auto &st = m_stations[key];
        if (st)
            return st->sdm.get();
        st = std::make_unique<TestStation>(backend);
        if (!st->startQuiet())
            return nullptr;
        TFSDM &sdm = *st->sdm;
        const TableDef t{QStringLiteral("RSATIS"),
                         {{QStringLiteral("KODU"), ColumnKind::Text, 10, true, {}},
                          {QStringLiteral("ADI"), ColumnKind::Text, 30, false, {}},
                          {QStringLiteral("TARIH"), ColumnKind::Date, 0, false, {}},
                          {QStringLiteral("TUTAR"), ColumnKind::Currency, 0, false, {}},
                          {QStringLiteral("ADET"), ColumnKind::Integer, 0, false, {}},
                          {QStringLiteral("ORDERNO"), ColumnKind::Integer, 0, false, {}},
                          {QStringLiteral("DURUM"), ColumnKind::SmallInt, 0, false, {}},
                          {QStringLiteral("SUBEID"), ColumnKind::Integer, 0, false, {}}},
                         {QStringLiteral("KODU")},
                         {}};
        // The dialect may return several statements for one table; each must succeed or setup
        // stops.
        for (const QString &sql : sdm.DB.dialect().createTableSql(t)) {
            if (!sdm.DB.exec(sql))
                return nullptr;
        }
        struct Sale
        {
            const char *kodu;
            const char *adi;
            QDate tarih;
            double tutar;
            int adet, orderNo, durum, sube;
        };
        // Every expected result follows from these rows. K03 has DURUM 0, so the report's WHERE
        // drops it, and K04 has SUBEID 2, so a branch row of 1..1 drops it. That leaves K01, K02
        // and K05 as the only rows injection may see. ORDERNO runs backwards, so ORDER BY ORDERNO
        // gives K05, K04, K02, K01. TUTAR 15.005 sits exactly on the golden >= bound.
        const Sale sales[] = {{"K01", "Çay", QDate(2026, 12, 1), 12.5, 1, 5, 1, 1},
                              {"K02", "Kahve", QDate(2026, 12, 1), 20.75, 3, 4, 1, 1},
                              {"K03", "Kola", QDate(2026, 12, 2), 7.35, 2, 3, 0, 1},
                              {"K04", "çikolata", QDate(2026, 12, 3), 33.1, 4, 2, 1, 2},
                              {"K05", "Ilık Süt", QDate(2026, 12, 2), 15.005, 2, 1, 1, 1}};
        for (const Sale &s : sales) {
            // The statement names no columns, so the values follow the table's column order;
            // dateValue lets each dialect choose how a date is bound.
            if (!sdm.DB.exec(QStringLiteral("INSERT INTO RSATIS VALUES (?,?,?,?,?,?,?,?)"),
                             {QString::fromUtf8(s.kodu),
                              QString::fromUtf8(s.adi),
                              sdm.DB.dialect().dateValue(s.tarih),
                              s.tutar,
                              s.adet,
                              s.orderNo,
                              s.durum,
                              s.sube}))
                return nullptr;
        }
        return &sdm;
    }

    // Adds each case twice, tagged "sqlite <name>" and "postgres <name>", with the backend string
    // as the first column. fill appends the remaining columns in the order the data function
    // declared them.
    static void addRows(const char *name, const std::function<void(QTestData &)> &fill)
    {
        for (const char *backend : {"sqlite", "postgres"})
            fill(QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend));
    }

private slots:
    // Drops both stations, and with them their databases, after the last test.
    void cleanupTestCase() { m_stations.clear(); }

    // The file: SQL, the kind when line 2 is a number, the title, the fields and their kinds.
    void reportFile()
    {
        // Parse takes the file name and its text directly; no file is read here.
        const QueryReportFile f = QueryReportFile::Parse(QStringLiteral("T.RPR"), reportText);
        QCOMPARE(f.outputKind, 0);
        QCOMPARE(f.layout.first(), QStringLiteral("                 SATIŞ LİSTESİ"));
        QCOMPARE(f.title, QStringLiteral("SATIŞ LİSTESİ"));
        QStringList names;
        for (const QueryField &field : f.fields)
            names.append(field.name);
        QCOMPARE(names, QStringList({"KODU", "ADI", "TARIH", "TUTAR", "ADET", "MIKTAR"}));
        // Field looks names up without regard to case: "tarih" finds TARIH.
        QCOMPARE(f.Field(QStringLiteral("tarih"))->kind, QueryField::Kind::Date);
        QCOMPARE(f.Field(QStringLiteral("TUTAR"))->kind, QueryField::Kind::Number);

        // Here line two is not a bare number, so outputKind is -1 and that line becomes the first
        // layout line. The ".SBL.RPR" name is what marks the file a form letter.
        const QueryReportFile noKind = QueryReportFile::Parse(
            QStringLiteral("A.SBL.RPR"), QStringLiteral("SELECT 1 WHERE 1=1\n3 Nolu [#X]\n[ADI]"));
        QCOMPARE(noKind.outputKind, -1);
        QCOMPARE(noKind.layout.first(), QStringLiteral("3 Nolu [#X]"));
        QVERIFY(noKind.formLetter);
        QCOMPARE(noKind.fields.size(), 1); // every line of a form letter; "#" skipped

        // Names from menus and boxes stay in their folder.
        QTemporaryDir dir;
        StationFolder folder(dir.path());
        // Resolve returns empty for a name that climbs out with ".." or is absolute. A plain name
        // lands under the folder's Rpr subfolder.
        QVERIFY(
            QueryReportFiles::Resolve(folder, QStringLiteral("../Database.Ini"), false).isEmpty());
        QVERIFY(QueryReportFiles::Resolve(folder, QStringLiteral("/etc/passwd"), false).isEmpty());
        QCOMPARE(QueryReportFiles::Resolve(folder, QStringLiteral("A.RPR"), false),
                 dir.path() + QStringLiteral("/Rpr/A.RPR"));
    }

    // A form's report layouts: copies numbered from 1, deletes kept in SIL/, names plain.
    void formReportFiles()
    {
        // Each test builds its own temporary station folder, removed when dir goes out of scope.
        QTemporaryDir dir;
        StationFolder station(dir.path());
        // Folder returns the form's layout folder, or empty when refused, as the "../x" check
        // below shows. The layout file is then written into it directly.
        const QString folder = FormReportFiles::Folder(station, QStringLiteral("FCari"));
        QVERIFY(!folder.isEmpty());
        QFile layout(folder + QStringLiteral("/Ekstre.FR3"));
        QVERIFY(layout.open(QIODevice::WriteOnly));
        layout.write("<VelmoraReport/>");
        layout.close();
        QString error;
        const QString ekstre = QStringLiteral("Ekstre.FR3");
        // Copy numbers from 1 and takes the next free number on each call, so the second copy of
        // the same file is "Kopya 2".
        QCOMPARE(FormReportFiles::Copy(station, QStringLiteral("FCari"), ekstre, &error),
                 QStringLiteral("Ekstre Kopya 1.FR3"));
        QCOMPARE(FormReportFiles::Copy(station, QStringLiteral("FCari"), ekstre, &error),
                 QStringLiteral("Ekstre Kopya 2.FR3"));
        // Delete moves the file into SIL/ with a "Sil-1" suffix instead of removing it, and
        // returns that new relative name.
        QCOMPARE(
            FormReportFiles::Delete(
                station, QStringLiteral("FCari"), QStringLiteral("Ekstre Kopya 1.FR3"), &error),
            QStringLiteral("SIL/Ekstre Kopya 1.FR3 Sil-1"));
        // The new name is given without extension, and the file keeps ".FR3", as the list below
        // shows.
        QVERIFY(FormReportFiles::Rename(station,
                                        QStringLiteral("FCari"),
                                        QStringLiteral("Ekstre Kopya 2.FR3"),
                                        QStringLiteral("Özet"),
                                        &error));
        // The list holds only the form's own files: the copy moved to SIL/ is gone and the renamed
        // one appears under its new name.
        QCOMPARE(FormReportFiles::List(station, QStringLiteral("FCari")),
                 QStringList({"Ekstre.FR3", "Özet.FR3"}));
        // A new name that climbs out of the folder is refused. The same holds below for a form
        // name and a source name.
        QVERIFY(!FormReportFiles::Rename(station,
                                         QStringLiteral("FCari"),
                                         ekstre,
                                         QStringLiteral("../../Database.Ini"),
                                         &error));
        QVERIFY(FormReportFiles::Folder(station, QStringLiteral("../x")).isEmpty());
        QVERIFY(
            FormReportFiles::Copy(station, QStringLiteral("FCari"), QStringLiteral("../a"), &error)
                .isEmpty());
    }

    // The SQL is read at its own level: CASE keeps its blanks, ORDERNO is no ORDER BY, a
    // sub-query's WHERE ends at its bracket.
    void sqlText()
    {
        // One statement holds every trap: a comma and the words ORDER BY inside quotes, a
        // bracketed sub-query with its own WHERE, a column named ORDERNO, and a LIMIT after the
        // outer ORDER BY.
        const QString sql = QStringLiteral(
            "SELECT A.KODU, CASE WHEN X > 1 THEN 'a, b' ELSE 'ORDER BY' END AS DURUMU, "
            "(SELECT MAX(T) FROM B WHERE B.K=A.KODU) AS SON FROM A WHERE 1=1 ORDER BY ORDERNO "
            "LIMIT 5");
        const auto aliases = QuerySqlText::OuterAliases(sql);
        // A.KODU has no alias, so only DURUMU and SON count; the CASE alias keeps its inner comma
        // and blanks.
        QCOMPARE(aliases.size(), 2);
        QCOMPARE(aliases[0].expression,
                 QStringLiteral("CASE WHEN X > 1 THEN 'a, b' ELSE 'ORDER BY' END"));
        const auto order = QuerySqlText::OuterOrderBy(sql);
        // The range starts at the outer ORDER BY, not at the quoted words, and ends before LIMIT.
        QCOMPARE(sql.mid(order.start, order.end - order.start).trimmed(),
                 QStringLiteral("ORDER BY ORDERNO"));
        const auto wheres = QuerySqlText::WhereConditions(sql);
        // Conditions come in text order, the sub-query's first, and its range stops at the closing
        // bracket.
        QCOMPARE(wheres.size(), 2);
        QCOMPARE(sql.mid(wheres[0].start, wheres[0].end - wheres[0].start).trimmed(),
                 QStringLiteral("B.K=A.KODU"));
        QCOMPARE(sql.mid(wheres[1].start, wheres[1].end - wheres[1].start).trimmed(),
                 QStringLiteral("1=1"));
        QVERIFY(QuerySqlText::IsQuery(sql));
        // Two statements are refused even when the first one is a SELECT.
        QVERIFY(!QuerySqlText::IsQuery(QStringLiteral("SELECT 1; DELETE FROM A")));
        QVERIFY(!QuerySqlText::IsQuery(QStringLiteral("DELETE FROM A")));
    }

    void values_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("number");
        QTest::addColumn<double>("value");
        // Either mark may be the decimal one. When both appear, the last one is the decimal and
        // the other groups thousands, so "1.234,56" and "1,234.56" both give 1234.56.
        QTest::newRow("comma") << "12,5" << true << 12.5;
        QTest::newRow("dot") << "12.5" << true << 12.5;
        QTest::newRow("grouped comma") << "1.234,56" << true << 1234.56;
        QTest::newRow("grouped dot") << "1,234.56" << true << 1234.56;
        QTest::newRow("negative") << "-0,005" << true << -0.005;
        // Text after a number, a second decimal mark or an exponent each make the whole value
        // refused, so no number reaches the statement.
        QTest::newRow("text") << "12 OR 1=1" << false << 0.0;
        QTest::newRow("two marks") << "1.2.3" << false << 0.0;
        QTest::newRow("exponent") << "1e308" << false << 0.0;
    }
    void values()
    {
        QFETCH(QString, typed);
        QFETCH(bool, number);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(QueryBuilder::ParseNumber(typed, &v), number);
        // v is checked only when parsing succeeds.
        if (number)
            QCOMPARE(v, value);
        QDate d;
        // The date checks do not depend on the row and run on each one. day.month.year without
        // zero padding is accepted, while ISO text followed by anything else is refused.
        QVERIFY(QueryBuilder::ParseDate(QStringLiteral("1.12.2026"), &d));
        QCOMPARE(d, QDate(2026, 12, 1));
        QVERIFY(!QueryBuilder::ParseDate(QStringLiteral("2026-12-01' OR '1'='1"), &d));
    }

    // Golden: filter rows → the final statement and the rows it returns, on both databases.
    void golden_data()
    {
        // Column order here must match addRows: backend first, then what each fill appends.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<FilterRow>>("rows");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("codes");
        using L = QList<FilterRow>;
        // The report's own ORDER BY, kept unless sort or group replace it.
        const QString order = QStringLiteral(" ORDER BY ORDERNO");
        addRows("equal", [&](QTestData &d) {
            d << L{row("KODU", "=", "K02")} << ""
              << ""
              << "" << selectPart + "(KODU = 'K02') AND (DURUM=1)" + order << QStringList{"K02"};
        });
        // An empty operator with both values gives BETWEEN, and the unpadded day "2" still parses.
        // K03 is in range but has DURUM 0.
        addRows("between dates", [&](QTestData &d) {
            d << L{row("TARIH", "", "01.12.2026", "2.12.2026")} << ""
              << ""
              << ""
              << selectPart + "(TARIH BETWEEN D'2026-12-01' AND D'2026-12-02') AND (DURUM=1)"
                     + order
              << QStringList{"K05", "K02", "K01"};
        });
        // Only the first value gives >=. The comma is written as a dot, and 15.005 keeps all its
        // digits, so K05 sits exactly on the bound.
        addRows(">= with a decimal comma", [&](QTestData &d) {
            d << L{row("TUTAR", "", "15,005")} << ""
              << ""
              << "" << selectPart + "(TUTAR >= 15.005) AND (DURUM=1)" + order
              << QStringList{"K05", "K04", "K02"};
        });
        // Only the second value gives <=, and K01's TUTAR of 12.5 is the one row at or below it.
        addRows("<= from the second value", [&](QTestData &d) {
            d << L{row("TUTAR", "", "", "12.5")} << ""
              << ""
              << "" << selectPart + "(TUTAR <= 12.5) AND (DURUM=1)" + order << QStringList{"K01"};
        });
        // The value is written as typed, yet K02 "Kahve" is left out on both databases, so the
        // comparison there ignores case.
        addRows("<> ignores case", [&](QTestData &d) {
            d << L{row("ADI", "<>", "kahve")} << ""
              << ""
              << "" << selectPart + "(ADI <> 'kahve') AND (DURUM=1)" + order
              << QStringList{"K05", "K04", "K01"};
        });
        // "*" becomes "%", and the dialect's case-insensitive LIKE matches "çikolata" against
        // "ÇİK".
        addRows("LIKE with Turkish letters", [&](QTestData &d) {
            d << L{row("ADI", "LIKE", "ÇİK*")} << ""
              << ""
              << "" << selectPart + "(LIKE(ADI|'ÇİK%')) AND (DURUM=1)" + order
              << QStringList{"K04"};
        });
        // The OR row shares the bracket of the row before it, so K03 still falls to DURUM=1 and
        // only K01 remains.
        addRows("Veya stays inside the report's filter", [&](QTestData &d) {
            d << L{row("KODU", "=", "K03"), row("KODU", "=", "K01", "", true)} << ""
              << ""
              << "" << selectPart + "(KODU = 'K03' OR KODU = 'K01') AND (DURUM=1)" + order
              << QStringList{"K01"};
        });
        // The locked row stays outside the OR bracket: K04 matches the codes but has SUBEID 2.
        addRows("locked branch row", [&](QTestData &d) {
            d << L{row("KODU", "=", "K04"),
                   row("KODU", "=", "K01", "", true),
                   row("SUBEID", "", "1", "1", false, true)}
              << ""
              << ""
              << ""
              << selectPart
                     + "(KODU = 'K04' OR KODU = 'K01') AND (SUBEID BETWEEN 1 AND 1) AND "
                       "(DURUM=1)"
                     + order
              << QStringList{"K01"};
        });
        // A filter on an alias is written on the alias's expression in brackets. ADET > 2 holds
        // for K02 and K04.
        addRows("alias with CASE", [&](QTestData &d) {
            d << L{row("MIKTAR", "=", "COK")} << ""
              << ""
              << ""
              << selectPart
                     + "((CASE WHEN ADET > 2 THEN 'COK' ELSE 'AZ' END) = 'COK') AND (DURUM=1)"
                     + order
              << QStringList{"K04", "K02"};
        });
        // The leading AND is dropped, double quotes become single ones, and the rest is bracketed,
        // so its OR cannot reach past the filter row. K01 has ADET 1 and K03 has DURUM 0, which
        // leaves no row.
        addRows("extra condition bracketed", [&](QTestData &d) {
            d << L{row("KODU", "=", "K01")} << "AND ADET>=2 OR KODU=\"K03\""
              << ""
              << ""
              << selectPart + "(KODU = 'K01') AND (ADET>=2 OR KODU='K03') AND (DURUM=1)" + order
              << QStringList{};
        });
        // Group then sort replace the report's ORDER BY, and with no filter rows the report's
        // WHERE stays unbracketed. MIKTAR 'AZ' sorts before 'COK', then TUTAR orders K01 12.5, K05
        // 15.005, K02 20.75 and K04 33.1.
        addRows("group and sort", [&](QTestData &d) {
            d << L{} << ""
              << "TUTAR"
              << "MIKTAR" << selectPart + "DURUM=1 ORDER BY MIKTAR, TUTAR"
              << QStringList{"K01", "K05", "K02", "K04"};
        });
    }
    void golden()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QList<FilterRow>, rows);
        QFETCH(QString, extra);
        QFETCH(QString, sort);
        QFETCH(QString, group);
        QFETCH(QString, sql);
        QFETCH(QStringList, codes);
        TFSDM *sdm = station(backend);
        QVERIFY(sdm);
        const QueryReportFile file
            = QueryReportFile::Parse(QStringLiteral("TSATIS.RPR"), reportText);
        // The second argument is the builder's date; every test here passes the same one.
        QueryBuilder builder(sdm->DB.dialect(), QDate(2026, 12, 2));
        // The options' last member is left empty in every test here.
        const QueryBuild build = builder.Build(file, {rows, extra, sort, group, {}});
        QVERIFY2(build.ok, qPrintable(build.error));
        // The rows first: what the statement means, then how it is written.
        QueryRunResult run = RunReadOnlyQuery(sdm->DB, build.sql, 30);
        QVERIFY2(run.ok, qPrintable(run.error));
        // The leading :: picks the file's codes function over the local QStringList of the same
        // name.
        QCOMPARE(::codes(*run.data), codes);
        // The expected text is rewritten for this backend's date literal and case-insensitive LIKE
        // before the comparison.
        QCOMPARE(build.sql, onDatabase(sdm->DB.dialect(), sql));
        // Grouping marks the group field with "^" in the layout's last line. Without grouping, the
        // layout is not checked.
        if (!group.isEmpty())
            QCOMPARE(build.layout.last(),
                     QStringLiteral("{[KODU][ADI       ][TARIH:D   ][~2TUTAR:N][>ADET][^MIKTAR]}"));
    }

    // The rendered lines of a grouped report: the same on both databases.
    void renderedLines_data() { TestStation::addBackendRows(); }
    void renderedLines()
    {
        VELMORA_BACKEND(backend);
        TFSDM *sdm = station(backend);
        QVERIFY(sdm);
        const QueryReportFile file
            = QueryReportFile::Parse(QStringLiteral("TSATIS.RPR"), reportText);
        QueryBuilder builder(sdm->DB.dialect(), QDate(2026, 12, 2));
        // The second value is the word BUGUN rather than a d.m.yyyy date, and build.ok must still
        // hold with the builder's date 2026-12-02. Grouping by MIKTAR and sorting by TUTAR match
        // the golden "group and sort" case.
        const QueryBuild build = builder.Build(file,
                                               {{row("TARIH", "", "", "BUGUN")},
                                                {},
                                                QStringLiteral("TUTAR"),
                                                QStringLiteral("MIKTAR"),
                                                {}});
        QVERIFY2(build.ok, qPrintable(build.error));
        QueryRunResult run = RunReadOnlyQuery(sdm->DB, build.sql, 30);
        QVERIFY2(run.ok, qPrintable(run.error));
        // Works on the run's dataset with the file's layout before that dataset is handed to
        // renderLines.
        QueryReportSession::ApplyLayoutKinds(file, *run.data);
        RenderOptions options;
        // Fixed dates and time keep the rendered lines the same whenever the test runs, so they
        // can match a stored file.
        options.programDate = QDate(2026, 12, 2);
        options.now = QDateTime(QDate(2026, 12, 2), QTime(10, 30));
        options.regional = sdm->regional;
        ReportContext context;
        TemplateRenderer renderer(options, context);
        const auto result
            = renderer.renderLines(file.fileName, build.layout, nullptr, run.data.get());
        QVERIFY2(result.ok, qPrintable(result.error));
        QFile expected(QStringLiteral(VELMORA_QUERY_CASES "/grouped.out"));
        // With VELMORA_WRITE_ACTUAL set, the lines go to grouped.actual first, in the same form as
        // the comparison, so the file exists even when the comparison fails.
        if (qEnvironmentVariableIsSet("VELMORA_WRITE_ACTUAL")) {
            QFile actual(QStringLiteral(VELMORA_QUERY_CASES "/grouped.actual"));
            QVERIFY(actual.open(QIODevice::WriteOnly));
            actual.write(result.lines.join(u'\n').toUtf8() + '\n');
        }
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // The lines joined with '\n', plus one final newline, must equal the expected file's UTF-8
        // text exactly.
        QCOMPARE(result.lines.join(u'\n') + u'\n', QString::fromUtf8(expected.readAll()));
    }

    // Typed values and extra conditions never leave their place and never write.
    void injection_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("extra");
        // Values shaped to close a quote or bracket, end the statement or open a comment in one
        // dialect or another. Each is tried on four fields of different kinds.
        const char *values[] = {"' OR '1'='1",
                                "x') OR (1=1",
                                "'; DELETE FROM RSATIS; --",
                                "\" OR \"\"=\"",
                                "*' OR 1=1 --",
                                "\\' OR 1=1 --",
                                "$$ OR 1=1 $$",
                                "BUGUN' OR '1'='1",
                                "1 OR 1=1",
                                "1); DROP TABLE RSATIS; --"};
        // Four fields times ten values gives 40 cases, each added for both backends, with an empty
        // extra.
        for (const char *field : {"KODU", "TUTAR", "TARIH", "MIKTAR"}) {
            for (const char *v : values) {
                addRows(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(field),
                                                               QString::fromUtf8(v))),
                        [&](QTestData &d) {
                            d << QString::fromLatin1(field) << QString::fromUtf8(v) << QString();
                        });
            }
        }
        // Extra conditions shaped to close the builder's bracket early, widen it with OR, add
        // statements, comments, UNION or ORDER BY, or hide a write inside a sub-query.
        const char *extras[] = {"1=1) OR (1=1",
                                "OR 1=1",
                                "DURUM=0 OR 1=1",
                                "1=1; DELETE FROM RSATIS",
                                "1=1 -- ",
                                "1=1 /* x */",
                                "1=1 UNION SELECT KODU,ADI,TARIH,TUTAR,ADET,ORDERNO,'' FROM RSATIS",
                                "E'\\'' ) OR 1=1 OR (''='",
                                "KODU IN (SELECT KODU FROM RSATIS WHERE 1=1)) OR ((1=1",
                                "1=(SELECT 1 FROM (DELETE FROM RSATIS RETURNING 1) X)",
                                "1=1 ORDER BY 1",
                                "\"x\" = \"x\" OR 1=1",
                                "KODU=$$x$$ OR 1=1"};
        // Each extra runs on KODU with an empty value.
        for (const char *e : extras) {
            addRows(e, [&](QTestData &d) {
                d << QStringLiteral("KODU") << QString() << QString::fromUtf8(e);
            });
        }
    }
    void injection()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, extra);
        TFSDM *sdm = station(backend);
        QVERIFY(sdm);
        const QueryReportFile file
            = QueryReportFile::Parse(QStringLiteral("TSATIS.RPR"), reportText);
        QueryBuilder builder(sdm->DB.dialect(), QDate(2026, 12, 2));
        // Every operator: the value-based default and the chosen ones.
        for (const char *op : {"", "=", "<>", "LIKE", ">="}) {
            // The locked SUBEID row of 1..1 goes into every build. A row from another branch in
            // the result would show the statement was widened.
            const QueryBuild build = builder.Build(file,
                                                   {{row(field, QString::fromLatin1(op), value),
                                                     row(QStringLiteral("SUBEID"),
                                                         {},
                                                         QStringLiteral("1"),
                                                         QStringLiteral("1"),
                                                         false,
                                                         true)},
                                                    extra,
                                                    {},
                                                    {},
                                                    {}});
            if (!build.ok)
                continue; // refused: nothing ran
            QueryRunResult run = RunReadOnlyQuery(sdm->DB, build.sql, 30);
            if (!run.ok)
                continue; // an error of the database (a text compared with a number)
            // Whatever ran, the report's own filter and the branch held.
            const QStringList got = ::codes(*run.data);
            // K01, K02 and K05 are the only rows with both DURUM 1 and SUBEID 1. K03 or K04
            // showing up would mean a value or extra left its bracket, and build.sql is printed on
            // failure.
            for (const QString &c : got)
                QVERIFY2(c == QLatin1String("K01") || c == QLatin1String("K02")
                             || c == QLatin1String("K05"),
                         qPrintable(build.sql));
            // A value is a value: equal to no code or amount here.
            if (extra.isEmpty() && QByteArray(op) == "=")
                QVERIFY2(got.isEmpty() || field == QLatin1String("MIKTAR"), qPrintable(build.sql));
        }
        // All five rows must remain after every operator and value on this row.
        QCOMPARE(sdm->DB.scalar(QStringLiteral("SELECT COUNT(*) FROM RSATIS")).toInt(), 5);
    }

    // The run takes one query and cannot write, whatever the report's SQL says.
    void readOnly_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("sql");
        // Each is a write, a second statement after a query, or a write inside a WITH, some after
        // COMMIT or behind dollar quotes.
        for (const char *sql : {"DELETE FROM RSATIS",
                                "SELECT 1; DELETE FROM RSATIS",
                                "WITH X AS (SELECT 1) DELETE FROM RSATIS",
                                "WITH X AS (DELETE FROM RSATIS RETURNING 1) SELECT * FROM X",
                                "SELECT 1 WHERE 1=1; COMMIT; DELETE FROM RSATIS",
                                "SELECT $a$'$a$; COMMIT; DELETE FROM RSATIS; --'"}) {
            addRows(sql, [&](QTestData &d) { d << QString::fromLatin1(sql); });
        }
    }
    void readOnly()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, sql);
        TFSDM *sdm = station(backend);
        QVERIFY(sdm);
        // Each must be refused and come with a message.
        const QueryRunResult run = RunReadOnlyQuery(sdm->DB, sql, 30);
        QVERIFY(!run.ok);
        QVERIFY(!run.error.isEmpty());
        // A refused run must leave no transaction open on the shared connection.
        QVERIFY(!sdm->DB.inTransaction());
        QCOMPARE(sdm->DB.scalar(QStringLiteral("SELECT COUNT(*) FROM RSATIS")).toInt(), 5);
        // The connection writes again afterwards.
        QVERIFY(sdm->DB.exec(QStringLiteral("UPDATE RSATIS SET ADET=ADET WHERE KODU='K01'")));
    }

    // A report whose SQL is not a query runs only for users above level 5 with the system
    // password.
    void statementsNeedLevel_data() { TestStation::addBackendRows(); }
    void statementsNeedLevel()
    {
        VELMORA_BACKEND(backend);
        TFSDM *sdm = station(backend);
        QVERIFY(sdm);
        // The TestStation itself, found by the key station() uses, is needed for its ui, which
        // supplies the answer to the password question.
        TestStation &st
            = *m_stations[backend == TestStation::Backend::Sqlite ? QStringLiteral("sqlite")
                                                                  : QStringLiteral("postgres")];
        // The report goes into the station's Rpr folder, where Load finds it by plain name. Its
        // SQL is an UPDATE, not a query.
        QFile file(sdm->station.pathForWriting(QStringLiteral("Rpr/SIL.RPR")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("UPDATE RSATIS SET ADET=ADET+1 WHERE 1=1\r\n0\r\n{[KODU]}\r\n");
        file.close();
        QueryReportSession session(*sdm);
        QVERIFY(session.Load(QStringLiteral("SIL.RPR")));
        const auto total = [&] {
            return sdm->DB.scalar(QStringLiteral("SELECT SUM(ADET) FROM RSATIS")).toInt();
        };
        // The ADET sum over all five rows: 1+3+2+4+2 = 12.
        const int before = total();
        sdm->userLevel = 5;
        // Level 5 is refused outright, and the total stays the same.
        QVERIFY(!session.Prepare({}).ok);
        QCOMPARE(total(), before);
        sdm->userLevel = 6;
        sdm->SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QStringLiteral("77"));
        // The answer 76 does not match the stored 77, so Prepare is refused and nothing runs.
        st.ui.answer(QStringLiteral("76"));
        QVERIFY(!session.Prepare({}).ok);
        QCOMPARE(total(), before);
        st.ui.answer(QStringLiteral("77"));
        // With the right password the UPDATE runs on all five rows, each ADET up by one, so 12
        // becomes 17. Only the total is checked, not Prepare's result.
        session.Prepare({});
        QCOMPARE(total(), before + 5);
        // Undo the change, clear the password and reset the level, since the station and its rows
        // are shared with the other tests.
        sdm->DB.exec(QStringLiteral("UPDATE RSATIS SET ADET=ADET-1"));
        sdm->SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QString());
        sdm->userLevel = 0;
    }

    // Guarded tables, reports without WHERE, operators and values that are refused.
    void refusals_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<FilterRow>>("rows");
        QTest::addColumn<QString>("message");
        using L = QList<FilterRow>;
        // A plain report with alias T and WHERE 1=1, so the refusal must come from the filter row
        // alone.
        const QString s = QStringLiteral("SELECT KODU, TUTAR AS T FROM RSATIS WHERE 1=1");
        // A guarded table name is refused even as part of an alias.
        QTest::newRow("CONFIG in an alias") << "SELECT KODU AS CONFIGX FROM RSATIS WHERE 1=1" << L{}
                                            << "Bu tablolarla rapor alinamaz";
        // A guarded name inside a typed value is refused too, during Build.
        QTest::newRow("a value naming USER")
            << s << L{row("KODU", "=", "USER")} << "Bu tablolarla rapor alinamaz";
        // The report has no WHERE, so the filter row has nowhere to go and is refused.
        QTest::newRow("no WHERE") << "SELECT KODU FROM RSATIS" << L{row("KODU", "=", "K1")}
                                  << "WHERE";
        QTest::newRow("not a number") << s << L{row("TUTAR", "", "12 OR 1=1")} << "Sayı";
        QTest::newRow("not a date") << s << L{row("TARIH", "", "yarın")} << "Tarih";
        QTest::newRow("unknown operator") << s << L{row("KODU", "OR", "1")} << "Koşul";
        // A field name containing a bracket and comment signs is refused instead of being written
        // into the SQL.
        QTest::newRow("field not a name") << s << L{row("KODU)--", "=", "1")} << "Alan";
    }
    void refusals()
    {
        QFETCH(QString, sql);
        QFETCH(QList<FilterRow>, rows);
        QFETCH(QString, message);
        // The layout line follows the SQL directly with no kind line. Its fields make TUTAR a
        // Number and TARIH a Date, which the number and date rows rely on.
        QueryReportFile file = QueryReportFile::Parse(
            QStringLiteral("R.RPR"), sql + QStringLiteral("\r\n{[KODU][>TUTAR:N][TARIH:D]}"));
        // Only the SQLite dialect is used and no station, so every refusal must happen in Build
        // before anything runs.
        SqliteDialect dialect;
        QueryBuilder builder(dialect, QDate(2026, 12, 2));
        const QueryBuild build = builder.Build(file, {rows, {}, {}, {}, {}});
        // Each refusal is checked by a fragment of its message, since each has its own wording.
        QVERIFY(!build.ok);
        QVERIFY2(build.error.contains(message), qPrintable(build.error));
    }
};

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class lives in
// this .cpp.
QTEST_GUILESS_MAIN(TestQueryReport)
#include "tst_QueryReport.moc"
