#pragma once

#include <QString>

#include <functional>

class RegionalFormat;
class SqlExecution;
class TVelmoraDB;
class UserMessages;

// The two commands of the log list (LOGLISTESI): put a deleted record back, and hand the
// statement of an SQL line to the report designer.
class LogCommands
{
public:
    // Log lines are read and records put back on the connection; the listing's numbers and
    // dates are read in the regional format.
    LogCommands(TVelmoraDB &db,
                SqlExecution &sqlExec,
                UserMessages &messages,
                const RegionalFormat &regional);

    // "Silinen Kayıdı Geri Al": the record listing of a "SIL" line inserted again into its
    // table. Only a table and columns the database has are used (auto-numbered columns are
    // left to the database); the values are bound, never pasted into the text. The outcome is
    // told to the user.
    bool RestoreDeletedRecord(qint64 logId);

    // "SQL Rapor Tasarıma Gönder": for an "SQL" line, after the named password "Rapor
    // Tasarıma Giriş Şifresi", the report designer opens with the line's statement.
    bool SendSqlToReportDesign(qint64 logId);

    // Supplied by the window that offers the commands.
    std::function<bool(const QString &name)> askNamedPassword;
    std::function<void(const QString &sql)> openReportDesign;

private:
    bool readLine(qint64 logId, QString *operation, QString *table, QString *content);

    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    UserMessages &m_messages;
    const RegionalFormat &m_regional;
};
