/*
 * Runs the shipped check layout over in-memory data and checks what comes out: the prepared page
 * model, a PDF read back with pdftotext, and the raster job for a receipt printer. Check builds a
 * header set and a lines set whose total matches its lines. prepare() binds them to the frDB and
 * frDB2 slots with a fixed clock, so every run of the same Check gives the same pages. The roll
 * and A4 papers are checked for page count, page length and where page breaks fall.
 */
#include "MemoryDataSet.h"
#include "ReportOutput.h"
#include "ReportPreparer.h"
#include "ShippedReportLayouts.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Report;

namespace {

struct Check
{
    // One header row of the check; its TOPLAM column is filled with the sum of the line amounts.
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

    // Line i has quantity i and amount i * 12.345, so for 20 lines the total is 12.345 * 210 =
    // 2592.45 and the last line is 246.90.
    explicit Check(int lineCount)
    {
        double total = 0;
        for (int i = 1; i <= lineCount; ++i) {
            const double amount = i * 12.345;
            lines.appendRow({QStringLiteral("Ürün %1 Şiş").arg(i), 1.0 * i, amount});
            total += amount;
        }
        header.appendRow({QStringLiteral("12"),
                          QDate(2026, 12, 14),
                          QStringLiteral("AYŞE"),
                          QTime(20, 45),
                          0.0,
                          0.0,
                          total});
    }

    PreparedReport prepare(ShippedReportLayouts::Paper paper)
    {
        ReportLayout layout = ShippedReportLayouts::Build(QStringLiteral("Adisyon.FR3"), paper);
        // The title memo gets a fixed text that samePagesForEveryTarget looks for.
        layout.setText(QStringLiteral("Unvan1"), QStringLiteral("Velmora Otel"));
        PrepareOptions options;
        // A fixed now keeps printed dates and times stable across runs.
        options.now = QDateTime(QDate(2026, 12, 14), QTime(21, 0));
        ReportPreparer preparer(layout, options);
        preparer.bind(QStringLiteral("frDB"), &header);
        preparer.bind(QStringLiteral("frDB2"), &lines);
        return preparer.prepare();
    }
};

} // namespace

class tst_ReportOutput : public QObject
{
    Q_OBJECT

private slots:
    void samePagesForEveryTarget();
    void pdfHoldsTheCheckLines();
    void receiptRasterJob();
    void rollPageIsAsLongAsItsContent();
    void a4CheckBreaksPages();
};

void tst_ReportOutput::samePagesForEveryTarget()
{
    Check check(20);
    const PreparedReport forPreview = check.prepare(ShippedReportLayouts::Paper::Roll80);
    const PreparedReport forPdf = check.prepare(ShippedReportLayouts::Paper::Roll80);
    QVERIFY2(forPreview.errors.isEmpty(), qPrintable(forPreview.errors.join(u'\n')));
    // Two preparations of the same data must dump identically, so preview and PDF are drawn from
    // the same pages.
    QCOMPARE(forPreview.dump(), forPdf.dump());
    QCOMPARE(forPreview.pages.size(), 1);
    const QStringList texts = forPreview.texts();
    QVERIFY2(texts.contains(QStringLiteral("Velmora Otel")), qPrintable(forPreview.dump()));
    // Money is printed with dot thousands and comma decimals, as the next two checks expect.
    QVERIFY(texts.contains(QStringLiteral("Masa  : 12")));
    QVERIFY(texts.contains(QStringLiteral("Ürün 20 Şiş")));
    QVERIFY(texts.contains(QStringLiteral("20:45")));
    // 12.345 x (1 + ... + 20) = 2592.45
    QVERIFY(texts.contains(QStringLiteral("2.592,45")));
    // 246,90 is the last line, 20 * 12.345.
    QVERIFY(texts.contains(QStringLiteral("246,90")));
}

void tst_ReportOutput::pdfHoldsTheCheckLines()
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    Check check(20);
    const PreparedReport report = check.prepare(ShippedReportLayouts::Paper::Roll80);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("adisyon.pdf"));
    QString error;
    QVERIFY2(WritePdf(report, path, &error), qPrintable(error));
    QProcess process;
    // -layout keeps the column arrangement, and - sends the text to standard output.
    process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const QString &expected : {QStringLiteral("ADİSYON"),
                                    QStringLiteral("Velmora Otel"),
                                    QStringLiteral("Ürün 1 Şiş"),
                                    QStringLiteral("Ürün 20 Şiş"),
                                    QStringLiteral("TOPLAM"),
                                    QStringLiteral("2.592,45"),
                                    QStringLiteral("Teşekkür eder, yine bekleriz.")}) {
        QVERIFY2(text.contains(expected),
                 qPrintable(expected + QStringLiteral(" missing in:\n") + text));
    }
    // pdftotext ends each page with a form feed, so the count of form feeds equals the prepared
    // page count.
    QCOMPARE(text.count(u'\f'), report.pages.size());
}

void tst_ReportOutput::receiptRasterJob()
{
    Check check(20);
    const PreparedReport report = check.prepare(ShippedReportLayouts::Paper::Roll80);
    // 80 mm paper is 576 dots and 58 mm is 384; divided by 8 that is 72 and 48 bytes per raster
    // row.
    QCOMPARE(ReceiptDotWidth(80), 576);
    QCOMPARE(ReceiptDotWidth(58), 384);
    const QByteArray job = EscPosRasterJob(report, ReceiptDotWidth(80));
    QVERIFY(job.startsWith(QByteArray("\x1d\x76\x30\x00\x48\x00", 6))); // GS v 0, 72 bytes a row
    QVERIFY(job.endsWith(QByteArray("\x1d\x56\x42\x00", 4)));           // feed and cut
    // Walk the slices: each announces its size; together they are the page.
    const QImage page = RasterPage(report.pages.first(), 576);
    qsizetype at = 0;
    int rows = 0;
    int black = 0;
    // Each slice has an 8-byte head: four command bytes, then the width in bytes and the height in
    // rows, each two bytes with the low byte first. The loop stops before the final four cut
    // bytes.
    while (at < job.size() - 4) {
        QCOMPARE(job.mid(at, 4), QByteArray("\x1d\x76\x30\x00", 4));
        const int width = uchar(job.at(at + 4)) | uchar(job.at(at + 5)) << 8;
        const int height = uchar(job.at(at + 6)) | uchar(job.at(at + 7)) << 8;
        QCOMPARE(width, 72);
        // Slices are at most 256 rows high.
        QVERIFY(height > 0 && height <= 256);
        for (qsizetype i = at + 8; i < at + 8 + width * height; ++i)
            black += std::popcount(uchar(job.at(i)));
        at += 8 + width * height;
        rows += height;
    }
    QCOMPARE(at, job.size() - 4);
    // The slice heights add up to the height of the page rendered at 576 dots.
    QCOMPARE(rows, page.height());
    QVERIFY(black > 1000); // the text is there, not a white strip
    // 80 mm paper: 302 units drawn over 576 dots.
    QVERIFY(page.height() > 900);
}

void tst_ReportOutput::rollPageIsAsLongAsItsContent()
{
    Check shortCheck(2);
    Check longCheck(60);
    const PreparedReport a = shortCheck.prepare(ShippedReportLayouts::Paper::Roll80);
    const PreparedReport b = longCheck.prepare(ShippedReportLayouts::Paper::Roll80);
    QCOMPARE(a.pages.size(), 1);
    QCOMPARE(b.pages.size(), 1);
    // A roll page grows with its content: 60 lines against 2 adds 58 lines of 15 units each, 870
    // units in all.
    QCOMPARE(qRound(b.pages.first().height - a.pages.first().height), 58 * 15);
}

void tst_ReportOutput::a4CheckBreaksPages()
{
    Check check(120);
    const PreparedReport report = check.prepare(ShippedReportLayouts::Paper::A4);
    // 120 lines do not fit one A4 page and need exactly two.
    QCOMPARE(report.pages.size(), 2);
    // The column captions open each page; the total closes the last.
    for (const PreparedPage &page : report.pages) {
        bool captions = false;
        for (const PreparedObject &o : page.objects) {
            if (o.name == u"HUrun")
                captions = &page == &report.pages.first() || o.rect.top() < 60;
        }
        QVERIFY(captions);
        for (const PreparedObject &o : page.objects)
            QVERIFY2(o.rect.bottom() <= page.height - 37, qPrintable(o.name));
    }
    // The last object of the last page is the closing thank-you line, so the footer comes after
    // all lines.
    QCOMPARE(report.pages.last().objects.last().text,
             QStringLiteral("Teşekkür eder, yine bekleriz."));
}

QTEST_MAIN(tst_ReportOutput)
#include "tst_ReportOutput.moc"
