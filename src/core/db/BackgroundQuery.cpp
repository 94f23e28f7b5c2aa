/*
 * Runs one SQL statement in a worker QThread, on a connection opened in that thread. Field names,
 * kinds and every row are collected into a Result, which the owner's thread reads after
 * finished(). start() resets the shared state, launches work() and arms a deadline timer. cancel()
 * and the deadline set atomic flags that the worker's row loop and SQLite's progress handler poll;
 * for a server database they also ask the server to cancel through the program's own connection.
 * The finished handler runs on the owner's thread and turns the Result into a time-out or
 * cancellation, while wait() spins a local event loop in 50 ms slices so the caller can show
 * progress or cancel.
 */
#include "BackgroundQuery.h"

#include "SqlDialect.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

namespace {

// Asked by SQLite every few thousand steps: a non-zero answer interrupts the statement.
struct SqliteStop
{
    // The cancel and timedOut fields point at the query's atomics, so the handler running in the
    // worker sees flags set from the owner's thread.
    const std::atomic<bool> *cancel;
    std::atomic<bool> *timedOut;
    QElapsedTimer clock;
    // A limitMs of 0 means there is no time limit.
    qint64 limitMs = 0;

    static int check(void *data)
    {
        auto *stop = static_cast<SqliteStop *>(data);
        if (stop->cancel->load())
            return 1;
        // With a limit of 30000, the first check after 30 s marks the query timed out and
        // interrupts it.
        if (stop->limitMs > 0 && stop->clock.elapsed() > stop->limitMs) {
            stop->timedOut->store(true);
            return 1;
        }
        return 0;
    }
};

} // namespace

BackgroundQuery::BackgroundQuery(ConnectionParams params, TVelmoraDB *canceller, QObject *parent)
    : QObject(parent)
    , m_params(std::move(params))
    , m_canceller(canceller)
{}

BackgroundQuery::~BackgroundQuery()
{
    // The worker's lambda uses this object, so the thread is cancelled and waited for before it is
    // deleted.
    if (m_thread) {
        cancel();
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundQuery::isRunning() const
{
    return m_running;
}

void BackgroundQuery::start(const QString &sql, int timeoutSeconds)
{
    // A second start while a query is still running is ignored.
    if (m_running)
        return;
    // The previous thread has finished but is still allocated. wait() makes sure its run has
    // returned before it is deleted.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
    m_cancel = false;
    m_timedOut = false;
    m_rowsRead = 0;
    m_result = Result();
    m_running = true;
    m_timeoutSeconds = timeoutSeconds;
    m_clock.start();
    // sql is captured by value, because the worker runs after start() has returned.
    m_thread = QThread::create([this, sql, timeoutSeconds] { work(sql, timeoutSeconds); });
    connect(m_thread, &QThread::finished, this, [this] {
        if (m_deadline)
            m_deadline->stop();
        // The server's own time-out ends the statement with an error of its own.
        if (!m_result.error.isEmpty() && m_timeoutSeconds > 0
            && m_clock.elapsed() >= qint64(m_timeoutSeconds) * 1000)
            m_timedOut = true;
        // The deadline sets both flags, so a time-out takes precedence over a cancellation. In
        // both cases any rows already read are dropped.
        if (m_timedOut) {
            m_result.rows.clear();
            m_result.timedOut = true;
            m_result.error = QStringLiteral("Sorgu zaman aşımına uğradı");
        } else if (m_cancel) {
            m_result.rows.clear();
            m_result.cancelled = true;
            m_result.error.clear();
        }
        // m_running is cleared before finished() is emitted, so wait() and isRunning() already see
        // the end when the signal arrives.
        m_running = false;
        emit finished();
    });
    if (timeoutSeconds > 0) {
        // The server ends its statement by itself; this makes sure the wait ends too.
        if (!m_deadline) {
            // The timer is created once and reused by later starts.
            m_deadline = new QTimer(this);
            m_deadline->setSingleShot(true);
            connect(m_deadline, &QTimer::timeout, this, [this] {
                m_timedOut = true;
                m_cancel = true;
                sendServerCancel();
            });
        }
        // The timer runs 500 ms past the server's own limit, for example 10500 ms for 10 s, so the
        // server's error normally ends the statement first.
        m_deadline->start(timeoutSeconds * 1000 + 500);
    }
    m_thread->start();
}

void BackgroundQuery::cancel()
{
    if (!m_running)
        return;
    m_cancel = true;
    sendServerCancel();
}

void BackgroundQuery::sendServerCancel()
{
    // A file database has no server process to cancel. With a null canceller, a server query ends
    // only at its time-out.
    if (!m_canceller || m_params.kind == SqlDialect::Kind::File)
        return;
    std::lock_guard<std::mutex> lock(m_serverMutex);
    // Only while the worker's connection is open: the process number is not reused meanwhile.
    if (m_serverPid > 0)
        m_canceller->scalar(QStringLiteral("SELECT pg_cancel_backend(?)"), {m_serverPid});
}

BackgroundQuery::Result BackgroundQuery::wait(const std::function<bool(qint64)> &progress)
{
    // Each pass wakes either on the 50 ms tick or on finished().
    while (m_running) {
        QEventLoop loop;
        QTimer tick;
        tick.setSingleShot(true);
        connect(&tick, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(this, &BackgroundQuery::finished, &loop, &QEventLoop::quit);
        tick.start(50);
        loop.exec();
        if (!m_running)
            break;
        // A cancel is requested again on every tick until the worker ends.
        if (m_cancel) {
            // Again: the statement may have started after the first request reached the server.
            sendServerCancel();
        } else if (progress && progress(m_rowsRead.load())) {
            cancel();
        }
    }
    return takeResult();
}

void BackgroundQuery::work(const QString &sql, int timeoutSeconds)
{
    Result r;
    {
        // The connection lives only inside this block, so it is closed before the result is
        // stored.
        TVelmoraDB db;
        QString error;
        if (!db.open(m_params, &error)) {
            r.error = error;
            // After an open failure m_serverPid stays 0, so no server cancel is sent.
            m_result = std::move(r);
            return;
        }
        sqlite3 *lite = TVelmoraDB::SqliteHandle(db.database());
        SqliteStop stop{&m_cancel, &m_timedOut, {}, qint64(timeoutSeconds) * 1000};
        stop.clock.start();
        if (lite) {
            // SQLite calls the handler about every 1000 virtual-machine steps.
            sqlite3_progress_handler(lite, 1000, &SqliteStop::check, &stop);
        } else {
            // The statement time-out is set on the worker's own connection, and only when the
            // dialect supports one.
            if (timeoutSeconds > 0 && db.dialect().hasStatementTimeout())
                db.exec(db.dialect().statementTimeoutSql(timeoutSeconds));
            // The process number is stored under the mutex, so sendServerCancel reads either 0 or
            // a complete number.
            const qint64 pid = db.scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            std::lock_guard<std::mutex> lock(m_serverMutex);
            m_serverPid = pid;
        }
        // A failure to make the session read-only becomes the result's error, and the statement is
        // then not run.
        if (m_readOnly
            && !db.exec(
                lite ? QStringLiteral("PRAGMA query_only = ON")
                     : QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"),
                &error))
            r.error = error;
        // A cancel that arrives before the statement starts skips it entirely.
        if (!m_cancel && r.error.isEmpty()) {
            QSqlQuery q = db.query(sql, &error);
            if (q.isActive()) {
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i) {
                    int size = 0;
                    r.fieldNames << record.fieldName(i);
                    // The size reported for each field is not kept.
                    r.fieldKinds << SqlDialect::kindOfResultField(record.field(i), &size);
                }
                // m_cancel is checked on every row, so a cancel stops fetching. m_rowsRead is the
                // count that wait() hands to progress.
                while (!m_cancel && q.next()) {
                    QVariantList row;
                    row.reserve(record.count());
                    for (int i = 0; i < record.count(); ++i)
                        row.append(q.value(i));
                    r.rows.append(row);
                    ++m_rowsRead;
                }
            } else {
                r.error = error;
            }
        }
        if (lite) {
            // The handler is removed while stop, a local it points to, still exists.
            sqlite3_progress_handler(lite, 0, nullptr, nullptr);
        } else {
            // The number is cleared under the mutex before the connection closes, so no cancel can
            // aim at a closed process.
            std::lock_guard<std::mutex> lock(m_serverMutex);
            m_serverPid = 0;
        }
    }
    // The owner's thread reads this only after QThread::finished.
    m_result = std::move(r);
}
