#include "SqliteDialect.h"

#include <QRegularExpression>

// The format has only digits and separators, so the text needs no quote doubling to be a valid
// literal.
QString SqliteDialect::dateLiteral(const QDate &date) const
{
    return u'\'' + date.toString(QStringLiteral("yyyy-MM-dd")) + u'\'';
}

QString SqliteDialect::dateTimeLiteral(const QDateTime &dateTime) const
{
    return u'\'' + dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString SqliteDialect::timeLiteral(const QTime &time) const
{
    return u'\'' + time.toString(QStringLiteral("HH:mm:ss")) + u'\'';
}

// An invalid date becomes a null variant of string type, so the bound column receives NULL rather
// than an empty text.
QVariant SqliteDialect::dateValue(const QDate &date) const
{
    return date.isValid() ? QVariant(date.toString(QStringLiteral("yyyy-MM-dd")))
                          : QVariant(QMetaType(QMetaType::QString));
}

QVariant SqliteDialect::dateTimeValue(const QDateTime &dateTime) const
{
    return dateTime.isValid() ? QVariant(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                              : QVariant(QMetaType(QMetaType::QString));
}

QVariant SqliteDialect::timeValue(const QTime &time) const
{
    return time.isValid() ? QVariant(time.toString(QStringLiteral("HH:mm:ss")))
                          : QVariant(QMetaType(QMetaType::QString));
}

// The pattern literal is passed first and the tested expression second.
QString SqliteDialect::likeIgnoreCase(const QString &expression,
                                      const QString &patternLiteral) const
{
    // TRLIKE is registered with the collation: LIKE with Turkish case rules.
    return QStringLiteral("TRLIKE(%1, %2)").arg(patternLiteral, expression);
}

// SUBSTR counts from 1. Position 11 of "YYYY-MM-DD HH:MM:SS" is the space, so characters 12 to 19
// are exactly "HH:MM:SS".
QString SqliteDialect::timeOfDayText(const QString &expression) const
{
    // Date-times are stored as "YYYY-MM-DD HH:MM:SS" text.
    return QStringLiteral("SUBSTR(%1,12,8)").arg(expression);
}

// A Text column of size 40 becomes "VARCHAR(40) COLLATE TRNOCASE", so its comparisons and sorting
// follow the registered collation. AutoInc returns the whole key clause, so that column declares
// the table's key itself. A kind outside the switch falls through to TEXT.
QString SqliteDialect::columnType(const ColumnDef &column) const
{
    switch (column.kind) {
    case ColumnKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColumnKind::Integer:
        return QStringLiteral("INTEGER");
    case ColumnKind::BigInt:
        return QStringLiteral("BIGINT");
    case ColumnKind::Float:
        return QStringLiteral("DOUBLE PRECISION");
    case ColumnKind::Currency:
        return QStringLiteral("CURRENCY");
    case ColumnKind::Text:
        return QStringLiteral("VARCHAR(%1) COLLATE %2").arg(column.size).arg(collationName);
    case ColumnKind::Memo:
        return QStringLiteral("TEXT");
    case ColumnKind::Date:
        return QStringLiteral("DATE");
    case ColumnKind::DateTime:
        return QStringLiteral("DATETIME");
    case ColumnKind::Time:
        return QStringLiteral("TIME");
    case ColumnKind::Flag:
        return QStringLiteral("BOOLEAN");
    case ColumnKind::AutoInc:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnKind::Blob:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

QStringList SqliteDialect::createTableSql(const TableDef &table) const
{
    // SQLite numbers only its INTEGER PRIMARY KEY column: an auto-increment column becomes the
    // table's key, and a primary key on other columns becomes a unique index of the same name.
    const ColumnDef *autoInc = nullptr;
    // If several columns are AutoInc, the last one found is kept.
    for (const ColumnDef &c : table.columns)
        if (c.kind == ColumnKind::AutoInc)
            autoInc = &c;
    QStringList defs;
    for (const ColumnDef &c : table.columns)
        defs << columnDefinition(c);
    QStringList out;
    // The definition is copied so the extra key index never changes the caller's TableDef.
    TableDef indexed = table;
    // Key (ID) with ID AutoInc: ID's own INTEGER PRIMARY KEY already covers it and nothing is
    // added. Key (BRANCH, NO) without an AutoInc column: a PK_ constraint. Key (BRANCH, NO) with
    // ID AutoInc: a second PRIMARY KEY would clash with ID's, so a unique index PK_<table> is used
    // instead.
    if (!table.primaryKey.isEmpty()) {
        const bool keyIsAutoInc
            = autoInc && table.primaryKey.size() == 1
              && table.primaryKey.first().compare(autoInc->name, Qt::CaseInsensitive) == 0;
        if (!autoInc) {
            QStringList cols;
            for (const QString &c : table.primaryKey)
                cols << quoteName(c);
            // The constraint name is PK_ followed by the unquoted table name, while the key
            // columns are quoted.
            defs << QStringLiteral("CONSTRAINT PK_%1 PRIMARY KEY (%2)")
                        .arg(table.name, cols.join(u','));
        } else if (!keyIsAutoInc) {
            // Prepended so the key's index is created before the table's other indexes.
            indexed.indexes.prepend(
                IndexDef{QStringLiteral("PK_") + table.name, table.primaryKey, true});
        }
    }
    // The index statements follow the table in the list, so they run only once the table exists.
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(table.name), defs.join(u','));
    out << createIndexSql(indexed);
    return out;
}

QString SqliteDialect::tablesQuery() const
{
    // The underscore is a LIKE wildcard. Escaping it hides only names that really begin with
    // "sqlite_".
    return QStringLiteral("SELECT UPPER(name) FROM sqlite_master WHERE type='table' "
                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
}

QString SqliteDialect::viewsQuery() const
{
    return QStringLiteral("SELECT UPPER(name) FROM sqlite_master WHERE type='view' ORDER BY name");
}

// "notnull" is quoted because NOTNULL is also an SQLite keyword. The four columns are read by
// position: name, type, not-null flag and the numbered-key flag.
QString SqliteDialect::columnsQuery() const
{
    // A single INTEGER key column is SQLite's rowid: numbered by the database.
    return QStringLiteral("SELECT UPPER(name), type, \"notnull\", "
                          "CASE WHEN pk=1 AND UPPER(type)='INTEGER' THEN 1 ELSE 0 END "
                          "FROM pragma_table_info(?) ORDER BY cid");
}

QString SqliteDialect::indexesQuery() const
{
    return QStringLiteral("SELECT UPPER(name), UPPER(tbl_name) FROM sqlite_master "
                          "WHERE type='index' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                          "ORDER BY name");
}

QString SqliteDialect::primaryKeyQuery() const
{
    // pk is a column's 1-based position within the key and 0 for other columns, so this lists the
    // key columns in key order.
    return QStringLiteral("SELECT UPPER(name) FROM pragma_table_info(?) WHERE pk>0 ORDER BY pk");
}

QString SqliteDialect::referencingTablesQuery() const
{
    // Each user table is joined with its own foreign-key list, giving the tables whose foreign
    // keys point at the bound table.
    return QStringLiteral("SELECT UPPER(m.name) FROM sqlite_master m "
                          "JOIN pragma_foreign_key_list(m.name) k "
                          "WHERE m.type='table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                          "AND UPPER(k.\"table\")=? ORDER BY m.name");
}

QString SqliteDialect::tableDefinitionQuery() const
{
    // Returns the CREATE TABLE text exactly as SQLite stored it.
    return QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND UPPER(name)=?");
}

bool SqliteDialect::isBusyRefusal(const QString &nativeErrorCode) const
{
    // The driver reports SQLite's native error code as text, so the codes are compared as strings.
    return nativeErrorCode == QLatin1String("5")     // SQLITE_BUSY
           || nativeErrorCode == QLatin1String("6"); // SQLITE_LOCKED
}

// The order of the tests matters. "INTEGER PRIMARY KEY" must be checked before the INT prefix, or
// it would read as Integer. For example, "varchar(30)" becomes "VARCHAR(30)", which gives Text
// with size 30. "NUMERIC(10,2)" gives Float, and any type not listed, such as "CLOB", gives Memo.
// The size stays 0 unless a text type carries a single number in brackets.
ColumnKind SqliteDialect::kindOfType(const QString &declaredType, int *size) const
{
    const QString t = declaredType.toUpper().trimmed();
    // The size is reset first, so a caller never reads a size left over from an earlier type.
    if (size)
        *size = 0;
    static const QRegularExpression sized(QStringLiteral("\\((\\d+)\\)"));
    const auto m = sized.match(t);
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))
        || t.startsWith(QLatin1String("NVARCHAR"))) {
        if (size && m.hasMatch())
            *size = m.captured(1).toInt();
        return ColumnKind::Text;
    }
    if (t.startsWith(QLatin1String("INTEGER PRIMARY KEY")))
        return ColumnKind::AutoInc;
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("TINYINT"))
        return ColumnKind::SmallInt;
    if (t == QLatin1String("BIGINT"))
        return ColumnKind::BigInt;
    if (t.startsWith(QLatin1String("INT")))
        return ColumnKind::Integer;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return ColumnKind::Currency;
    if (t.startsWith(QLatin1String("DOUBLE")) || t == QLatin1String("FLOAT")
        || t == QLatin1String("REAL") || t.startsWith(QLatin1String("NUMERIC"))
        || t.startsWith(QLatin1String("DECIMAL")))
        return ColumnKind::Float;
    if (t == QLatin1String("DATE"))
        return ColumnKind::Date;
    if (t == QLatin1String("DATETIME") || t == QLatin1String("TIMESTAMP"))
        return ColumnKind::DateTime;
    if (t == QLatin1String("TIME"))
        return ColumnKind::Time;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT"))
        return ColumnKind::Flag;
    if (t == QLatin1String("BLOB"))
        return ColumnKind::Blob;
    return ColumnKind::Memo;
}

QString SqliteDialect::alterColumnSql(const QString &, const ColumnDef &) const
{
    // SQLite changes no column in place; the declared type only sets an affinity and a text
    // length is never enforced, so a wider text or another number type needs no change.
    return {};
}

QString SqliteDialect::addPrimaryKeySql(const QString &table, const QStringList &columns) const
{
    // Keys can only be declared with the table: a unique index of the key's name does the work.
    return createIndexSql(table, IndexDef{QStringLiteral("PK_") + table, columns, true});
}

QString SqliteDialect::addForeignKeySql(
    const QString &, const QString &, const QString &, const QString &, const QString &) const
{
    return {}; // only with CREATE TABLE
}

QString SqliteDialect::dropForeignKeySql(const QString &, const QString &) const
{
    return {};
}

QString SqliteDialect::foreignKeysQuery() const
{
    return QStringLiteral("SELECT UPPER(\"table\") FROM pragma_foreign_key_list(?)");
}

// SQLite's CREATE TRIGGER cannot replace an existing trigger, so the old one is dropped first and
// running this again is harmless. SQLite requires each statement in body to end with a semicolon
// before END.
QStringList SqliteDialect::createTriggerSql(const QString &name,
                                            const QString &table,
                                            const QString &events,
                                            const QString &body) const
{
    return {QStringLiteral("DROP TRIGGER IF EXISTS ") + name,
            QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN %4 END")
                .arg(name, events, quoteName(table), body)};
}

QString SqliteDialect::triggerExistsQuery() const
{
    // The name is compared with the upper-cased trigger name, so it must be passed in upper case.
    return QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='trigger' AND UPPER(name)=?");
}
