/*
 * Describes the SQLite file database to the shared SqlDialect interface. The flag methods tell the
 * common code which server features are missing here: statement time-outs, server-side transaction
 * aborts and a server clock. The statement builders and catalog queries are defined in
 * SqliteDialect.cpp. The collation name below is the one that every text column declares.
 */
#pragma once

#include "SqlDialect.h"

// The file database. Dates are ISO texts; text columns compare with the TRNOCASE collation
// that TVelmoraDB registers on every connection.
class SqliteDialect : public SqlDialect
{
public:
    Kind kind() const override { return Kind::File; }
    QString productName() const override { return QStringLiteral("SQLite"); }

    QString dateLiteral(const QDate &date) const override;
    QString dateTimeLiteral(const QDateTime &dateTime) const override;
    QString timeLiteral(const QTime &time) const override;
    QVariant dateValue(const QDate &date) const override;
    QVariant dateTimeValue(const QDateTime &dateTime) const override;
    QVariant timeValue(const QTime &time) const override;
    QString likeIgnoreCase(const QString &expression, const QString &patternLiteral) const override;
    QString timeOfDayText(const QString &expression) const override;

    // Dates are stored and read back as ISO text rather than as native date values.
    bool readsDatesAsText() const override { return true; }
    // There is no session time-out statement, so statementTimeoutSql returns an empty text. The
    // execution layer interrupts long statements with a progress handler instead.
    bool hasStatementTimeout() const override { return false; }
    QString statementTimeoutSql(int) const override { return {}; }
    // A failed statement leaves an SQLite transaction usable, so no savepoint is needed to protect
    // it.
    bool failedStatementAbortsTransaction() const override { return false; }
    bool isBusyRefusal(const QString &nativeErrorCode) const override;
    // There is no separate server whose clock could be read.
    bool hasServerClock() const override { return false; }
    // A column declared INTEGER PRIMARY KEY is SQLite's rowid and is numbered by the database,
    // which matches the flag columnsQuery reports.
    bool numbersEveryIntegerKey() const override { return true; }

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

    QString tablesQuery() const override;
    QString viewsQuery() const override;
    QString columnsQuery() const override;
    QString indexesQuery() const override;
    QString primaryKeyQuery() const override;
    QString referencingTablesQuery() const override;
    QString tableDefinitionQuery() const override;
    ColumnKind kindOfType(const QString &declaredType, int *size) const override;

    // columnType writes this name into every Text column's COLLATE clause, so it must match the
    // name the collation is registered under.
    static constexpr const char *collationName = "TRNOCASE";
};
