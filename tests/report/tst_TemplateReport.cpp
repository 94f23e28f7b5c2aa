/*
 * Checks how a text list template becomes a banded report layout, and how that layout is previewed
 * and stored. ScanTemplate reads the template lines into a TemplateScan holding the title, columns
 * and group field, and BuildTemplateLayout lays those columns out on DefaultListBase.
 * PreviewTemplateAsReport and PreviewListAsReport run the whole path from a station folder: they
 * save the generated layout under FR3/ on first use and use the existing file afterwards.
 * TemplateBuilder writes templates whose captions line up with their tags, and salesData supplies
 * three rows in two groups.
 */
#include "MemoryDataSet.h"
#include "ReportContext.h"
#include "ReportLayoutFile.h"
#include "ScriptedUserInteraction.h"
#include "StationFolder.h"
#include "TemplateReport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Report;

namespace {

// Band and caption lines built column by column, so that each caption starts under its tag.
struct TemplateBuilder
{
    // The caption line starts with a space and the band line with a brace, so each caption begins
    // in the same column as its tag.
    QString captions = QStringLiteral(" ");
    QString band = QStringLiteral("{");
    void column(const QString &caption, const QString &tag)
    {
        // Padding the caption to the tag width plus one matches the space added after each tag;
        // for example, a 7-character tag gets an 8-character caption field.
        captions += caption.leftJustified(tag.size() + 1, u' ');
        band += tag + u' ';
    }
    QStringList lines(const QString &title) const
    {
        QString closed = band;
        // chop removes the space after the last tag so that the closing brace follows it directly.
        closed.chop(1);
        // The title sits at index 2, the captions at 3, the dashes at 4 and the band at 5.
        return {QString(),
                QStringLiteral(" Velmora"),
                title,
                captions,
                QStringLiteral(" ----"),
                closed + u'}'};
    }
};

std::unique_ptr<MemoryDataSet> salesData()
{
    // Two İÇECEK rows come before one YEMEK row. The extra decimals test rounding to two places:
    // 12.3456 + 45.0004 = 57.346, shown as 57,35, and adding 250.126 gives 307.472, shown as
    // 307,47.
    auto data = std::make_unique<MemoryDataSet>(
        QList<MemoryDataSet::Field>{{QStringLiteral("GRUP"), ColumnKind::Text},
                                    {QStringLiteral("ADI"), ColumnKind::Text},
                                    {QStringLiteral("TUTAR"), ColumnKind::Float},
                                    {QStringLiteral("SAAT"), ColumnKind::DateTime}});
    const QDateTime t(QDate(2026, 12, 14), QTime(9, 30));
    data->appendRow({QStringLiteral("İÇECEK"), QStringLiteral("Çay"), 12.3456, t});
    data->appendRow({QStringLiteral("İÇECEK"), QStringLiteral("Kahve"), 45.0004, t});
    data->appendRow({QStringLiteral("YEMEK"), QStringLiteral("Köfte"), 250.126, t});
    return data;
}

// Returns the first object in the band whose text matches exactly, or null when the band or the
// object is missing.
const ReportObject *
memoWithText(const ReportLayout &layout, const QString &band, const QString &text)
{
    const Band *b = layout.findBand(band);
    if (!b)
        return nullptr;
    for (const ReportObject &o : b->objects) {
        if (o.text == text)
            return &o;
    }
    return nullptr;
}

} // namespace

class tst_TemplateReport : public QObject
{
    Q_OBJECT

private slots:
    void wideListIsLandscapeAndScaled();
    void totalledGroupedColumn();
    void groupedListPrepares();
    void titleScan_data();
    void titleScan();
    void tagsGiveFieldNames_data();
    void tagsGiveFieldNames();
    void bandWithoutFieldsHasNoScale();
    void shortCaptionLineIsReadWithinBounds();
    void previewSavesTheLayoutOnce();
    void missingTemplateAndOutsideNames();
    void listWithoutTemplateIsGeneratedOnce();
};

void tst_TemplateReport::wideListIsLandscapeAndScaled()
{
    // Ten columns, each with a 15-character tag: [F and the number padded to 14, then the closing
    // bracket.
    TemplateBuilder t;
    for (int i = 0; i < 10; ++i)
        t.column(QStringLiteral("K%1").arg(i),
                 QStringLiteral("[F%1").arg(i).leftJustified(14, u' ') + u']');
    const TemplateScan scan = ScanTemplate(t.lines(QStringLiteral(" LİSTE")), nullptr);
    QCOMPARE(scan.columns.size(), 10);
    QCOMPARE(scan.lastColumn, 9);
    ReportLayout layout = DefaultListBase();
    QVERIFY(BuildTemplateLayout(&layout, scan, nullptr, {}));
    const ReportPage &page = layout.pages.first();
    QCOMPARE(page.orientation, Orientation::Landscape);
    // (1060 - 3 per gap) / 150 units per character: 15 characters are 103 units.
    const double scale = (1060.0 - 3 * 9) / 150;
    double x = 0;
    for (int i = 0; i < 10; ++i) {
        const ReportObject *caption
            = memoWithText(layout, QStringLiteral("Header1"), QStringLiteral("K%1").arg(i));
        const ReportObject *field = memoWithText(
            layout, QStringLiteral("MasterData1"), QStringLiteral("[frDB.\"F%1\"]").arg(i));
        QVERIFY(caption && field);
        // Each width is rounded on its own: scale is 1033 / 150 ≈ 6.887, so 15 characters give 103
        // units and x moves on by 106. Captions sit at y 1 with height 16, fields at y 2 with
        // height 15.
        QCOMPARE(caption->rect, QRectF(x, 1, std::round(15 * scale), 16));
        QCOMPARE(field->rect, QRectF(x, 2, std::round(15 * scale), 15));
        QCOMPARE(caption->background, QColor(0x80, 0, 0));
        x += std::round(15 * scale) + 3;
    }
    QCOMPARE(x - 3, 10 * std::round(15 * scale) + 9 * 3); // within the 1060 units
}

void tst_TemplateReport::totalledGroupedColumn()
{
    TemplateBuilder t;
    // ^ marks the group field and ~3 marks a right-aligned total with three decimals, as the
    // checks on the scan show.
    t.column(QStringLiteral("Grup"), QStringLiteral("[^GRUP     ]"));
    t.column(QStringLiteral("Ürün"), QStringLiteral("[ADI          ]"));
    t.column(QStringLiteral("Tutar"), QStringLiteral("[~3TUTAR    ]"));
    auto data = salesData();
    // The leading spaces of the title line are trimmed from the scanned title.
    const TemplateScan scan = ScanTemplate(t.lines(QStringLiteral("   SATIŞ LİSTESİ")), data.get());
    QCOMPARE(scan.groupField, QStringLiteral("GRUP"));
    QCOMPARE(scan.title, QStringLiteral("SATIŞ LİSTESİ"));
    const TemplateColumn &tutar = scan.columns.at(2);
    QCOMPARE(tutar.fieldName, QStringLiteral("TUTAR"));
    QCOMPARE(tutar.align, HAlign::Right);
    QCOMPARE(tutar.format, QStringLiteral("###,###.###"));
    QVERIFY(tutar.total);
    QCOMPARE(tutar.caption, QStringLiteral("Tutar"));

    ReportLayout layout = DefaultListBase();
    // The first member of the options is the user name shown in the Yetkili memo.
    QVERIFY(BuildTemplateLayout(&layout, scan, data.get(), {QStringLiteral("ayse"), {}, {}}));
    QCOMPARE(layout.pages.first().orientation, Orientation::Portrait);
    QCOMPARE(layout.findBand(QStringLiteral("GroupHeader1"))->condition,
             QStringLiteral("frDB.\"GRUP\""));
    QCOMPARE(layout.findObject(QStringLiteral("GMemo"))->text, QStringLiteral("[frDB.\"GRUP\"]"));
    QCOMPARE(layout.findObject(QStringLiteral("Yetkili"))->text, QStringLiteral("Yetkili:ayse"));
    QCOMPARE(layout.findObject(QStringLiteral("Unvan1"))->text, QStringLiteral("Velmora \n"));
    const ReportObject *value
        = memoWithText(layout, QStringLiteral("MasterData1"), QStringLiteral("[frDB.\"TUTAR\"]"));
    QVERIFY(value);
    QCOMPARE(value->align, HAlign::Right);
    QCOMPARE(value->display, DisplayKind::Numeric);
    QCOMPARE(value->format, QStringLiteral("%2.2f"));
    // The same SUM expression is placed in Footer1 for the grand total and in GroupFooter1 for
    // each group; the footer total starts at the value column's left edge.
    const QString sum = QStringLiteral("[SUM(<frDB.\"TUTAR\">,MasterData1)]");
    const ReportObject *total = memoWithText(layout, QStringLiteral("Footer1"), sum);
    const ReportObject *groupTotal = memoWithText(layout, QStringLiteral("GroupFooter1"), sum);
    QVERIFY(total && groupTotal);
    QCOMPARE(total->align, HAlign::Right);
    QCOMPARE(groupTotal->format, QStringLiteral("%2.2f"));
    QCOMPARE(total->rect.left(), value->rect.left());
}

void tst_TemplateReport::groupedListPrepares()
{
    TemplateBuilder t;
    t.column(QStringLiteral("Grup"), QStringLiteral("[^GRUP     ]"));
    t.column(QStringLiteral("Ürün"), QStringLiteral("[ADI          ]"));
    t.column(QStringLiteral("Saat"), QStringLiteral("[SAAT ]"));
    t.column(QStringLiteral("Tutar"), QStringLiteral("[~3TUTAR    ]"));
    auto data = salesData();
    const TemplateScan scan = ScanTemplate(t.lines(QStringLiteral("   SATIŞ LİSTESİ")), data.get());
    ReportLayout layout = DefaultListBase();
    QVERIFY(BuildTemplateLayout(&layout, scan, data.get(), {}));
    PrepareOptions options;
    // A fixed now stops any date or time the layout prints from changing between runs.
    options.now = QDateTime(QDate(2026, 12, 14), QTime(21, 0));
    ReportPreparer preparer(layout, options);
    // The rows are bound under frDB, the name the generated memos use.
    preparer.bind(QStringLiteral("frDB"), data.get());
    const PreparedReport report = preparer.prepare();
    QVERIFY2(report.errors.isEmpty(), qPrintable(report.errors.join(u'\n')));
    QCOMPARE(report.pages.size(), 1);
    const QStringList texts = report.texts();
    // Group heading, rows, group total; then the next group; then the grand total.
    const QStringList expected{QStringLiteral("İÇECEK"),
                               QStringLiteral("Çay"),
                               QStringLiteral("09:30"),
                               QStringLiteral("12,35"),
                               QStringLiteral("Kahve"),
                               QStringLiteral("45,00"),
                               QStringLiteral("57,35"),
                               QStringLiteral("YEMEK"),
                               QStringLiteral("Köfte"),
                               QStringLiteral("250,13"),
                               QStringLiteral("250,13"),
                               QStringLiteral("307,47")};
    // Each expected text must be found after the previous one's position, so other texts may come
    // in between but the order is enforced. Numbers use a decimal comma and two places, so 12.3456
    // is shown as 12,35.
    qsizetype at = 0;
    for (const QString &text : expected) {
        at = texts.indexOf(text, at);
        QVERIFY2(at >= 0,
                 qPrintable(text + QStringLiteral(" not in order in: ") + texts.join(u'|')));
        ++at;
    }
}

void tst_TemplateReport::titleScan_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("title");
    // A title keeps its case and inner spacing and loses only its outer spaces; when two lines
    // qualify, the later one wins.
    QTest::newRow("lower case turkish analysis")
        << QStringList{QStringLiteral("  günlük satış analizi  ")} << "günlük satış analizi";
    QTest::newRow("spaced report")
        << QStringList{QStringLiteral(" G A R S O N   R A P O R U")} << "G A R S O N   R A P O R U";
    QTest::newRow("later line wins")
        << QStringList{QStringLiteral("STOK LİSTESİ"), QStringLiteral("Satış Raporu")}
        << "Satış Raporu";
    // A brace band line is never a title, and the line after the > separator is not read as one
    // either.
    QTest::newRow("band line is no list title")
        << QStringList{QString(), QString(), QString(), QStringLiteral("{[LISTE] }")} << "";
    QTest::newRow("stops at sql block")
        << QStringList{QStringLiteral(">>>>>>>>>>>>>>>"), QStringLiteral("SELECT * FROM LISTE")}
        << "";
    // The header word alone, which TemplateBuilder puts on the second line, gives no title.
    QTest::newRow("no title") << QStringList{QStringLiteral("Velmora")} << "";
}

void tst_TemplateReport::titleScan()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, title);
    QCOMPARE(ScanTemplate(lines, nullptr).title, title);
}

void tst_TemplateReport::tagsGiveFieldNames_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("total");
    // The prefix marks decide alignment, format and totals. $ and € give two decimals and a total,
    // + gives whole numbers and a total, and > gives right alignment only. |n gives n decimals
    // with no total, ~n gives n decimals with a total, and ~ alone gives two.
    QTest::newRow("currency") << "[$TUTAR  ]"
                              << "TUTAR"
                              << "###,###.##" << true << true;
    QTest::newRow("euro") << QStringLiteral("[€DOVIZ  ]") << "DOVIZ"
                          << "###,###.##" << true << true;
    QTest::newRow("plus") << "[+ADET]"
                          << "ADET"
                          << "###,###" << true << true;
    QTest::newRow("right only") << "[>KODU]"
                                << "KODU"
                                << "###,###" << true << false;
    QTest::newRow("pipe one") << "[|1ORAN]"
                              << "ORAN"
                              << "###,###.#" << true << false;
    QTest::newRow("tilde four") << "[~4KUR ]"
                                << "KUR"
                                << "###,###.####" << true << true;
    QTest::newRow("tilde no digit") << "[~ADET]"
                                    << "ADET"
                                    << "###,###.##" << true << true;
    // The :D suffix and the _ prefix are removed from the name and give no format.
    QTest::newRow("date suffix") << "[TARIH:D ]"
                                 << "TARIH"
                                 << "" << false << false;
    QTest::newRow("underscores") << "[_ALT ]"
                                 << "ALT"
                                 << "" << false << false;
    // .01 resolves to ADI, index 1 of the data set's fields counting GRUP as 0; a non-number gives
    // no field at all.
    QTest::newRow("field number") << "[.01   ]"
                                  << "ADI"
                                  << "" << false << false;
    QTest::newRow("bad field number") << "[.x    ]"
                                      << ""
                                      << "" << false << false;
    QTest::newRow("running number") << "[#]"
                                    << "#"
                                    << "" << false << false;
}

void tst_TemplateReport::tagsGiveFieldNames()
{
    QFETCH(QString, tag);
    QFETCH(QString, field);
    QFETCH(QString, format);
    QFETCH(bool, right);
    QFETCH(bool, total);
    auto data = salesData();
    // The band line is just the tag in braces, with no title or captions.
    const TemplateScan scan = ScanTemplate({QStringLiteral("{") + tag + u'}'}, data.get());
    QCOMPARE(scan.columns.size(), 1);
    const TemplateColumn &c = scan.columns.first();
    QCOMPARE(c.fieldName, field);
    QCOMPARE(c.format, format);
    QCOMPARE(c.align == HAlign::Right, right);
    QCOMPARE(c.total, total);
    // The column width is the tag's full length, brackets and padding included.
    QCOMPARE(c.width, int(tag.size()));
}

void tst_TemplateReport::bandWithoutFieldsHasNoScale()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    QVERIFY(station.ensureFolder(QStringLiteral("Tsr")));
    QFile file(station.pathForWriting(QStringLiteral("Tsr/BOS.LST")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file's only tag is [.x], which names no field.
    file.write("BOS LISTESI\n\n\n{ [.x] }\n");
    file.close();
    ReportLayout layout = DefaultListBase();
    // A band without tags fails to build and leaves the layout equal to a fresh DefaultListBase.
    QVERIFY(
        !BuildTemplateLayout(&layout, ScanTemplate({QStringLiteral("{ }")}, nullptr), nullptr, {}));
    QVERIFY(layout == DefaultListBase());

    auto data = salesData();
    QString shown;
    TemplateReportRequest request;
    request.templateName = QStringLiteral("BOS.LST");
    request.data = data.get();
    // With textPreview set, such a template is shown as text instead. The report preview callback
    // fails the test if it is called, and no FR3 file may appear.
    request.textPreview = [&shown](const QString &name) { shown = name; };
    request.preview = [](const PreparedReport &, const QString &) { QFAIL("no report preview"); };
    const TemplateReportResult result = PreviewTemplateAsReport(station, request);
    QVERIFY(result.ok);
    QCOMPARE(shown, QStringLiteral("BOS.LST"));
    QVERIFY(!QFile::exists(station.path(QStringLiteral("FR3/BOS.FR3"))));

    ScriptedUserInteraction ui;
    // Without textPreview, the same template fails and exactly one message goes to ui.
    request.textPreview = nullptr;
    request.ui = &ui;
    QVERIFY(!PreviewTemplateAsReport(station, request).ok);
    QCOMPARE(ui.messageTexts().size(), 1);
}

void tst_TemplateReport::shortCaptionLineIsReadWithinBounds()
{
    // The caption line Ad ends before the second and third tags start, so their captions must come
    // out empty instead of being read past its end.
    const QStringList lines{QString(),
                            QString(),
                            QString(),
                            QStringLiteral("Ad"),
                            QString(),
                            QStringLiteral("{[ADI     ] [SOYADI      ] [$TUTAR   ]}")};
    const TemplateScan scan = ScanTemplate(lines, nullptr);
    QCOMPARE(scan.columns.size(), 3);
    QCOMPARE(scan.columns.at(0).caption, QStringLiteral("Ad"));
    QCOMPARE(scan.columns.at(1).caption, QString());
    QCOMPARE(scan.columns.at(2).caption, QString());
}

void tst_TemplateReport::previewSavesTheLayoutOnce()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    QVERIFY(station.ensureFolder(QStringLiteral("Tsr")));
    TemplateBuilder t;
    t.column(QStringLiteral("Ürün"), QStringLiteral("[ADI          ]"));
    t.column(QStringLiteral("Tutar"), QStringLiteral("[$TUTAR    ]"));
    QFile file(station.pathForWriting(QStringLiteral("Tsr/SATIS.LST")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(t.lines(QStringLiteral("  SATIŞ LİSTESİ")).join(u'\n').toUtf8());
    file.close();

    auto data = salesData();
    ReportContext context;
    // listConditions and reportTitle are used for one run: the preview prints the conditions, and
    // afterwards both fields are empty.
    context.listConditions = QStringLiteral(" Koşullar : GRUP = İÇECEK");
    context.reportTitle = QStringLiteral("Satışlar");
    int previews = 0;
    TemplateReportRequest request;
    request.templateName = QStringLiteral("SATIS.LST");
    request.data = data.get();
    request.context = &context;
    // The title given to the preview is the template's scanned title, not context.reportTitle.
    request.preview = [&previews](const PreparedReport &report, const QString &title) {
        ++previews;
        QCOMPARE(title, QStringLiteral("SATIŞ LİSTESİ"));
        QVERIFY(report.texts().contains(QStringLiteral(" Koşullar : GRUP = İÇECEK")));
    };
    TemplateReportResult result = PreviewTemplateAsReport(station, request);
    QVERIFY2(result.ok, qPrintable(result.error));
    const QString saved = station.path(QStringLiteral("FR3/SATIS.FR3"));
    QCOMPARE(result.savedLayout, saved);
    QCOMPARE(CheckLayoutFile(saved), FileCheck::Ours);
    // The first run also writes Sablon.FR3, which CheckLayoutFile classifies as Ours.
    QCOMPARE(CheckLayoutFile(station.path(QStringLiteral("FR3/Sablon.FR3"))), FileCheck::Ours);
    QVERIFY(context.listConditions.isEmpty());
    QVERIFY(context.reportTitle.isEmpty());

    // The second preview generates again and keeps the file the site may have edited since.
    QFile edited(saved);
    QVERIFY(edited.open(QIODevice::ReadOnly));
    const QByteArray before = edited.readAll();
    edited.close();
    // The conditions are set again because the first run cleared them and the callback still
    // expects them.
    context.listConditions = QStringLiteral(" Koşullar : GRUP = İÇECEK");
    result = PreviewTemplateAsReport(station, request);
    QVERIFY(result.ok);
    // An empty savedLayout means that the existing file was not rewritten, and the byte comparison
    // confirms it.
    QVERIFY(result.savedLayout.isEmpty());
    QCOMPARE(previews, 2);
    QVERIFY(edited.open(QIODevice::ReadOnly));
    QCOMPARE(edited.readAll(), before);
}

void tst_TemplateReport::missingTemplateAndOutsideNames()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    ScriptedUserInteraction ui;
    ReportContext context;
    context.reportTitle = QStringLiteral("x");
    TemplateReportRequest request;
    request.templateName = QStringLiteral("YOK.RPR");
    request.ui = &ui;
    request.context = &context;
    TemplateReportResult result = PreviewTemplateAsReport(station, request);
    QVERIFY(!result.ok);
    // The error ends with the missing file's name inside a fixed message.
    QVERIFY(result.error.endsWith(QStringLiteral("YOK.RPR Form Dosyasi Bulunamadi")));
    QVERIFY(context.reportTitle.isEmpty()); // cleared after a failed run too
    // A name climbing out of the station is refused, and the error must not reveal the station's
    // directory.
    request.templateName = QStringLiteral("../Database.Ini");
    result = PreviewTemplateAsReport(station, request);
    QVERIFY(!result.ok);
    QVERIFY(!result.error.contains(dir.path()));
}

void tst_TemplateReport::listWithoutTemplateIsGeneratedOnce()
{
    QTemporaryDir dir;
    const StationFolder station(dir.path());
    auto data = salesData();
    ListReportRequest request;
    request.reportName = QStringLiteral("TPXUrunSat.RPR");
    request.data = data.get();
    request.title = QStringLiteral("Ürün Satışları");
    // With no template file, the layout is built from the data set's columns and the request
    // title, and is saved under FR3/ with the report name's base name.
    TemplateReportResult result = PreviewListAsReport(station, request);
    QVERIFY2(result.ok, qPrintable(result.error));
    // Saved under the same name the template path uses.
    QCOMPARE(result.savedLayout, station.path(QStringLiteral("FR3/TPXUrunSat.FR3")));
    const QStringList texts = result.report.texts();
    for (const QString &text : {QStringLiteral("Ürün Satışları"),
                                QStringLiteral("TUTAR"),
                                QStringLiteral("Köfte"),
                                QStringLiteral("307,47")})
        QVERIFY2(texts.contains(text), qPrintable(text + u'|' + texts.join(u'|')));

    // The layout a site edited is used as it is.
    ReportLayout edited;
    QString error;
    QVERIFY(LoadLayout(result.savedLayout, &edited, &error));
    // Memo1's text is changed in the saved file, so the second run showing that text proves it
    // read the file instead of generating again.
    edited.setText(QStringLiteral("Memo1"), QStringLiteral("Düzenlenmiş"));
    QVERIFY(SaveLayout(result.savedLayout, edited, &error));
    result = PreviewListAsReport(station, request);
    QVERIFY(result.ok);
    QVERIFY(result.savedLayout.isEmpty());
    QVERIFY(result.report.texts().contains(QStringLiteral("Düzenlenmiş")));
}

QTEST_MAIN(tst_TemplateReport)
#include "tst_TemplateReport.moc"
