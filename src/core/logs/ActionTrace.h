#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Clock;
class IniFile;
class RegionalFormat;
class StationFolder;
struct SessionValues;

// Trace files in the folder Actions/ of the station: INI layout, section "Liste", one key per
// entry (date and time + " (" + a random number 10..98 + ")"). Entries never overwrite each
// other: a key already in the file gets another number.
class ActionTrace
{
public:
    // Entries are stamped by the clock in the regional format; the SQL trace names the user of
    // the run.
    ActionTrace(const StationFolder &station,
                const RegionalFormat &regional,
                const Clock &clock,
                const SessionValues &session);

    // One entry in Actions/<file name>; "/" in the name becomes ".", so a date in the name
    // never makes a folder and the file always lands in Actions/. Errors are ignored.
    void WriteActionTrace(const QString &file, const QString &text);
    // While the SQL trace is on: a command of the SQL helpers, into "SQL" + program date.
    void WriteSqlTrace(const QString &sql);

    // key, or key with " (2)", " (3)", ... when the section already has it.
    static QString uniqueKey(const IniFile &ini, const QString &section, const QString &key);

    // The business date the SQL trace files are named after (set by the system data module);
    // absent: today.
    std::function<QDate()> programDate;

private:
    const StationFolder &m_station;
    const RegionalFormat &m_regional;
    const Clock &m_clock;
    const SessionValues &m_session;
    bool m_namingSqlTrace = false;
};
