/*
 * Owns one named Qt SQL connection, opened on either an SQLite file or a PostgreSQL server, with
 * the matching dialect set at each open. Statements go through run or runPrepared. Both call the
 * m_willExecute hook, count the statement and keep the last error text. Statements with bound
 * values are prepared once and kept in a cache keyed by their exact text. That cache is dropped on
 * close, on a schema-changing command, or when it is full, and a statement whose run failed is
 * removed from it. The catalog helpers run the dialect's queries and collect their first column.
 */
#include "TVelmoraDB.h"

#include "PostgresDialect.h"
#include "SqliteDialect.h"
#include "TurkishCollation.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUuid>

#include <sqlite3.h>

// For example, user "pos", host "srv", port 5432 and database "velmora" give
// "pos@srv:5432/velmora". With no user and port 0, the result is "srv/velmora". The password is
// never included.
QString ConnectionParams::describe() const
{
    if (kind == SqlDialect::Kind::File)
        return fileName;
    QString s = user.isEmpty() ? host : user + u'@' + host;
    if (port > 0)
        s += u':' + QString::number(port);
    return s + u'/' + databaseName;
}

TVelmoraDB::TVelmoraDB()
    : m_connectionName(QStringLiteral("velmora-") + QUuid::createUuid().toString(QUuid::Id128))
    , m_dialect(std::make_unique<SqliteDialect>())
{}

TVelmoraDB::~TVelmoraDB()
{
    // close releases the cached prepared queries first, so removeDatabase finds no query still
    // using the connection.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TVelmoraDB::database() const
{
    // Passing false returns the registered connection without opening it. If nothing is registered
    // under the name, the handle is invalid.
    return QSqlDatabase::database(m_connectionName, false);
}

bool TVelmoraDB::isOpen() const
{
    return database().isOpen();
}

void TVelmoraDB::close()
{
    // The cached statements hold queries on this connection, so they are released before it
    // closes. The braces below end the local handle as well.
    m_prepared.clear();
    m_inTransaction = false;
    {
        QSqlDatabase db = database();
        if (db.isValid())
            db.close();
    }
}

bool TVelmoraDB::open(const ConnectionParams &params, QString *error, bool createFile)
{
    // The old registration is removed so addDatabase can register the name again with another
    // driver.
    close();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_params = params;
    m_lastError.clear();
    // On any failure, fail records the text, hands it to the caller and closes the half-opened
    // connection.
    auto fail = [&](const QString &text) {
        m_lastError = text;
        if (error)
            *error = text;
        QSqlDatabase::database(m_connectionName, false).close();
        return false;
    };

    if (params.kind == SqlDialect::Kind::File) {
        m_dialect = std::make_unique<SqliteDialect>();
        if (!QFileInfo::exists(params.fileName)) {
            if (!createFile)
                return fail(
                    QStringLiteral("Veritabanı dosyası bulunamadı: %1").arg(params.fileName));
            // A new database is its owner's alone from its first byte; SQLite gives its
            // write-ahead log and journal the mode of the database file.
            QFile created(params.fileName);
            if (created.open(QIODevice::WriteOnly))
                created.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(params.fileName);
        // A database locked by another connection is waited on for up to 5000 ms before the
        // statement fails as busy.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            return fail(db.lastError().text());
        QString why;
        // This needs the open connection, because it works on the driver's native handle.
        if (!configureSqlite(&why))
            return fail(why);
    } else {
        m_dialect = std::make_unique<PostgresDialect>();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_connectionName);
        db.setHostName(params.host);
        if (params.port > 0)
            db.setPort(params.port);
        db.setUserName(params.user);
        if (!params.password.isEmpty())
            db.setPassword(params.password);
        db.setDatabaseName(params.databaseName);
        // The connection attempt gives up after 45 seconds. application_name labels the session on
        // the server.
        db.setConnectOptions(QStringLiteral("connect_timeout=45;application_name=velmora-pos"));
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_encoding TO 'UTF8'"));
        // Literals double their quotes and nothing else: a backslash must stay a plain
        // character whatever the server or the database was set to.
        if (!q.exec(QStringLiteral("SET standard_conforming_strings TO on")))
            return fail(q.lastError().text());
    }
    // The statement count restarts with each successful open.
    m_statementCount = 0;
    return true;
}

// Returns null when the driver's handle is not a sqlite3 pointer, for example on a PostgreSQL
// connection, rather than casting it wrongly.
sqlite3 *TVelmoraDB::SqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

// error must point to a string, because it is written without a null check.
bool TVelmoraDB::configureSqlite(QString *error)
{
    QSqlDatabase db = database();
    sqlite3 *raw = SqliteHandle(db);
    if (!raw) {
        *error = QStringLiteral("SQLite sürücüsüne erişilemedi.");
        return false;
    }
    // SQLite knows no Turkish case rules: the program's collation and LIKE come with each
    // connection.
    if (TurkishCollation::Register(raw) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(raw));
        return false;
    }
    QSqlQuery q(db);
    // WAL lets the readers of other stations go on while one station writes.
    if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL"))
        || !q.exec(QStringLiteral("PRAGMA foreign_keys=ON"))) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

bool TVelmoraDB::run(QSqlQuery &q, const QString &sql, const QVariantList &values, QString *error)
{
    // The hook and the counter run before execution, so failed statements are traced and counted
    // too.
    if (m_willExecute)
        m_willExecute(sql);
    ++m_statementCount;
    bool ok;
    if (values.isEmpty()) {
        ok = q.exec(sql);
    } else {
        // With values, each ? mark is bound in order by addBindValue, so the list must follow the
        // order of the marks.
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant &v : values)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    if (!ok)
        noteError(q.lastError(), error);
    return ok;
}

void TVelmoraDB::noteError(const QSqlError &e, QString *error)
{
    // The error text comes from the database's text first, then from the full error text, and
    // finally from the driver's text if both are blank.
    m_lastError = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    if (m_lastError.trimmed().isEmpty())
        m_lastError = e.driverText();
    if (error)
        *error = m_lastError;
}

bool TVelmoraDB::runPrepared(const QString &sql,
                             const QVariantList &values,
                             QVariantList *row,
                             QString *error)
{
    // Enough for the statements of every screen; texts built with varying lists of marks
    // would otherwise grow the cache without end.
    constexpr qsizetype maxPrepared = 256;
    if (m_willExecute)
        m_willExecute(sql);
    ++m_statementCount;
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        // When the cache reaches 256 statements, it is cleared whole rather than losing one entry
        // at a time.
        if (m_prepared.size() >= maxPrepared)
            m_prepared.clear();
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql)) {
            noteError(q.lastError(), error);
            return false;
        }
        it = m_prepared.insert(sql, q);
    }
    QSqlQuery &q = it.value();
    // Binding by index 0 to n-1 overwrites the values left from the statement's previous run.
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values.at(i));
    if (!q.exec()) {
        noteError(q.lastError(), error);
        // Prepared again at the next use (the table may have changed under it).
        m_prepared.erase(it);
        return false;
    }
    // Only the first row is copied. An empty row with a true result means the query matched
    // nothing.
    if (row) {
        row->clear();
        if (q.next()) {
            const int columns = q.record().count();
            for (int c = 0; c < columns; ++c)
                row->append(q.value(c));
        }
    }
    // finish releases the result, so the cached statement can run again and holds no open read.
    q.finish();
    return true;
}

bool TVelmoraDB::exec(const QString &sql, QString *error)
{
    return exec(sql, {}, error);
}

bool TVelmoraDB::exec(const QString &sql, const QVariantList &values, QString *error)
{
    // With values, the statement goes through the prepared cache. Without values, it runs on a
    // fresh query that is dropped on return.
    if (!values.isEmpty())
        return runPrepared(sql, values, nullptr, error);
    // A change of the tables may leave a kept statement describing columns that are gone.
    if (!m_prepared.isEmpty()
        && (sql.startsWith(QLatin1String("CREATE"), Qt::CaseInsensitive)
            || sql.startsWith(QLatin1String("ALTER"), Qt::CaseInsensitive)
            || sql.startsWith(QLatin1String("DROP"), Qt::CaseInsensitive)))
        m_prepared.clear();
    QSqlQuery q(database());
    return run(q, sql, values, error);
}

QSqlQuery TVelmoraDB::query(const QString &sql, QString *error)
{
    return query(sql, {}, error);
}

// The query is returned even when it failed. A caller tells success by isActive.
QSqlQuery TVelmoraDB::query(const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    run(q, sql, values, error);
    return q;
}

bool TVelmoraDB::execQuery(QSqlQuery &q, const QString &sql, QString *error)
{
    return run(q, sql, {}, error);
}

// Returns the first column of the first row, or an invalid QVariant when there is no row or the
// statement failed.
QVariant TVelmoraDB::scalar(const QString &sql, const QVariantList &values, QString *error)
{
    if (!values.isEmpty()) {
        QVariantList row;
        if (runPrepared(sql, values, &row, error) && !row.isEmpty())
            return row.first();
        return QVariant();
    }
    QSqlQuery q = query(sql, values, error);
    if (q.isActive() && q.next())
        return q.value(0);
    return QVariant();
}

bool TVelmoraDB::firstRow(const QString &sql,
                          const QVariantList &values,
                          QVariantList *row,
                          QString *error)
{
    // Always goes through the prepared cache, even when values is empty.
    return runPrepared(sql, values, row, error);
}

bool TVelmoraDB::transaction()
{
    if (m_willExecute)
        m_willExecute(QStringLiteral("BEGIN"));
    ++m_statementCount;
    // The flag is exactly what the driver reports, so a failed BEGIN leaves it false.
    m_inTransaction = database().transaction();
    return m_inTransaction;
}

bool TVelmoraDB::commit()
{
    ++m_statementCount;
    // The flag is cleared whatever commit returns.
    m_inTransaction = false;
    return database().commit();
}

bool TVelmoraDB::rollback()
{
    ++m_statementCount;
    m_inTransaction = false;
    return database().rollback();
}

// The query is taken by value and read to its end. A failed query yields an empty list.
static QStringList firstColumn(QSqlQuery q)
{
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList TVelmoraDB::tables()
{
    return firstColumn(query(m_dialect->tablesQuery()));
}

QStringList TVelmoraDB::views()
{
    return firstColumn(query(m_dialect->viewsQuery()));
}

QStringList TVelmoraDB::indexes()
{
    return firstColumn(query(m_dialect->indexesQuery()));
}

bool TVelmoraDB::hasTable(const QString &name)
{
    // The tables query upper-cases names, so "stok" is looked up as "STOK".
    return tables().contains(name.toUpper());
}

QList<ColumnInfo> TVelmoraDB::columns(const QString &table)
{
    QList<ColumnInfo> out;
    // The table name is bound to the dialect's ? mark.
    QSqlQuery q = query(m_dialect->columnsQuery(), {table});
    while (q.next()) {
        ColumnInfo c;
        c.name = q.value(0).toString();
        c.declaredType = q.value(1).toString();
        // A notnull value of 0 means the column accepts NULL.
        c.nullable = q.value(2).toInt() == 0;
        // When the database reports that it numbers the key itself, the declared type is not
        // parsed. Otherwise kindOfType also fills in the text size.
        c.kind = q.value(3).toInt() == 1 ? ColumnKind::AutoInc
                                         : m_dialect->kindOfType(c.declaredType, &c.size);
        out << c;
    }
    return out;
}
