// Rendering a long list: 10,000 detail rows with groups, subgroups, a computed column and
// totals. Prints rows per second; the renderer should stay well above 100,000.

#include "MemoryDataSet.h"
#include "TemplateRenderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// Builds a 10,000-row data set in memory and renders it 20 times through one renderer.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = 10000;
    const int rounds = 20;

    MemoryDataSet detail({{QStringLiteral("GRUP"), ColumnKind::Text},
                          {QStringLiteral("ALT"), ColumnKind::Text},
                          {QStringLiteral("ADI"), ColumnKind::Text},
                          {QStringLiteral("TARIH"), ColumnKind::Date},
                          {QStringLiteral("ADET"), ColumnKind::Float},
                          {QStringLiteral("TUTAR"), ColumnKind::Currency}});
    // Groups change every 1,000 rows and subgroups every 100, giving 10 groups and 100 subgroups.
    // For row 2345 this gives Grup 2, Alt 23, a date 5 days after the first (2345 % 30 = 5), ADET
    // 1.0 (2345 % 7 = 0) and TUTAR 312.5 (12.5 * 25).
    for (int r = 0; r < rows; ++r) {
        detail.appendRow({QStringLiteral("Grup %1").arg(r / 1000),
                          QStringLiteral("Alt %1").arg(r / 100),
                          QStringLiteral("Ürün %1").arg(r),
                          QDate(2026, 12, 1).addDays(r % 30),
                          1.0 + r % 7,
                          12.5 * (r % 40)});
    }
    // Three fixed heading lines, then a line in braces whose bracketed names match the columns of
    // detail. TemplateRenderer reads the fields and markers.
    const QStringList layout = {
        QStringLiteral("Satış listesi"),
        QStringLiteral("Grup       Alt        Ürün         Tarih        Adet        Tutar"
                       "         Birim"),
        QStringLiteral("---------- ---------- ------------ ---------- ------ ------------"
                       " ------------"),
        QStringLiteral("{[^GRUP    ] [_ALT     ] [ADI        ] [TARIH   ] [+ADET] [$TUTAR     ]"
                       " [+&06/05    ]}"),
    };

    RenderOptions options;
    // A fixed program date rather than today's is passed to the renderer.
    options.programDate = QDate(2026, 12, 14);
    ReportContext context;
    TemplateRenderer renderer(options, context);
    qsizetype lines = 0;
    QElapsedTimer timer;
    timer.start();
    // The same renderer and data set are reused for every round. lines adds up the output lines of
    // all rounds for the printout.
    for (int round = 0; round < rounds; ++round)
        lines += renderer.renderLines(QStringLiteral("SATIS.LST"), layout, nullptr, &detail)
                     .lines.size();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("render %d rows x %d: %.3f s, %.0f rows per second (%lld lines)\n",
                rows,
                rounds,
                seconds,
                rows * rounds / seconds,
                static_cast<long long>(lines));
    return 0;
}
