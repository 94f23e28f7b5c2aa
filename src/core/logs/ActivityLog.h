#pragma once

#include <QString>

class TFSDM;

// The activity log: lines of table LOG written for events that are not record edits, and, on
// request, for every statement sent on the program's connection (SQL-to-LOG). It also echoes
// each statement into the status bar for users above level 5. Secrets never reach either.
class ActivityLog
{
public:
    explicit ActivityLog(TFSDM &sdm);

    // One LOG line. Operation cut to 25 characters, quotes removed from the change text, which
    // is cut to 100. A failure is shown; the caller goes on.
    bool WriteActivityLog(const QString &table,
                          const QString &recordNo,
                          const QString &operation,
                          const QString &change);

    // Before every statement sent on the connection (DBWillExecute).
    void DBWillExecute(const QString &sql);

private:
    TFSDM &m_sdm;
    bool m_writing = false;
};
