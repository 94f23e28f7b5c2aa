#pragma once

#include <QString>

class StationFolder;
class Clock;

// A station folder ready to try the program: DB/VELMORA.db with the default objects and a
// small hotel's data, chosen in Database.Ini when the station has no connection file yet.
namespace DemoData {

bool Prepare(const StationFolder &station, const Clock &clock, QString *error);

} // namespace DemoData
