#pragma once

#include "ReportLayout.h"

#include <QStringList>

class StationFolder;

// The report layouts the program ships, so that the first check, order slip and invoice of a
// new station print without anyone designing: written into the station's FR3 folder when a
// file of that name (in any letter case) is missing; a site's own files are never touched.
namespace Report::ShippedReportLayouts {

enum class Paper { Roll80, A4 };

QStringList Names();
// Null layout (no pages) for a name the program does not ship.
ReportLayout Build(const QString &name, Paper paper);
// Writes the shipped layout of that name when it is missing; true when the file is there
// afterwards (false for a name the program does not ship).
bool Install(const StationFolder &station, const QString &name, Paper paper = Paper::Roll80);
// Every missing one; returns the names written.
QStringList InstallMissing(const StationFolder &station, Paper paper);
// "80mm" (the default) or "A4", as the setting gives it.
Paper PaperFromSetting(const QString &value);

} // namespace Report::ShippedReportLayouts
