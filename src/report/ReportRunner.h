#pragma once

#include "ReportLayout.h"
#include "ReportPreparer.h"
#include "ShippedReportLayouts.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class OutputDataSet;
class ReportContext;
class StationFolder;
class UserInteraction;

namespace Report {

// What a print returned: delivered, cancelled or failed with the reason.
struct PrintResult
{
    enum class Status { Delivered, Cancelled, Failed };
    Status status = Status::Failed;
    QString error;
};

// The choices of the chooser "FRSor".
enum class RunChoice { Preview = 11, Cancel = 12, Design = 13, Print = 14 };

// What the runners need from the running program. Every member may be left empty where a
// caller has nothing to give (then that step is skipped).
struct RunnerServices
{
    const StationFolder *station = nullptr;
    UserInteraction *ui = nullptr;
    ReportContext *context = nullptr;
    PrepareOptions prepare;

    int userLevel = 0;
    bool listRightRequired = false; // "Raporlar" / "Menudeki Raporlar Liste Yetkisi Ile Sinirli"
    std::function<bool(const QString &reportName)> hasListRight;
    std::function<bool(const QString &passwordName)> askNamedPassword;

    // Company name (OTEL.OTEL); empty when not set.
    std::function<QString()> companyName;
    QString companyWord = QStringLiteral("Otel"); // "Otel" or "Firma"
    // Opens the company details form ("Otel Bilgileri"); absent where it is not built.
    std::function<void()> editCompany;
    QString unvan2;
    QString userFullName;
    int branchId = 0;

    // Runs a report-side SQL text (the layout's detail queries); null with the reason when it
    // fails, null without one when it was cancelled. The SQL text is the layout's; no value of
    // a row is ever put into it. progress (may be empty) is asked while the query runs.
    using QueryProgress = std::function<bool(qint64 rowsRead)>;
    std::function<std::unique_ptr<OutputDataSet>(
        const QString &sql, const QueryProgress &progress, QString *error)>
        runSql;
    // Shown while a report query runs, with the rows read so far; true cancels the query.
    QueryProgress queryProgress;
    OutputDataSet *branchTable = nullptr; // frDB6 when open
    // The paper of the shipped layouts put in place when one is missing.
    ShippedReportLayouts::Paper shippedPaper = ShippedReportLayouts::Paper::Roll80;
    bool filterFormOpen = false;

    // The windows: the chooser, the preview, the designer (on a layout file) and the printer.
    std::function<RunChoice()> chooser;
    std::function<void(const PreparedReport &, const QString &title)> preview;
    std::function<void(const QString &layoutPath)> design;
    std::function<PrintResult(const PreparedReport &, const QString &printer, bool dialog)> print;
    // The preview's print button, where a caller wants it to print somewhere of its own (the
    // check printer); set by the caller after the windows are installed. Empty: the dialog.
    using PreviewPrint = std::function<PrintResult(const PreparedReport &)>;
    std::shared_ptr<PreviewPrint> previewPrint = std::make_shared<PreviewPrint>();
};

struct RunResult
{
    enum class Outcome { Previewed, Printed, Designed, Cancelled, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;       // why it was refused or failed
    QStringList warnings;  // what was missing and was run without
    PreparedReport report; // the prepared pages, when it got that far
    bool ok() const { return outcome == Outcome::Previewed || outcome == Outcome::Printed; }
};

struct FormRun
{
    QString layoutName;
    QList<OutputDataSet *> dataSets; // bound to frDB, frDB2 ... frDB6 in this order
    bool direct = false;             // print without preview on the preset printer
    bool unattended = false;         // nobody at the station: no question, ever
    bool promptPerPage = false;      // "n/m sayfayı takınız." before each page
    QString printer;                 // preset printer; empty: the printer dialog
    // The folder of the layout under the station folder ("RPRTSR/" + form name for the
    // per-form reports); empty: FR3/ or FRF/ by the runner.
    QString folder;
};

// The runners of report layouts: rights, the missing layout, the run-time values, the
// detail queries, the chooser, and preview, print or design. A fresh layout and preparation
// per run; the conditions and title are cleared after every run, also a failed one.
class ReportRunner
{
public:
    explicit ReportRunner(RunnerServices services);

    // A report over one data set, with the detail queries "SQLD" and "SQLD2" of the layout.
    RunResult RunFr3Report(const QString &layoutName, OutputDataSet *data);
    // A print form over up to six data sets (checks, slips, invoices).
    RunResult RunFr3Form(const FormRun &run);
    // The same over the older layouts in FRF/.
    RunResult RunFr2Report(const QString &layoutName, OutputDataSet *data);
    RunResult RunFr2Form(const FormRun &run);

    // Writes an empty layout (a title band and a data band on frDB) for the designer.
    static bool CreateEmptyLayout(const QString &path, QString *error);

    // Loads the layout and fills the run-time values (without preparing); for tests and the
    // designer's sample.
    bool LoadForRun(const QString &folder,
                    const QString &layoutName,
                    ReportLayout *layout,
                    QString *error);

private:
    enum class Kind { Fr2, Fr3 };
    RunResult runReport(Kind kind, const QString &layoutName, OutputDataSet *data);
    RunResult runForm(Kind kind, const FormRun &run);
    RunResult execute(Kind kind,
                      const QString &layoutName,
                      const QList<OutputDataSet *> &dataSets,
                      const FormRun *form);
    bool rightsAllow(const QString &layoutName, RunResult *result);
    // Finds or offers to create the layout; false when the run ends.
    bool findLayout(Kind kind,
                    const QString &folder,
                    const QString &layoutName,
                    bool quiet,
                    bool askFirst,
                    QString *path,
                    RunResult *result);
    void fillRunValues(
        Kind kind, ReportLayout &layout, ReportPreparer &preparer, bool quiet, RunResult *result);
    RunResult output(const PreparedReport &report,
                     const QString &title,
                     RunChoice choice,
                     const FormRun *form);
    void say(const QString &text);

    RunnerServices m_services;
};

} // namespace Report
