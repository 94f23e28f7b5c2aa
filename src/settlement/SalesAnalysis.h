#pragma once

#include "SchemaModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class SchemaSteps;
class SqlDialect;
class TFSDM;

// The designable sales analysis: the lines of the live and archived checks of a date range,
// grouped by every attribute a manager may want to arrange in the pivot grid.
namespace SalesAnalysis {

// The grouped rows of one preparation.
struct Result
{
    QStringList fieldNames;
    QList<ColumnKind> fieldKinds;
    QList<QVariantList> rows;
    QString error; // shown to the user; empty when it ran or was cancelled
    bool cancelled = false;
    bool ok() const { return error.isEmpty() && !cancelled; }
};

// The view of the analysis, created once per version ("2") on the window's first show.
bool CreateAnalysisView(SchemaSteps &steps, const SqlDialect &dialect);

// The first and the last day of the month of the date.
QDate FirstOfMonth(const QDate &day);
QDate LastOfMonth(const QDate &day);

// "TARIH BETWEEN first AND second", one side when only one date is given, "1=0" for none.
QString DateFilter(const SqlDialect &dialect, const QDate &first, const QDate &second);

// The grouped SELECT of "Hazırla" over the view for the dates.
QString PrepareSql(const SqlDialect &dialect, const QDate &first, const QDate &second);

// The summed columns of the result; every other column is a grouping.
QStringList SummedFields();

// Runs the SELECT on a read-only connection of its own while the screen answers; progress is
// asked with the rows read so far and cancels when it returns true.
Result Prepare(TFSDM &sdm,
               const QDate &first,
               const QDate &second,
               const std::function<bool(qint64 rowsRead)> &progress = {});

} // namespace SalesAnalysis
