#pragma once

#include "ReportRunner.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class OutputDataSet;
class TFSDM;

// The per-form reports of a generic form: the layouts in RPRTSR/ + form name, run once for
// every chosen row of the list, on screen or on a printer.
namespace FormReportPrint {

// What a generic form gives its report list.
struct Source
{
    QString formName;
    QString title;      // "Baslik" of every run
    QString conditions; // "Kosullar" of every run
    QList<int> rows;    // the selected rows of the list, else the focused one
    // Moves the form to the row and gives the data sets of that row for frDB, frDB2, frDB3,
    // frDB4 (the list, the record, the detail, the balance); nullptr where the form has none.
    std::function<QList<OutputDataSet *>(int row)> dataSetsAt;
};

struct Outcome
{
    int runs = 0;             // rows shown or printed
    Report::RunResult result; // the last run's, or the first that failed or was cancelled
    bool ok() const { return result.ok(); }
};

// The RPRTSR folder of the form relative to the station folder; empty for a name that is not a
// plain file name.
QString LayoutFolder(const QString &formName);

// Runs the layout once for every row of the source, in order: the preview, or the printer
// (the printer dialog when no printer is given). A cancelled or failed run ends the series.
Outcome Run(Report::RunnerServices services,
            const Source &source,
            const QString &layoutName,
            bool toPrinter,
            const QString &printer);

// The fixed printer of this computer ("StdPrinter" / computer name + " Std Yazıcı").
QString FixedPrinter(TFSDM &sdm);
void SetFixedPrinter(TFSDM &sdm, const QString &printer);

} // namespace FormReportPrint
