/*
 * Gathers the template renderer's settings from the system data module: printer codes and flags
 * from the station's Printer settings, the run's date, user and regional values, and callbacks
 * that send translation, questions, messages and SQL back to the module. The callbacks capture sdm
 * by reference, so the returned options can be used only while that module lives. Each call reads
 * the settings again; nothing is kept between calls.
 */
#include "TemplateSettings.h"

#include "MemoryDataSet.h"
#include "TFSDM.h"

#include <QSqlQuery>

namespace TemplateSettings {

// Reads an integer code from the station's Printer section; text that does not parse, such as an
// empty or non-numeric entry, falls back to def, so "abc" with def "5" yields 5.
static int codeSetting(TFSDM &sdm, const QString &key, const QString &def)
{
    bool ok = false;
    const int code
        = sdm.ReadStationSetting(QStringLiteral("Printer"), key, def).trimmed().toInt(&ok);
    return ok ? code : def.toInt();
}

RenderOptions ReadRenderOptions(TFSDM &sdm)
{
    RenderOptions options;
    options.templateFolder = sdm.station.path(QStringLiteral("Tsr"));
    options.regional = sdm.regional;
    options.currentUser = sdm.currentUser;
    options.now = sdm.clock.now();
    options.programDate = sdm.ProgramDate();
    options.programDateLiteral = sdm.SqlDateLiteral(options.programDate);
    options.companyTitle2 = sdm.reportTitle2;
    options.trialBalanceByDifference = sdm.trialBalanceByDifference;

    // The flag is on only when the stored text is exactly "1"; " 1" or "true" leave it off.
    options.boldRowsByFontField
        = sdm.ReadStationSetting(QStringLiteral("Printer"),
                                 QStringLiteral("FONT Alanina Göre Koyu Yaz"),
                                 QStringLiteral("0"))
          == QLatin1String("1");
    options.boldOnCode
        = codeSetting(sdm, QStringLiteral("Dos Çıktısında Koyu Yazı Modu"), QStringLiteral("71"));
    options.boldOffCode = codeSetting(
        sdm, QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), QStringLiteral("72"));
    // Unlike the printer settings this one comes from the general store, and its default is "1",
    // so a missing entry means on.
    options.listSummary = sdm.ReadSetting(QStringLiteral("Rapor Ciktisi"),
                                          QStringLiteral("Listelenen Kismi Yazsin"),
                                          QStringLiteral("1"))
                          == QLatin1String("1");

    options.translate = [&sdm](const QString &text) { return sdm.Translate(text); };
    options.askYesNo = [&sdm](const QString &text) { return sdm.ui.askYesNo(text); };
    options.showMessage = [&sdm](const QString &text) {
        sdm.ui.showMessage(UserInteraction::MessageKind::Error, text);
    };
    // A query that does not become active shows the connection's error and returns null, so the
    // renderer gets no data set at all rather than an empty one.
    options.runSql = [&sdm](const QString &sql) -> std::unique_ptr<OutputDataSet> {
        QString error;
        QSqlQuery query = sdm.DB.query(sql, &error);
        if (!query.isActive()) {
            sdm.ShowError(error);
            return nullptr;
        }
        return MemoryDataSet::fromQuery(query);
    };
    return options;
}

QString ReadReportTitle(TFSDM &sdm)
{
    const QString database = sdm.DatabaseName();
    // The database name is both the key and the default, so a database with no stored title shows
    // its own name.
    return sdm.ReadSetting(QStringLiteral("Rapor Baslik"), database, database);
}

bool ReadSkipPrintedRows(TFSDM &sdm)
{
    // On only for the exact text "1"; a missing entry means off.
    return sdm.ReadSetting(QStringLiteral("Adisyon"),
                           QStringLiteral("Adisyonu Yazdirip Masaya Birak"),
                           QStringLiteral("0"))
           == QLatin1String("1");
}

} // namespace TemplateSettings
