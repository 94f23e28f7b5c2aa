/*
 * Builds RunnerServices from the system data module: settings, the user, rights and company
 * lookups, and a detail-query runner that executes SQL on a background connection and copies the
 * result into memory. The closures keep a pointer to the module, so the module must outlive the
 * services.
 */
#include "ReportServices.h"

#include "BackgroundQuery.h"
#include "MemoryDataSet.h"
#include "SecretMask.h"
#include "TFSDM.h"

namespace Report {

ShippedReportLayouts::Paper ShippedPaper(TFSDM &sdm)
{
    // Any setting other than A4, including the 80mm default, gives the roll paper.
    return ShippedReportLayouts::PaperFromSetting(
        sdm.ReadSetting(QStringLiteral("Yazdir"),
                        QStringLiteral("Hazır FR3 Tasarımları Kağıdı"),
                        QStringLiteral("80mm")));
}

RunnerServices RunnerServicesFor(TFSDM &sdm, ReportContext *context)
{
    RunnerServices s;
    s.station = &sdm.station;
    s.ui = &sdm.ui;
    s.context = context;
    s.prepare.regional = sdm.regional;
    // The clock is read once here, so every run made with these services uses the time at which
    // they were built.
    s.prepare.now = sdm.clock.now();
    s.userLevel = sdm.userLevel;
    // Only the exact text 1 turns the list-right check on.
    s.listRightRequired
        = sdm.ReadSetting(QStringLiteral("Raporlar"),
                          QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                          QStringLiteral("0"))
          == u"1";
    TFSDM *module = &sdm;
    s.hasListRight
        = [module](const QString &name) { return module->HasListRight(module->rightsCode, name); };
    s.askNamedPassword = [module](const QString &name) { return module->AskNamedPassword(name); };
    s.companyName
        = [module] { return module->SqlLookup(QStringLiteral("SELECT OTEL FROM OTEL")).trimmed(); };
    s.unvan2 = sdm.ReadSetting(
        QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());
    s.userFullName = sdm.userFullName;
    s.branchId = sdm.branchId;
    // Report queries run on a connection of their own in a worker thread, so a long one can
    // be watched and cancelled while the screen answers.
    const int timeout = sdm.sqlExec.timeoutSeconds();
    s.runSql = [module, timeout](const QString &sql,
                                 const RunnerServices::QueryProgress &progress,
                                 QString *error) -> std::unique_ptr<OutputDataSet> {
        BackgroundQuery query(module->DB.params(), &module->DB);
        query.start(sql, timeout);
        BackgroundQuery::Result result = query.wait(progress);
        // A cancel returns null with error untouched, which the runner reads as cancelled.
        if (result.cancelled)
            return nullptr;
        if (!result.ok()) {
            *error = sql.left(100) + QStringLiteral(" : ") + SecretMask::maskText(result.error);
            module->WriteErrorLog(*error);
            return nullptr;
        }
        auto rows = std::make_unique<MemoryDataSet>();
        // Field names and kinds are paired by index, and first() leaves the copy on its first row.
        for (int i = 0; i < result.fieldNames.size(); ++i)
            rows->addField(result.fieldNames.at(i), result.fieldKinds.at(i));
        for (const QVariantList &row : std::as_const(result.rows))
            rows->appendRow(row);
        rows->first();
        return rows;
    };
    s.shippedPaper = ShippedPaper(sdm);
    return s;
}

} // namespace Report
