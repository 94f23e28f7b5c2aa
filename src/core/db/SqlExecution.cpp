/*
 * Runs the program's SQL on its main connection through a family of entry points, each of which
 * fixes a work query set, whether the report time-out applies, and how a failure is shown, then
 * hands off to execute, exists or their own path. Before a statement, ensureConnection reopens a
 * connection marked lost, and applyTimeout sends the session time-out only when it changed; SQLite
 * statements are also cut off by a progress-handler deadline. runGuarded wraps statements allowed
 * to fail in a savepoint where one failure would spoil the transaction. handleError closes a lost
 * connection, which marks it for reopening on the next call, and routes the masked error text to
 * the log, the status line or a message.
 */
#include "SqlExecution.h"

#include "ActionTrace.h"
#include "ErrorLog.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "SettingsStore.h"
#include "SqlSavepoint.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>

#include <optional>

#include <sqlite3.h>

namespace {

// Prefix of the query failures reported by handleError and OpenSql.
const QString queryFailed = QStringLiteral("Query Calismadi");
const QString tolerantSavepoint = QStringLiteral("VELMORA_TOLERANT");

// Texts of a connection that is gone rather than a statement that failed.
bool looksLikeConnectionLoss(const QString &error)
{
    // Each pattern is matched case-insensitively as a substring anywhere in the error text, so a
    // driver message that wraps one still counts as a lost connection.
    static const char *const patterns[] = {"Bağlantı ",
                                           "server closed the connection",
                                           "no connection to the server",
                                           "terminating connection",
                                           "could not connect to server",
                                           "connection to server",
                                           "Driver not loaded",
                                           "Database not open"};
    for (const char *p : patterns)
        if (error.contains(QString::fromUtf8(p), Qt::CaseInsensitive))
            return true;
    return false;
}

// Interrupts the SQLite statements run while it lives once the time is up.
class SqliteDeadline
{
public:
    // A time of 0 or less leaves m_db null, and so does a null handle; then neither the
    // constructor nor the destructor touches the progress handler.
    SqliteDeadline(sqlite3 *db, int seconds)
        : m_db(seconds > 0 ? db : nullptr)
        , m_limitMs(qint64(seconds) * 1000)
    {
        if (!m_db)
            return;
        m_timer.start();
        // SQLite calls check about every 1000 virtual machine instructions, and a non-zero return
        // interrupts the running statement, which then fails. For example, 300 seconds gives
        // m_limitMs 300000. There is one handler per connection, so this one replaces any earlier
        // one.
        sqlite3_progress_handler(m_db, 1000, &SqliteDeadline::check, this);
    }
    ~SqliteDeadline()
    {
        // Clearing the handler at scope end keeps SQLite from calling check with a pointer to a
        // destroyed object during later statements.
        if (m_db)
            sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    }
    SqliteDeadline(const SqliteDeadline &) = delete;
    SqliteDeadline &operator=(const SqliteDeadline &) = delete;

private:
    static int check(void *self)
    {
        const auto *d = static_cast<const SqliteDeadline *>(self);
        // The comparison is strict, so a statement still runs at exactly the limit and is stopped
        // on the first check after it.
        return d->m_timer.elapsed() > d->m_limitMs ? 1 : 0;
    }

    sqlite3 *m_db;
    qint64 m_limitMs;
    QElapsedTimer m_timer;
};

// The wait cursor while a command runs.
class BusyCursor
{
public:
    explicit BusyCursor(UserInteraction &ui)
        : m_ui(ui)
    {
        // Set here and cleared in the destructor, so the cursor is restored on every way out of
        // the command's scope.
        m_ui.setBusy(true);
    }
    ~BusyCursor() { m_ui.setBusy(false); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;

private:
    UserInteraction &m_ui;
};

// A scrollable work query holds its whole result once it has run, as a static cursor does: on
// SQLite the statement is stepped to its end here (inside the time-out), so no statement stays
// half-read on the connection. The query is left before its first row, where a reader starts.
void settle(QSqlQuery &q)
{
    // A forward-only cursor cannot move back, and an inactive query or a command has no rows, so
    // these are left untouched.
    if (q.isForwardOnly() || !q.isActive() || !q.isSelect())
        return;
    // last() steps through the whole result, and seek(-1) then places the cursor before the first
    // row, so the reader's first next() returns row one.
    q.last();
    q.seek(-1);
}

// The cursor is moved back before the first row after the test, so a caller that reads the rows
// with next() still gets the first one.
bool hasRow(QSqlQuery &q)
{
    const bool any = q.first();
    q.seek(-1);
    return any;
}

} // namespace

SqlExecution::SqlExecution(TVelmoraDB &db,
                           SettingsStore &settings,
                           ErrorLog &errorLog,
                           ActionTrace &actionTrace,
                           UserMessages &messages,
                           const SessionValues &session)
    : m_db(db)
    , m_settings(settings)
    , m_errorLog(errorLog)
    , m_actionTrace(actionTrace)
    , m_messages(messages)
    , m_session(session)
{}

SqlExecution::~SqlExecution() = default;

// The test is case-sensitive and accepts "SELECT" only at index 0, 1 or 2. "  SELECT 1" counts as
// a query; "select 1", "WITH ..." or "   SELECT" (index 3) run as commands, with the trace, the
// busy cursor and no rows kept.
bool SqlExecution::isQueryText(const QString &sql)
{
    const qsizetype at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

// Each work query is detached from the connection before it is closed or opened again, so no query
// still refers to the old one.
void SqlExecution::releaseQueries()
{
    for (QSqlQuery &q : m_sets)
        q = QSqlQuery();
}

// -1 matches no time-out value, so the next applyTimeout always sends the setting on the new
// connection.
void SqlExecution::connectionReset()
{
    m_sessionTimeout = -1;
    m_timeoutSetInTransaction = false;
}

// Reads the report time-out from the settings, "300" when unset. A text that is not a number, or a
// value of 0 or less, gives 0, which SqliteDeadline takes as no deadline.
int SqlExecution::timeoutSeconds()
{
    bool ok = false;
    const int seconds = m_settings
                            .ReadSetting(QStringLiteral("Raporlar"),
                                         QStringLiteral("Zaman Asimi Suresi"),
                                         QStringLiteral("300"))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds > 0 ? seconds : 0;
}

bool SqlExecution::rawExec(const QString &sql)
{
    // Plumbing of the helpers (savepoints, the time-out): not a statement of the program, so
    // it bypasses the echo and the SQL log. Its failure only matters when it finds the
    // connection gone, and then the statement that follows tells.
    if (!m_db.isOpen())
        return false;
    QSqlQuery q(m_db.database());
    if (q.exec(sql)) {
        m_plumbingError.clear();
        return true;
    }
    // Kept so that runGuarded and SqlNumber can report why they found the connection closed,
    // instead of a bare no-connection text.
    m_plumbingError = q.lastError().text();
    return false;
}

// m_sessionTimeout caches the last value sent, so a run of statements with the same limit sends
// the setting once. A timed 300 then an untimed statement send it twice; a further untimed one
// sends nothing.
void SqlExecution::applyTimeout(int seconds)
{
    TVelmoraDB &db = m_db;
    if (!db.dialect().hasStatementTimeout() || !db.isOpen())
        return;
    // A setting made inside a transaction that has ended may have been rolled back with it.
    if (m_timeoutSetInTransaction && !db.inTransaction())
        m_sessionTimeout = -1;
    if (m_sessionTimeout == seconds)
        return;
    rawExec(db.dialect().statementTimeoutSql(seconds));
    m_sessionTimeout = seconds;
    // Remembered so that once this transaction ends, the first check above sends the setting
    // again.
    m_timeoutSetInTransaction = db.inTransaction();
}

// Acts only after connectionLost set m_reopen and the connection is closed. A failed open leaves
// m_reopen set, so the next call tries again, and the statement then fails in runGuarded with the
// no-connection text.
void SqlExecution::ensureConnection()
{
    TVelmoraDB &db = m_db;
    if (!m_reopen || db.isOpen())
        return;
    releaseQueries();
    const ConnectionParams params = db.params();
    QString error;
    if (db.open(params, &error)) {
        m_reopen = false;
        connectionReset();
    }
}

void SqlExecution::connectionLost()
{
    // Only a connection that was made is opened again (the driver may have closed it already).
    const ConnectionParams &params = m_db.params();
    // Once set, m_reopen stays set until a reopen succeeds; parameters with neither a file name
    // nor a database name never set it.
    m_reopen = m_reopen || !params.fileName.isEmpty() || !params.databaseName.isEmpty();
    releaseQueries();
    m_db.close();
    connectionReset();
}

bool SqlExecution::isConnectionError(const QString &error) const
{
    // Not by the error's type: the SQLite driver calls every failed step a connection error.
    return !m_db.isOpen() || looksLikeConnectionLoss(error);
}

// Replaces the set's stored query with a new one on the current connection, which drops any rows
// an earlier statement left in that set.
QSqlQuery &SqlExecution::fresh(WorkSet set, bool forwardOnly)
{
    QSqlQuery &q = work(set);
    q = QSqlQuery(m_db.database());
    q.setForwardOnly(forwardOnly);
    return q;
}

bool SqlExecution::runGuarded(QSqlQuery &q, const QString &sql, bool tolerant, QString *error)
{
    TVelmoraDB &db = m_db;
    if (!db.isOpen()) {
        // Found gone by the plumbing before it, or never opened.
        if (error)
            *error = m_plumbingError.isEmpty() ? QStringLiteral("Veritabanı bağlantısı yok.")
                                               : m_plumbingError;
        return false;
    }
    // A statement allowed to fail must not take the caller's transaction with it.
    std::optional<SqlSavepoint> savepoint;
    // The savepoint is taken only for a tolerant statement, inside a transaction, on a database
    // where a failure aborts the transaction; the outcome is passed to finish after the statement.
    if (tolerant && db.inTransaction() && db.dialect().failedStatementAbortsTransaction())
        savepoint.emplace(db, tolerantSavepoint, [this](const QString &s) { return rawExec(s); });
    const bool ok = db.execQuery(q, sql, error);
    if (savepoint)
        savepoint->finish(ok);
    return ok;
}

bool SqlExecution::execTolerant(const QString &sql, QString *error)
{
    // No reconnection here: this also runs inside the echo of another statement.
    QSqlQuery q(m_db.database());
    return runGuarded(q, sql, true, error);
}

// A lost connection is closed first, whatever the path, so even the Ignore and Raise paths, which
// show nothing, lead to a reopen on the next call.
void SqlExecution::handleError(
    OnError path, bool command, const QString &sql, const QString &error, bool connectionError)
{
    if (connectionError)
        connectionLost();
    switch (path) {
    case OnError::Report:
        if (command) {
            m_errorLog.ReportError(error + u' ' + SecretMask::maskSql(sql));
        } else {
            if (!connectionError)
                m_errorLog.ReportError(queryFailed + QStringLiteral(" : ") + error);
            m_errorLog.ReportError(error);
        }
        break;
    case OnError::Status:
        m_messages.ShowStatus(error);
        break;
    case OnError::Ignore:
    case OnError::Raise:
        break;
    case OnError::Info:
        m_messages.ShowInfo(queryFailed + QStringLiteral(" : ") + error);
        break;
    case OnError::Exists:
        if (connectionError)
            m_messages.ShowStatus(error); // the next call connects again
        else
            m_errorLog.ReportError(queryFailed + QStringLiteral(" : ") + error);
        break;
    case OnError::Lookup:
        m_errorLog.ReportError(QStringLiteral("SQLLookup: ") + SecretMask::maskSql(sql) + u' '
                               + error);
        break;
    case OnError::Count:
        m_messages.ShowError(QStringLiteral("Kayıt sayısı hesaplanamadı. ") + error);
        break;
    case OnError::Number:
        m_messages.ShowInfo(error);
        break;
    }
}

bool SqlExecution::execute(const Step &step, const QString &sql, QString *error)
{
    ensureConnection();
    // Only timed steps read the setting; every other step runs with 0, no time-out.
    const int seconds = step.timed ? timeoutSeconds() : 0;
    applyTimeout(seconds);
    const bool query = isQueryText(sql);
    QString raw;
    bool ok;
    bool lost = false;
    QSqlQuery &q = fresh(step.set);
    if (query) {
        // The deadline lives only in this block, so the handler is gone before the error is
        // handled.
        SqliteDeadline deadline(TVelmoraDB::SqliteHandle(m_db.database()), seconds);
        // A statement whose error path is Raise runs without the savepoint: on a database that
        // aborts the transaction, its failure spoils the caller's transaction, and the caller
        // deals with that.
        ok = runGuarded(q, sql, step.queryError != OnError::Raise, &raw);
        if (ok)
            settle(q);
        else
            lost = isConnectionError(raw);
    } else {
        // Only commands are written to the SQL trace and show the busy cursor; queries run without
        // either.
        if (m_session.sqlTrace)
            m_actionTrace.WriteSqlTrace(sql);
        BusyCursor busy(m_messages.ui());
        SqliteDeadline deadline(TVelmoraDB::SqliteHandle(m_db.database()), seconds);
        ok = runGuarded(q, sql, step.commandError != OnError::Raise, &raw);
        if (!ok)
            lost = isConnectionError(raw);
        // A command leaves no rows behind, not even those of an earlier query.
        q = QSqlQuery(m_db.database());
    }
    if (ok)
        return true;
    // The error is masked before it reaches the caller's text or any log.
    const QString text = SecretMask::maskText(raw);
    if (error)
        *error = text;
    handleError(query ? step.queryError : step.commandError, !query, sql, text, lost);
    return false;
}

bool SqlExecution::RunSql(const QString &sql)
{
    // RunSql and RunSqlQuiet share the Q set, so either call replaces the rows the other left.
    return execute({WorkSet::Q, true, OnError::Report, OnError::Report}, sql, nullptr);
}

bool SqlExecution::RunSqlQuiet(const QString &sql)
{
    return execute({WorkSet::Q, false, OnError::Status, OnError::Ignore}, sql, nullptr);
}

bool SqlExecution::RunSqlL(const QString &sql)
{
    // QL is shared with SqlLookup and CountRows, which read their results from it right after
    // execute.
    return execute({WorkSet::QL, false, OnError::Report, OnError::Report}, sql, nullptr);
}

bool SqlExecution::RunSql2(const QString &sql, QString *error)
{
    return execute({WorkSet::Q2, true, OnError::Raise, OnError::Info}, sql, error);
}

bool SqlExecution::RunSql3(const QString &sql, QString *error)
{
    return execute({WorkSet::Q3, true, OnError::Raise, OnError::Info}, sql, error);
}

bool SqlExecution::RunSql4(const QString &sql, QString *error)
{
    return execute({WorkSet::Q4, true, OnError::Raise, OnError::Info}, sql, error);
}

bool SqlExecution::RunSql5(const QString &sql, QString *error)
{
    return execute({WorkSet::Q5, false, OnError::Raise, OnError::Info}, sql, error);
}

bool SqlExecution::RunSql6(const QString &sql, QString *error)
{
    return execute({WorkSet::Q6, false, OnError::Raise, OnError::Info}, sql, error);
}

// Every statement here is tolerant and runs without a time-out. A failure returns false, the same
// as a query with no row, after handleError has shown it.
bool SqlExecution::exists(WorkSet set, OnError onError, const QString &sql)
{
    ensureConnection();
    applyTimeout(0);
    QSqlQuery &q = fresh(set);
    QString raw;
    if (runGuarded(q, sql, true, &raw)) {
        settle(q);
        return hasRow(q);
    }
    const bool lost = isConnectionError(raw);
    handleError(onError, false, sql, SecretMask::maskText(raw), lost);
    return false;
}

bool SqlExecution::SqlExists(const QString &sql)
{
    // Each SqlExists variant has its own set, so a result held in one is not replaced by a check
    // made through another.
    return exists(WorkSet::QRapor, OnError::Exists, sql);
}

bool SqlExecution::SqlExistsQuiet(const QString &sql)
{
    return exists(WorkSet::QRapor, OnError::Status, sql);
}

bool SqlExecution::SqlExists2(const QString &sql)
{
    return exists(WorkSet::QRapor2, OnError::Exists, sql);
}

bool SqlExecution::SqlExists3(const QString &sql)
{
    return exists(WorkSet::QRapor3, OnError::Exists, sql);
}

bool SqlExecution::SqlExists4(const QString &sql)
{
    return exists(WorkSet::QRapor4, OnError::Exists, sql);
}

bool SqlExecution::SqlExistsDate(const QString &sql)
{
    return exists(WorkSet::QRaporTarih, OnError::Exists, sql);
}

// For another connection nothing is reopened, no time-out is set and no savepoint is taken; a lost
// connection is just closed and is not marked for reopening. The query is returned even after a
// failure, so the caller must check isActive.
std::unique_ptr<QSqlQuery> SqlExecution::OpenSql(const QString &sql, TVelmoraDB *connection)
{
    TVelmoraDB &db = connection ? *connection : m_db;
    const bool own = &db == &m_db;
    if (own) {
        ensureConnection();
        applyTimeout(0);
    }
    auto q = std::make_unique<QSqlQuery>(db.database());
    QString raw;
    bool ok;
    if (own) {
        ok = runGuarded(*q, sql, true, &raw);
    } else {
        ok = db.execQuery(*q, sql, &raw);
    }
    if (ok) {
        settle(*q);
        return q;
    }
    // isConnectionError tests only the main connection, so the connection actually used is tested
    // here directly.
    const bool lost = !db.isOpen() || looksLikeConnectionLoss(raw);
    const QString text = SecretMask::maskText(raw);
    if (own) {
        handleError(OnError::Exists, false, sql, text, lost);
    } else if (lost) {
        db.close();
    } else {
        m_errorLog.ReportError(queryFailed + QStringLiteral(" : ") + text);
    }
    return q;
}

// Returns the first column of the first row as text. A failure, no row, a command or a NULL value
// all give an empty string, so they cannot be told apart.
QString SqlExecution::SqlLookup(const QString &sql)
{
    if (!execute({WorkSet::QL, false, OnError::Lookup, OnError::Lookup}, sql, nullptr))
        return QString();
    QSqlQuery &q = work(WorkSet::QL);
    if (!q.isActive() || !q.next())
        return QString();
    const QVariant v = q.value(0);
    // Moved back before the first row so the result in QL can be read again from the start.
    q.seek(-1);
    return v.isNull() ? QString() : v.toString();
}

// Does not go through runGuarded: the forward-only cursor must be read and finished before the
// savepoint statement is sent on the same connection.
double SqlExecution::SqlNumber(const QString &sql)
{
    ensureConnection();
    // A non-query runs through execute with the Number path and always yields 0.
    if (!isQueryText(sql)) {
        // Not a query by the family's rule: it runs as a command and has no number.
        execute({WorkSet::QCount, false, OnError::Number, OnError::Number}, sql, nullptr);
        return 0.0;
    }
    applyTimeout(0);
    QSqlQuery &q = fresh(WorkSet::QCount, true);
    TVelmoraDB &db = m_db;
    // The forward-only cursor is read before anything else is sent on the connection.
    std::optional<SqlSavepoint> savepoint;
    if (db.inTransaction() && db.dialect().failedStatementAbortsTransaction())
        savepoint.emplace(db, tolerantSavepoint, [this](const QString &s) { return rawExec(s); });
    QString raw;
    // Checked here because runGuarded, which reports a closed connection, is not used on this
    // path.
    bool ok = db.isOpen() && db.execQuery(q, sql, &raw);
    if (!db.isOpen() && raw.isEmpty())
        raw = m_plumbingError.isEmpty() ? QStringLiteral("Veritabanı bağlantısı yok.")
                                        : m_plumbingError;
    QVariant value;
    if (ok && q.next())
        value = q.value(0);
    const bool lost = !ok && isConnectionError(raw);
    if (savepoint) {
        // Finishing the query frees its statement before the savepoint is released or rolled back.
        q.finish();
        savepoint->finish(ok);
    }
    if (!ok) {
        handleError(OnError::Number, false, sql, SecretMask::maskText(raw), lost);
        return 0.0;
    }
    // A NULL result (SUM over no rows) or a value that is not a number gives 0.0, the same as a
    // failure.
    if (value.isNull())
        return 0.0;
    bool number = false;
    const double result = value.toDouble(&number);
    return number ? result : 0.0;
}

// where is appended as given, so it carries its own WHERE keyword or is empty to count every row.
// A failure or a missing row gives -1, which tells it apart from a count of 0.
int SqlExecution::CountRows(const QString &table, const QString &where)
{
    const QString sql
        = QStringLiteral("SELECT COUNT(*) AS KAYITSAYISI FROM ") + table + u' ' + where;
    if (!execute({WorkSet::QL, false, OnError::Count, OnError::Count}, sql, nullptr))
        return -1;
    QSqlQuery &q = work(WorkSet::QL);
    if (!q.next())
        return -1;
    const int count = q.value(0).toInt();
    q.seek(-1);
    return count;
}

// Returns the sum of debitColumn minus the sum of creditColumn; an empty column name counts as 0,
// so an empty credit column gives the plain sum. With 150 and 40, the result is 110. A failed sum
// also counts as 0.
double SqlExecution::SumQuery(const QString &table,
                              const QString &debitColumn,
                              const QString &where,
                              const QString &creditColumn)
{
    auto sum = [&](const QString &column) {
        if (column.isEmpty())
            return 0.0;
        const QString sql = QStringLiteral("SELECT SUM(") + column
                            + QStringLiteral(") AS TUTAR FROM ") + table + u' ' + where;
        if (!RunSql6(sql))
            return 0.0;
        QSqlQuery &q = work(WorkSet::Q6);
        if (!q.next())
            return 0.0;
        const double v = q.value(0).toDouble();
        q.seek(-1);
        return v;
    };
    // Both sums run in the Q6 set, so the debit is read before the credit query replaces its rows.
    const double debit = sum(debitColumn);
    return debit - sum(creditColumn);
}
