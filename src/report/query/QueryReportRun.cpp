/*
 * Runs one report statement so that it cannot change data, and copies the whole result into a
 * MemoryDataSet. It first refuses anything QuerySqlText::IsQuery rejects, and any call made while
 * the connection is already in a transaction. It then opens a read-only transaction on the server
 * database, with a statement timeout local to that transaction, or sets query_only on the file
 * database. Rows are read forward only, and progress is reported every 200 rows. Once the
 * read-only state is set, it is undone before returning on every path: success, failure or cancel.
 */
#include "QueryReportRun.h"

#include "QuerySqlText.h"
#include "SqlDialect.h"
#include "TVelmoraDB.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The driver's own message when it has a non-blank one, else Qt's general error text.
QString errorText(const QSqlQuery &q)
{
    const QSqlError e = q.lastError();
    return e.databaseText().trimmed().isEmpty() ? e.text() : e.databaseText();
}

} // namespace

QueryRunResult RunReadOnlyQuery(TVelmoraDB &db,
                                const QString &sql,
                                int timeoutSeconds,
                                const std::function<bool(int rows)> &progress)
{
    QueryRunResult out;
    if (!QuerySqlText::IsQuery(sql)) {
        out.error = QStringLiteral("Raporlar yalnız tek bir SELECT sorgusu çalıştırabilir.");
        return out;
    }
    // The run opens and later rolls back a transaction of its own, so it must start outside one.
    if (db.inTransaction()) {
        out.error = QStringLiteral("Rapor açık bir işlemin içinde çalıştırılamaz.");
        return out;
    }
    const bool server = db.kind() == SqlDialect::Kind::Server;
    QSqlDatabase connection = db.database();
    QString error;
    if (server) {
        // READ ONLY must be set right after the transaction opens so that it covers the statement.
        // If either step fails, a half-opened transaction is rolled back before returning.
        if (!db.transaction() || !db.exec(QStringLiteral("SET TRANSACTION READ ONLY"), &error)) {
            if (db.inTransaction())
                db.rollback();
            out.error = error.isEmpty() ? QStringLiteral("Salt okunur işlem açılamadı.") : error;
            return out;
        }
        // SET LOCAL keeps the timeout to this transaction, which the rollback at the end closes.
        // Seconds become milliseconds, so 30 gives 30000. The value is widened to qint64 first, so
        // a large count is not multiplied in int.
        if (timeoutSeconds > 0)
            db.exec(QStringLiteral("SET LOCAL statement_timeout = ")
                        + QString::number(qint64(timeoutSeconds) * 1000),
                    &error);
    } else if (!db.exec(QStringLiteral("PRAGMA query_only = 1"), &error)) {
        // On the file database nothing has been opened yet, so a failed query_only needs no undo.
        out.error = error;
        return out;
    }

    // The prepared statement is freed after the transaction ends: inside a transaction that
    // a failed statement aborted, the server refuses even that.
    QSqlQuery q(connection);
    {
        // Every row is copied into memory anyway, so the query never needs to move backwards.
        q.setForwardOnly(true);
        // Prepared: either database takes exactly one statement.
        if (!q.prepare(sql) || !q.exec()) {
            out.error = errorText(q);
        } else {
            auto data = std::make_unique<MemoryDataSet>();
            const QSqlRecord record = q.record();
            // Field names are upper-cased, so the layout's upper-case placeholder names match
            // whatever case the database reports.
            for (int i = 0; i < record.count(); ++i) {
                int size = 0;
                data->addField(record.fieldName(i).toUpper(),
                               SqlDialect::kindOfResultField(record.field(i), &size));
            }
            int rows = 0;
            bool going = true;
            while (going && q.next()) {
                QVariantList row;
                row.reserve(record.count());
                for (int i = 0; i < record.count(); ++i)
                    row.append(q.value(i));
                data->appendRow(row);
                ++rows;
                // Progress is called at 200, 400, 600 and so on. A false return stops the loop
                // after the current row has been stored.
                if (progress && rows % 200 == 0)
                    going = progress(rows);
            }
            // A cancel takes precedence over an error. next() returns false both at the end and on
            // a failure, so lastError tells the two apart.
            if (!going) {
                out.cancelled = true;
            } else if (q.lastError().isValid()) {
                out.error = errorText(q);
            } else {
                // A last call gives the full count, for example 1234 after the call at 1200. Its
                // return is ignored because every row has already been read.
                if (progress)
                    progress(rows);
                out.data = std::move(data);
                out.ok = true;
            }
        }
    }

    // The result is released before the transaction or the query_only setting ends.
    q.finish();
    if (server)
        db.rollback();
    else
        db.exec(QStringLiteral("PRAGMA query_only = 0"));
    // Assigning an empty query drops the prepared statement only now, after the rollback.
    q = QSqlQuery();
    return out;
}
