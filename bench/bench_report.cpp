// Report layouts: preparing a 1,000-row grouped list made from a text template and a 20-line
// guest check into pages, and writing them as PDF and as a receipt raster job. Prints the
// milliseconds of each and PDF pages per second (aims: a check under 20 ms, the list under
// 300 ms).

#include "MemoryDataSet.h"
#include "ReportOutput.h"
#include "ReportPreparer.h"
#include "ShippedReportLayouts.h"
#include "TemplateReport.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace Report;

namespace {

// Runs work the given number of times and returns the fastest run in milliseconds. The start value
// of 1e12 is replaced by the first real timing, but if rounds is zero it is returned as it stands.
template<typename F>
double bestOf(int rounds, F &&work)
{
    double best = 1e12;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = qMin(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    // Falls back to the offscreen platform only when none is set, so QGuiApplication can start
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    MemoryDataSet list({{QStringLiteral("GRUP"), ColumnKind::Text},
                        {QStringLiteral("ADI"), ColumnKind::Text},
                        {QStringLiteral("ADET"), ColumnKind::Float},
                        {QStringLiteral("TUTAR"), ColumnKind::Float}});
    // Rows are grouped by hundreds: 10 groups of 100 rows each. ADET cycles from 1 to 7, and TUTAR
    // takes 40 values in steps of 12.345.
    for (int r = 0; r < 1000; ++r) {
        list.appendRow({QStringLiteral("Grup %1").arg(r / 100),
                        QStringLiteral("Ürün %1").arg(r),
                        1.0 + r % 7,
                        12.345 * (r % 40)});
    }
    const QStringList lines{QString(),
                            QStringLiteral("   SATIŞ LİSTESİ"),
                            QString(),
                            QStringLiteral(" Grup       Ürün            Adet    Tutar"),
                            QStringLiteral(" ---------- --------------- ------- ------------"),
                            QStringLiteral("{[^GRUP    ] [ADI           ] [+ADET] [~3TUTAR    ]}")};
    // ScanTemplate reads the text lines against the columns of list. BuildTemplateLayout then
    // fills the layout, which starts from DefaultListBase.
    ReportLayout listLayout = DefaultListBase();
    BuildTemplateLayout(&listLayout, ScanTemplate(lines, &list), &list, {});

    MemoryDataSet header({{QStringLiteral("MASANO"), ColumnKind::Text},
                          {QStringLiteral("TOPLAM"), ColumnKind::Currency}});
    // The header total of 246.9 equals the 20 check lines of 1 x 12.345 below.
    header.appendRow({QStringLiteral("12"), 246.9});
    MemoryDataSet checkLines({{QStringLiteral("URUNADI"), ColumnKind::Text},
                              {QStringLiteral("ADET"), ColumnKind::Float},
                              {QStringLiteral("TUTAR"), ColumnKind::Currency}});
    for (int i = 1; i <= 20; ++i)
        checkLines.appendRow({QStringLiteral("Ürün %1").arg(i), 1.0, 12.345});
    // The check uses a shipped layout for 80 mm roll paper instead of a template.
    const ReportLayout check = ShippedReportLayouts::Build(QStringLiteral("Adisyon.FR3"),
                                                           ShippedReportLayouts::Paper::Roll80);

    PreparedReport listReport;
    // A new preparer is built in every round, so nothing carries over between rounds. listReport
    // keeps the last result for the PDF timing.
    const double listMs = bestOf(5, [&] {
        ReportPreparer preparer(listLayout, {});
        preparer.bind(QStringLiteral("frDB"), &list);
        listReport = preparer.prepare();
    });
    PreparedReport checkReport;
    const double checkMs = bestOf(20, [&] {
        ReportPreparer preparer(check, {});
        // The check binds two data sets by name, header under frDB and lines under frDB2, while
        // the list binds only frDB.
        preparer.bind(QStringLiteral("frDB"), &header);
        preparer.bind(QStringLiteral("frDB2"), &checkLines);
        checkReport = preparer.prepare();
    });
    // Both output timings work on the reports prepared above, so the preparation runs must come
    // first.
    const double pdfMs = bestOf(3, [&] { PdfBytes(listReport); });
    const double rasterMs = bestOf(5, [&] { EscPosRasterJob(checkReport, 576); });

    std::printf("1,000-row list: %.1f ms to prepare (%lld pages)\n",
                listMs,
                static_cast<long long>(listReport.pages.size()));
    std::printf("20-line check: %.2f ms to prepare\n", checkMs);
    std::printf("PDF of the list: %.1f ms, %.0f pages per second\n",
                pdfMs,
                listReport.pages.size() * 1000.0 / pdfMs);
    std::printf("80 mm raster job of the check: %.1f ms\n", rasterMs);
    return 0;
}
