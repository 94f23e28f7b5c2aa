#pragma once

#include <QString>

class Clock;
class ErrorLog;
class TVelmoraDB;

// The counters of SAYACLAR: the record numbers of tables and the named counters of the program
// (check numbers, stock slips, vouchers). SIRANO is the next number to hand out. A number is
// taken with one statement that increments the counter and returns it, so stations working at
// the same time never receive the same number; inside the caller's transaction it is part of
// that transaction.
class CounterTable
{
public:
    // Counters of the given connection; an error is reported to the error log.
    CounterTable(TVelmoraDB &db, ErrorLog &errorLog, const Clock &clock);

    // Takes the next number of a counter. A missing counter row is created first, starting at
    // the value of startExpression (an SQL expression of the code, e.g. "1"); a counter whose
    // SIRANO was emptied by hand continues from nullExpression. False with the database's text
    // in error when a statement fails.
    static bool take(TVelmoraDB &db,
                     const QString &name,
                     const QString &startExpression,
                     const QString &nullExpression,
                     qint64 *number,
                     QString *error);

    // The next number of a named counter, 1 for a new name (the row is left at 2). An emptied
    // counter reads as 0. On an error the user is told and today's serial day number (days
    // since 30 December 1899) stands in.
    qint64 NextCounterValue(const QString &name);

    static constexpr int nameWidth = 50; // TABLENAME

private:
    TVelmoraDB &m_db;
    ErrorLog &m_errorLog;
    const Clock &m_clock;
};
