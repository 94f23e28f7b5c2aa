#pragma once

#include <QList>
#include <QString>

class StationFolder;

// The query reports of the POS main menu, and the ones the program ships.
namespace QueryReportCatalogue {

struct Entry
{
    QString fileName;
    QString caption;
};

// The catalogue in menu order.
const QList<Entry> &Entries();

// Writes the shipped reports into Rpr/ where a file of that name is missing (an edited report
// of the site is never written over).
void InstallShippedReports(const StationFolder &station);

} // namespace QueryReportCatalogue
