#pragma once

#include "SchemaModel.h"
#include "TVelmoraDB.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QThread;
class QTimer;

// One query run off the user interface thread, on a connection of its own that is opened in
// the worker thread with the settings of the program's connection (a Qt connection serves
// only the thread that made it). A file database gets the Turkish collation and functions as
// every connection of the program does. The query can be cancelled at any time and ends after
// its time-out: SQLite is interrupted between steps, PostgreSQL is asked to cancel the
// statement through the program's own connection.
class BackgroundQuery : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        QStringList fieldNames;
        QList<ColumnKind> fieldKinds;
        QList<QVariantList> rows;
        QString error; // the database's text; empty when it ran or was cancelled
        bool cancelled = false;
        bool timedOut = false;
        bool ok() const { return error.isEmpty() && !cancelled && !timedOut; }
    };

    // canceller: the program's connection, used from this object's thread to cancel a
    // statement on the server; may be null (then a server query ends at its time-out).
    BackgroundQuery(ConnectionParams params, TVelmoraDB *canceller, QObject *parent = nullptr);
    // Cancels a query still running and waits for its thread.
    ~BackgroundQuery() override;

    // A read-only connection refuses any change the statement would make.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Starts the query; timeoutSeconds 0 means none.
    void start(const QString &sql, int timeoutSeconds);
    void cancel();
    bool isRunning() const;
    qint64 rowsRead() const { return m_rowsRead.load(); }

    // Waits for the end while this thread's event loop goes on (the screen answers). progress
    // is asked every 50 ms with the rows read so far; true cancels the query.
    Result wait(const std::function<bool(qint64 rowsRead)> &progress = {});
    // The result once finished() was sent.
    Result takeResult() { return std::move(m_result); }

signals:
    void finished();

private:
    void work(const QString &sql, int timeoutSeconds);
    void sendServerCancel();

    ConnectionParams m_params;
    TVelmoraDB *m_canceller;
    QThread *m_thread = nullptr;
    QTimer *m_deadline = nullptr;
    Result m_result;
    bool m_running = false;
    int m_timeoutSeconds = 0;
    bool m_readOnly = false;
    QElapsedTimer m_clock;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_timedOut{false};
    std::atomic<qint64> m_rowsRead{0};
    // The server process of the worker's connection while it is open (0 otherwise); the
    // mutex keeps the connection open while a cancel for it is sent.
    std::mutex m_serverMutex;
    qint64 m_serverPid = 0;
};
