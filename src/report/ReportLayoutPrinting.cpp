#include "ReportLayoutPrinting.h"

#include "PrintJobRunner.h"
#include "PrinterChoice.h"
#include "ReportOutput.h"
#include "SystemPrinterService.h"

#include <cups/cups.h>

#include <optional>

namespace Report {

PrinterKind KindOfPrinter(const QString &printer)
{
    const SystemPrinterService::Target target
        = SystemPrinterService::parseTarget(printer.toStdString());
    if (target.kind != SystemPrinterService::Target::Kind::Queue)
        return PrinterKind::Receipt;
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, target.name.c_str(), nullptr);
    if (!dest)
        return PrinterKind::Receipt;
    // CUPS names a queue without a driver this way; any driver makes a page printer.
    const char *model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    const bool raw = !model || !*model || qstrcmp(model, "Local Raw Printer") == 0;
    cupsFreeDests(1, dest);
    return raw ? PrinterKind::Receipt : PrinterKind::Page;
}

ReportLayoutPrinter MakeReportLayoutPrinter(LayoutPrintServices services)
{
    auto s = std::make_shared<LayoutPrintServices>(std::move(services));
    return
        [s](const ReportLayoutRequest &request, std::function<void(const ::PrintResult &)> done) {
            QString printer = request.printer.trimmed();
            if (!printer.isEmpty() && s->printers) {
                const QStringList list = s->printers();
                const int index = PrinterChoice::MatchPrinter(list, printer);
                if (index >= 0)
                    printer = list.at(index);
            }
            const std::string name = printer.toStdString();
            const bool receipt = request.direct && !printer.isEmpty() && s->raw
                                 && s->kindOf(printer) == PrinterKind::Receipt;

            RunnerServices services = s->runnerServices ? s->runnerServices() : RunnerServices();
            // A receipt printer's job is built from the pages the runner prepared and sent through
            // the printer service below, off this thread.
            std::optional<PreparedReport> pages;
            if (receipt) {
                services.print = [&pages](const PreparedReport &report, const QString &, bool) {
                    pages = report;
                    return PrintResult{PrintResult::Status::Delivered, {}};
                };
            }
            FormRun run;
            run.layoutName = request.layout;
            run.dataSets = {request.master, request.detail, request.third};
            run.direct = request.direct;
            // A roll has no pages to change.
            run.promptPerPage = request.promptPerPage && !receipt;
            run.printer = printer;
            ReportRunner runner(std::move(services));
            const RunResult result = runner.RunFr3Form(run);

            switch (result.outcome) {
            case RunResult::Outcome::Printed:
                if (receipt && pages && !pages->pages.isEmpty()) {
                    const double widthMm = pages->pages.first().width / UnitsPerMm;
                    const QByteArray bytes
                        = EscPosRasterJob(*pages,
                                          ReceiptDotWidth(widthMm),
                                          request.cut.isEmpty() ? EscPosCut() : request.cut);
                    PrintJob job;
                    job.printer = name;
                    job.document = request.layout.toStdString();
                    job.bytes.assign(bytes.cbegin(), bytes.cend());
                    s->raw->submit(std::move(job), [s, done](const ::PrintResult &r) {
                        if (r.status == ::PrintResult::Status::Failed && s->showError)
                            s->showError(QString::fromStdString(r.printer) + QStringLiteral(" : ")
                                         + QString::fromStdString(r.reason));
                        done(r);
                    });
                    return;
                }
                if (receipt) {
                    done(::PrintResult::Failed(name, request.layout.toStdString() + " : no pages"));
                    return;
                }
                done(::PrintResult::Delivered(name));
                return;
            case RunResult::Outcome::Previewed:
                // Seen on the screen is not printed: nothing is marked for it.
                done(::PrintResult::Cancelled(name, "önizlendi"));
                return;
            case RunResult::Outcome::Cancelled:
            case RunResult::Outcome::Designed:
                done(::PrintResult::Cancelled(name));
                return;
            case RunResult::Outcome::Refused:
            case RunResult::Outcome::Failed:
                break;
            }
            done(::PrintResult::Failed(
                name, (result.message.isEmpty() ? request.layout : result.message).toStdString()));
        };
}

} // namespace Report
