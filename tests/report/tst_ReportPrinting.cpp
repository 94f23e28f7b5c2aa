// The report-layout printer of the POS screens on real print queues: a private CUPS scheduler
// with a raw queue (a receipt printer) and a queue with a driver (a page printer), both
// printing to a network sink of the test. The check goes to the first as a raster image with
// the paper cut, to the second as the pages of a PDF document.

#include "../output/PrivateCups.h"

#include "MemoryDataSet.h"
#include "PrintJobRunner.h"
#include "PrinterSink.h"
#include "ReportContext.h"
#include "ReportLayoutPrinting.h"
#include "ReportOutput.h"
#include "ReportWindows.h"
#include "SystemPrinterService.h"
#include "TFSDM.h"
#include "TestStation.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Report;

namespace {

// Check data with two lines, 32.97 + 7.45 = 40.42, stored as the header's TOPLAM.
struct Check
{
    MemoryDataSet header{{{QStringLiteral("MASANO"), ColumnKind::Text},
                          {QStringLiteral("TARIH"), ColumnKind::Date},
                          {QStringLiteral("GARSONKODU"), ColumnKind::Text},
                          {QStringLiteral("ASAATI"), ColumnKind::Time},
                          {QStringLiteral("INDTOPLAM"), ColumnKind::Currency},
                          {QStringLiteral("SERVISTUTAR"), ColumnKind::Currency},
                          {QStringLiteral("TOPLAM"), ColumnKind::Currency}}};
    MemoryDataSet lines{{{QStringLiteral("URUNADI"), ColumnKind::Text},
                         {QStringLiteral("ADET"), ColumnKind::Float},
                         {QStringLiteral("TUTAR"), ColumnKind::Currency}}};
    Check()
    {
        lines.appendRow({QStringLiteral("ŞALGAM"), 3.0, 32.97});
        lines.appendRow({QStringLiteral("İSKENDER"), 1.0, 7.45});
        header.appendRow({QStringLiteral("12"),
                          QDate(2026, 12, 14),
                          QStringLiteral("AYŞE"),
                          QTime(20, 45),
                          0.0,
                          0.0,
                          40.42});
    }
};

// Writes the PDF bytes to a temporary file and returns pdftotext's text of it, or an empty string
// when the file cannot be written.
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adisyon.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
                  {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // Waits up to 30 seconds; the text returned is whatever pdftotext wrote by then.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class tst_ReportPrinting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_cups.stop(); }
    void printerKind_data();
    void printerKind();
    void checkOnEachKindOfPrinter_data();
    void checkOnEachKindOfPrinter();
    void previewPrintsOnTheCheckPrinter_data();
    void previewPrintsOnTheCheckPrinter();

private:
    // Scheduler used only by this test, stopped in cleanupTestCase.
    PrivateCups m_cups;
    // True only if the scheduler and both queues came up; tests that need CUPS skip otherwise.
    bool m_cupsUp = false;
    // Network endpoints the two queues print to; each keeps the received bytes and a connection
    // count.
    PrinterSink m_receiptSink;
    PrinterSink m_pageSink;
};

void tst_ReportPrinting::initTestCase()
{
    // The sinks listen first because their URIs are the devices the queues are set up with.
    QVERIFY(m_receiptSink.listen(this));
    QVERIFY(m_pageSink.listen(this));
    // Without CUPS on the machine m_cupsUp stays false, and only the rows that need no scheduler
    // run.
    if (!PrivateCups::available())
        return;
    // The page printer's driver takes PDF as it comes, so the sink receives the document.
    m_cupsUp = m_cups.start()
               && m_cups.addRawQueue(QStringLiteral("FISYAZICI"), m_receiptSink.uri())
               && m_cups.tool(QStringLiteral("lpadmin"),
                              {QStringLiteral("-p"),
                               QStringLiteral("SALONA4"),
                               QStringLiteral("-E"),
                               QStringLiteral("-v"),
                               m_pageSink.uri(),
                               QStringLiteral("-P"),
                               QStringLiteral(VELMORA_TEST_DATA "/printers/page-printer.ppd")});
}

void tst_ReportPrinting::printerKind_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("needsCups");
    // A socket URI or a device path is classed as a receipt printer without asking CUPS; a queue
    // is a receipt printer only when it has no driver.
    QTest::newRow("network printer") << "socket://10.0.0.5:9100" << true << false;
    QTest::newRow("device") << "/dev/usb/lp0" << true << false;
    QTest::newRow("queue without a driver") << "FISYAZICI" << true << true;
    QTest::newRow("queue with a driver") << "SALONA4" << false << true;
}

void tst_ReportPrinting::printerKind()
{
    QFETCH(QString, printer);
    QFETCH(bool, receipt);
    QFETCH(bool, needsCups);
    if (needsCups && !m_cupsUp)
        QSKIP("no CUPS scheduler for the test");
    QCOMPARE(KindOfPrinter(printer) == PrinterKind::Receipt, receipt);
}

void tst_ReportPrinting::checkOnEachKindOfPrinter_data()
{
    QTest::addColumn<QString>("printer");
    QTest::addColumn<bool>("receipt");
    QTest::newRow("receipt printer") << "FISYAZICI" << true;
    QTest::newRow("page printer") << "SALONA4" << false;
}

void tst_ReportPrinting::checkOnEachKindOfPrinter()
{
    QFETCH(QString, printer);
    QFETCH(bool, receipt);
    if (!m_cupsUp)
        QSKIP("no CUPS scheduler for the test");
    // Only the page printer's check needs pdftotext, to read the PDF back.
    if (!receipt && QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // A station on SQLite supplies the data module the layout printer is built from.
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    PrinterSink &sink = receipt ? m_receiptSink : m_pageSink;
    // The sinks live for the whole test case, so old bytes are cleared and the connection count is
    // noted to check for exactly one new connection.
    sink.received.clear();
    const int connections = sink.connections;

    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    const ReportLayoutPrinter print
        = ReportWindows::LayoutPrinter(*st.sdm, &context, runner, nullptr);
    Check check;
    ReportLayoutRequest request;
    request.layout = QStringLiteral("Adisyon.FR3");
    request.printer = printer;
    request.master = &check.header;
    request.detail = &check.lines;
    bool done = false;
    ::PrintResult result;
    // The callback may run later from the event loop, so the test waits on done instead of
    // checking right after the call.
    print(request, [&](const ::PrintResult &r) {
        result = r;
        done = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    // A delivered result does not mean the sink holds every byte yet, so the sink is waited on
    // separately below.
    QVERIFY2(result.delivered(), result.reason.c_str());

    if (receipt) {
        // A receipt printer gets raster slices ending in the cut sequence.
        QVERIFY(QTest::qWaitFor([&] { return sink.received.endsWith(EscPosCut()); }, 20000));
        QVERIFY(sink.received.startsWith(QByteArray("\x1d\x76\x30\x00\x48\x00", 6)));
    } else {
        // The page printer gets the PDF as a document; %%EOF shows that the whole of it arrived.
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("%%EOF"); }, 20000));
        QVERIFY(sink.received.startsWith("%PDF"));
        const QString text = pdfText(sink.received);
        // Amounts appear with the regional comma.
        for (const QString &expected : {QStringLiteral("ADİSYON"),
                                        QStringLiteral("ŞALGAM"),
                                        QStringLiteral("İSKENDER"),
                                        QStringLiteral("32,97"),
                                        QStringLiteral("40,42")})
            QVERIFY2(text.contains(expected),
                     qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
    // One print makes one connection to the sink.
    QCOMPARE(sink.connections, connections + 1);
}

void tst_ReportPrinting::previewPrintsOnTheCheckPrinter_data()
{
    QTest::addColumn<bool>("print"); // the preview's print button is used
    QTest::newRow("printed from the preview") << true;
    QTest::newRow("only looked at") << false;
}

// A check shown in the preview first ("Adisyonu Direkt Yazdir F.R." = "0") is printed on the
// check's own printer from there, and only then counts as printed.
void tst_ReportPrinting::previewPrintsOnTheCheckPrinter()
{
    QFETCH(bool, print);
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    PrinterSink sink;
    QVERIFY(sink.listen(this));
    SystemPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    const ReportLayoutPrinter printer
        = ReportWindows::LayoutPrinter(*st.sdm, &context, runner, nullptr);
    Check check;
    ReportLayoutRequest request;
    request.layout = QStringLiteral("Adisyon.FR3");
    request.printer = sink.uri();
    // direct = false shows the preview instead of printing at once.
    request.direct = false;
    request.master = &check.header;
    request.detail = &check.lines;
    // The preview is answered once it shows (the preparation runs the event loop before).
    bool shown = false;
    QTimer answer;
    // Polls every 20 ms for the modal preview. shown makes it act only once, and other modal
    // windows are ignored by object name.
    connect(&answer, &QTimer::timeout, this, [&] {
        QWidget *preview = QApplication::activeModalWidget();
        if (shown || !preview || preview->objectName() != u"FReportPreview")
            return;
        shown = true;
        if (print)
            preview->findChild<QPushButton *>(QStringLiteral("BtnYazdir"))->click();
        preview->findChild<QPushButton *>(QStringLiteral("BtnKapat"))->click();
    });
    answer.start(20);
    bool done = false;
    ::PrintResult result;
    printer(request, [&](const ::PrintResult &r) {
        result = r;
        done = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    QVERIFY(shown);
    // The result counts as delivered only when the preview's print button was used.
    QCOMPARE(result.delivered(), print);
    if (print) {
        QVERIFY(QTest::qWaitFor([&] { return sink.received.endsWith(EscPosCut()); }, 20000));
        QVERIFY(sink.received.startsWith(QByteArray("\x1d\x76\x30\x00", 4)));
    } else {
        // Without printing, a short wait gives any stray job time to connect, and none may.
        QTest::qWait(200);
        QCOMPARE(sink.connections, 0);
    }
}

QTEST_MAIN(tst_ReportPrinting)
#include "tst_ReportPrinting.moc"
