#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

struct sqlite3;

// Where a connection goes: a database file, or a database on a PostgreSQL server.
struct ConnectionParams
{
    SqlDialect::Kind kind = SqlDialect::Kind::File;
    QString fileName; // file database: absolute path
    QString host;     // server: name, address or socket folder
    int port = 0;     // 0: the default port
    QString user;
    QString password; // empty: the server's password file or peer login
    QString databaseName;

    // The text shown to the user: the file, or user@host/database. Never the password.
    QString describe() const;
};

// The program's connection to its database. Every statement the program sends goes through
// here, so the dialect, the statement counter and the SQL echo see all of them.
class TVelmoraDB
{
public:
    // The SQLite handle under a Qt connection; null for another driver.
    static sqlite3 *SqliteHandle(const QSqlDatabase &db);

    TVelmoraDB();
    ~TVelmoraDB();
    TVelmoraDB(const TVelmoraDB &) = delete;
    TVelmoraDB &operator=(const TVelmoraDB &) = delete;

    // Opens the connection. A file database is created when missing only if createFile.
    bool open(const ConnectionParams &params, QString *error, bool createFile = false);
    void close();
    bool isOpen() const;
    const ConnectionParams &params() const { return m_params; }
    SqlDialect::Kind kind() const { return m_params.kind; }
    const SqlDialect &dialect() const { return *m_dialect; }
    QSqlDatabase database() const;
    QString lastError() const { return m_lastError; }

    // A statement that returns no rows. False on failure, with the database's text in error.
    bool exec(const QString &sql, QString *error = nullptr);
    bool exec(const QString &sql, const QVariantList &values, QString *error = nullptr);
    // A query; the result is active on success and positioned before the first row.
    QSqlQuery query(const QString &sql, QString *error = nullptr);
    QSqlQuery query(const QString &sql, const QVariantList &values, QString *error = nullptr);
    // Runs a statement on a query the caller set up (a scrollable cursor, a work query kept
    // open for its reader); the statement is counted and seen by the will-execute hook.
    bool execQuery(QSqlQuery &q, const QString &sql, QString *error = nullptr);
    // The first column of the first row, or an invalid QVariant when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {}, QString *error = nullptr);
    // The first row of a query with bound values (empty when it has none). False on failure.
    bool firstRow(const QString &sql,
                  const QVariantList &values,
                  QVariantList *row,
                  QString *error = nullptr);

    bool transaction();
    bool commit();
    bool rollback();
    bool inTransaction() const { return m_inTransaction; }

    // Catalog (names upper-cased).
    QStringList tables();
    QStringList views();
    QList<ColumnInfo> columns(const QString &table);
    QStringList indexes();
    bool hasTable(const QString &name);

    // Statements sent since the connection was made; tests read it.
    quint64 statementCount() const { return m_statementCount; }
    // Called with the text of every statement before it is sent.
    void setWillExecute(std::function<void(const QString &)> hook)
    {
        m_willExecute = std::move(hook);
    }

private:
    bool run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error);
    // Runs a statement with bound values on a prepared statement kept for its text, reading
    // the first row into row when asked. The statement is reset afterwards: it holds no rows
    // and no locks between uses.
    bool
    runPrepared(const QString &sql, const QVariantList &values, QVariantList *row, QString *error);
    void noteError(const QSqlError &e, QString *error);
    bool configureSqlite(QString *error);

    QString m_connectionName;
    ConnectionParams m_params;
    std::unique_ptr<SqlDialect> m_dialect;
    quint64 m_statementCount = 0;
    // Prepared once, used for every call with the same text: a server database otherwise
    // prepares, runs and discards each statement with bound values (three round trips).
    QHash<QString, QSqlQuery> m_prepared;
    bool m_inTransaction = false;
    QString m_lastError;
    std::function<void(const QString &)> m_willExecute;
};
