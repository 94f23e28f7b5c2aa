#pragma once

#include <QDate>
#include <QString>

#include <functional>

class ActionTrace;
class Clock;
class ErrorLog;
class RegionalFormat;
class SettingsStore;
class SqlExecution;
class TVelmoraDB;
class UserMessages;
struct ConnectionSettings;
struct SessionValues;

// The business date. A restaurant's day ends with its Z report, not at midnight, so work is
// dated by the single row of PTARIH, which the Z report advances and an administrator may set.
// When Database.Ini's "Otel" / "Program Tarihi Gece Raporu Alınca Değişsin" is not "1", the
// program date is simply today. It is read on every call: other stations may change it.
class ProgramDateService
{
public:
    enum class Change { Unchanged, Declined, Abandoned, Failed, Changed };

    // The row is read and stored through the execution family; whether it is used at all is
    // the connection settings' word (Database.Ini).
    ProgramDateService(TVelmoraDB &db,
                       SqlExecution &sqlExec,
                       SettingsStore &settings,
                       const ConnectionSettings &connection,
                       UserMessages &messages,
                       ErrorLog &errorLog,
                       ActionTrace &actionTrace,
                       const RegionalFormat &regional,
                       const Clock &clock,
                       const SessionValues &session);

    // The program date; a missing or unreadable row is repaired with today (and reported).
    QDate ProgramDate();
    // Stores a new program date: the PTARIH row (in one transaction), then the copies in
    // Date.Ini, Database.Ini and Hotel.Ini. False, after a report, when the row was not
    // stored; the copies are then left as they were.
    bool SetProgramDate(const QDate &date);
    // The copies of a program date stored in PTARIH by someone else (the day close).
    void StoreDateCopies(const QDate &date);
    QString ProgramDateLiteral();
    // Today by the database server's clock; by this computer's on a file database.
    QString ServerDateLiteral();

    // The "Değiştir" button of the program date window: asks the two questions, stores the
    // date, says so and traces the change into Actions/TARIH.ACT.
    Change ChangeProgramDate(const QDate &picked);

    // Days since 30 December 1899, as the INI copies keep the date.
    static QString serialText(const QDate &date);

    // After a new date was written to Database.Ini: the connection settings are read again
    // (set by the system data module).
    std::function<void()> connectionFileWritten;

private:
    QDate readRow();
    bool storeRow(const QDate &date);

    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    SettingsStore &m_settings;
    const ConnectionSettings &m_connection;
    UserMessages &m_messages;
    ErrorLog &m_errorLog;
    ActionTrace &m_actionTrace;
    const RegionalFormat &m_regional;
    const Clock &m_clock;
    const SessionValues &m_session;
};
