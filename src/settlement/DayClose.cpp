/*
 * Decides whether a Z report moves the program date, and moves it. The order the header implies is
 * this: inside one transaction, LockProgramDate, then ChecksLeft, then DecideDateAdvance, then
 * CloseBusinessDay when the decision is Advance.
 */
#include "DayClose.h"

#include "TVelmoraDB.h"

#include <QSqlQuery>

namespace DayClose {

Decision DecideDateAdvance(const Situation &s)
{
    if (s.hotelMode)
        return Decision::Keep;
    // With the setting off and today on or before the program date, the date stays; once the
    // calendar is past it, the check for open checks decides.
    if (!s.advanceBeforeMidnight && s.today <= s.programDate)
        return Decision::KeepSameDay;
    if (s.checksLeft)
        return Decision::KeepChecksLeft;
    return Decision::Advance;
}

bool LockProgramDate(TVelmoraDB &db, QString *error)
{
    // The no-op update takes the row lock without changing the date.
    return db.exec(QStringLiteral("UPDATE PTARIH SET TARIH=TARIH"), error);
}

bool ChecksLeft(TVelmoraDB &db, const QDate &date, bool *left, QString *error)
{
    QSqlQuery q = db.query(QStringLiteral("SELECT FISCOUNTER FROM ADISYON WHERE TARIH=?")
                               + SqlDialect::limitClause(1),
                           {db.dialect().dateValue(date)},
                           error);
    if (!q.isActive())
        return false;
    *left = q.next();
    return true;
}

bool CloseBusinessDay(TVelmoraDB &db, const QDate &from, bool *moved, QString *error)
{
    QSqlQuery q = db.query(QStringLiteral("UPDATE PTARIH SET TARIH=? WHERE TARIH=?"),
                           {db.dialect().dateValue(from.addDays(1)), db.dialect().dateValue(from)},
                           error);
    if (!q.isActive())
        return false;
    *moved = q.numRowsAffected() > 0;
    return true;
}

} // namespace DayClose
