/*
 * Declares the server-database dialect, which answers SqlDialect's questions for PostgreSQL and
 * supplies the literal, value, DDL and catalog-query builders that differ there.
 */
#pragma once

#include "SqlDialect.h"

// The server database. Text columns use the case-insensitive Turkish ICU collation TR_CI;
// money and flags are domains (CURRENCY over double precision, FLAG over smallint) so the
// catalog still tells them apart from plain numbers.
//
// A nondeterministic collation refuses LIKE in PostgreSQL 15: pattern matches on text columns
// go through likeIgnoreCase().
class PostgresDialect : public SqlDialect
{
public:
    // Being Kind::Server rather than Kind::File lets BackgroundQuery::sendServerCancel ask the
    // server to cancel a running statement.
    Kind kind() const override { return Kind::Server; }
    QString productName() const override { return QStringLiteral("PostgreSQL"); }

    QString dateLiteral(const QDate &date) const override;
    QString dateTimeLiteral(const QDateTime &dateTime) const override;
    QString timeLiteral(const QTime &time) const override;
    QVariant dateValue(const QDate &date) const override;
    QVariant dateTimeValue(const QDateTime &dateTime) const override;
    QVariant timeValue(const QTime &time) const override;
    // codeListClause puts every code pattern through this method, so case-insensitive matching is
    // left to the dialect.
    QString likeIgnoreCase(const QString &expression, const QString &patternLiteral) const override;
    QString timeOfDayText(const QString &expression) const override;

    // Returning false makes SqlDialect::storedValue keep QDate, QDateTime and QTime values as Qt
    // types instead of converting them through dateValue and its kin.
    bool readsDatesAsText() const override { return false; }
    // Returning true makes BackgroundQuery::work send statementTimeoutSql(seconds) on its worker
    // connection before the query whenever a time-out is given.
    bool hasStatementTimeout() const override { return true; }
    QString statementTimeoutSql(int seconds) const override;
    bool failedStatementAbortsTransaction() const override { return true; }
    bool isBusyRefusal(const QString &) const override { return false; }
    bool hasServerClock() const override { return true; }
    bool numbersEveryIntegerKey() const override { return false; }

    QString columnType(const ColumnDef &column) const override;
    QStringList createTableSql(const TableDef &table) const override;
    QString alterColumnSql(const QString &table, const ColumnDef &column) const override;
    QString addPrimaryKeySql(const QString &table, const QStringList &columns) const override;
    QString addForeignKeySql(const QString &detail,
                             const QString &name,
                             const QString &column,
                             const QString &master,
                             const QString &masterKey) const override;
    QString dropForeignKeySql(const QString &detail, const QString &name) const override;
    QString foreignKeysQuery() const override;
    QStringList createTriggerSql(const QString &name,
                                 const QString &table,
                                 const QString &events,
                                 const QString &body) const override;
    QString triggerExistsQuery() const override;
    QString replaceViewSql(const ViewDef &view) const override;
    QStringList prepareDatabaseSql() const override;

    QString tablesQuery() const override;
    QString viewsQuery() const override;
    QString columnsQuery() const override;
    QString indexesQuery() const override;
    QString primaryKeyQuery() const override;
    QString referencingTablesQuery() const override;
    // Maps a declared type text to a ColumnKind and may report a size through size.
    ColumnKind kindOfType(const QString &declaredType, int *size) const override;
};
