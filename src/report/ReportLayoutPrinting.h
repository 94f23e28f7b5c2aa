#pragma once

#include "CheckPrinting.h"
#include "ReportRunner.h"

#include <QStringList>

#include <functional>

class PrintJobRunner;

namespace Report {

// What kind of printer a report layout goes to. A receipt printer takes the pages as an
// ESC/POS raster image through the printer service; a page printer takes them through its
// driver.
enum class PrinterKind { Receipt, Page };

// socket://host[:port], a device under /dev/ and a print queue without a driver (a raw
// queue) are receipt printers; a queue with a driver is a page printer. A queue the print
// system does not know counts as a receipt printer (the printer service then names it).
PrinterKind KindOfPrinter(const QString &printer);

struct LayoutPrintServices
{
    // The runner's services as they are at the moment of a print (settings, user, windows).
    std::function<RunnerServices()> runnerServices;
    // Receipt jobs: off the user interface thread, the result back on this thread.
    PrintJobRunner *raw = nullptr;
    // The printers to match a configured name against (empty: the name is taken as it is).
    std::function<QStringList()> printers;
    std::function<PrinterKind(const QString &)> kindOf = KindOfPrinter;
    // Tells the user that a receipt job failed (the printer and why); empty: nobody is told.
    std::function<void(const QString &)> showError;
};

// The report-layout printer of checks and order slips: the layout is laid out once by the
// runner; a receipt printer gets its pages as a raster image followed by the paper cut in one
// job, a page printer gets the pages through its driver, and a print that is not direct opens
// the preview. Every request ends in one result: delivered only when the printer took it.
ReportLayoutPrinter MakeReportLayoutPrinter(LayoutPrintServices services);

} // namespace Report
