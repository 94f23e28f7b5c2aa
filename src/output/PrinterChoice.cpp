/*
 * Picks the printer entry a configured name refers to, preferring an exact match and accepting a
 * partial one only when it is unique, and builds the list of printers from the print system's
 * queues plus the station's network printers.
 */
#include "PrinterChoice.h"

#include "PrinterService.h"

namespace PrinterChoice {

int MatchPrinter(const QStringList &printers, const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return -1;
    // An exact match wins first, so "BAR" picks "BAR" even when "BAR2" also contains it.
    for (qsizetype i = 0; i < printers.size(); ++i) {
        if (printers.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    int match = -1;
    for (qsizetype i = 0; i < printers.size(); ++i) {
        if (!printers.at(i).contains(wanted, Qt::CaseInsensitive))
            continue;
        // A second entry containing the name makes the choice ambiguous, giving -1.
        if (match >= 0)
            return -1;
        match = int(i);
    }
    return match;
}

QStringList AvailablePrinters(PrinterService &service, const QString &networkPrinters)
{
    QStringList list;
    for (const std::string &name : service.printers())
        list.append(QString::fromStdString(name));
    // Entries are split on ";", trimmed, and skipped when already listed in any case.
    for (const QString &entry : networkPrinters.split(u';', Qt::SkipEmptyParts)) {
        const QString printer = entry.trimmed();
        if (!printer.isEmpty() && !list.contains(printer, Qt::CaseInsensitive))
            list.append(printer);
    }
    return list;
}

} // namespace PrinterChoice
