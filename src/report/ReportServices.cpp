#include "ReportServices.h"

#include "MemoryDataSet.h"
#include "TFSDM.h"

#include <QSqlQuery>

namespace Report {

ShippedReportLayouts::Paper ShippedPaper(TFSDM &sdm)
{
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
    s.prepare.now = sdm.clock.now();
    s.userLevel = sdm.userLevel;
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
    s.runSql = [module](const QString &sql, QString *error) -> std::unique_ptr<OutputDataSet> {
        std::unique_ptr<QSqlQuery> query = module->OpenSql(sql);
        if (!query || !query->isActive()) {
            *error = sql.left(100) + QStringLiteral(": the detail query failed");
            return nullptr;
        }
        return MemoryDataSet::fromQuery(*query);
    };
    s.shippedPaper = ShippedPaper(sdm);
    return s;
}

} // namespace Report
