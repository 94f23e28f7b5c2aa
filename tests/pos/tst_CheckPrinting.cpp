/*
 * Tests CheckPrinter, the code that prints a table's check and marks its lines as printed, along
 * with the VAT and invoice arithmetic that feeds it. Most tests build a PrintFixture, which sets
 * up a station, a recording printer service, a PrintJobRunner, TextOutput and a CheckPrinter. They
 * then open a check, script each printer's result and read back both the recorded jobs and the
 * ADSSATIR.YAZ / ADISYON.YAZCOUNT marks. Where report layouts are involved, `reportLayouts` is
 * either a recording lambda or a real layout printer built from Report::LayoutPrintServices. The
 * last test swaps the recording service for the system service, a refused port and a local
 * PrinterSink, and compares the raster bytes with a stored file.
 */
#include "CheckPrinting.h"
#include "DefaultLayouts.h"
#include "MemoryDataSet.h"
#include "OutputWindows.h"
#include "PosFixture.h"
#include "PrinterAssignments.h"
#include "PrinterSink.h"
#include "RecordingPrinterService.h"
#include "ReportContext.h"
#include "ReportLayoutPrinting.h"
#include "ReportOutput.h"
#include "ReportServices.h"
#include "SystemPrinterService.h"
#include "TextOutput.h"

#include <QFile>
#include <QTest>

namespace {

// Keeps every printing path free of windows: ChoosePrinter and AskSaveFileName return empty
// strings, OpenInEditor returns false, and text previews are only counted in `previews`.
class NoWindows : public OutputWindows
{
public:
    void ShowTextOutput(const QString &, const QStringList &) override { ++previews; }
    QString
    AskSaveFileName(const QString &, const QString &, const QString &, const QString &) override
    {
        return {};
    }
    QString ChoosePrinter(const QStringList &) override { return {}; }
    bool OpenInEditor(const QString &) override { return false; }
    int previews = 0;
};

// Copies a recorded job's bytes into a QByteArray so tests can use startsWith, indexOf and
// comparison with the stored files.
QByteArray jobBytes(const PrintJob &job)
{
    return QByteArray(reinterpret_cast<const char *>(job.bytes.data()),
                      qsizetype(job.bytes.size()));
}

// A station with the check printer "ADSPRN" for department 05, the shipped layouts and a check
// on table 7 with lines of rates that need rounding.
struct PrintFixture : PosFixture
{
    // Members are constructed in declaration order (service, runner, context, windows, text,
    // printer), which is the order these initializers depend on: the runner needs the service, the
    // text output needs the runner, and the printer needs the text output. Reordering the fields
    // would hand an unconstructed object to a constructor.
    explicit PrintFixture(TestStation::Backend backend)
        : PosFixture(backend)
        , runner(service)
        , text(sdm(), context, runner, &windows)
        , printer(sdm(), *fdm, text, context)
    {
        DefaultLayouts::InstallDefaultLayouts(st.station);
        // The recording service knows only these two names; a job sent to any other printer name
        // has no scripted result here.
        service.setPrinters({"ADSPRN", "MUTFAK"});
        PrinterAssignments assignments(sdm());
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::checkSlot].printer = QStringLiteral("ADSPRN");
        // Only the check slot is filled; every other slot of department 05 keeps a default
        // Assignment.
        assignments.Save(QStringLiteral("05"), assigned);
        // Rates: COLA 10 %, BURGER 20 %, SU without a rate (0 %).
        exec(QStringLiteral("UPDATE STOK SET SATISKDV=10 WHERE STOKID=1"));
        exec(QStringLiteral("UPDATE STOK SET SATISKDV=20 WHERE STOKID=2"));
        exec(QStringLiteral("UPDATE STOK SET SATISKDV=NULL WHERE STOKID=7"));
        // Non-round prices keep the VAT shares from coming out even, so the rounding in
        // VatBreakdown is exercised (see vatBreakdownPerRate_data).
        exec(QStringLiteral("UPDATE STOK SET SFIYAT1=10.99 WHERE STOKID=1"));
        exec(QStringLiteral("UPDATE STOK SET SFIYAT1=7.45 WHERE STOKID=2"));
    }

    // Each line is a (STOKID, quantity) pair. Any failure ends the whole test run through qFatal
    // rather than failing a single row.
    qint64 openCheck(const QList<QPair<qint64, double>> &lines)
    {
        // A table holds one open check: the test's earlier check on table 7 steps aside.
        exec(QStringLiteral("UPDATE ADISYON SET MASANO='7/' || CAST(FISCOUNTER AS VARCHAR(20)) "
                            "WHERE MASANO='7'"));
        // Only succeeds because the UPDATE above has renamed any earlier check on table 7, e.g. to
        // '7/12'; on the first call that UPDATE matches no row.
        if (!fdm->NewCheck(QStringLiteral("7")))
            qFatal("no check");
        for (const auto &l : lines)
            if (fdm->AddLine(l.first, l.second) < 0)
                qFatal("line refused");
        if (!fdm->SaveCheck())
            qFatal("not saved");
        return fdm->CheckId();
    }

    // PrintCheck reports through a callback, possibly after the event loop has run. qWaitFor spins
    // the loop for up to 10 s until `done` is set, and the captured outcome is then returned.
    CheckPrinter::Outcome print(bool atPayment = false)
    {
        bool done = false;
        CheckPrinter::Outcome outcome;
        printer.PrintCheck(atPayment, [&](const CheckPrinter::Outcome &o) {
            outcome = o;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            qFatal("print did not end");
        return outcome;
    }

    // Number of the check's lines flagged printed (YAZ=1), read from the database rather than from
    // the in-memory check.
    int printedLines(qint64 id)
    {
        return cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND YAZ=1"),
                    {id})
            .toInt();
    }
    // Reads YAZCOUNT from the check header; in these tests it follows the number of lines marked.
    int printCount(qint64 id)
    {
        return cell(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE FISCOUNTER=?"), {id})
            .toInt();
    }

    RecordingPrinterService service;
    PrintJobRunner runner;
    ReportContext context;
    NoWindows windows;
    TextOutput text;
    CheckPrinter printer;
};

} // namespace

class tst_CheckPrinting : public QObject
{
    Q_OBJECT

private slots:
    void vatBreakdownPerRate_data();
    void vatBreakdownPerRate();
    void invoiceAmounts_data();
    void invoiceAmounts();
    void marksOnlyWhatWasDelivered_data() { TestStation::addBackendRows(); }
    void marksOnlyWhatWasDelivered();
    void lineAddedDuringThePrintStaysUnprinted_data() { TestStation::addBackendRows(); }
    void lineAddedDuringThePrintStaysUnprinted();
    void checkAndCutInOneJob_data() { TestStation::addBackendRows(); }
    void checkAndCutInOneJob();
    void gatesAndLayoutChoice_data() { TestStation::addBackendRows(); }
    void gatesAndLayoutChoice();
    void reportLayoutSlipAndCutInOneJob();
    void receiptAlternateTakesTheJob();
    void reportLayoutCheckOnReceiptPrinter_data();
    void reportLayoutCheckOnReceiptPrinter();
};

// The expected string lists rows in ascending rate as rate=amount, formatted by QString::number,
// so 3.00 appears as 3 and 2.70 as 2.7. Stock 7 has a NULL rate and shows up as the 0 row with
// amount 0.
void tst_CheckPrinting::vatBreakdownPerRate_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<double>("discount");
    QTest::addColumn<double>("service");
    QTest::addColumn<QString>("expected"); // rate=vat;... (rounded to the kuruş)
    for (const char *b : {"sqlite", "postgres"}) {
        // 3 × 10.99 = 32.97 at 10 % holds 2.997..; 7.45 at 20 % holds 1.2416..
        QTest::addRow("%s plain", b) << b << 0.0 << 0.0 << "0=0;10=3;20=1.24";
        // After 10 % discount: 2.6975.. and 1.1175
        QTest::addRow("%s discount", b) << b << 10.0 << 0.0 << "0=0;10=2.7;20=1.12";
        // After 5 % service and 10 % discount: 2.8324.. and 1.1733..
        QTest::addRow("%s service", b) << b << 10.0 << 5.0 << "0=0;10=2.83;20=1.17";
    }
}

void tst_CheckPrinting::vatBreakdownPerRate()
{
    VELMORA_BACKEND(backend);
    QFETCH(double, discount);
    QFETCH(double, service);
    QFETCH(QString, expected);
    PrintFixture f(backend);
    // Three COLA at 10.99, one BURGER at 7.45 and two SU: 32.97 at 10 %, 7.45 at 20 % and one
    // rate-0 line.
    const qint64 id = f.openCheck({{1, 3.0}, {2, 1.0}, {7, 2.0}});
    // Discount and service are written straight into the saved header. VatBreakdown is given only
    // the database and the check id, so these rates have to be picked up from there.
    f.exec(QStringLiteral("UPDATE ADISYON SET INDORAN=?, SERVISORAN=? WHERE FISCOUNTER=?"),
           {discount, service, id});
    QList<VatRow> rows;
    QString error;
    QVERIFY2(VatBreakdown(f.sdm(), id, &rows, &error), qPrintable(error));
    QStringList got;
    for (const VatRow &r : rows)
        got << QString::number(r.rate) + u'=' + QString::number(r.amount);
    QCOMPARE(got.join(u';'), expected);
}

void tst_CheckPrinting::invoiceAmounts_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<QList<double>>("vat");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("tax");
    QTest::addColumn<QString>("words");
    // Net is total minus the summed VAT amounts: 118 − 18 = 100, 118.50 − 18.08 = 100.42, 40.42 −
    // (3.00 + 1.24) = 36.18.
    QTest::newRow("118 at 18") << 118.0 << QList<double>{18.0} << 100.0 << 18.0
                               << "YALNIZ:YüzOnSekizTL-KR tur. ";
    QTest::newRow("118.50 keeps its kuruş")
        << 118.5 << QList<double>{18.08} << 100.42 << 18.08 << "YALNIZ:YüzOnSekizTL-ElliKR tur. ";
    QTest::newRow("two rates add up")
        << 40.42 << QList<double>{3.0, 1.24} << 36.18 << 4.24 << "YALNIZ:KırkTL-KırkİkiKR tur. ";
}

void tst_CheckPrinting::invoiceAmounts()
{
    QFETCH(double, total);
    QFETCH(QList<double>, vat);
    QFETCH(double, net);
    QFETCH(double, tax);
    QFETCH(QString, words);
    QList<VatRow> rows;
    // Every row gets rate 18; only the amounts differ between data rows.
    for (double v : vat)
        rows.append({18.0, v});
    const InvoiceAmounts a = ComputeInvoiceAmounts(total, rows, 2);
    QCOMPARE(a.net, net);
    QCOMPARE(a.vat, tax);
    QCOMPARE(a.words, words);
    // Net and VAT must add back to the total at two decimals, so no kuruş is lost in the split.
    QCOMPARE(TFSDM::RoundTo(a.net + a.vat, 2), TFSDM::RoundTo(total, 2));
}

void tst_CheckPrinting::marksOnlyWhatWasDelivered()
{
    VELMORA_BACKEND(backend);
    PrintFixture f(backend);
    // Forces the text layout, so the check goes to ADSPRN as a plain job through the recording
    // service.
    f.setting(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), "0");
    const qint64 id = f.openCheck({{1, 3.0}, {2, 1.0}});

    // A failed result must leave the check loaded, with no line or YAZCOUNT marked, and the
    // message must name the printer.
    f.service.setResult("ADSPRN", PrintResult::Status::Failed, "bağlantı kurulamadı");
    CheckPrinter::Outcome o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Failed);
    QVERIFY2(o.status.contains(QLatin1String("ADSPRN")), qPrintable(o.status));
    QVERIFY(f.st.ui.messageTexts().join(u'|').contains(QLatin1String("ADSPRN")));
    QCOMPARE(f.printedLines(id), 0);
    QCOMPARE(f.printCount(id), 0);
    QVERIFY(f.fdm->CheckLoaded());

    // The printer is back: the retry marks the lines once.
    f.service.setResult("ADSPRN", PrintResult::Status::Delivered);
    o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Printed);
    QCOMPARE(o.markedLines, 2);
    QCOMPARE(f.printedLines(id), 2);
    QCOMPARE(f.printCount(id), 2);
    // A second print of the same lines adds none.
    o = f.print();
    QCOMPARE(o.markedLines, 0);
    QCOMPARE(f.printCount(id), 2);
    // Two jobs from the two delivered prints; the failed attempt is not among the recorded jobs,
    // and the reprint still sends a job even though it marks nothing.
    QCOMPARE(f.service.jobs().size(), size_t(2));
    // The check in memory follows what was saved: it can be changed and saved again.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("KISI"), 3));
    QVERIFY(f.fdm->SaveCheck());
}

void tst_CheckPrinting::lineAddedDuringThePrintStaysUnprinted()
{
    VELMORA_BACKEND(backend);
    PrintFixture f(backend);
    f.setting(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), "0");
    const qint64 id = f.openCheck({{1, 1.0}, {2, 2.0}});
    // hold() keeps the job from completing, so the INSERT below lands between sending and the
    // delivery result.
    f.service.hold();
    bool done = false;
    CheckPrinter::Outcome outcome;
    f.printer.PrintCheck(false, [&](const CheckPrinter::Outcome &o) {
        outcome = o;
        done = true;
    });
    // A handheld terminal adds a line while the check is on its way to the printer.
    f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,YAZ,SIP) "
                          "VALUES (?,7,1,2,0,0)"),
           {id});
    f.service.release();
    QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
    QCOMPARE(outcome.kind, CheckPrinter::Outcome::Kind::Printed);
    // Only the two lines that went out in the job are marked; the STOKID 7 row inserted meanwhile
    // keeps YAZ=0. Marking therefore follows the printed lines, not whatever is unprinted once
    // delivery comes back.
    QCOMPARE(outcome.markedLines, 2);
    QCOMPARE(f.printedLines(id), 2);
    QCOMPARE(f.printCount(id), 2);
    QCOMPARE(
        f.cell(QStringLiteral("SELECT YAZ FROM ADSSATIR WHERE FISCOUNTER=? AND STOKID=7"), {id})
            .toInt(),
        0);
}

void tst_CheckPrinting::checkAndCutInOneJob()
{
    VELMORA_BACKEND(backend);
    PrintFixture f(backend);
    f.setting(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), "0");
    f.setting(QStringLiteral("Kesme"), QStringLiteral("05 Kesme Komutu Gonder"), "1");
    f.openCheck({{1, 3.0}, {2, 1.0}});
    // A fixed check number keeps the output byte-identical to the stored file.
    f.fdm->SetHeader(QStringLiteral("FISNO"), 41);
    QVERIFY(f.fdm->SaveCheck());
    const CheckPrinter::Outcome o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Printed);
    const auto jobs = f.service.jobs();
    QCOMPARE(jobs.size(), size_t(1));
    QCOMPARE(jobs.at(0).printer, std::string("ADSPRN"));
    const QByteArray bytes = jobBytes(jobs.at(0));
    QFile expected(QStringLiteral(VELMORA_TEST_DATA "/check-printing/check-with-cut.bin"));
    // With VELMORA_WRITE_EXPECTED set, the file is rewritten from this run first, so the
    // comparison below passes by construction.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
        QVERIFY(expected.open(QIODevice::WriteOnly));
        expected.write(bytes);
        expected.close();
    }
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(bytes, expected.readAll());
    // The cut follows the last page of the check, in the same job.
    static const QByteArray cut("\f\r\n\x1DVB", 6);
    QVERIFY(bytes.indexOf(cut) > bytes.indexOf("TOPLAM"));
    // The total 3 × 10.99 + 7.45 = 40.42, printed with a decimal comma.
    QVERIFY(bytes.contains("40,42"));
}

void tst_CheckPrinting::gatesAndLayoutChoice()
{
    VELMORA_BACKEND(backend);
    PrintFixture f(backend);
    qint64 id = f.openCheck({{1, 1.0}});

    // The department prints no checks: nothing printed, the lines count as printed.
    f.setting(QStringLiteral("BARAdisyon"), QStringLiteral("Adisyonu Yazdir"), "0");
    CheckPrinter::Outcome o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::NotPrinted);
    QCOMPARE(f.service.jobs().size(), size_t(0));
    QCOMPARE(f.printedLines(id), 1);
    QCOMPARE(f.printCount(id), 1);
    // Re-enabled for the rest of the test; the FR3 setting is never set here, and the next print
    // reports falling back from Adisyon.FR3 to text.
    f.setting(QStringLiteral("BARAdisyon"), QStringLiteral("Adisyonu Yazdir"), "1");

    // Without the report engine a report-layout check prints its text layout, and says so.
    id = f.openCheck({{2, 1.0}});
    o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Printed);
    QVERIFY2(o.status.contains(QLatin1String("Adisyon.FR3")), qPrintable(o.status));
    QCOMPARE(f.service.jobs().size(), size_t(1));

    // With the engine: the second design at payment, the first one for an interim print.
    QStringList asked;
    // The recording lambda logs layout name and `third` flag and reports delivery at once, so no
    // report engine runs.
    f.printer.reportLayouts
        = [&](const ReportLayoutRequest &r, std::function<void(const PrintResult &)> done) {
              asked << r.layout + u':' + QString::number(r.third ? 1 : 0);
              done(PrintResult::Delivered(r.printer.toStdString()));
          };
    f.setting(QStringLiteral("Yazdir"),
              QStringLiteral("Odeme Al Icin Farkli Adisyon Dizayni Kullan"),
              "1");
    // A fresh check before each print gives it an unprinted line; openCheck moves the previous
    // check off table 7.
    id = f.openCheck({{2, 1.0}});
    QCOMPARE(f.print(true).kind, CheckPrinter::Outcome::Kind::Printed);
    id = f.openCheck({{2, 1.0}});
    QCOMPARE(f.print(false).kind, CheckPrinter::Outcome::Kind::Printed);
    // Payment picks Adisyon2.FR3 and the interim print Adisyon.FR3; both requests carry `third`
    // set.
    QCOMPARE(asked,
             QStringList({QStringLiteral("Adisyon2.FR3:1"), QStringLiteral("Adisyon.FR3:1")}));
    QCOMPARE(f.printedLines(id), 1);
}

// An order slip through its report layout: the order rows and the site's cut in one job.
void tst_CheckPrinting::reportLayoutSlipAndCutInOneJob()
{
    PrintFixture f(TestStation::Backend::Sqlite);
    f.setting(QStringLiteral("Siparis"), QStringLiteral("Siparis Ciktisi FR3 Aktif"), "1");
    Report::LayoutPrintServices services;
    // Runner services are built anew on each call. kindOf treats every printer as a receipt
    // printer, so the layout is rendered as a raster image.
    services.runnerServices = [&f] { return Report::RunnerServicesFor(f.sdm(), &f.context); };
    services.raw = &f.runner;
    services.kindOf = [](const QString &) { return Report::PrinterKind::Receipt; };
    f.printer.reportLayouts = Report::MakeReportLayoutPrinter(services);
    MemoryDataSet header({{QStringLiteral("MASANO"), ColumnKind::Text},
                          {QStringLiteral("GARSONKODU"), ColumnKind::Text}});
    header.appendRow({QStringLiteral("7"), QStringLiteral("G1")});
    // The image grows with the rows: they reach the layout.
    QList<int> heights;
    for (int count : {1, 3}) {
        MemoryDataSet rows({{QStringLiteral("URUNADI"), ColumnKind::Text},
                            {QStringLiteral("ADET"), ColumnKind::Float},
                            {QStringLiteral("ACIKLAMA"), ColumnKind::Text}});
        for (int i = 0; i < count; ++i)
            rows.appendRow({QStringLiteral("İSKENDER"), 1.5, QStringLiteral("acılı")});
        // Rewinds the header set to its single row before each print.
        header.first();
        bool done = false;
        PrintResult result;
        f.printer.PrintOrderSlip(
            QStringLiteral("MUTFAK"), &header, &rows, [&](const PrintResult &r) {
                result = r;
                done = true;
            });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        QVERIFY2(result.delivered(), result.reason.c_str());
        // Jobs accumulate across iterations: one after the first slip, two after the second.
        QCOMPARE(f.service.jobs().size(), size_t(heights.size() + 1));
        const QByteArray bytes = jobBytes(f.service.jobs().back());
        QCOMPARE(f.service.jobs().back().printer, std::string("MUTFAK"));
        QVERIFY(bytes.startsWith(QByteArray("\x1d\x76\x30\x00", 4)));
        QVERIFY(bytes.endsWith(f.printer.PageCutBytes()));
        int height = 0;
        // Walks consecutive GS v 0 raster blocks: width bytes at +4/+5 and row count at +6/+7,
        // little-endian, then width × rows of image data. For example, width 72 and 24 rows
        // advance 8 + 1728 bytes. The walk stops at the first non-image bytes, i.e. the cut.
        for (qsizetype at = 0; bytes.mid(at, 4) == QByteArray("\x1d\x76\x30\x00", 4);) {
            const int width = uchar(bytes.at(at + 4)) | uchar(bytes.at(at + 5)) << 8;
            const int rowsInSlice = uchar(bytes.at(at + 6)) | uchar(bytes.at(at + 7)) << 8;
            height += rowsInSlice;
            at += 8 + qsizetype(width) * rowsInSlice;
        }
        heights << height;
    }
    // Two extra rows must add more than 60 raster rows; a layout that ignored the row data would
    // give equal heights.
    QVERIFY2(heights.at(1) > heights.at(0) + 60,
             qPrintable(QStringLiteral("%1 %2").arg(heights.at(0)).arg(heights.at(1))));
}

// The check printer fails: its alternate gets the same job, and only then are lines marked.
void tst_CheckPrinting::receiptAlternateTakesTheJob()
{
    PrintFixture f(TestStation::Backend::Sqlite);
    f.service.setPrinters({"ADSPRN", "YEDEK"});
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    assigned[PrinterAssignments::checkSlot].printer = QStringLiteral("ADSPRN");
    // YEDEK is the check slot's alternate for department 05.
    assigned[PrinterAssignments::checkSlot].alternate = QStringLiteral("YEDEK");
    PrinterAssignments(f.sdm()).Save(QStringLiteral("05"), assigned);
    Report::LayoutPrintServices services;
    services.runnerServices = [&f] { return Report::RunnerServicesFor(f.sdm(), &f.context); };
    services.raw = &f.runner;
    services.kindOf = [](const QString &) { return Report::PrinterKind::Receipt; };
    f.printer.reportLayouts = Report::MakeReportLayoutPrinter(services);
    const qint64 id = f.openCheck({{1, 3.0}, {2, 1.0}});

    f.service.setResult("ADSPRN", PrintResult::Status::Failed, "bağlantı kurulamadı");
    f.service.setResult("YEDEK", PrintResult::Status::Failed, "kağıt yok");
    // With both printers failing, the outcome is Failed and nothing is marked.
    CheckPrinter::Outcome o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Failed);
    QCOMPARE(f.printedLines(id), 0);

    f.service.setResult("YEDEK", PrintResult::Status::Delivered);
    o = f.print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Printed);
    QCOMPARE(f.printedLines(id), 2);
    // The outcome names the printer that actually took the job.
    QCOMPARE(o.result.printer, std::string("YEDEK"));
    // Only delivered jobs are recorded: the one the alternate took.
    const auto jobs = f.service.jobs();
    // The failed attempts are not recorded, so the only job is the one YEDEK accepted.
    QCOMPARE(jobs.size(), size_t(1));
    QCOMPARE(jobs.at(0).printer, std::string("YEDEK"));
    QVERIFY(jobBytes(jobs.at(0)).startsWith(QByteArray("\x1d\x76\x30\x00", 4)));
    QVERIFY(jobBytes(jobs.at(0)).endsWith(Report::EscPosCut()));
}

void tst_CheckPrinting::reportLayoutCheckOnReceiptPrinter_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("siteCut"); // "Kesme Komutu Gonder"
    for (const char *b : {"sqlite", "postgres"}) {
        QTest::addRow("%s site cut", b) << b << true;
        QTest::addRow("%s standard cut", b) << b << false;
    }
}

// The shipped check layout on a network receipt printer: the raster image of the check and
// the cut arrive in one job, and the lines are marked only once the printer took them.
void tst_CheckPrinting::reportLayoutCheckOnReceiptPrinter()
{
    VELMORA_BACKEND(backend);
    QFETCH(bool, siteCut);
    PosFixture f(backend);
    TFSDM &sdm = f.sdm();
    DefaultLayouts::InstallDefaultLayouts(f.st.station);
    f.exec(QStringLiteral("UPDATE STOK SET SFIYAT1=10.99, SATISKDV=10 WHERE STOKID=1"));
    f.exec(QStringLiteral("UPDATE STOK SET SFIYAT1=7.45, SATISKDV=20 WHERE STOKID=2"));
    if (siteCut)
        f.setting(QStringLiteral("Kesme"), QStringLiteral("05 Kesme Komutu Gonder"), "1");
    PrinterSink sink;
    QVERIFY(sink.listen(this));
    const QString down = QStringLiteral("socket://127.0.0.1:1");
    sdm.WriteStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), down + u';' + sink.uri());
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    assigned[PrinterAssignments::checkSlot].printer = down;
    PrinterAssignments(sdm).Save(QStringLiteral("05"), assigned);

    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    // No OutputWindows are passed, so no dialog can be offered on failure.
    TextOutput text(sdm, context, runner, nullptr);
    CheckPrinter printer(sdm, *f.fdm, text, context);
    Report::LayoutPrintServices services;
    services.runnerServices = [&sdm, &context] { return Report::RunnerServicesFor(sdm, &context); };
    services.raw = &runner;
    // The printer list comes from TextOutput, which makes the station's network printers
    // selectable.
    services.printers = [&] { return text.Printers(); };
    printer.reportLayouts = Report::MakeReportLayoutPrinter(services);
    // Same wait as PrintFixture::print, with a 15 s limit for real socket connections.
    const auto print = [&printer] {
        bool done = false;
        CheckPrinter::Outcome outcome;
        printer.PrintCheck(false, [&](const CheckPrinter::Outcome &o) {
            outcome = o;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 15000))
            qFatal("print did not end");
        return outcome;
    };

    QVERIFY(f.fdm->NewCheck(QStringLiteral("7")));
    QVERIFY(f.fdm->AddLine(1, 3.0) >= 0);
    QVERIFY(f.fdm->AddLine(2, 1.0) >= 0);
    // Fixed check number so the raster image matches the stored file for both backends.
    QVERIFY(f.fdm->SetHeader(QStringLiteral("FISNO"), 41));
    QVERIFY(f.fdm->SaveCheck());
    const qint64 id = f.fdm->CheckId();
    const auto printed = [&] {
        return f
            .cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND YAZ=1"),
                  {id})
            .toInt();
    };

    // The printer is down: nothing marked, the reason names the printer.
    CheckPrinter::Outcome o = print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Failed);
    QVERIFY2(o.status.contains(down), qPrintable(o.status));
    QCOMPARE(printed(), 0);

    // Reassigning the check slot to the sink is enough for the retry; the same CheckPrinter reads
    // the assignment again on each print.
    assigned[PrinterAssignments::checkSlot].printer = sink.uri();
    PrinterAssignments(sdm).Save(QStringLiteral("05"), assigned);
    o = print();
    QCOMPARE(o.kind, CheckPrinter::Outcome::Kind::Printed);
    QCOMPARE(o.markedLines, 2);
    QCOMPARE(printed(), 2);
    // The site cut comes from PageCutBytes when "05 Kesme Komutu Gonder" is on, and the standard
    // EscPosCut otherwise.
    const QByteArray cut = siteCut ? printer.PageCutBytes() : Report::EscPosCut();
    QVERIFY(!cut.isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return sink.received.endsWith(cut); }, 5000));
    // One connection shows the image and the cut went out in a single job.
    QCOMPARE(sink.connections, 1);
    const QByteArray bytes = sink.received;
    QVERIFY(bytes.startsWith(QByteArray("\x1d\x76\x30\x00\x48\x00", 6))); // GS v 0, 576 dots

    // The image, byte for byte (the same for both databases and both cuts).
    const QByteArray image = bytes.left(bytes.size() - cut.size());
    QFile expected(QStringLiteral(VELMORA_TEST_DATA "/check-printing/check-raster.bin"));
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
        QVERIFY(expected.open(QIODevice::WriteOnly));
        expected.write(image);
        expected.close();
    }
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(image, expected.readAll());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_CheckPrinting)
#include "tst_CheckPrinting.moc"
