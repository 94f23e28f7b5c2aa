/*
 * Checks OutputRouting::Decide, which picks a route and the output kind actually used. Its inputs
 * are a layout name, the requested kind, a direct-raw flag and a folio setting. The name's
 * extension separates forms (.RPF), lists (.LST) and reports (.RPR). The file also checks which
 * names IsSafeLayoutName accepts, and which routes RouteAvailable reports as built.
 */
#include "OutputRouting.h"

#include <QtTest>

using OutputRouting::Route;

class tst_OutputRouting : public QObject
{
    Q_OBJECT

private slots:
    void decide_data();
    void decide();
    void layoutNames_data();
    void layoutNames();
    void unbuiltRoutesSaySo();
};

void tst_OutputRouting::decide_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("directRaw");
    QTest::addColumn<int>("folio");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("usedKind");
    // The Route is stored as an int, to match the "route" column and the cast compare in decide().
    const auto row = [](const char *tag,
                        const char *name,
                        int kind,
                        bool direct,
                        int folio,
                        Route route,
                        int used) {
        QTest::newRow(tag) << QString::fromLatin1(name) << kind << direct << folio << int(route)
                           << used;
    };
    // A form asked for kind 0 with direct raw goes raw with kind 9. Without direct raw, kind 3
    // becomes a text preview with kind 0.
    row("form goes raw by default", "ADISYON.RPF", 0, true, 0, Route::RawPrinter, 9);
    row("form to preview without direct raw", "ADISYON.RPF", 3, false, 0, Route::TextPreview, 0);
    row("form keeps raw kind", "SIPARIS.RPF", 9, false, 0, Route::RawPrinter, 9);
    // For TCIN, FFATURA and OZFAT, the folio setting picks the route whatever the kind or
    // direct-raw flag: 0 screen, 1 raw, 3 Excel, 4 file.
    row("folio form by its setting: screen", "TCIN.RPF", 9, false, 0, Route::TextPreview, 9);
    row("folio form by its setting: raw", "FFATURA.RPF", 0, false, 1, Route::RawPrinter, 0);
    row("folio form by its setting: file", "OZFAT.RPF", 0, true, 4, Route::TextFile, 9);
    row("folio form by its setting: excel", "OZFAT.RPF", 0, true, 3, Route::Excel, 9);
    row("list to preview", "STOK.LST", 0, true, 0, Route::TextPreview, 0);
    row("list to report preview", "STOK.LST", 1, true, 0, Route::ReportPreview, 1);
    row("list to file", "STOK.LST", 3, true, 0, Route::TextFile, 3);
    row("list to its report", "STOK.LST", 5, true, 0, Route::ListReport, 5);
    // Lists have no raw route, so kind 9 on a list delivers nothing.
    row("list raw delivers nothing", "STOK.LST", 9, true, 0, Route::Nothing, 9);
    row("list design", "STOK.LST", 4, true, 0, Route::Design, 4);
    // This name ends in .LST but contains .RPR, so its design folder is Rpr.
    row("report list design in Rpr", "YEVDEF.RPR.LST", 4, true, 0, Route::Design, 4);
    row("report to excel before rendering", "SATIS.RPR", 2, true, 0, Route::Excel, 2);
    row("report to report preview", "SATIS.RPR", 1, true, 0, Route::ReportPreview, 1);
    row("report to xml", "SATIS.RPR", 5, true, 0, Route::Xml, 5);
    row("report raw", "SATIS.RPR", 9, true, 0, Route::RawPrinter, 9);
    row("other kind 7 delivers nothing", "SATIS.RPR", 7, true, 0, Route::Nothing, 7);
}

void tst_OutputRouting::decide()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(bool, directRaw);
    QFETCH(int, folio);
    QFETCH(int, route);
    QFETCH(int, usedKind);
    const OutputRouting::Decision d = OutputRouting::Decide({name, kind, directRaw, folio});
    QCOMPARE(int(d.route), route);
    QCOMPARE(d.kind, usedKind);
    // The design folder depends on the name alone: Rpr when it contains ".RPR" anywhere, otherwise
    // Tsr.
    if (d.route == Route::Design)
        QCOMPARE(d.designFolder,
                 name.contains(QLatin1String(".RPR")) ? QStringLiteral("Rpr")
                                                      : QStringLiteral("Tsr"));
}

void tst_OutputRouting::layoutNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("safe");
    QTest::newRow("plain") << "ADISYON.RPF" << true;
    // Non-ASCII letters and spaces pass. A slash, a backslash, "..", a drive colon or an empty
    // name do not.
    QTest::newRow("turkish") << "GÜNLÜK SATIŞ.LST" << true;
    QTest::newRow("slash") << "../Database.Ini" << false;
    QTest::newRow("sub folder") << "x/ADISYON.RPF" << false;
    QTest::newRow("backslash") << "..\\ADISYON.RPF" << false;
    QTest::newRow("dots") << "A..RPF" << false;
    QTest::newRow("drive") << "C:ADISYON.RPF" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_OutputRouting::layoutNames()
{
    QFETCH(QString, name);
    QFETCH(bool, safe);
    QCOMPARE(OutputRouting::IsSafeLayoutName(name), safe);
}

void tst_OutputRouting::unbuiltRoutesSaySo()
{
    // Decide returns these routes in the rows above, yet RouteAvailable reports them as not built,
    // and UnavailableText gives a message for each.
    for (Route r : {Route::ReportPreview, Route::Excel, Route::ListReport}) {
        QVERIFY(!OutputRouting::RouteAvailable(r));
        QVERIFY(!OutputRouting::UnavailableText(r).isEmpty());
    }
    for (Route r : {Route::TextPreview, Route::TextFile, Route::Xml, Route::RawPrinter})
        QVERIFY(OutputRouting::RouteAvailable(r));
}

QTEST_GUILESS_MAIN(tst_OutputRouting)
#include "tst_OutputRouting.moc"
