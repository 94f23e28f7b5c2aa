// The renderer in the running program: its settings come from the system data module, and the
// SQL blocks of a layout run on the company database.

#include "TemplateRenderer.h"
#include "TemplateSettings.h"
#include "TestStation.h"

#include <QFile>
#include <QtTest>

// Each case builds its own station. The backend-parameterized case runs once per row that
// TestStation::addBackendRows adds.
class tst_TemplateSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void printerAndReportSettings();
    void sqlBlockRunsOnTheCompanyDatabase_data() { TestStation::addBackendRows(); }
    void sqlBlockRunsOnTheCompanyDatabase();
};

// With nothing stored, ReadRenderOptions must give these defaults: the template folder is the
// station's Tsr folder, and user, dates and clock come from the data module. Bold codes are 71 and
// 72, the summary is on, and the report title falls back to the database name.
void tst_TemplateSettings::defaults()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.start());
    TFSDM &sdm = *st.sdm;
    // Set before reading so the check below shows currentUser is copied from the module.
    sdm.currentUser = QStringLiteral("AYSE");
    const RenderOptions options = TemplateSettings::ReadRenderOptions(sdm);
    QCOMPARE(options.templateFolder, st.station.path(QStringLiteral("Tsr")));
    QCOMPARE(options.currentUser, QStringLiteral("AYSE"));
    QCOMPARE(options.programDate, sdm.ProgramDate());
    QCOMPARE(options.programDateLiteral, sdm.SqlDateLiteral(sdm.ProgramDate()));
    QCOMPARE(options.now, st.clock.now());
    QVERIFY(!options.boldRowsByFontField);
    QCOMPARE(options.boldOnCode, 71);
    QCOMPARE(options.boldOffCode, 72);
    QVERIFY(options.listSummary);
    QVERIFY(!options.trialBalanceByDifference);
    QCOMPARE(TemplateSettings::ReadReportTitle(sdm), sdm.DatabaseName());
    QVERIFY(!TemplateSettings::ReadSkipPrintedRows(sdm));
}

// Writes station settings under Printer and company settings under their own sections, then checks
// that each one is picked up. A module started for another station must read only its own printer
// section.
void tst_TemplateSettings::printerAndReportSettings()
{
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.start());
    TFSDM &sdm = *st.sdm;
    const QString printer = QStringLiteral("Printer");
    sdm.WriteStationSetting(
        printer, QStringLiteral("FONT Alanina Göre Koyu Yaz"), QStringLiteral("1"));
    sdm.WriteStationSetting(
        printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu"), QStringLiteral("69"));
    // Not a number: the default code stays.
    sdm.WriteStationSetting(
        printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), QStringLiteral("x"));
    // A value of 0 turns listSummary off.
    sdm.WriteSetting(QStringLiteral("Rapor Ciktisi"),
                     QStringLiteral("Listelenen Kismi Yazsin"),
                     QStringLiteral("0"));
    // The title is keyed by the database name, so each database can carry its own title.
    sdm.WriteSetting(
        QStringLiteral("Rapor Baslik"), sdm.DatabaseName(), QStringLiteral("Velmora Otel"));
    sdm.WriteSetting(QStringLiteral("Adisyon"),
                     QStringLiteral("Adisyonu Yazdirip Masaya Birak"),
                     QStringLiteral("1"));

    const RenderOptions options = TemplateSettings::ReadRenderOptions(sdm);
    QVERIFY(options.boldRowsByFontField);
    QCOMPARE(options.boldOnCode, 69);
    QCOMPARE(options.boldOffCode, 72);
    QVERIFY(!options.listSummary);
    QCOMPARE(TemplateSettings::ReadReportTitle(sdm), QStringLiteral("Velmora Otel"));
    QVERIFY(TemplateSettings::ReadSkipPrintedRows(sdm));

    // Another station keeps its own printer settings.
    st.newSdm(QStringLiteral("KASA2"));
    // The new module must be started before its settings are read. Its station has no FONT
    // setting, so bold-by-field stays off.
    QVERIFY(st.sdm->Start({}));
    QVERIFY(!TemplateSettings::ReadRenderOptions(*st.sdm).boldRowsByFontField);
}

// Creates a table with three sales, one dated the day before, and renders through RenderTemplate a
// layout with two SQL blocks.
void tst_TemplateSettings::sqlBlockRunsOnTheCompanyDatabase()
{
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    QVERIFY(st.start());
    TFSDM &sdm = *st.sdm;
    QVERIFY(sdm.DB.exec(QStringLiteral("CREATE TABLE SATIS (ADI VARCHAR(20), TUTAR FLOAT, "
                                       "TARIH DATE)")));
    // Dates are counted from the program date, so BUGUN in the layout selects today's two rows and
    // skips the earlier one.
    const QDate today = sdm.ProgramDate();
    for (const auto &[name, amount, date] :
         {std::tuple{QStringLiteral("Çay"), 10.0, today},
          std::tuple{QStringLiteral("Kahve"), 35.5, today},
          std::tuple{QStringLiteral("Dünkü"), 99.0, today.addDays(-1)}}) {
        // The date is spliced in as the module's own literal text, the same form that
        // options.programDateLiteral holds.
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO SATIS VALUES (?, ?, ")
                                + sdm.SqlDateLiteral(date) + u')',
                            {name, amount}));
    }
    QVERIFY(st.station.ensureFolder(QStringLiteral("Tsr")));
    QFile layout(st.station.pathForWriting(QStringLiteral("Tsr/GUN.RPF")));
    QVERIFY(layout.open(QIODevice::WriteOnly));
    layout.write(">>>>>>>>>>>>>>>\n"
                 "SELECT ADI, TUTAR FROM SATIS WHERE TARIH=BUGUN ORDER BY TUTAR\n"
                 "{[ADI    ] [$TUTAR ]}\n"
                 ">>>>>>>>>>>>>>>\n"
                 "SELECT NOSUCHCOLUMN FROM SATIS\n"
                 "{[ADI    ] [$TUTAR ]}\n");
    layout.close();

    const RenderOptions options = TemplateSettings::ReadRenderOptions(sdm);
    ReportContext context;
    // Cleared so the message count below covers only this render.
    st.ui.clear();
    const TemplateRenderer::Result result
        = RenderTemplate(QStringLiteral("gun.rpf"), nullptr, nullptr, options, context);
    QVERIFY2(result.ok, qPrintable(result.error));
    // Rows are sorted by TUTAR, and 10,00 + 35,50 gives the 45,50 total line, followed by the
    // closing blank line.
    const QStringList rows = {QStringLiteral(" Çay           10,00 "),
                              QStringLiteral(" Kahve         35,50 "),
                              QStringLiteral(" ==================="),
                              QStringLiteral("               45,50 "),
                              QStringLiteral(" ")};
    // The failed query is reported and the band after it prints the earlier result again.
    QCOMPARE(result.lines, rows + rows);
    // The failed query yields exactly one error message, and the render still reports ok.
    QCOMPARE(st.ui.messages.size(), 1);
    QCOMPARE(st.ui.messages.first().first, UserInteraction::MessageKind::Error);
}

QTEST_GUILESS_MAIN(tst_TemplateSettings)
#include "tst_TemplateSettings.moc"
