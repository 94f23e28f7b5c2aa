/*
 * Decides whether a configured printer takes raw receipt bytes or page output, and builds the
 * layout printer that runs the report runner once per request. For a direct print to a receipt
 * printer, the runner's print service is replaced by one that only keeps the prepared pages. Those
 * pages are then turned into ESC/POS bytes and submitted through the raw job runner, with at most
 * one retry on an alternate printer. Page prints go through the runner's own services, and the
 * preview's print action is routed the same way before the runner's outcome is mapped to one
 * result.
 */
#include "ReportLayoutPrinting.h"

#include "PrintJobRunner.h"
#include "PrinterChoice.h"
#include "ReportOutput.h"
#include "SystemPrinterService.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cups/cups.h>

#include <optional>

namespace Report {

PrinterKind KindOfPrinter(const QString &printer)
{
    // A target that is not a queue, such as a socket address or a device, needs no lookup and is
    // always a receipt printer.
    const SystemPrinterService::Target target
        = SystemPrinterService::parseTarget(printer.toStdString());
    if (target.kind != SystemPrinterService::Target::Kind::Queue)
        return PrinterKind::Receipt;
    // A name CUPS cannot resolve returns null here and falls to the receipt path, where the
    // printer service reports the problem.
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, target.name.c_str(), nullptr);
    if (!dest)
        return PrinterKind::Receipt;
    // CUPS names a queue without a driver this way; any driver makes a page printer.
    const char *model = cupsGetOption("printer-make-and-model", dest->num_options, dest->options);
    const bool raw = !model || !*model || qstrcmp(model, "Local Raw Printer") == 0;
    // The model string points into the destination's options, so the destination is freed only
    // after the comparison has been made.
    cupsFreeDests(1, dest);
    return raw ? PrinterKind::Receipt : PrinterKind::Page;
}

namespace {

using Done = std::function<void(const ::PrintResult &)>;

// Sends a receipt job; when the printer fails, the same job goes to the alternate (when there
// is one). Every failed printer is named to the user unless nobody is there.
void sendReceiptJob(const std::shared_ptr<LayoutPrintServices> &s,
                    PrintJob job,
                    const QString &alternate,
                    bool tell,
                    Done done)
{
    // A copy is kept before the job is moved into submit, so that a failure can resend exactly the
    // same bytes to the alternate.
    const PrintJob copy = job;
    s->raw->submit(std::move(job), [s, copy, alternate, tell, done](const ::PrintResult &r) {
        if (r.status != ::PrintResult::Status::Failed) {
            done(r);
            return;
        }
        // `tell` is false for unattended runs; `showError` may also be unset, and then the failure
        // is only passed on through `done`.
        if (tell && s->showError)
            s->showError(QString::fromStdString(r.printer) + QStringLiteral(" : ")
                         + QString::fromStdString(r.reason));
        if (alternate.isEmpty()) {
            done(r);
            return;
        }
        // The retry passes an empty alternate, so a job is tried on at most two printers, and each
        // failure is reported before the next attempt.
        PrintJob again = copy;
        again.printer = alternate.toStdString();
        sendReceiptJob(s, std::move(again), QString(), tell, done);
    });
}

PrintJob receiptJob(const PreparedReport &pages,
                    const ReportLayoutRequest &request,
                    const std::string &printer)
{
    // The dot width follows the first page only: for example, 80 mm gives 576 dots and 58 mm gives
    // 384. An empty cut in the request falls back to the default cut.
    const double widthMm = pages.pages.first().width / UnitsPerMm;
    const QByteArray bytes = EscPosRasterJob(
        pages, ReceiptDotWidth(widthMm), request.cut.isEmpty() ? EscPosCut() : request.cut);
    PrintJob job;
    job.printer = printer;
    job.document = request.layout.toStdString();
    job.bytes.assign(bytes.cbegin(), bytes.cend());
    return job;
}

} // namespace

ReportLayoutPrinter MakeReportLayoutPrinter(LayoutPrintServices services)
{
    // The services are shared by every call of the returned printer and by pending receipt
    // callbacks, which may fire after the call has returned.
    auto s = std::make_shared<LayoutPrintServices>(std::move(services));
    return [s](const ReportLayoutRequest &request, Done done) {
        const QStringList list = s->printers ? s->printers() : QStringList();
        // The configured name is trimmed and matched against the system list. When nothing
        // matches, or the list is empty, the trimmed name itself is used.
        const auto resolve = [&list](const QString &configured) {
            const int index = PrinterChoice::MatchPrinter(list, configured.trimmed());
            return index >= 0 ? list.at(index) : configured.trimmed();
        };
        const QString printer = resolve(request.printer);
        const std::string name = printer.toStdString();
        // The receipt path needs a direct print, a printer name, a raw job runner and a
        // receipt-kind printer; otherwise the runner prints through its own page service.
        const bool receipt = request.direct && !printer.isEmpty() && s->raw
                             && s->kindOf(printer) == PrinterKind::Receipt;

        // The alternate takes a receipt job only as a receipt printer: it gets the same bytes.
        QString alternate = resolve(request.alternate);
        if (alternate == printer || alternate.isEmpty()
            || s->kindOf(alternate) != PrinterKind::Receipt)
            alternate.clear();

        RunnerServices services = s->runnerServices ? s->runnerServices() : RunnerServices();
        // A receipt printer's job is built from the pages the runner prepared and sent through
        // the printer service below, off this thread.
        std::optional<PreparedReport> pages;
        if (receipt) {
            // With this service in place the runner believes the print was delivered. The real
            // outcome comes later from `sendReceiptJob`, and `pages` holds the report handed to
            // it.
            services.print = [&pages](const PreparedReport &report, const QString &, bool) {
                pages = report;
                return PrintResult{PrintResult::Status::Delivered, {}};
            };
        }
        // A check shown in the preview counts as printed once the preview printed it on the
        // check's printer.
        std::optional<::PrintResult> fromPreview;
        if (!request.direct && services.previewPrint) {
            // The receipt choice is made again here, independently of the direct flag, because
            // this path only exists for prints that are not direct.
            const bool toReceipt
                = !printer.isEmpty() && s->raw && s->kindOf(printer) == PrinterKind::Receipt;
            const auto pagePrinter = services.print;
            *services.previewPrint = [&, toReceipt, pagePrinter](const PreparedReport &shown) {
                ::PrintResult r = ::PrintResult::Failed(name, "no printer");
                if (toReceipt && !shown.pages.isEmpty()) {
                    // The preview expects an answer on return, so events are processed until the
                    // asynchronous send reports through the callback.
                    bool finished = false;
                    sendReceiptJob(s,
                                   receiptJob(shown, request, name),
                                   alternate,
                                   !request.unattended,
                                   [&](const ::PrintResult &sent) {
                                       r = sent;
                                       finished = true;
                                   });
                    while (!finished)
                        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                } else if (pagePrinter) {
                    const PrintResult page = pagePrinter(shown, printer, printer.isEmpty());
                    // The runner's three statuses are mapped one to one; anything else becomes a
                    // failure carrying the page printer's error text.
                    r = page.status == PrintResult::Status::Delivered
                            ? ::PrintResult::Delivered(name)
                        : page.status == PrintResult::Status::Cancelled
                            ? ::PrintResult::Cancelled(name)
                            : ::PrintResult::Failed(name, page.error.toStdString());
                }
                // Only a delivered preview print is remembered, so the Previewed outcome below can
                // report the check as printed.
                if (r.delivered())
                    fromPreview = r;
                return PrintResult{r.delivered() ? PrintResult::Status::Delivered
                                   : r.status == ::PrintResult::Status::Cancelled
                                       ? PrintResult::Status::Cancelled
                                       : PrintResult::Status::Failed,
                                   QString::fromStdString(r.printer + " : " + r.reason)};
            };
        }
        FormRun run;
        run.layoutName = request.layout;
        run.dataSets = {request.master, request.detail, request.third};
        run.direct = request.direct;
        // A roll has no pages to change.
        run.promptPerPage = request.promptPerPage && !receipt;
        run.printer = printer;
        run.unattended = request.unattended;
        ReportRunner runner(std::move(services));
        // The run is synchronous: `pages` and `fromPreview` are filled during this call, by the
        // services set up above.
        const RunResult result = runner.RunFr3Form(run);

        switch (result.outcome) {
        case RunResult::Outcome::Printed:
            // A receipt run is delivered only once the bytes reach a printer. A receipt run with
            // no pages fails, while a page printer's Printed outcome means its driver took the
            // job.
            if (receipt && pages && !pages->pages.isEmpty()) {
                sendReceiptJob(s,
                               receiptJob(*pages, request, name),
                               alternate,
                               !request.unattended,
                               std::move(done));
                return;
            }
            if (receipt) {
                done(::PrintResult::Failed(name, request.layout.toStdString() + " : no pages"));
                return;
            }
            done(::PrintResult::Delivered(name));
            return;
        case RunResult::Outcome::Previewed:
            // Seen on the screen only is not printed: nothing is marked for it.
            done(fromPreview ? *fromPreview : ::PrintResult::Cancelled(name, "önizlendi"));
            return;
        case RunResult::Outcome::Cancelled:
        case RunResult::Outcome::Designed:
            done(::PrintResult::Cancelled(name));
            return;
        case RunResult::Outcome::Refused:
        case RunResult::Outcome::Failed:
            break;
        }
        // Refused and failed runs report the runner's message, or the layout name when the message
        // is empty.
        done(::PrintResult::Failed(
            name, (result.message.isEmpty() ? request.layout : result.message).toStdString()));
    };
}

} // namespace Report
