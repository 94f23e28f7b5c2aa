#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A database-neutral description of tables and views; the dialect turns it into DDL.

enum class ColumnKind {
    SmallInt,
    Integer,
    BigInt,
    Float,
    Currency,
    Text, // size characters
    Memo, // long text
    Date, // date only
    DateTime,
    Time,
    Flag,    // 0/1, stored as SMALLINT
    AutoInc, // integer numbered by the database
    Blob,
};

// The groups of column kinds the program asks about. A flag is 0 or 1 but not a number: it is
// neither totalled nor formatted as one.

// Small, plain and large integers and auto-increment.
constexpr bool isWholeNumberKind(ColumnKind kind)
{
    return kind == ColumnKind::SmallInt || kind == ColumnKind::Integer || kind == ColumnKind::BigInt
           || kind == ColumnKind::AutoInc;
}
// Float and currency.
constexpr bool isFractionalKind(ColumnKind kind)
{
    return kind == ColumnKind::Float || kind == ColumnKind::Currency;
}
constexpr bool isNumberKind(ColumnKind kind)
{
    return isWholeNumberKind(kind) || isFractionalKind(kind);
}
// Sized text and memo.
constexpr bool isTextKind(ColumnKind kind)
{
    return kind == ColumnKind::Text || kind == ColumnKind::Memo;
}
// Date and date-time: a value with a day.
constexpr bool hasDatePart(ColumnKind kind)
{
    return kind == ColumnKind::Date || kind == ColumnKind::DateTime;
}
// Date-time and time: a value with a time of day.
constexpr bool hasTimePart(ColumnKind kind)
{
    return kind == ColumnKind::DateTime || kind == ColumnKind::Time;
}
constexpr bool isDateOrTimeKind(ColumnKind kind)
{
    return hasDatePart(kind) || hasTimePart(kind);
}

struct ColumnDef
{
    QString name;
    ColumnKind kind = ColumnKind::Text;
    int size = 0;
    bool notNull = false;
    QString defaultValue; // SQL literal, e.g. "0"; empty for none
};

struct IndexDef
{
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;
    QList<IndexDef> indexes;

    const ColumnDef *column(const QString &name) const;
};

struct ViewDef
{
    QString name;
    QString selectText;
};

// Shorthands for writing table descriptions.
namespace Col {
inline ColumnDef text(const QString &n, int size, bool notNull = false)
{
    return {n, ColumnKind::Text, size, notNull, {}};
}
inline ColumnDef memo(const QString &n)
{
    return {n, ColumnKind::Memo, 0, false, {}};
}
inline ColumnDef smallInt(const QString &n, const QString &def = {})
{
    return {n, ColumnKind::SmallInt, 0, false, def};
}
inline ColumnDef integer(const QString &n, bool notNull = false)
{
    return {n, ColumnKind::Integer, 0, notNull, {}};
}
inline ColumnDef bigInt(const QString &n, bool notNull = false)
{
    return {n, ColumnKind::BigInt, 0, notNull, {}};
}
inline ColumnDef flt(const QString &n)
{
    return {n, ColumnKind::Float, 0, false, {}};
}
inline ColumnDef currency(const QString &n)
{
    return {n, ColumnKind::Currency, 0, false, {}};
}
inline ColumnDef date(const QString &n, bool notNull = false)
{
    return {n, ColumnKind::Date, 0, notNull, {}};
}
inline ColumnDef dateTime(const QString &n)
{
    return {n, ColumnKind::DateTime, 0, false, {}};
}
inline ColumnDef time(const QString &n)
{
    return {n, ColumnKind::Time, 0, false, {}};
}
inline ColumnDef flag(const QString &n, const QString &def = QStringLiteral("0"))
{
    return {n, ColumnKind::Flag, 0, false, def};
}
inline ColumnDef autoInc(const QString &n)
{
    return {n, ColumnKind::AutoInc, 0, true, {}};
}
inline ColumnDef blob(const QString &n)
{
    return {n, ColumnKind::Blob, 0, false, {}};
}
} // namespace Col
