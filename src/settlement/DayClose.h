#pragma once

#include <QDate>
#include <QString>

class TVelmoraDB;

// The end of the business day: whether a Z report moves the program date, and the move.
namespace DayClose {

// What decides the move.
struct Situation
{
    bool hotelMode = false;             // the hotel's night audit moves the date, never the Z
    QDate programDate;                  // the business date the Z closes
    QDate today;                        // the calendar date
    bool advanceBeforeMidnight = false; // "Z Raporu Alındığında Gün Bitmesede Tarihi Ilerlet"
    bool checksLeft = false;            // a check of the program date is still in the live tables
};

enum class Decision {
    Keep,           // hotel mode
    KeepSameDay,    // the calendar has not passed the business date and the setting waits
    KeepChecksLeft, // the day still has checks
    Advance,
};

Decision DecideDateAdvance(const Situation &situation);

// Locks the single PTARIH row until the caller's transaction ends, so that two day closes
// decide one after the other (the second sees what the first committed).
bool LockProgramDate(TVelmoraDB &db, QString *error);

// True when a check of the date is left in the live tables.
bool ChecksLeft(TVelmoraDB &db, const QDate &date, bool *left, QString *error);

// Moves the program date from `from` to the next day, in one conditional statement: only
// while PTARIH still holds `from`, so that two stations closing the same day move it once.
// moved tells whether this call moved it.
// The receipt numbers (the counters "ADISYONFISNO" + department) keep running across days: a
// day close does not restart them, so a receipt number never repeats within a department and a
// gap still shows a missing receipt; the archive keeps the checks apart by FISCOUNTER anyway.
bool CloseBusinessDay(TVelmoraDB &db, const QDate &from, bool *moved, QString *error);

} // namespace DayClose
