#pragma once

#include <QSqlQuery>
#include <QString>

#include <array>
#include <memory>

class ActionTrace;
class ErrorLog;
class SettingsStore;
class TVelmoraDB;
class UserMessages;
struct SessionValues;

// The shared work queries of the SQL helpers. Each helper reuses its own: a caller reads the
// result before the next call of the same helper.
enum class WorkSet {
    Q,
    Q2,
    Q3,
    Q4,
    Q5,
    Q6,
    QL,
    QRapor,
    QRapor2,
    QRapor3,
    QRapor4,
    QRaporTarih,
    QCount,
    QCombo,
    QDummy,
};

// The SQL execution family of the system data module. A text is a query when "SELECT" (upper
// case) first occurs at its position 1, 2 or 3; a query is opened into the helper's work query,
// which stays open (before its first row) for the caller to read; any other text is a command,
// executed on the connection, and leaves the work query empty.
//
// Errors follow the helper: RunSql and RunSqlL report them (ReportError), RunSqlQuiet writes a
// command's error into the status bar and ignores a query's, RunSql2 to RunSql6 hand a
// command's error to the caller (false and the error text) and show a query's. A lost
// connection is closed and opened again at the next call. On the server database, a failure
// the helper swallows runs under a savepoint, so it never aborts the caller's transaction.
//
// Time-out: RunSql and RunSql2 to RunSql4 apply "Raporlar" / "Zaman Asimi Suresi" (seconds,
// 0 = none). On PostgreSQL it is the session's statement_timeout; the helpers without a
// time-out lift it. On SQLite a progress handler interrupts the statement while it runs.
class SqlExecution
{
public:
    // Statements run on the program's connection; errors go to the error log or the user, and
    // commands to the SQL trace while the run has it on.
    SqlExecution(TVelmoraDB &db,
                 SettingsStore &settings,
                 ErrorLog &errorLog,
                 ActionTrace &actionTrace,
                 UserMessages &messages,
                 const SessionValues &session);
    ~SqlExecution();
    SqlExecution(const SqlExecution &) = delete;
    SqlExecution &operator=(const SqlExecution &) = delete;

    static bool isQueryText(const QString &sql);

    bool RunSql(const QString &sql);
    bool RunSqlQuiet(const QString &sql);
    bool RunSqlL(const QString &sql);
    // A command's error is the caller's: false, with the text in error (secrets masked).
    bool RunSql2(const QString &sql, QString *error = nullptr);
    bool RunSql3(const QString &sql, QString *error = nullptr);
    bool RunSql4(const QString &sql, QString *error = nullptr);
    bool RunSql5(const QString &sql, QString *error = nullptr);
    bool RunSql6(const QString &sql, QString *error = nullptr);

    // True when the query returned a row; false when not or on an error.
    bool SqlExists(const QString &sql);
    bool SqlExistsQuiet(const QString &sql);
    bool SqlExists2(const QString &sql);
    bool SqlExists3(const QString &sql);
    bool SqlExists4(const QString &sql);
    bool SqlExistsDate(const QString &sql);
    // A query of the caller's own, on the given connection or the program's; never null,
    // inactive after an error (which is reported as SqlExists reports it).
    std::unique_ptr<QSqlQuery> OpenSql(const QString &sql, TVelmoraDB *connection = nullptr);

    // The first column of the first row as text; empty when there is none.
    QString SqlLookup(const QString &sql);
    // The first column of the first row as a number; 0 when there is none, it is NULL or the
    // query failed.
    double SqlNumber(const QString &sql);
    // Rows of a table; -1 (after a message) when they cannot be counted.
    int CountRows(const QString &table, const QString &where);
    // SUM(debit) - SUM(credit) of a table; the credit column may be empty.
    double SumQuery(const QString &table,
                    const QString &debitColumn,
                    const QString &where,
                    const QString &creditColumn);

    // A statement whose failure the caller does not act on (log lines): on the server database
    // inside a transaction it runs under a savepoint.
    bool execTolerant(const QString &sql, QString *error = nullptr);

    QSqlQuery &work(WorkSet set) { return m_sets[size_t(set)]; }
    // Lets go of the work queries; called before the connection is closed or opened again.
    void releaseQueries();
    // A new session begins: what was set on the old one (the time-out) is gone.
    void connectionReset();
    // The configured time-out in seconds (0: none).
    int timeoutSeconds();

private:
    enum class OnError { Report, Status, Ignore, Raise, Info, Exists, Lookup, Count, Number };
    struct Step
    {
        WorkSet set;
        bool timed;
        OnError commandError;
        OnError queryError;
    };

    bool execute(const Step &step, const QString &sql, QString *error);
    bool exists(WorkSet set, OnError onError, const QString &sql);
    bool runGuarded(QSqlQuery &q, const QString &sql, bool tolerant, QString *error);
    void handleError(
        OnError path, bool command, const QString &sql, const QString &error, bool connectionError);
    bool isConnectionError(const QString &error) const;
    void connectionLost();
    void ensureConnection();
    void applyTimeout(int seconds);
    bool rawExec(const QString &sql);
    QSqlQuery &fresh(WorkSet set, bool forwardOnly = false);

    TVelmoraDB &m_db;
    SettingsStore &m_settings;
    ErrorLog &m_errorLog;
    ActionTrace &m_actionTrace;
    UserMessages &m_messages;
    const SessionValues &m_session;
    std::array<QSqlQuery, size_t(WorkSet::QDummy) + 1> m_sets;
    bool m_reopen = false;
    int m_sessionTimeout = -1; // -1: not known
    bool m_timeoutSetInTransaction = false;
    QString m_plumbingError;
};
