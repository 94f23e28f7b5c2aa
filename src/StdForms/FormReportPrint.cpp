/*
 * Runs one of a form's report layouts from RPRTSR/<form name> through Report::ReportRunner, once
 * for each chosen row. It also reads and stores a fixed printer per station, under a key built
 * from the station name. Run stops at the first run that does not end ok.
 */
#include "FormReportPrint.h"

#include "ReportContext.h"
#include "TFSDM.h"
#include "TemplateReport.h"

namespace FormReportPrint {

namespace {

QString fixedPrinterKey(const TFSDM &sdm)
{
    return sdm.stationName + QStringLiteral(" Std Yazıcı");
}

} // namespace

QString LayoutFolder(const QString &formName)
{
    // An empty result makes Run fail before any run starts.
    if (!Report::IsPlainFileName(formName))
        return QString();
    return QStringLiteral("RPRTSR/") + formName.trimmed();
}

Outcome Run(Report::RunnerServices services,
            const Source &source,
            const QString &layoutName,
            bool toPrinter,
            const QString &printer)
{
    Outcome out;
    const QString folder = LayoutFolder(source.formName);
    // Both the form name and the layout name must be plain file names. Otherwise the layout is
    // reported as not found and nothing runs.
    if (folder.isEmpty() || !Report::IsPlainFileName(layoutName)) {
        out.result.outcome = Report::RunResult::Outcome::Failed;
        out.result.message = layoutName + QStringLiteral(" Dosyası Bulunamadı");
        return out;
    }
    // The button said what to do: no chooser between the runs.
    services.chooser = {};
    ReportContext *context = services.context;
    Report::ReportRunner runner(services);
    for (const int row : source.rows) {
        Report::FormRun run;
        run.layoutName = layoutName;
        run.folder = folder;
        run.direct = toPrinter;
        run.printer = toPrinter ? printer : QString();
        // Without dataSetsAt, each run gets an empty list.
        run.dataSets = source.dataSetsAt ? source.dataSetsAt(row) : QList<OutputDataSet *>{};
        // The runner clears the title and the conditions after each run.
        if (context) {
            // The title and conditions are set again before every run. Nothing is set when no
            // context was given.
            context->reportTitle = source.title;
            context->listConditions = source.conditions;
        }
        out.result = runner.RunFr3Form(run);
        // out.result keeps the failing run's result, and runs counts only completed rows: a
        // failure on the third row leaves runs at 2.
        if (!out.result.ok())
            return out;
        ++out.runs;
    }
    return out;
}

QString FixedPrinter(TFSDM &sdm)
{
    return sdm.ReadStationSetting(QStringLiteral("StdPrinter"), fixedPrinterKey(sdm), QString());
}

void SetFixedPrinter(TFSDM &sdm, const QString &printer)
{
    sdm.WriteStationSetting(QStringLiteral("StdPrinter"), fixedPrinterKey(sdm), printer);
}

} // namespace FormReportPrint
