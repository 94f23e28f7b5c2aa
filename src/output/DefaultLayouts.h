#pragma once

#include <QStringList>

class StationFolder;

// The text layouts the program ships: guest check, order slip, invoice and paper cut.
namespace DefaultLayouts {

QStringList Names();
// Copies each shipped layout that the station's Tsr folder lacks (in any letter case); the
// site's own files are never overwritten. Returns the names copied.
QStringList InstallDefaultLayouts(const StationFolder &station);

} // namespace DefaultLayouts
