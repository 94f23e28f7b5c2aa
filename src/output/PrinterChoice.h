#pragma once

#include <QString>
#include <QStringList>

class PrinterService;

namespace PrinterChoice {

// The entry of printers a configured name means: the entry equal to it (ignoring case), else
// the one entry that contains it (ignoring case). -1 when there is none, or when the name is
// part of several entries ("BAR" in "BAR" is exact; "BAR" alone in "BARKOD" and "BAR2" is not
// a choice the program makes for the user).
int MatchPrinter(const QStringList &printers, const QString &name);

// The printers to choose from: the print system's queues, then the network printers the
// station lists (socket://host[:port], separated by ";"), each once.
QStringList AvailablePrinters(PrinterService &service, const QString &networkPrinters);

} // namespace PrinterChoice
