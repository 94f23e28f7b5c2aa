/*
 * Exercises the Z report's end of day on each database backend. ZFixture builds the day by writing
 * departments, the program date, settings and checks straight into the tables, and offers helpers
 * to read a cell, the program date and a text dump of every table a Z touches. Tests run ZReport
 * through MakePlan and Execute, which ask nothing, or through RunZReport, whose questions are
 * answered in advance with f.st.ui.answer; the failAt hook, expected to be called at each Step,
 * lets a test inject a failure or play another station's change. The last two tests start
 * ZRUN_WORKER processes that print "ready", wait for "go" and report on standard output.
 */
#include "../pos/PosFixture.h"
#include "DayClose.h"
#include "MemoryDataSet.h"
#include "ReportContext.h"
#include "ReportLayoutFile.h"
#include "ReportRunner.h"
#include "ReportServices.h"
#include "ZReport.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlRecord>
#include <QThread>
#include <QXmlStreamReader>
#include <QtTest>

using Step = ZReport::Step;
using Decision = DayClose::Decision;

// Registering both enums lets them serve as test data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(ZReport::Step)
Q_DECLARE_METATYPE(DayClose::Decision)

namespace {

// The business day of every test: checks default to it, PTARIH starts on it, and each date move is
// measured against it.
const QDate day(2026, 12, 14);

// A day of department "05" (the bar, warehouses MUTFAK and BARDEPO) and "06" (the pool bar,
// HAVUZ1 and HAVUZ2), written straight into the check tables.
struct ZFixture : PosFixture
{
    explicit ZFixture(TestStation::Backend backend)
        : PosFixture(backend)
    {
        // Each department names two warehouses, DEPOY and DEPOI; in the slips below products 2 and
        // 6 go to the DEPOY warehouse and products 1, 5 and 7 to the DEPOI one.
        exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,DEPOY,DEPOI) VALUES "
                            "('05','BAR','MUTFAK','BARDEPO')"));
        exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,DEPOY,DEPOI) VALUES "
                            "('06','HAVUZ','HAVUZ1','HAVUZ2')"));
        // PTARIH is emptied first so it holds exactly one row, which programDate reads with an
        // unfiltered SELECT.
        exec(QStringLiteral("DELETE FROM PTARIH"));
        exec(QStringLiteral("INSERT INTO PTARIH (TARIH) VALUES (?)"), {date(day)});
        // Outside hotel mode, the date follows the Z at once unless a row says otherwise.
        setting(QStringLiteral("Entegrasyon"),
                QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                QStringLiteral("1"));
        setting(QStringLiteral("Adisyon"),
                QStringLiteral("Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"),
                QStringLiteral("1"));
        // The log line checked in closesTheDay must carry this user.
        sdm().currentUser = QStringLiteral("MUDUR");
    }

    // Dates go through the backend's dialect so the same insert and comparison work on each
    // backend.
    QVariant date(const QDate &d) { return sdm().DB.dialect().dateValue(d); }

    // A check with lines {product, quantity, unit price, line discount rate or NULL}.
    void check(qint64 id,
               const QString &table,
               const QList<QVariantList> &lines,
               const QString &type = QStringLiteral("SATIS"),
               const QString &department = QStringLiteral("05"),
               const QDate &on = day)
    {
        // The header total is the plain sum of quantity times unit price rounded to cents, with no
        // discount rate applied: Z1 gives 3 x 33.33 + 2 x 12.5 = 124.99, split as ONAKIT 114.99
        // and a fixed OKK of 10.
        double total = 0;
        for (const QVariantList &l : lines)
            total += l.at(1).toDouble() * l.at(2).toDouble();
        total = CoreUtilities::RoundTo(total, 2);
        exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,TUR,TOPLAM,"
                            "ONAKIT,OKK,MODANO,VERSIYON) VALUES (?,?,?,?,?,?,?,?,'101',0)"),
             {id, department, table, date(on), type, total, total - 10.0, 10.0});
        // Each line stores its unrounded amount, and the fourth value becomes INDORAN, NULL when
        // it is an empty QVariant.
        for (const QVariantList &l : lines)
            exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,"
                                "INDORAN,GARSONKODU) VALUES (?,?,?,?,?,?,'G1')"),
                 {id, l.at(0), l.at(1), l.at(2), l.at(1).toDouble() * l.at(2).toDouble(), l.at(3)});
    }

    // The usual day: three closed checks of the bar with prices that need rounding and an
    // empty discount rate, one open check, and one closed check of the pool bar.
    void usualDay()
    {
        // Header totals: Z1 124.99, Z2 33.34 (19.99 + 13.35), Z3 9.40 as ZAYII, table 4 10.00 and
        // the pool bar's Z9 30.00; check 5000004 is the one the tests treat as open.
        check(5000001, QStringLiteral("Z1"), {{2, 3, 33.33, 0.15}, {1, 2, 12.5, QVariant()}});
        check(5000002, QStringLiteral("Z2"), {{6, 1, 19.99, 0.0}, {5, 3, 4.45, 0.1}});
        check(5000003, QStringLiteral("Z3"), {{7, 4, 2.35, QVariant()}}, QStringLiteral("ZAYII"));
        check(5000004, QStringLiteral("4"), {{1, 1, 10.0, QVariant()}});
        check(6000001,
              QStringLiteral("Z9"),
              {{2, 1, 30.0, QVariant()}},
              QStringLiteral("SATIS"),
              QStringLiteral("06"));
    }

    // Reads the first column of the first row through cell as an int, which suits the COUNT(*)
    // queries below.
    int count(const QString &sql, const QVariantList &values = {})
    {
        return cell(sql, values).toInt();
    }

    QDate programDate()
    {
        return SqlDialect::toDate(cell(QStringLiteral("SELECT TARIH FROM PTARIH")));
    }

    // Everything a Z changes, as text: the live checks with their versions, the archive,
    // the slips, the reports, the log lines of Z reports and the program date.
    QString state()
    {
        // Each row becomes its columns joined by "|", each query ends with a "--" line so an empty
        // table still leaves a mark, and the whole text is compared before and after a Z.
        QStringList out;
        const auto rows = [&](const QString &sql) {
            QSqlQuery q = sdm().DB.query(sql);
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i)
                    r << q.value(i).toString();
                out << r.join(u'|');
            }
            out << QStringLiteral("--");
        };
        rows(QStringLiteral("SELECT FISCOUNTER,MASANO,TARIH,VERSIYON,TOPLAM FROM ADISYON ORDER BY "
                            "FISCOUNTER"));
        rows(
            QStringLiteral("SELECT COUNTER,FISCOUNTER,STOKID,ADET FROM ADSSATIR ORDER BY COUNTER"));
        for (const QString &t : {QStringLiteral("FISARSIV"),
                                 QStringLiteral("FSSTRARV"),
                                 QStringLiteral("XRAP"),
                                 QStringLiteral("DEPOFIS"),
                                 QStringLiteral("DEPOFISISL")})
            rows(QStringLiteral("SELECT COUNT(*) FROM ") + t);
        // Matching the first eight characters counts both the "Z RAPORU ALINDI" line and the "Z
        // RAPORU ACIK" lines of open checks.
        rows(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE SUBSTR(ISLEM,1,8)='Z RAPORU'"));
        rows(QStringLiteral("SELECT TARIH FROM PTARIH"));
        return out.join(u'\n');
    }

    // Plain file names only, no paths, from the station's XML folder.
    QStringList xmlFiles() { return QDir(st.path(QStringLiteral("XML"))).entryList(QDir::Files); }
};

} // namespace

// The Z report: closed checks archived, booked and removed in one transaction, open checks as
// the settings say, the date moved once, and nothing of it when anything fails.
class tst_ZReport : public QObject
{
    Q_OBJECT

private slots:
    // "05Nolu Departmanda X Raporunu Grafik Yazdir" on: after the Z the layout "Xrap.fr3" runs
    // over the report the Z stored for the day and the department (the code bound, "05" is not
    // 5), and over nothing else.
    void graphicPrint_data() { TestStation::addBackendRows(); }
    void graphicPrint()
    {
        VELMORA_BACKEND(backend);
        ZFixture f(backend);
        f.usualDay();
        ZReport z(f.sdm());
        // Without the setting the plan leaves graphic printing off.
        QVERIFY(!z.MakePlan(false).graphicPrint);
        f.setting(QStringLiteral("X Raporu"),
                  QStringLiteral("05Nolu Departmanda X Raporunu Grafik Yazdir"),
                  QStringLiteral("1"));
        // Two decoys on the same day, departments '5' and '06'; a lookup that compared 5 as a
        // number or ignored the department would bring them into the rows.
        f.exec(QStringLiteral("INSERT INTO XRAP (TARIH,DEPT,XRAP) VALUES (?,'5','BASKA'),"
                              "(?,'06','HAVUZ')"),
               {f.date(day), f.date(day)});
        const ZReport::Plan plan = z.MakePlan(false);
        QVERIFY(plan.graphicPrint);
        // The Z must run first: it stores the day's '05' report that StoredReportRows then reads
        // for the plan.
        const ZReport::Outcome out = z.Execute(plan);
        QVERIFY2(out.ok, qPrintable(out.error));
        QString error;
        const std::unique_ptr<MemoryDataSet> rows = z.StoredReportRows(plan, &error);
        QVERIFY2(rows, qPrintable(error));

        ReportContext context;
        Report::RunnerServices services = Report::RunnerServicesFor(f.sdm(), &context);
        QList<Report::PreparedReport> previews;
        // Previews are collected instead of shown; the runner is expected to call this once for
        // the layout.
        services.preview = [&](const Report::PreparedReport &r, const QString &) { previews << r; };
        services.userLevel = 0;
        Report::ReportLayout layout;
        // A minimal layout: one master-data band bound to "frDB", printing each row's DEPT.
        QVERIFY(Report::ParseLayout(R"(<VelmoraReport version="1"><Page name="Page1">
            <Band name="MasterData1" kind="MasterData" height="16" data="frDB">
             <Memo name="Dept" left="0" top="0" width="100" height="16">[frDB."DEPT"]</Memo>
            </Band></Page></VelmoraReport>)",
                                    &layout,
                                    &error));
        // The layout is written to the station's FR3 folder under the name the runner is asked
        // for.
        f.st.station.ensureFolder(QStringLiteral("FR3"));
        QVERIFY2(Report::SaveLayout(
                     f.st.station.pathForWriting(QStringLiteral("FR3/Xrap.fr3")), layout, &error),
                 qPrintable(error));
        Report::ReportRunner runner(services);
        const Report::RunResult result
            = runner.RunFr3Report(QStringLiteral("Xrap.fr3"), rows.get());
        QVERIFY2(result.ok(), qPrintable(result.message));
        QCOMPARE(previews.size(), 1);
        // QStringList::contains matches whole texts, so these three checks prove the one printed
        // department is "05" as stored, neither "5" nor the pool bar's row.
        QVERIFY(previews.first().texts().contains(QStringLiteral("05")));
        QVERIFY(!previews.first().texts().contains(QStringLiteral("5")));
        QVERIFY(!previews.first().texts().contains(QStringLiteral("06")));
    }

    void closesTheDay_data() { TestStation::addBackendRows(); }
    void closesTheDay()
    {
        VELMORA_BACKEND(backend);
        ZFixture f(backend);
        f.usualDay();
        const QString before = f.state();
        ZReport z(f.sdm());
        // With usualDay only the three closed bar checks qualify; the open check 5000004 and the
        // pool bar's check do not.
        const ZReport::Outcome out = z.Execute(z.MakePlan(false));
        QVERIFY2(out.ok, qPrintable(out.error));
        // Three checks with five lines; the total adds the line amounts before any discount rate.
        QCOMPARE(out.archived, 3);
        QCOMPARE(out.lines, 5);
        // 99.99 + 25 + 19.99 + 13.35 + 9.4
        QCOMPARE(out.total, 167.73);
        // The open check and the other department stay; the closed ones moved to the archive
        // with every column, their line ids included.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), 2);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER IN "
                                        "(5000001,5000002,5000003)")),
                 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM FISARSIV")), 3);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM FSSTRARV")), 5);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT TUR FROM FISARSIV WHERE FISCOUNTER=5000003")).toString(),
            QStringLiteral("ZAYII"));
        // The first archived line id followed by "5000001|2|3" must appear in the dump taken
        // before the Z, which holds only if the archive kept the live COUNTER values; it relies on
        // check 5000001's product 2 line having been written first.
        QVERIFY(
            before.contains(f.cell(QStringLiteral("SELECT MIN(COUNTER) FROM FSSTRARV")).toString()
                            + u'|' + QStringLiteral("5000001|2|3")));
        // One stored report for the bar on the day, bound as the text '05'; its text carries the
        // total with a point as decimal mark.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM XRAP WHERE DEPT='05' AND TARIH=?"),
                         {f.date(day)}),
                 1);
        QVERIFY(f.cell(QStringLiteral("SELECT XRAP FROM XRAP")).toString().contains(u"167.73"));
        const QString logged
            = f.cell(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM='Z RAPORU ALINDI'"))
                  .toString();
        QVERIFY2(logged.contains(u"MUDUR") && logged.contains(u"Toplam:167.73"),
                 qPrintable(logged));
        // The backups hold the archived rows as z:row elements, the line ids included.
        QCOMPARE(f.xmlFiles().size(), 2);
        // The file whose name starts with ADISYON holds the three checks, the other the five
        // lines.
        for (const QString &name : f.xmlFiles()) {
            QFile file(f.st.path(QStringLiteral("XML/") + name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QXmlStreamReader x(&file);
            int rows = 0;
            QStringList ids;
            while (!x.atEnd()) {
                x.readNext();
                // Rows are recognised by the "#RowsetSchema" namespace and the local name row;
                // each carries its check id as an attribute, and both files must include the ZAYII
                // check 5000003.
                if (x.isStartElement() && x.namespaceUri() == u"#RowsetSchema"
                    && x.name() == u"row") {
                    ++rows;
                    ids << x.attributes().value(QStringLiteral("FISCOUNTER")).toString();
                }
            }
            QVERIFY2(!x.hasError(), qPrintable(x.errorString()));
            QCOMPARE(rows, name.startsWith(u"ADISYON") ? 3 : 5);
            QVERIFY(ids.contains(QStringLiteral("5000003")));
        }
        QVERIFY(QFile::exists(f.st.path(QStringLiteral("ZRAP/") + out.reportFile)));
        // An open check stays: the date does not move.
        QCOMPARE(out.decision, Decision::KeepChecksLeft);
        QCOMPARE(f.programDate(), day);
    }

    // The slips: one per type and kind of product, each to its department's warehouse, lines
    // at their net price rounded to cents and a total that is the sum of its lines.
    void consumptionSlips_data() { TestStation::addBackendRows(); }
    void consumptionSlips()
    {
        VELMORA_BACKEND(backend);
        ZFixture f(backend);
        f.usualDay();
        // Dropping the open check leaves no check of the day behind, so at the end the date can
        // move.
        f.exec(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=5000004"));
        f.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=5000004"));
        // A slip number typed in by hand is passed over.
        f.exec(QStringLiteral("INSERT INTO DEPOFIS (DEPOFISID,ISLEM) VALUES (1,'ELLE')"));
        ZReport z(f.sdm());
        // With MakePlan(true) the pool bar's check is archived too: four checks.
        const ZReport::Outcome out = z.Execute(z.MakePlan(true));
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.archived, 4);
        QStringList slips;
        QVariantList ids;
        QList<double> totals;
        // Sorted so the joined text below is stable, and a NULL SUBEID reads as -1. The totals add
        // up as MUTFAK 84.99 + 19.99 = 104.98 and BARDEPO 25 + 12.03 = 37.03, where 4.45 less 10 %
        // is 4.005, kept as 4.01.
        QSqlQuery q = f.sdm().DB.query(QStringLiteral(
            "SELECT SDEPART,ISLEM,CDEPOID,COALESCE(SUBEID,-1),TTUTAR,DEPOFISID FROM DEPOFIS WHERE "
            "ISLEM<>'ELLE' ORDER BY SDEPART,ISLEM,CDEPOID"));
        while (q.next()) {
            slips << QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(q.value(0).toString(),
                              q.value(1).toString(),
                              q.value(2).toString(),
                              q.value(3).toString(),
                              QString::number(q.value(4).toDouble(), 'f', 2));
            totals << q.value(4).toDouble();
            ids << q.value(5);
        }
        q.finish();
        // For each slip, the sum of its lines' MIKTAR times BFIYAT, each product rounded to cents,
        // must equal the slip's TTUTAR.
        for (int i = 0; i < ids.size(); ++i) {
            const double lines
                = f.cell(QStringLiteral("SELECT SUM(ROUND(CAST(MIKTAR*BFIYAT AS NUMERIC),2)) FROM "
                                        "DEPOFISISL WHERE DEPOFISID=?"),
                         {ids.at(i)})
                      .toDouble();
            QCOMPARE(CoreUtilities::RoundTo(lines, 2), totals.at(i));
        }
        // Bar food: 3 x 28.33 (33.33 less 15 %) + 19.99; bar drinks 2 x 12.5 (no rate) and
        // 3 x 4.01 (4.45 less 10 %); ZAYII books as ZAYI: 4 x 2.35; the pool bar's own
        // warehouse.
        QCOMPARE(slips.join(u'/'),
                 QStringList({QStringLiteral("05 SATIS BARDEPO 1 37.03"),
                              QStringLiteral("05 SATIS MUTFAK -1 104.98"),
                              QStringLiteral("05 ZAYI BARDEPO 1 9.40"),
                              QStringLiteral("06 SATIS HAVUZ1 -1 30.00")})
                     .join(u'/'));
        // The slip typed in by hand with id 1 is still there, once: the Z gave its own slips other
        // ids.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM DEPOFIS WHERE DEPOFISID=1")), 1);
        // Six lines: two on each of the bar's sales slips, one ZAYI line and one for the pool bar.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM DEPOFISISL")), 6);
        // Slip prices are kept in cents: 33.33 less 15 % is 28.33, not 28.3305.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM DEPOFISISL WHERE "
                                        "ABS(BFIYAT*100-ROUND(BFIYAT*100))>0.000001 OR "
                                        "ABS(SFIYAT-BFIYAT)>0.000001")),
                 0);
        // Check 5000001's product 2 line, three at 33.33 less 15 %, shows the rounding directly.
        QCOMPARE(f.cell(QStringLiteral("SELECT BFIYAT FROM DEPOFISISL WHERE STOKID=2 AND "
                                       "MIKTAR=3"))
                     .toDouble(),
                 28.33);
        // Every check of the day is gone: the date moves.
        QCOMPARE(f.programDate(), day.addDays(1));
    }

    // A failure at any step leaves every live table as it was, and says so.
    void failureLeavesTheDay_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Step>("step");
        TestStation::forEachBackend([](const char *b) {
            // Ten steps, one row each per backend, each row named by backend and step.
            const QList<QPair<const char *, Step>> steps{{"lock", Step::Lock},
                                                         {"open checks", Step::OpenChecks},
                                                         {"archive", Step::Archive},
                                                         {"xml", Step::Xml},
                                                         {"slips", Step::Slips},
                                                         {"text", Step::Text},
                                                         {"xrap", Step::Store},
                                                         {"delete", Step::Delete},
                                                         {"date", Step::Date},
                                                         {"commit", Step::Commit}};
            for (const auto &s : steps)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b, s.first)))
                    << QString::fromLatin1(b) << s.second;
        });
    }
    void failureLeavesTheDay()
    {
        VELMORA_BACKEND(backend);
        QFETCH(Step, step);
        ZFixture f(backend);
        f.usualDay();
        f.exec(QStringLiteral("DELETE FROM ADISYON WHERE FISCOUNTER=5000004"));
        f.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE FISCOUNTER=5000004"));
        // Deleting open checks is on and stopping off, so the run goes past the open-check step;
        // check 5000005 on table 8 is the open check it deletes.
        f.setting(QStringLiteral("X Raporu"),
                  QStringLiteral("Z Raporu Alınırken Açık Adisyonları Sil"),
                  QStringLiteral("1"));
        f.setting(QStringLiteral("X Raporu"),
                  QStringLiteral("Z Raporu Alınırken Açık Adisyon Varsa Durdur"),
                  QStringLiteral("0"));
        f.check(5000005, QStringLiteral("8"), {{1, 1, 10.0, QVariant()}});
        const QString before = f.state();
        ZReport z(f.sdm());
        bool reached = false;
        // Passes every other step and fails only the chosen one with "disk dolu"; reached proves
        // the run got that far rather than stopping earlier for another reason.
        z.failAt = [&](Step s, QString *error) {
            if (s != step)
                return true;
            reached = true;
            *error = QStringLiteral("disk dolu");
            return false;
        };
        // The whole road: the open check is to be deleted, the rest archived.
        f.st.ui.answer(true).answer(true);
        QVERIFY(!z.RunZReport(false));
        QVERIFY(reached);
        // The whole dump must match, so a failure at Date or Commit leaves the day as one at Lock
        // does.
        QCOMPARE(f.state(), before);
        // The backup and report files are expected gone too, not only the rows.
        QVERIFY(f.xmlFiles().isEmpty());
        QVERIFY(QDir(f.st.path(QStringLiteral("ZRAP"))).entryList(QDir::Files).isEmpty());
        QVERIFY2(!f.st.ui.posMessages.isEmpty()
                     && f.st.ui.posMessages.last().text.startsWith(u"Z Raporu Alınamadı.")
                     && f.st.ui.posMessages.last().text.contains(u"disk dolu"),
                 qPrintable(f.st.ui.messageTexts().join(u'|')));
        // The same run without the failure closes the day.
        z.failAt = nullptr;
        // The same two answers again: with the hook cleared the failed run is shown to have left
        // nothing in the way, all bar checks gone and the three closed ones archived once.
        f.st.ui.answer(true).answer(true);
        QVERIFY(z.RunZReport(false));
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='05'")), 0);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM FISARSIV")), 3);
    }

    // Open checks: moved to the next day or deleted, each with a log line; a check changed
    // after the question keeps its lines; the stop setting ends the Z before anything.
    void openChecks_data()
    {
        QTest::addColumn<QString>("backend");
        // Three characters, each "0" or "1", one per setting key in the order noted.
        QTest::addColumn<QString>("settings"); // extend, stop, delete
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<int>("live");     // checks of the bar left on the day
        QTest::addColumn<int>("nextDay");  // checks of the bar on the next day
        QTest::addColumn<int>("logLines"); // log lines of open checks
        QTest::addColumn<bool>("taken");
        TestStation::forEachBackend([](const char *b) {
            const QString n = QString::fromLatin1(b);
            // extend moves both open checks, 5000004 and 5000005, to the next day with one log
            // line each; stop takes nothing and leaves all five bar checks; delete removes 5000004
            // while 5000005 stays because it changed after the question; with every setting off
            // both open checks stay and nothing is logged.
            QTest::newRow(qPrintable(n + QStringLiteral(" extend")))
                << n << QStringLiteral("100") << QList<bool>{true, true} << 0 << 2 << 2 << true;
            QTest::newRow(qPrintable(n + QStringLiteral(" stop")))
                << n << QStringLiteral("010") << QList<bool>{true} << 5 << 0 << 0 << false;
            QTest::newRow(qPrintable(n + QStringLiteral(" delete")))
                << n << QStringLiteral("001") << QList<bool>{true, true} << 1 << 0 << 1 << true;
            QTest::newRow(qPrintable(n + QStringLiteral(" delete refused by setting")))
                << n << QStringLiteral("000") << QList<bool>{true, true} << 2 << 0 << 0 << true;
        });
    }
    void openChecks()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, settings);
        QFETCH(QList<bool>, answers);
        QFETCH(int, live);
        QFETCH(int, nextDay);
        QFETCH(int, logLines);
        QFETCH(bool, taken);
        ZFixture f(backend);
        f.usualDay();
        f.check(5000005, QStringLiteral("8"), {{1, 1, 10.0, QVariant()}});
        const QStringList keys{QStringLiteral("Z Raporu Alinirken Acik Adisyonlari Uzat"),
                               QStringLiteral("Z Raporu Alınırken Açık Adisyon Varsa Durdur"),
                               QStringLiteral("Z Raporu Alınırken Açık Adisyonları Sil")};
        // settings.mid(i, 1) gives the i-th character as the value for keys.at(i).
        for (int i = 0; i < 3; ++i)
            f.setting(QStringLiteral("X Raporu"), keys.at(i), settings.mid(i, 1));
        ZReport z(f.sdm());
        // Another station adds a line to check 8 after the question was asked.
        z.failAt = [&](Step s, QString *) {
            if (s == Step::Lock)
                f.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE "
                                      "FISCOUNTER=5000005"));
            return true;
        };
        // The stop row queues a single answer, the others two.
        for (bool a : answers)
            f.st.ui.answer(a);
        QCOMPARE(z.RunZReport(false), taken);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='05' AND "
                                        "TARIH=?"),
                         {f.date(day)}),
                 live);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE DEPKODU='05' AND "
                                        "TARIH=?"),
                         {f.date(day.addDays(1))}),
                 nextDay);
        QCOMPARE(
            f.count(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE SUBSTR(ISLEM,1,13)='Z RAPORU "
                                   "ACIK'")),
            logLines);
        // Only the stop row expects this message.
        if (settings == QLatin1String("010"))
            QVERIFY(f.st.ui.messageTexts().contains(
                QStringLiteral("Açık Adisyonlar Var Once Onları Kapatınız")));
        // A line of a check never goes without its check.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER NOT IN "
                                        "(SELECT FISCOUNTER FROM ADISYON)")),
                 0);
    }

    // When the day close moves the program date.
    void dateAdvance_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("hotel");
        QTest::addColumn<bool>("afterMidnight");
        QTest::addColumn<bool>("early"); // "Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"
        QTest::addColumn<bool>("checksLeft");
        QTest::addColumn<Decision>("decision");
        TestStation::forEachBackend([](const char *b) {
            const QString n = QString::fromLatin1(b);
            // The four bits of i pick the case: 8 hotel, 4 after midnight, 2 early, 1 checks left.
            // The expected decision follows them in that order: hotel keeps the date, an outlet
            // neither after midnight nor early keeps the same day, checks left keep it, anything
            // else advances. For i = 6 that is Advance; for i = 7 it is KeepChecksLeft.
            for (int i = 0; i < 16; ++i) {
                const bool hotel = i & 8, after = i & 4, early = i & 2, left = i & 1;
                Decision d = Decision::Advance;
                if (hotel)
                    d = Decision::Keep;
                else if (!after && !early)
                    d = Decision::KeepSameDay;
                else if (left)
                    d = Decision::KeepChecksLeft;
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3 %4 %5")
                                             .arg(n,
                                                  hotel ? u"hotel" : u"outlet",
                                                  after ? u"after midnight" : u"same day",
                                                  early ? u"early" : u"wait",
                                                  left ? u"checks left" : u"empty")))
                    << n << hotel << after << early << left << d;
            }
        });
    }
    void dateAdvance()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, hotel);
        QFETCH(bool, afterMidnight);
        QFETCH(bool, early);
        QFETCH(bool, checksLeft);
        QFETCH(Decision, decision);
        ZFixture f(backend);
        f.setting(QStringLiteral("Entegrasyon"),
                  QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                  hotel ? QStringLiteral("0") : QStringLiteral("1"));
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"),
                  early ? QStringLiteral("1") : QStringLiteral("0"));
        // After midnight means 00:30 of the next calendar day while the program date still reads
        // the old day.
        f.st.clock.time = afterMidnight ? QDateTime(day.addDays(1), QTime(0, 30))
                                        : QDateTime(day, QTime(23, 30));
        f.check(5000001, QStringLiteral("Z1"), {{1, 1, 10.0, QVariant()}});
        // The pool bar's check stays after the bar's Z, so checks are left on the day.
        if (checksLeft)
            f.check(6000001,
                    QStringLiteral("Z2"),
                    {{1, 1, 10.0, QVariant()}},
                    QStringLiteral("SATIS"),
                    QStringLiteral("06"));
        ZReport z(f.sdm());
        const ZReport::Outcome out = z.Execute(z.MakePlan(false));
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.decision, decision);
        QCOMPARE(f.programDate(), decision == Decision::Advance ? day.addDays(1) : day);
        QCOMPARE(out.dateMoved, decision == Decision::Advance);
        // The move is conditional: the old day, once moved, is not moved again.
        bool moved = true;
        QString error;
        // moved starts true, so a false here must come from CloseBusinessDay itself: after an
        // Advance the call finds the date already moved and reports false, otherwise it moves the
        // date now.
        QVERIFY(DayClose::CloseBusinessDay(f.sdm().DB, day, &moved, &error));
        QCOMPARE(moved, decision != Decision::Advance);
        QCOMPARE(f.programDate(), day.addDays(1));
    }

    // Two stations press Z at once (the bar's and the general report, or the bar's and the
    // pool bar's): the day is archived once and the date moves once.
    void twoStationsAtOnce_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("second");
        TestStation::forEachBackend([](const char *b) {
            const QString n = QString::fromLatin1(b);
            QTest::newRow(qPrintable(n + QStringLiteral(" bar and general")))
                << n << QStringLiteral("general");
            QTest::newRow(qPrintable(n + QStringLiteral(" bar and pool bar")))
                << n << QStringLiteral("pool");
        });
    }
    void twoStationsAtOnce()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, second);
        ZFixture f(backend);
        // Without stock slips nothing else orders the two: only the day close's own lock.
        if (second == QLatin1String("pool"))
            f.setting(QStringLiteral("Z Raporu"),
                      QStringLiteral("Adisyonları Stoktan Düş"),
                      QStringLiteral("0"));
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        // Five rounds on one fixture; each round starts on whatever date the previous one left.
        constexpr int runs = 5;
        for (int run = 0; run < runs; ++run) {
            const QDate on = f.programDate();
            // Thirty checks per round, the first 20 for the bar and the last 10 for the pool bar;
            // ids step by 100 per run so they never collide.
            for (int i = 0; i < 30; ++i)
                f.check(5000000 + run * 100 + i,
                        QStringLiteral("Z%1").arg(i),
                        {{2, 1, 33.33, 0.1}, {1, 2, 12.5, QVariant()}},
                        QStringLiteral("SATIS"),
                        i < 20 ? QStringLiteral("05") : QStringLiteral("06"),
                        on);
            std::vector<std::unique_ptr<QProcess>> workers;
            for (const QString &kind : {QStringLiteral("department"), second}) {
                auto p = std::make_unique<QProcess>();
                // Each worker gets the connection arguments, its kind and "5", and must print
                // "ready" before the test goes on.
                p->start(QStringLiteral(ZRUN_WORKER),
                         connection + QStringList{kind, QStringLiteral("5")});
                while (!p->canReadLine())
                    QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
                QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
                workers.push_back(std::move(p));
            }
            // Both are sent at once, before the test waits for either station.
            for (auto &p : workers)
                p->write("go\n");
            for (auto &p : workers)
                p->waitForBytesWritten(5000);
            QStringList results;
            for (auto &p : workers) {
                QVERIFY(p->waitForFinished(60000));
                // Exit code 0 is required, and the trimmed standard output is kept, one entry per
                // worker.
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
                results << QString::fromUtf8(p->readAllStandardOutput().trimmed());
            }
            // The second waits for the first and never fails.
            QVERIFY2(results.filter(QStringLiteral("failed")).isEmpty(),
                     qPrintable(results.join(u'|')));
            // Every check archived once, one report per department Z that found checks, and
            // the date one day on: whoever finishes last sees the day empty.
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM FISARSIV WHERE TARIH=?"),
                             {f.date(on)}),
                     30);
            QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADISYON")), 0);
            // A worker whose output contains "ok 0 " is counted as having stored no report; each
            // other one stored one report on the day.
            QCOMPARE(
                f.count(QStringLiteral("SELECT COUNT(*) FROM XRAP WHERE TARIH=?"), {f.date(on)}),
                int(results.size() - results.filter(QStringLiteral("ok 0 ")).size()));
            QVERIFY2(f.programDate() == on.addDays(1), qPrintable(results.join(u'|')));
        }
    }

    // A station killed anywhere in its Z leaves the day whole or closed whole.
    void killedStation_data() { TestStation::addBackendRows(); }
    void killedStation()
    {
        VELMORA_BACKEND(backend);
        ZFixture f(backend);
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        // Fifty runs with random kill times; each run starts on the date the previous one left.
        constexpr int runs = 50;
        int closed = 0;
        for (int run = 0; run < runs; ++run) {
            const QDate on = f.programDate();
            // Ten bar checks per run, the last as ZAYII, each with products 2 and 7; a full close
            // therefore writes four slips, SATIS and ZAYI for each of the two warehouses.
            for (int i = 0; i < 10; ++i)
                f.check(5000000 + run * 100 + i,
                        QStringLiteral("Z%1").arg(i),
                        {{2, 1, 33.33, 0.1}, {7, 3, 2.35, QVariant()}},
                        i == 9 ? QStringLiteral("ZAYII") : QStringLiteral("SATIS"),
                        QStringLiteral("05"),
                        on);
            QProcess p;
            p.start(QStringLiteral(ZRUN_WORKER),
                    connection + QStringList{QStringLiteral("department"), QStringLiteral("3")});
            while (!p.canReadLine())
                QVERIFY2(p.waitForReadyRead(30000), p.readAllStandardError().constData());
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
            p.write("go\n");
            p.waitForBytesWritten(1000);
            // Waits 0 to 199 ms before the kill, so the kill falls at a different point of the Z
            // from run to run.
            QThread::msleep(QRandomGenerator::global()->bounded(200));
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            // A fresh direct connection reads what the database holds after the killed worker has
            // finished.
            auto db = f.st.openDirect();
            const QVariantList d{f.date(on)};
            const int live
                = db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE TARIH=?"), d)
                      .toInt();
            const int archived
                = db->scalar(QStringLiteral("SELECT COUNT(*) FROM FISARSIV WHERE TARIH=?"), d)
                      .toInt();
            const int reports
                = db->scalar(QStringLiteral("SELECT COUNT(*) FROM XRAP WHERE TARIH=?"), d).toInt();
            const int slips
                = db->scalar(QStringLiteral("SELECT COUNT(*) FROM DEPOFIS WHERE TARIH=?"), d)
                      .toInt();
            const QDate now
                = SqlDialect::toDate(db->scalar(QStringLiteral("SELECT TARIH FROM PTARIH")));
            const QString seen = QStringLiteral("live %1 archived %2 reports %3 slips %4 date %5")
                                     .arg(live)
                                     .arg(archived)
                                     .arg(reports)
                                     .arg(slips)
                                     .arg(now.toString(Qt::ISODate));
            // Only these two states pass: the day untouched on its old date, or all ten checks
            // archived with one report, four slips and the date one day on.
            const bool whole
                = live == 10 && archived == 0 && reports == 0 && slips == 0 && now == on;
            const bool closedWhole
                = live == 0 && archived == 10 && reports == 1 && slips == 4 && now == on.addDays(1);
            QVERIFY2(whole || closedWhole, qPrintable(seen));
            closed += closedWhole ? 1 : 0;
            // The direct connection is closed before the fixture writes again.
            db.reset();
            // After a full close the date has moved and the next run's checks land on the new day;
            // after an untouched day its leftover checks are removed.
            if (whole) {
                // The next run takes the same day again with its own checks.
                f.exec(QStringLiteral("DELETE FROM ADSSATIR"));
                f.exec(QStringLiteral("DELETE FROM ADISYON"));
            }
        }
        // No assertion on the split: it depends on timing and only shows how often the kill came
        // after the commit.
        qInfo("%d of %d Z reports had committed when their station was killed", closed, runs);
    }
};

QTEST_GUILESS_MAIN(tst_ZReport)
#include "tst_ZReport.moc"
