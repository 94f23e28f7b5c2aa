#pragma once

#include <QString>

class Clock;
class RegionalFormat;
class SqlExecution;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// The activity log: lines of table LOG written for events that are not record edits, and, on
// request, for every statement sent on the program's connection (SQL-to-LOG). It also echoes
// each statement into the status bar for users above level 5. Secrets never reach either.
class ActivityLog
{
public:
    // Lines are written through the execution family (never failing the caller's
    // transaction), stamped by the clock and named after the user and station of the run.
    ActivityLog(TVelmoraDB &db,
                SqlExecution &sqlExec,
                UserMessages &messages,
                const RegionalFormat &regional,
                const Clock &clock,
                const SessionValues &session);

    // One LOG line. Operation cut to 25 characters, quotes removed from the change text, which
    // is cut to 100. A failure is shown; the caller goes on.
    bool WriteActivityLog(const QString &table,
                          const QString &recordNo,
                          const QString &operation,
                          const QString &change);

    // Before every statement sent on the connection (DBWillExecute).
    void DBWillExecute(const QString &sql);

private:
    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    UserMessages &m_messages;
    const RegionalFormat &m_regional;
    const Clock &m_clock;
    const SessionValues &m_session;
    bool m_writing = false;
};
