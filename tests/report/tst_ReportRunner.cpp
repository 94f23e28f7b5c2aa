/*
 * Exercises ReportRunner, which finds a layout file under the station folder, fills it from a
 * master data set and a detail query, and hands the prepared report to the preview, print or
 * design callbacks in RunnerServices. Most tests build a Fixture whose callbacks record what they
 * receive instead of showing anything, with a ScriptedUserInteraction that answers questions and
 * collects messages. Two tests start a real backend through TestStation and take their services
 * from RunnerServicesFor, replacing only the preview. Layouts are saved to disk with SaveLayout
 * before each run, so the runner reads them from files.
 */
#include "MemoryDataSet.h"
#include "ReportContext.h"
#include "ReportLayoutFile.h"
#include "ReportRunner.h"
#include "ReportServices.h"
#include "ScriptedUserInteraction.h"
#include "ShippedReportLayouts.h"
#include "StationFolder.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Report;

namespace {

// Builds a one-page master-detail layout: the title band holds Unvan1 and Kosullar, the master
// band prints frDB's MASANO, and the detail band prints frDB2's ACIKLAMA and TUTAR, the latter
// through %2.2f. SQLD is the detail query and DFIELD the detail column matched against the master.
// MFIELD, the master column, is set only when withMasterFields is true, so
// missingMasterFieldIsNamedAndRuns can leave it out.
ReportLayout masterDetailLayout(bool withMasterFields)
{
    ReportLayout layout;
    QString error;
    const bool ok = ParseLayout(R"(<VelmoraReport version="1"><Page name="Page1">
        <Band name="ReportTitle1" kind="ReportTitle" height="20">
         <Memo name="Unvan1" left="0" top="0" width="300" height="16"/>
         <Memo name="Kosullar" left="300" top="0" width="300" height="16"/>
        </Band>
        <Band name="MasterData1" kind="MasterData" height="16" data="frDB">
         <Memo name="Masa" left="0" top="0" width="200" height="16">Masa [frDB."MASANO"]</Memo>
        </Band>
        <Band name="DetailData1" kind="DetailData" height="16" data="frDB2">
         <Memo name="Satir" left="20" top="0" width="300" height="16">[frDB2."ACIKLAMA"]</Memo>
         <Memo name="Tutar" left="320" top="0" width="80" height="16" display="numeric" format="%2.2f">[frDB2."TUTAR"]</Memo>
        </Band></Page></VelmoraReport>)",
                                &layout,
                                &error);
    Q_ASSERT(ok);
    // Ordering by ACIKLAMA puts each master's lines in alphabetical order, which is why
    // detailRowsFollowTheirMaster expects Baklava before Çay and Ayran before Köfte.
    layout.setVariable(
        QStringLiteral("SQLD"),
        QStringLiteral("SELECT FISCOUNTER, ACIKLAMA, TUTAR FROM ADSSATIR ORDER BY ACIKLAMA"));
    if (withMasterFields)
        layout.setVariable(QStringLiteral("MFIELD"), QStringLiteral("FISCOUNTER"));
    layout.setVariable(QStringLiteral("DFIELD"), QStringLiteral("FISCOUNTER"));
    return layout;
}

// Services without a database: a station folder, scripted answers, recorded outputs.
struct Fixture
{
    // Members are built in declaration order, so dir exists before station reads its path.
    QTemporaryDir dir;
    StationFolder station{dir.path()};
    // Answers queued with answer() are given to questions in turn; questions and messages are
    // recorded for the checks.
    ScriptedUserInteraction ui;
    ReportContext context;
    RunnerServices services;
    // Each callback below appends here, and the tests read these lists afterwards.
    QList<PreparedReport> previews;
    QStringList designed;
    QList<QPair<QString, bool>> printed; // printer, dialog
    // Returned by the print callback at call time, so a test can set it to a failure after the
    // fixture is built and later prints see it.
    PrintResult printResult{PrintResult::Status::Delivered, {}};

    Fixture()
    {
        services.station = &station;
        services.ui = &ui;
        services.context = &context;
        // Pins the time the preparation step sees, so runs do not depend on the clock.
        services.prepare.now = QDateTime(QDate(2026, 12, 14), QTime(21, 0));
        services.preview = [this](const PreparedReport &r, const QString &) { previews << r; };
        services.design = [this](const QString &path) { designed << path; };
        // The dialog flag is recorded with the printer name: an empty printer with true is the
        // chooser's print, and a named printer with false is a form print.
        services.print = [this](const PreparedReport &, const QString &printer, bool dialog) {
            printed << qMakePair(printer, dialog);
            return printResult;
        };
        // A non-empty name, so, unless a test replaces this, no run stops to ask for a company
        // name.
        services.companyName = [] { return QStringLiteral("Velmora Otel"); };
    }
    // Creates FR3 first so pathForWriting has a folder to write into. A QVERIFY2 failure returns
    // only from this helper, but QtTest still marks the calling test as failed.
    void write(const QString &name, const ReportLayout &layout)
    {
        QString error;
        station.ensureFolder(QStringLiteral("FR3"));
        QVERIFY2(SaveLayout(station.pathForWriting(QStringLiteral("FR3/") + name), layout, &error),
                 qPrintable(error));
    }
};

// Single-column master with MASANO "5", used where a run needs a master row but its content barely
// matters.
MemoryDataSet oneRow()
{
    MemoryDataSet data({{QStringLiteral("MASANO"), ColumnKind::Text}});
    data.appendRow({QStringLiteral("5")});
    return data;
}

} // namespace

class tst_ReportRunner : public QObject
{
    Q_OBJECT

private slots:
    // The rows name the backends; the backend macro in the test body reads the current row.
    void detailRowsFollowTheirMaster_data() { TestStation::addBackendRows(); }
    void detailRowsFollowTheirMaster();
    void longDetailQueryEnds_data();
    void longDetailQueryEnds();
    void missingMasterFieldIsNamedAndRuns();
    void listRightRefuses();
    void chooser_data();
    void chooser();
    void missingLayout_data();
    void missingLayout();
    void olderPrintFormIsDesignedWithoutAsking();
    void unattendedPrintNeverAsks();
    void companyNameIsAskedOnlyWhenSomeoneIsThere();
    void foreignLayoutIsRefusedAndKept();
    void shippedLayoutIsPutInPlace();
    void pagesPromptedOneByOne();
    void namesOutsideTheFolderAreRefused();
    void formFolderLayouts();
};

// Three masters are inserted and detail lines are added for only the first two, so the last master
// prints with no detail lines under it.
void tst_ReportRunner::detailRowsFollowTheirMaster()
{
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    // The preparation step starts the station quietly and runs the framework upgrade, which the
    // ADISYON, STOK and ADSSATIR inserts below rely on.
    QVERIFY(st.startPrepared(QStringLiteral("POS"), [](TestStation &s) {
        return s.startQuiet() && s.sdm->schema.RunFrameworkUpgrade();
    }));
    TFSDM &sdm = *st.sdm;
    // A table number with a quote: the master's values never enter the detail SQL.
    QVERIFY(sdm.RunSql(QStringLiteral(
        "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO) VALUES (1000001, '1', '5''A')")));
    QVERIFY(sdm.RunSql(QStringLiteral(
        "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO) VALUES (1000002, '1', '7')")));
    QVERIFY(sdm.RunSql(QStringLiteral(
        "INSERT INTO ADISYON (FISCOUNTER, DEPKODU, MASANO) VALUES (1000003, '1', '9')")));
    // The first number is added to 1000000 to give FISCOUNTER. For example, {2, "Köfte"} becomes
    // 1000002, the master whose MASANO is 7. No line gets 1000003.
    const QList<QPair<int, QString>> lines{{1, QStringLiteral("Çay")},
                                           {2, QStringLiteral("Köfte")},
                                           {1, QStringLiteral("Baklava")},
                                           {2, QStringLiteral("Ayran")}};
    // Every ADSSATIR row below uses STOKID 1, so this stock row is inserted first.
    QVERIFY(
        sdm.RunSql(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI) VALUES (1, '1', 'X')")));
    for (const auto &line : lines) {
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, "
                                          "TUTAR) VALUES (%1, 1, '%2', 12.5)")
                               .arg(1000000 + line.first)
                               .arg(line.second)));
    }
    Fixture f;
    // Real services for this database, with only the preview swapped for the fixture's recorder.
    // With userLevel 0 the run must end in exactly one preview.
    RunnerServices services = RunnerServicesFor(sdm, &f.context);
    services.preview = f.services.preview;
    services.userLevel = 0;
    // Shown by the Kosullar memo in the title band; the check at the end requires the run to clear
    // it.
    f.context.listConditions = QStringLiteral(" Koşullar : X");
    st.station.ensureFolder(QStringLiteral("FR3"));
    QString error;
    QVERIFY(SaveLayout(st.station.pathForWriting(QStringLiteral("FR3/Detay.FR3")),
                       masterDetailLayout(true),
                       &error));
    auto query
        = sdm.OpenSql(QStringLiteral("SELECT FISCOUNTER, MASANO FROM ADISYON ORDER BY FISCOUNTER"));
    QVERIFY(query);
    auto master = MemoryDataSet::fromQuery(*query);
    ReportRunner runner(services);
    // The name is looked up under FR3/, where the layout was just saved.
    const RunResult result = runner.RunFr3Report(QStringLiteral("Detay.FR3"), master.get());
    QVERIFY2(result.ok(), qPrintable(result.message));
    QCOMPARE(f.previews.size(), 1);
    // Texts come in print order: the two title memos first, then each master followed by its
    // details.
    QStringList texts = f.previews.first().texts();
    // Unvan1 is empty because RunnerServicesFor finds no company name in a fresh database.
    QCOMPARE(texts.takeFirst(), QString()); // no company name in a new database
    QCOMPARE(texts.takeFirst(), QStringLiteral(" Koşullar : X"));
    // Master 1000001 gives "Masa 5'A" with the quote kept intact, then Baklava and Çay. Each TUTAR
    // of 12.5 goes through %2.2f and prints as "12,50" with a comma separator. Master 1000003
    // prints only "Masa 9".
    QCOMPARE(texts,
             (QStringList{QStringLiteral("Masa 5'A"),
                          QStringLiteral("Baklava"),
                          QStringLiteral("12,50"),
                          QStringLiteral("Çay"),
                          QStringLiteral("12,50"),
                          QStringLiteral("Masa 7"),
                          QStringLiteral("Ayran"),
                          QStringLiteral("12,50"),
                          QStringLiteral("Köfte"),
                          QStringLiteral("12,50"),
                          QStringLiteral("Masa 9")}));
    // The run empties listConditions after using it.
    QVERIFY(f.context.listConditions.isEmpty());
}

// Each backend gets two rows. The cancel row allows a 300 time-out and cancels through the
// progress callback. The other row allows a time-out of 1 and never cancels, so the time-out has
// to end the query.
void tst_ReportRunner::longDetailQueryEnds_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("cancel");     // the user cancels after 300 ms
    QTest::addColumn<QString>("timeout"); // "Raporlar" / "Zaman Asimi Suresi"
    for (const char *b : {"sqlite", "postgres"}) {
        QTest::addRow("%s cancelled", b) << b << true << "300";
        QTest::addRow("%s timed out", b) << b << false << "1";
    }
}

// A report query that would run for minutes runs on a connection of its own in a worker
// thread: the screen's event loop goes on meanwhile, and the query ends when the user cancels
// it or its time-out is up, leaving the program's connection as it was.
void tst_ReportRunner::longDetailQueryEnds()
{
    VELMORA_BACKEND(backend);
    QFETCH(bool, cancel);
    QFETCH(QString, timeout);
    TestStation st(backend);
    QVERIFY(st.startPrepared(QStringLiteral("POS"), [](TestStation &s) {
        return s.startQuiet() && s.sdm->schema.RunFrameworkUpgrade();
    }));
    TFSDM &sdm = *st.sdm;
    // Stored in the database settings, where the runner reads the time-out.
    sdm.WriteSetting(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), timeout);
    QVERIFY(
        sdm.RunSql(QStringLiteral("INSERT INTO STOK (STOKID, KODU, ADI) VALUES (1, '1', 'X')")));
    QVERIFY(sdm.RunSql(QStringLiteral(
        "INSERT INTO ADSSATIR (FISCOUNTER, STOKID, ACIKLAMA, TUTAR) VALUES (1, 1, 'Çay', 1.5)")));

    Fixture f;
    RunnerServices services = RunnerServicesFor(sdm, &f.context);
    services.preview = f.services.preview;
    services.userLevel = 0;
    // The worker's connection knows the Turkish case rules as the program's does.
    QString error;
    // runSql must match 'ÇAY' against 'Çay' through the dialect's case-insensitive LIKE. An empty
    // progress callback is passed here.
    std::unique_ptr<OutputDataSet> rows = services.runSql(
        QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR WHERE ")
            + sdm.DB.dialect().likeIgnoreCase(QStringLiteral("ACIKLAMA"), QStringLiteral("'ÇAY'")),
        {},
        &error);
    QVERIFY2(rows, qPrintable(error));
    QVERIFY(!rows->atEnd());
    QCOMPARE(rows->value(0).toString(), QStringLiteral("Çay"));

    ReportLayout layout = masterDetailLayout(true);
    // The recursive query counts up to 500000000, far beyond the 6000 ms bound checked below. Its
    // single column is named FISCOUNTER to match DFIELD.
    layout.setVariable(QStringLiteral("SQLD"),
                       QStringLiteral("WITH RECURSIVE N(X) AS (SELECT 1 UNION ALL SELECT X+1 "
                                      "FROM N WHERE X < 500000000) SELECT COUNT(*) AS FISCOUNTER "
                                      "FROM N"));
    st.station.ensureFolder(QStringLiteral("FR3"));
    QVERIFY(SaveLayout(st.station.pathForWriting(QStringLiteral("FR3/Uzun.FR3")), layout, &error));
    QElapsedTimer clock;
    int asked = 0;
    // Called repeatedly while the query runs. Returning true asks the runner to cancel, which
    // happens only in the cancel row and only once 300 ms have passed. asked counts the calls.
    services.queryProgress = [&](qint64) {
        ++asked;
        return cancel && clock.elapsed() > 300;
    };
    int ticks = 0;
    // A 20 ms timer in this thread. Its ticks show the event loop kept running while the query ran
    // elsewhere.
    QTimer screen;
    connect(&screen, &QTimer::timeout, this, [&ticks] { ++ticks; });
    screen.start(20);
    f.context.listConditions = QStringLiteral(" Koşullar : X");
    MemoryDataSet master = oneRow();
    ReportRunner runner(services);
    clock.start();
    const RunResult result = runner.RunFr3Report(QStringLiteral("Uzun.FR3"), &master);
    const qint64 took = clock.elapsed();
    screen.stop();

    // A cancel gives Cancelled. A time-out gives Failed, with a message containing the time-out
    // wording.
    QCOMPARE(result.outcome, cancel ? RunResult::Outcome::Cancelled : RunResult::Outcome::Failed);
    if (!cancel)
        QVERIFY2(result.message.contains(QStringLiteral("zaman aşımı")),
                 qPrintable(result.message));
    // The run must end well before the query could finish on its own, and not before the 300 ms
    // cancel point.
    QVERIFY2(took < 6000, qPrintable(QString::number(took)));
    QVERIFY(took >= 300);
    QVERIFY(asked >= 5);
    // Requires a third of the ticks a free 20 ms timer would give. For example, took = 900 needs
    // 900 / 20 / 3 = 15 ticks.
    QVERIFY2(ticks >= took / 20 / 3, qPrintable(QStringLiteral("%1 ticks").arg(ticks)));
    // Nothing is previewed and listConditions is cleared even when the run fails.
    QVERIFY(f.previews.isEmpty());
    QVERIFY(f.context.listConditions.isEmpty());
    // The program's own connection still reads the row inserted before the run.
    QCOMPARE(sdm.SqlLookup(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR")), QStringLiteral("Çay"));
}

// Runs without MFIELD and with a stubbed detail query. The run must succeed, name MFIELD as a
// warning, tell the user, and still print the detail row.
void tst_ReportRunner::missingMasterFieldIsNamedAndRuns()
{
    Fixture f;
    f.write(QStringLiteral("Detay.FR3"), masterDetailLayout(false));
    // Ignores the SQL and the progress callback and returns one row. Its TUTAR 1.5 prints as
    // "1,50".
    f.services.runSql = [](const QString &,
                           const RunnerServices::QueryProgress &,
                           QString *) -> std::unique_ptr<OutputDataSet> {
        auto rows = std::make_unique<MemoryDataSet>(
            QList<MemoryDataSet::Field>{{QStringLiteral("FISCOUNTER"), ColumnKind::BigInt},
                                        {QStringLiteral("ACIKLAMA"), ColumnKind::Text},
                                        {QStringLiteral("TUTAR"), ColumnKind::Float}});
        rows->appendRow({1, QStringLiteral("Çay"), 1.5});
        return rows;
    };
    MemoryDataSet master = oneRow();
    ReportRunner runner(f.services);
    const RunResult result = runner.RunFr3Report(QStringLiteral("Detay.FR3"), &master);
    QVERIFY(result.ok());
    QCOMPARE(result.warnings, QStringList{QStringLiteral("MFIELD")});
    QVERIFY(f.ui.messageTexts().contains(
        QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?")));
    QVERIFY(f.previews.first().texts().contains(QStringLiteral("Çay")));
    QVERIFY(f.previews.first().texts().contains(QStringLiteral("1,50")));
}

// With a list right required and hasListRight answering false, the run is Refused, the right is
// asked once with the layout's file name, and one message names the report.
void tst_ReportRunner::listRightRefuses()
{
    Fixture f;
    f.write(QStringLiteral("Gizli.FR3"), masterDetailLayout(true));
    f.services.listRightRequired = true;
    QStringList asked;
    f.services.hasListRight = [&asked](const QString &name) {
        asked << name;
        return false;
    };
    // Set only to show that a refusal still clears the report title.
    f.context.reportTitle = QStringLiteral("Başlık");
    MemoryDataSet master = oneRow();
    const RunResult result
        = ReportRunner(f.services).RunFr3Report(QStringLiteral("Gizli.FR3"), &master);
    QCOMPARE(result.outcome, RunResult::Outcome::Refused);
    QCOMPARE(asked, QStringList{QStringLiteral("Gizli.FR3")});
    QCOMPARE(f.ui.messageTexts(),
             QStringList{QStringLiteral("Gizli.FR3 raporunu almaya yetkili degilsiniz.")});
    QVERIFY(f.context.reportTitle.isEmpty());
    QVERIFY(f.previews.isEmpty());
}

// Level 5 gets Cancel from its chooser yet still previews, which proves the chooser is not shown
// at that level. The design rows use level 7 and differ only in the password answer.
void tst_ReportRunner::chooser_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("password");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("level 5 sees no chooser")
        << 5 << int(RunChoice::Cancel) << true << int(RunResult::Outcome::Previewed) << "";
    QTest::newRow("preview") << 6 << int(RunChoice::Preview) << true
                             << int(RunResult::Outcome::Previewed) << "";
    QTest::newRow("cancel") << 6 << int(RunChoice::Cancel) << true
                            << int(RunResult::Outcome::Cancelled) << "";
    QTest::newRow("print") << 6 << int(RunChoice::Print) << true << int(RunResult::Outcome::Printed)
                           << "";
    QTest::newRow("design") << 7 << int(RunChoice::Design) << true
                            << int(RunResult::Outcome::Designed) << "";
    QTest::newRow("design refused")
        << 7 << int(RunChoice::Design) << false << int(RunResult::Outcome::Refused)
        << "Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.";
}

void tst_ReportRunner::chooser()
{
    QFETCH(int, level);
    QFETCH(int, choice);
    QFETCH(bool, password);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Fixture f;
    f.write(QStringLiteral("Liste.FR3"), masterDetailLayout(true));
    f.services.userLevel = level;
    // The chooser returns the row's scripted choice.
    f.services.chooser = [choice] { return RunChoice(choice); };
    QStringList passwords;
    // Records each password name asked for and answers with the row's password flag.
    f.services.askNamedPassword = [&passwords, password](const QString &name) {
        passwords << name;
        return password;
    };
    MemoryDataSet master = oneRow();
    const RunResult result
        = ReportRunner(f.services).RunFr3Report(QStringLiteral("Liste.FR3"), &master);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(f.ui.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only a design choice above level 5 asks the design password. The design callback runs only
    // when that password is accepted.
    if (RunChoice(choice) == RunChoice::Design && level > 5) {
        QCOMPARE(passwords, QStringList{QStringLiteral("FR Rapor Tasarım")});
        QCOMPARE(f.designed.size(), password ? 1 : 0);
    }
    if (result.outcome == RunResult::Outcome::Printed)
        QCOMPARE(f.printed, (QList<QPair<QString, bool>>{{QString(), true}}));
}

void tst_ReportRunner::missingLayout_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("created and designed") << true;
    QTest::newRow("declined") << false;
}

// Yeni.FR3 does not exist, so one question about creating it is asked. A yes creates a file
// CheckLayoutFile accepts, passes its full path to the design callback and shows one message; a no
// leaves no file and gives Cancelled.
void tst_ReportRunner::missingLayout()
{
    QFETCH(bool, yes);
    Fixture f;
    f.ui.answer(yes);
    MemoryDataSet master = oneRow();
    const RunResult result
        = ReportRunner(f.services).RunFr3Report(QStringLiteral("Yeni.FR3"), &master);
    QCOMPARE(f.ui.questions,
             QStringList{
                 QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")});
    const QString path = f.station.path(QStringLiteral("FR3/Yeni.FR3"));
    if (yes) {
        QCOMPARE(result.outcome, RunResult::Outcome::Designed);
        QCOMPARE(CheckLayoutFile(path), FileCheck::Ours);
        QCOMPARE(f.designed, QStringList{path});
        QCOMPARE(f.ui.messageTexts(),
                 QStringList{QStringLiteral(
                     "Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")});
    } else {
        QCOMPARE(result.outcome, RunResult::Outcome::Cancelled);
        QCOMPARE(CheckLayoutFile(path), FileCheck::Missing);
    }
}

// RunFr2Form creates a missing FRF layout and opens the designer without a question, while
// RunFr2Report asks first. The second call's result is not needed, only its question.
void tst_ReportRunner::olderPrintFormIsDesignedWithoutAsking()
{
    Fixture f;
    MemoryDataSet master = oneRow();
    FormRun run;
    run.layoutName = QStringLiteral("Etiket.frf");
    run.dataSets = {&master};
    const RunResult result = ReportRunner(f.services).RunFr2Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Designed);
    QVERIFY(f.ui.questions.isEmpty());
    const QString path = f.station.path(QStringLiteral("FRF/Etiket.frf"));
    QCOMPARE(CheckLayoutFile(path), FileCheck::Ours);
    QCOMPARE(f.designed, QStringList{path});
    // The report runner of the older layouts asks first.
    f.ui.answer(false);
    ReportRunner(f.services).RunFr2Report(QStringLiteral("Yok.frf"), &master);
    QCOMPARE(f.ui.questions,
             QStringList{
                 QStringLiteral("FRF dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")});
}

// Every interactive path is made to fail the test if used: no company name, an edit form and a
// chooser that call QFAIL, and a level that would normally show the chooser.
void tst_ReportRunner::unattendedPrintNeverAsks()
{
    Fixture f;
    f.services.companyName = [] { return QString(); };
    f.services.editCompany = [] { QFAIL("no form may open"); };
    f.services.userLevel = 7;
    f.services.chooser = [] {
        // QFAIL expands to a bare return, which a lambda returning RunChoice cannot hold, so it
        // sits in an inner void lambda called at once.
        [] { QFAIL("no chooser may open"); }();
        return RunChoice::Cancel;
    };
    FormRun run;
    run.layoutName = QStringLiteral("Yok.FR3");
    run.unattended = true;
    run.printer = QStringLiteral("MUTFAK");
    // A missing layout in an unattended run fails with its name in the message, asking and showing
    // nothing.
    RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Failed);
    QVERIFY(result.message.contains(QStringLiteral("Yok.FR3")));
    QVERIFY(f.ui.questions.isEmpty());
    QVERIFY(f.ui.messages.isEmpty());

    // A layout with "Unvan1" and no company name prints with what it has.
    f.write(QStringLiteral("Var.FR3"), masterDetailLayout(true));
    run.layoutName = QStringLiteral("Var.FR3");
    MemoryDataSet master = oneRow();
    run.dataSets = {&master};
    result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Printed);
    QCOMPARE(result.warnings, QStringList{QStringLiteral("Unvan1")});
    QCOMPARE(f.printed, (QList<QPair<QString, bool>>{{QStringLiteral("MUTFAK"), false}}));
    QVERIFY(f.ui.questions.isEmpty());

    // A failed print is the caller's result, not a message nobody reads.
    f.printResult = {PrintResult::Status::Failed, QStringLiteral("MUTFAK: no answer")};
    result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Failed);
    QCOMPARE(result.message, QStringLiteral("MUTFAK: no answer"));
    QVERIFY(f.ui.messages.isEmpty());
}

// An empty company name leads to a question. The yes answer runs editCompany, which sets the name,
// and the title band then starts with it.
void tst_ReportRunner::companyNameIsAskedOnlyWhenSomeoneIsThere()
{
    Fixture f;
    f.write(QStringLiteral("Var.FR3"), masterDetailLayout(true));
    QString company;
    f.services.companyName = [&company] { return company; };
    f.services.editCompany = [&company] { company = QStringLiteral("Deniz Otel"); };
    f.ui.answer(true);
    MemoryDataSet master = oneRow();
    FormRun run;
    run.layoutName = QStringLiteral("Var.FR3");
    run.dataSets = {&master};
    const RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QVERIFY(result.ok());
    QCOMPARE(f.ui.questions,
             QStringList{QStringLiteral("Otel Adı Belirlenmemiş ; Şimdi Yazmak İster misiniz ?")});
    QCOMPARE(f.previews.first().texts().first(), QStringLiteral("Deniz Otel"));
}

// A layout file in a format CheckLayoutFile does not accept must fail the run with its name in the
// message. It must not be replaced, either by the run or by InstallMissing.
void tst_ReportRunner::foreignLayoutIsRefusedAndKept()
{
    Fixture f;
    f.station.ensureFolder(QStringLiteral("FR3"));
    const QByteArray foreign("<?xml version=\"1.0\"?><TfrxReport/>");
    const QString path = f.station.pathForWriting(QStringLiteral("FR3/Adisyon.FR3"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(foreign);
    file.close();
    MemoryDataSet master = oneRow();
    FormRun run;
    run.layoutName = QStringLiteral("Adisyon.FR3");
    run.dataSets = {&master};
    const RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Failed);
    QVERIFY(result.message.contains(QStringLiteral("Adisyon.FR3")));
    // InstallMissing must not list Adisyon.FR3, and the bytes read back must equal those written.
    QCOMPARE(ShippedReportLayouts::InstallMissing(f.station, ShippedReportLayouts::Paper::Roll80)
                 .contains(QStringLiteral("Adisyon.FR3")),
             false);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), foreign);
}

// No layout is written. The runner must install the shipped Adisyon.FR3 for the upper-case name,
// fill it from header and line data sets, print directly to KASA, and return the prepared report
// in result.report.
void tst_ReportRunner::shippedLayoutIsPutInPlace()
{
    Fixture f;
    MemoryDataSet header({{QStringLiteral("MASANO"), ColumnKind::Text},
                          {QStringLiteral("TOPLAM"), ColumnKind::Currency}});
    header.appendRow({QStringLiteral("12"), 37.5});
    MemoryDataSet lines({{QStringLiteral("URUNADI"), ColumnKind::Text},
                         {QStringLiteral("ADET"), ColumnKind::Float},
                         {QStringLiteral("TUTAR"), ColumnKind::Currency}});
    lines.appendRow({QStringLiteral("Çay"), 3, 37.5});
    FormRun run;
    run.layoutName = QStringLiteral("ADISYON.FR3"); // any letter case
    run.dataSets = {&header, &lines};
    run.direct = true;
    run.printer = QStringLiteral("KASA");
    const RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QVERIFY2(result.ok(), qPrintable(result.message));
    QVERIFY(f.ui.questions.isEmpty());
    QCOMPARE(CheckLayoutFile(f.station.path(QStringLiteral("FR3/Adisyon.FR3"))), FileCheck::Ours);
    const QStringList texts = result.report.texts();
    QVERIFY(texts.contains(QStringLiteral("Velmora Otel")));
    // The two spaces come from the shipped layout's memo text.
    QVERIFY(texts.contains(QStringLiteral("Masa  : 12")));
    QVERIFY(texts.contains(QStringLiteral("37,50")));
}

// With the variables cleared there is no detail query. MasterData1 starts a new page per master,
// so two master rows give two pages, each prompted as n/2 and printed by its own print call.
void tst_ReportRunner::pagesPromptedOneByOne()
{
    Fixture f;
    ReportLayout layout = masterDetailLayout(true);
    layout.variables.clear();
    layout.findBand(QStringLiteral("MasterData1"))->startNewPage = true;
    f.write(QStringLiteral("Sayfa.FR3"), layout);
    MemoryDataSet master({{QStringLiteral("MASANO"), ColumnKind::Text}});
    master.appendRow({QStringLiteral("1")});
    master.appendRow({QStringLiteral("2")});
    FormRun run;
    run.layoutName = QStringLiteral("Sayfa.FR3");
    run.dataSets = {&master};
    run.direct = true;
    run.promptPerPage = true;
    run.printer = QStringLiteral("A4");
    const RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Printed);
    QCOMPARE(f.ui.messageTexts(),
             (QStringList{QStringLiteral("1/2 sayfayı takınız."),
                          QStringLiteral("2/2 sayfayı takınız.")}));
    QCOMPARE(f.printed.size(), 2);
}

// FR3/../Database.Ini would resolve to the station folder itself. The run must fail without asking
// and without creating that file.
void tst_ReportRunner::namesOutsideTheFolderAreRefused()
{
    Fixture f;
    MemoryDataSet master = oneRow();
    const RunResult result
        = ReportRunner(f.services).RunFr3Report(QStringLiteral("../Database.Ini"), &master);
    QCOMPARE(result.outcome, RunResult::Outcome::Failed);
    QVERIFY(f.ui.questions.isEmpty());
    QVERIFY(!QFile::exists(f.dir.filePath(QStringLiteral("Database.Ini"))));
}

// A generic form's layouts come from its own folder; a folder that leaves the station's is
// refused before anything is read or written.
void tst_ReportRunner::formFolderLayouts()
{
    // The layout is saved only under RPRTSR/FKisi, and run.folder points there instead of FR3.
    Fixture f;
    ReportLayout layout = masterDetailLayout(true);
    layout.variables.clear();
    QString error;
    QVERIFY(SaveLayout(
        f.station.pathForWriting(QStringLiteral("RPRTSR/FKisi/Kart.FR3")), layout, &error));
    MemoryDataSet master = oneRow();
    FormRun run;
    run.layoutName = QStringLiteral("Kart.FR3");
    run.folder = QStringLiteral("RPRTSR/FKisi");
    run.dataSets = {&master};
    RunResult result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Previewed);
    QVERIFY(f.previews.first().texts().contains(QStringLiteral("Masa 5")));
    // Not looked for in FR3/, and a missing one is made where it was asked for.
    QVERIFY(!QFile::exists(f.station.path(QStringLiteral("FR3/Kart.FR3"))));
    f.ui.answer(true);
    run.layoutName = QStringLiteral("Yeni.FR3");
    result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Designed);
    QCOMPARE(f.designed.last(), f.station.path(QStringLiteral("RPRTSR/FKisi/Yeni.FR3")));

    run.layoutName = QStringLiteral("Kart.FR3");
    // The folder resolves above the station folder, so the run fails even though Kart.FR3 exists.
    run.folder = QStringLiteral("RPRTSR/../..");
    result = ReportRunner(f.services).RunFr3Form(run);
    QCOMPARE(result.outcome, RunResult::Outcome::Failed);
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_ReportRunner)
#include "tst_ReportRunner.moc"
