/*
 * Builds and runs the grouped sales query behind the analysis grid. CreateAnalysisView registers
 * the view text from SalesLinesView as schema step "2". Prepare gets its SELECT from PrepareSql,
 * which adds DateFilter's condition, and runs it through a read-only BackgroundQuery. The wait
 * polls the progress callback. The result comes back with upper-cased field names, or with a
 * masked error that is also logged.
 */
#include "SalesAnalysis.h"

#include "BackgroundQuery.h"
#include "SalesLinesView.h"
#include "SchemaSteps.h"
#include "SecretMask.h"
#include "SqlDialect.h"
#include "TFSDM.h"

namespace SalesAnalysis {

bool CreateAnalysisView(SchemaSteps &steps, const SqlDialect &dialect)
{
    const ViewDef view = SalesLinesView::salesLinesView(dialect);
    return steps.CreateView(QStringLiteral("2"), view.name, view.selectText);
}

QDate FirstOfMonth(const QDate &day)
{
    return QDate(day.year(), day.month(), 1);
}

QDate LastOfMonth(const QDate &day)
{
    // daysInMonth accounts for month length and leap years, so a day in a 30-day month gives the
    // 30th.
    return QDate(day.year(), day.month(), day.daysInMonth());
}

QString DateFilter(const SqlDialect &dialect, const QDate &first, const QDate &second)
{
    // The bounds are inclusive on both sides. When only one date is valid, the range is open on
    // the other side.
    if (first.isValid() && second.isValid())
        return QStringLiteral("TARIH BETWEEN ") + dialect.dateLiteral(first)
               + QStringLiteral(" AND ") + dialect.dateLiteral(second);
    if (first.isValid())
        return QStringLiteral("TARIH >= ") + dialect.dateLiteral(first);
    if (second.isValid())
        return QStringLiteral("TARIH <= ") + dialect.dateLiteral(second);
    // With no valid date the query matches no rows rather than scanning every check.
    return QStringLiteral("1=0");
}

QStringList SummedFields()
{
    return {QStringLiteral("MIKTAR"),
            QStringLiteral("TUTAR"),
            QStringLiteral("MALIYET"),
            QStringLiteral("SMALIYET"),
            QStringLiteral("KAR"),
            QStringLiteral("TKISI")};
}

QString PrepareSql(const SqlDialect &dialect, const QDate &first, const QDate &second)
{
    const QString groups = QStringLiteral(
        "TARIH,SAAT,HAFTANINGUNU,AYINGUNU,AY,DEPTKODU,DEPTADI,TUR,STOKID,SGRUPKODU,SGRUPADI,"
        "STOKADI,BIRIM,GARSONKODU,GARSONADI,CARIKODU,CARIUNVANI");
    // The same groups list goes into both the SELECT and the GROUP BY, so every non-summed column
    // is a grouping. POSTURU is grouped too because the YIYIC label is derived from it. KAR is
    // summed sales minus summed cost.
    return QStringLiteral("SELECT ") + groups
           + QStringLiteral(",CASE WHEN POSTURU=1 THEN 'Yiyecek' WHEN POSTURU=2 THEN 'İçecek' "
                            "ELSE 'Diğer' END AS YIYIC,SUM(ADET) AS MIKTAR,SUM(TSATIS) AS TUTAR,"
                            "SUM(TMALIYET) AS MALIYET,SUM(TSMALIYET) AS SMALIYET,"
                            "SUM(TSATIS)-SUM(TMALIYET) AS KAR,SUM(KISI) AS TKISI "
                            "FROM QKRM_ADISYONISLEM WHERE 1=1 AND ")
           + DateFilter(dialect, first, second) + QStringLiteral(" GROUP BY ") + groups
           + QStringLiteral(",POSTURU ORDER BY TARIH,DEPTKODU,STOKADI");
}

Result Prepare(TFSDM &sdm,
               const QDate &first,
               const QDate &second,
               const std::function<bool(qint64)> &progress)
{
    Result out;
    const QString sql = PrepareSql(sdm.DB.dialect(), first, second);
    BackgroundQuery query(sdm.DB.params(), &sdm.DB);
    query.setReadOnly(true);
    query.start(sql, sdm.sqlExec.timeoutSeconds());
    BackgroundQuery::Result r = query.wait(progress);
    // A cancel returns with an empty error, so ok() is false but the user is shown nothing.
    if (r.cancelled) {
        out.cancelled = true;
        return out;
    }
    if (!r.ok()) {
        // The masked text is both shown and logged; the log line keeps only the first 100
        // characters of the SQL.
        out.error = SecretMask::maskText(r.error);
        sdm.WriteErrorLog(sql.left(100) + QStringLiteral(" : ") + out.error);
        return out;
    }
    // The server database answers with lower-case names; the designs use the columns' own.
    for (const QString &name : std::as_const(r.fieldNames))
        out.fieldNames << name.toUpper();
    out.fieldKinds = std::move(r.fieldKinds);
    out.rows = std::move(r.rows);
    return out;
}

} // namespace SalesAnalysis
