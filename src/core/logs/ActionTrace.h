#pragma once

#include <QString>

class IniFile;
class TFSDM;

// Trace files in the folder Actions/ of the station: INI layout, section "Liste", one key per
// entry (date and time + " (" + a random number 10..98 + ")"). Entries never overwrite each
// other: a key already in the file gets another number.
class ActionTrace
{
public:
    explicit ActionTrace(TFSDM &sdm);

    // One entry in Actions/<file name>; "/" in the name becomes ".", so a date in the name
    // never makes a folder and the file always lands in Actions/. Errors are ignored.
    void WriteActionTrace(const QString &file, const QString &text);
    // While the SQL trace is on: a command of the SQL helpers, into "SQL" + program date.
    void WriteSqlTrace(const QString &sql);

    // key, or key with " (2)", " (3)", ... when the section already has it.
    static QString uniqueKey(const IniFile &ini, const QString &section, const QString &key);

private:
    TFSDM &m_sdm;
    bool m_namingSqlTrace = false;
};
