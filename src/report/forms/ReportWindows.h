#pragma once

#include "CheckPrinting.h"
#include "ReportRunner.h"

class PrintJobRunner;
class QMenu;
class QWidget;
class ReportContext;
class TFSDM;

// The report windows put behind the runners, and the design entries of the main menu.
namespace ReportWindows {

// Gives the services the chooser, the preview, the designer and the page printer.
void InstallWindows(Report::RunnerServices &services, QWidget *parent);

// The report-layout printer of the POS screens (checks, order slips): the runner's services
// as they are at each print, with these windows; receipt jobs through the given runner.
ReportLayoutPrinter
LayoutPrinter(TFSDM &sdm, ReportContext *context, PrintJobRunner &raw, QWidget *parent);

// Opens the designer on a layout of FR3/ (a shipped one is put in place first), for users
// above level 5 or with the "FR Rapor Tasarım" password.
void OpenDesigner(TFSDM &sdm, const QString &layoutName, QWidget *parent);

// The main menu's design entries of the report layouts the POS prints.
void AddDesignEntries(QMenu *menu, TFSDM &sdm, QWidget *parent);

} // namespace ReportWindows
