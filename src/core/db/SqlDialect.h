#pragma once

#include "SchemaModel.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>

// A column as the database's catalog describes it.
struct ColumnInfo
{
    QString name;         // upper case
    QString declaredType; // as the database reports it
    ColumnKind kind = ColumnKind::Text;
    int size = 0; // characters of a text column
    bool nullable = true;
};

// What differs between the two databases the program runs on: quoting, literals, column types
// and the catalog. SQL text itself is written once in the subset both understand.
class SqlDialect
{
public:
    enum class Kind { File, Server };

    virtual ~SqlDialect() = default;

    virtual Kind kind() const = 0;
    virtual QString productName() const = 0;

    // Table and column names: reserved words are written "user", "table" (double quotes, lower
    // case), which both databases take as the same object as the unquoted name.
    static bool isReservedName(const QString &name);
    static QString quoteName(const QString &name);

    virtual QString dateLiteral(const QDate &date) const = 0;
    virtual QString dateTimeLiteral(const QDateTime &dateTime) const = 0;
    virtual QString timeLiteral(const QTime &time) const = 0;
    // Values to bind for date columns, in the stored format of the database.
    virtual QVariant dateValue(const QDate &date) const = 0;
    virtual QVariant dateTimeValue(const QDateTime &dateTime) const = 0;
    virtual QVariant timeValue(const QTime &time) const = 0;
    // Reading back what either database returns for a date, date-time or time column.
    static QDate toDate(const QVariant &value);
    static QDateTime toDateTime(const QVariant &value);
    static QTime toTime(const QVariant &value);
    // A value held as a whole number of any width (a driver's choice of type varies).
    static bool isIntegral(const QVariant &value);

    // A value in the form a column of the kind holds it in memory: the form this database hands
    // back when the column is read, so that a value set and the same value read back compare
    // equal. Integer kinds take whole numbers only and a flag becomes 0 or 1; numbers are
    // numbers; a text is cut to size characters (0: no limit); dates, date-times and times
    // take this database's form. Texts are read as the program writes them (C locale, ISO
    // dates); an empty text is no value for any kind but text. NULL and invalid values are
    // NULL. False, with NULL stored, when the kind cannot hold the value.
    bool storedValue(ColumnKind kind, int size, const QVariant &value, QVariant *stored) const;
    // The value to bind for a stored value of the kind.
    QVariant bindValue(ColumnKind kind, const QVariant &stored) const;

    // What the database can do, for the callers that must work either way.
    // Dates, date-times and times are read back as ISO texts (rather than as date values).
    virtual bool readsDatesAsText() const = 0;
    // A statement can be given a time limit by the database itself (the statement that sets
    // it for the session follows); otherwise the connection interrupts its own statements.
    virtual bool hasStatementTimeout() const = 0;
    virtual QString statementTimeoutSql(int seconds) const = 0;
    // One failed statement spoils the whole transaction: a statement that may fail inside one
    // needs a savepoint to leave the transaction usable.
    virtual bool failedStatementAbortsTransaction() const = 0;
    // A statement can be refused because another connection holds the database (the file
    // database under a writer); such a statement did nothing and may simply be tried again.
    virtual bool isBusyRefusal(const QString &nativeErrorCode) const = 0;
    // The database has a clock of its own, on the server, whose date counts for every station.
    virtual bool hasServerClock() const = 0;
    // Every single-column INTEGER key is numbered by the database, declared so or not; the
    // table's own text (tableDefinitionQuery) tells which were declared auto-increment.
    virtual bool numbersEveryIntegerKey() const = 0;

    // The kind of a result column the catalog does not describe (an expression, a column of a
    // joined query), from what the driver reports; size is set for sized text.
    static ColumnKind kindOfResultField(const QSqlField &field, int *size);
    // The column kind that stores values of a driver type; false for a type no column kind
    // holds (a UUID, JSON, a list...). Texts count as sized text.
    static bool kindOfMetaType(QMetaType type, ColumnKind *kind);

    // A case-insensitive LIKE (Turkish rules) of an expression against a pattern literal.
    virtual QString likeIgnoreCase(const QString &expression,
                                   const QString &patternLiteral) const = 0;
    // The time of day of a date-time expression as "HH:MM:SS" text, for comparing it with a
    // time text whatever the date.
    virtual QString timeOfDayText(const QString &expression) const = 0;
    static QString limitClause(int rows) { return QStringLiteral(" LIMIT %1").arg(rows); }

    virtual QString columnType(const ColumnDef &column) const = 0;
    virtual QStringList createTableSql(const TableDef &table) const = 0;
    QStringList createIndexSql(const TableDef &table) const;
    QString createViewSql(const ViewDef &view) const;
    QString dropViewSql(const QString &name) const;

    // Schema changes after creation. An empty text means the database cannot do it in place.
    QString addColumnSql(const QString &table, const ColumnDef &column) const;
    virtual QString alterColumnSql(const QString &table, const ColumnDef &column) const = 0;
    QString createIndexSql(const QString &table, const IndexDef &index) const;
    QString dropIndexSql(const QString &name) const;
    // SQLite takes no key after creation: it gets a unique index of the key's name instead.
    virtual QString addPrimaryKeySql(const QString &table, const QStringList &columns) const = 0;
    virtual QString addForeignKeySql(const QString &detail,
                                     const QString &name,
                                     const QString &column,
                                     const QString &master,
                                     const QString &masterKey) const = 0;
    virtual QString dropForeignKeySql(const QString &detail, const QString &name) const = 0;
    // Replaces a view's text where the database can do it without dropping it first.
    virtual QString replaceViewSql(const ViewDef &) const { return {}; }
    // A table's foreign keys, upper-cased (PostgreSQL: their names; SQLite: the tables they
    // point at); the table name is the one bound value.
    virtual QString foreignKeysQuery() const = 0;
    // A row trigger: events such as "DELETE" or "INSERT OR UPDATE", the body in the database's
    // own language (SQLite: the statements between BEGIN and END; PostgreSQL: the PL/pgSQL
    // block of its function). Drops an older trigger of the name first.
    virtual QStringList createTriggerSql(const QString &name,
                                         const QString &table,
                                         const QString &events,
                                         const QString &body) const = 0;
    // One row when the trigger exists; the upper-cased name is the one bound value.
    virtual QString triggerExistsQuery() const = 0;
    // A plain identifier: letters, digits and "_", not starting with a digit. Names that come
    // from data must pass it before they go into DDL.
    static bool isPlainName(const QString &name);
    // A plain name that is no SQL keyword either, so that it can stand for a column in a
    // condition or an order: "in" or "or" would change the meaning of the statement.
    static bool isColumnName(const QString &name);
    static bool isKeyword(const QString &name);
    // Statements a new database needs before its tables (collations, domains).
    virtual QStringList prepareDatabaseSql() const { return {}; }

    // Catalog queries. Names come back upper-cased. The columns query takes the table name as
    // its one bound value.
    virtual QString tablesQuery() const = 0;
    virtual QString viewsQuery() const = 0;
    virtual QString columnsQuery() const = 0;
    virtual QString indexesQuery() const = 0;
    // The columns of a table's primary key in key order; the table name is the one bound value.
    virtual QString primaryKeyQuery() const = 0;
    // The tables with a foreign key to a table, by name; the table name is the one bound value.
    virtual QString referencingTablesQuery() const = 0;
    // The CREATE TABLE text of a table, where the catalog keeps it (else empty); the upper-cased
    // table name is the one bound value.
    virtual QString tableDefinitionQuery() const { return {}; }
    // Maps a declared column type of this database to the program's column kinds.
    virtual ColumnKind kindOfType(const QString &declaredType, int *size) const = 0;

protected:
    QString columnDefinition(const ColumnDef &column) const;
};
