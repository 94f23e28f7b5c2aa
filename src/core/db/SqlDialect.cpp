/*
 * Holds the parts of SqlDialect that no database overrides. It maps Qt types and result fields to
 * ColumnKind, converts loose values such as text, numbers and dates into the form a column stores
 * and binds, quotes and vets names, and composes DDL from ColumnDef, IndexDef, TableDef and
 * ViewDef. Values pass from toDate, toDateTime and toTime through storedValue to bindValue.
 * readsDatesAsText and the dateValue family, which subclasses supply, decide whether dates travel
 * as Qt types or as text. The DDL builders rely on the virtual columnType and on quoteName.
 */
#include "SqlDialect.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

// Bool is left out on purpose: storedValue tests it before this, turning it into 0 or 1.
bool SqlDialect::isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// An unmapped type returns false and leaves *kind untouched, so the caller's preset value stands.
bool SqlDialect::kindOfMetaType(QMetaType type, ColumnKind *kind)
{
    switch (type.id()) {
    case QMetaType::Bool:
        *kind = ColumnKind::Flag;
        return true;
    case QMetaType::Short:
    case QMetaType::UShort:
        *kind = ColumnKind::SmallInt;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
        *kind = ColumnKind::Integer;
        return true;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        *kind = ColumnKind::BigInt;
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *kind = ColumnKind::Float;
        return true;
    case QMetaType::QDate:
        *kind = ColumnKind::Date;
        return true;
    case QMetaType::QDateTime:
        *kind = ColumnKind::DateTime;
        return true;
    case QMetaType::QTime:
        *kind = ColumnKind::Time;
        return true;
    case QMetaType::QByteArray:
        *kind = ColumnKind::Blob;
        return true;
    case QMetaType::QString:
    case QMetaType::QChar:
        *kind = ColumnKind::Text;
        return true;
    default:
        return false;
    }
}

// A field whose Qt type maps to a non-text kind takes that kind. A text field, or one of an
// unmapped type, becomes Text with its length as size, for example 40 for a 40-character column.
// It becomes Memo when the driver reports no length.
ColumnKind SqlDialect::kindOfResultField(const QSqlField &field, int *size)
{
    *size = 0;
    ColumnKind kind = ColumnKind::Text;
    if (kindOfMetaType(field.metaType(), &kind) && kind != ColumnKind::Text)
        return kind;
    // Texts, and whatever else the driver hands over as text.
    if (field.length() > 0) {
        *size = field.length();
        return ColumnKind::Text;
    }
    return ColumnKind::Memo;
}

// The check ignores case, so "order" counts as reserved.
bool SqlDialect::isReservedName(const QString &name)
{
    static const QSet<QString> reserved = {
        QStringLiteral("USER"),    QStringLiteral("TABLE"),   QStringLiteral("PLAN"),
        QStringLiteral("NOT"),     QStringLiteral("ORDER"),   QStringLiteral("GROUP"),
        QStringLiteral("DEFAULT"), QStringLiteral("CHECK"),   QStringLiteral("COLUMN"),
        QStringLiteral("FROM"),    QStringLiteral("WHERE"),   QStringLiteral("SELECT"),
        QStringLiteral("LIMIT"),   QStringLiteral("OFFSET"),  QStringLiteral("ALL"),
        QStringLiteral("AND"),     QStringLiteral("OR"),      QStringLiteral("AS"),
        QStringLiteral("IN"),      QStringLiteral("IS"),      QStringLiteral("NULL"),
        QStringLiteral("ON"),      QStringLiteral("PRIMARY"), QStringLiteral("REFERENCES"),
        QStringLiteral("UNIQUE"),  QStringLiteral("WHEN"),    QStringLiteral("CASE"),
        QStringLiteral("ELSE"),    QStringLiteral("END"),     QStringLiteral("THEN"),
        QStringLiteral("TO"),      QStringLiteral("DESC"),    QStringLiteral("ASC"),
        QStringLiteral("INDEX"),   QStringLiteral("KEY"),     QStringLiteral("VALUES"),
    };
    return reserved.contains(name.toUpper());
}

QString SqlDialect::quoteName(const QString &name)
{
    // A reserved name is double-quoted and lower-cased, so Order becomes "order". Any other name
    // is returned unchanged, keeping its case.
    if (isReservedName(name))
        return u'"' + name.toLower() + u'"';
    return name;
}

QDate SqlDialect::toDate(const QVariant &value)
{
    if (value.isNull())
        return QDate();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // A text value is read from its first 10 characters as YYYY-MM-DD, so a trailing time part is
    // ignored. An unreadable text gives an invalid date.
    const QString s = value.toString().trimmed();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

QDateTime SqlDialect::toDateTime(const QVariant &value)
{
    if (value.isNull())
        return QDateTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return QDateTime(value.toDate(), QTime(0, 0));
    QString s = value.toString().trimmed();
    // The space is turned into T so that "YYYY-MM-DD hh:mm:ss" parses as ISO. Parsing is tried
    // with milliseconds, then without them, then as a date alone at midnight.
    s.replace(u' ', u'T');
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QTime SqlDialect::toTime(const QVariant &value)
{
    if (value.isNull())
        return QTime();
    if (value.typeId() == QMetaType::QTime)
        return value.toTime();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().time();
    const QString s = value.toString().trimmed();
    // A time alone, or the time part of a date-time text.
    const QString timePart = s.size() > 10 && s.at(10) != u':' ? s.mid(11) : s;
    // A text longer than 10 characters whose eleventh character is not ':' is treated as a
    // date-time, and its time starts at index 11. The seconds form is tried first and hh:mm
    // second, so "09:30" is read by the second attempt.
    QTime t = QTime::fromString(timePart.left(8), QStringLiteral("HH:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(timePart.left(5), QStringLiteral("HH:mm"));
    return t;
}

bool SqlDialect::storedValue(ColumnKind kind,
                             int size,
                             const QVariant &value,
                             QVariant *stored) const
{
    *stored = QVariant();
    // A missing or null value stores null and counts as success.
    if (!value.isValid() || value.isNull())
        return true;
    const bool isString = value.typeId() == QMetaType::QString;
    const QString text = isString ? value.toString().trimmed() : QString();
    // Blank text in a column that is not a text kind counts as null rather than as a failure. Text
    // columns keep the empty string.
    if (isString && text.isEmpty() && !isTextKind(kind))
        return true;

    switch (kind) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag: {
        qlonglong v = 0;
        bool ok = true;
        if (value.typeId() == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (isIntegral(value)) {
            v = value.toLongLong();
        } else {
            ok = false;
            if (isString)
                v = text.toLongLong(&ok);
            if (!ok) {
                const double d = isString ? text.toDouble(&ok) : value.toDouble(&ok);
                // A whole number only: a fraction is not silently rounded away.
                ok = ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18;
                // The 9e18 bound keeps the cast inside qlonglong's range of about 9.22e18. "12.0"
                // gives 12, while "12.5" is refused.
                v = ok ? qlonglong(d) : 0;
            }
        }
        if (!ok)
            return false;
        // Any non-zero value in a flag column is stored as 1, so "7" becomes 1.
        if (kind == ColumnKind::Flag)
            v = v != 0 ? 1 : 0;
        *stored = v;
        return true;
    }
    case ColumnKind::Float:
    case ColumnKind::Currency: {
        bool ok = false;
        // Text that does not parse is refused, and so are infinity and NaN.
        const double d = isString ? text.toDouble(&ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return false;
        *stored = d;
        return true;
    }
    case ColumnKind::Text:
    case ColumnKind::Memo: {
        QString s = value.toString();
        // Text longer than a positive size is cut to it: with size 5, "abcdefg" is stored as
        // "abcde". A size of 0 means no limit.
        if (size > 0 && s.size() > size)
            s.truncate(size);
        *stored = s;
        return true;
    }
    case ColumnKind::Date: {
        const QDate d = toDate(value);
        if (!d.isValid())
            return false;
        *stored = readsDatesAsText() ? dateValue(d) : QVariant(d);
        return true;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid())
            return false;
        *stored = readsDatesAsText() ? dateTimeValue(dt) : QVariant(dt);
        return true;
    }
    case ColumnKind::Time: {
        const QTime t = toTime(value);
        if (!t.isValid())
            return false;
        *stored = readsDatesAsText() ? timeValue(t) : QVariant(t);
        return true;
    }
    case ColumnKind::Blob:
        *stored = value.toByteArray();
        return true;
    }
    // A kind with no case here leaves *stored null and reports success.
    return true;
}

// Dates and times are always bound through the dialect's value form, whatever readsDatesAsText
// says. A stored value that no longer parses is passed on as it is.
QVariant SqlDialect::bindValue(ColumnKind kind, const QVariant &stored) const
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    switch (kind) {
    case ColumnKind::Date: {
        const QDate d = toDate(stored);
        return d.isValid() ? dateValue(d) : stored;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = toDateTime(stored);
        return dt.isValid() ? dateTimeValue(dt) : stored;
    }
    case ColumnKind::Time: {
        const QTime t = toTime(stored);
        return t.isValid() ? timeValue(t) : stored;
    }
    default:
        return stored;
    }
}

QString SqlDialect::columnDefinition(const ColumnDef &column) const
{
    QString def = quoteName(column.name) + u' ' + columnType(column);
    // An auto-numbered column gets neither NOT NULL nor DEFAULT. Its type text from columnType
    // alone decides how it is numbered.
    if (column.kind != ColumnKind::AutoInc) {
        if (column.notNull)
            def += QStringLiteral(" NOT NULL");
        if (!column.defaultValue.isEmpty())
            def += QStringLiteral(" DEFAULT ") + column.defaultValue;
    }
    return def;
}

// Emits one statement per index, such as "CREATE UNIQUE INDEX name ON table (a,b)". Table and
// column names go through quoteName, but the index name is used as given.
QStringList SqlDialect::createIndexSql(const TableDef &table) const
{
    QStringList out;
    for (const IndexDef &index : table.indexes) {
        QStringList cols;
        for (const QString &c : index.columns)
            cols << quoteName(c);
        out << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                        index.name,
                        quoteName(table.name),
                        cols.join(u','));
    }
    return out;
}

QString SqlDialect::createViewSql(const ViewDef &view) const
{
    return QStringLiteral("CREATE VIEW ") + view.name + QStringLiteral(" AS ") + view.selectText;
}

QString SqlDialect::dropViewSql(const QString &name) const
{
    return QStringLiteral("DROP VIEW IF EXISTS ") + name;
}

QString SqlDialect::addColumnSql(const QString &table, const ColumnDef &column) const
{
    ColumnDef added = column;
    // An added column is never numbered by the database, and it cannot be required on a
    // table that already has rows.
    if (added.kind == ColumnKind::AutoInc)
        added.kind = ColumnKind::Integer;
    added.notNull = false;
    return QStringLiteral("ALTER TABLE ") + quoteName(table) + QStringLiteral(" ADD ")
           + columnDefinition(added);
}

// Wraps the single index in a temporary TableDef so both overloads build identical text.
QString SqlDialect::createIndexSql(const QString &table, const IndexDef &index) const
{
    TableDef t;
    t.name = table;
    t.indexes << index;
    return createIndexSql(t).value(0);
}

QString SqlDialect::dropIndexSql(const QString &name) const
{
    return QStringLiteral("DROP INDEX IF EXISTS ") + name;
}

// Accepts only ASCII letters, digits and underscores, not starting with a digit and at most 63
// characters long. "ad_1" passes, while "2x" and any name with a letter outside ASCII fail.
bool SqlDialect::isPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 63 || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')
                        || (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

bool SqlDialect::isKeyword(const QString &name)
{
    // The words both databases reserve or read as operators where a column could stand.
    static const QSet<QString> words{
        QStringLiteral("ALL"),          QStringLiteral("AND"),
        QStringLiteral("ANY"),          QStringLiteral("AS"),
        QStringLiteral("ASC"),          QStringLiteral("BETWEEN"),
        QStringLiteral("BY"),           QStringLiteral("CASE"),
        QStringLiteral("CAST"),         QStringLiteral("CHECK"),
        QStringLiteral("COLLATE"),      QStringLiteral("COLUMN"),
        QStringLiteral("CONSTRAINT"),   QStringLiteral("CREATE"),
        QStringLiteral("CROSS"),        QStringLiteral("CURRENT_DATE"),
        QStringLiteral("CURRENT_TIME"), QStringLiteral("CURRENT_TIMESTAMP"),
        QStringLiteral("CURRENT_USER"), QStringLiteral("DEFAULT"),
        QStringLiteral("DELETE"),       QStringLiteral("DESC"),
        QStringLiteral("DISTINCT"),     QStringLiteral("DROP"),
        QStringLiteral("ELSE"),         QStringLiteral("END"),
        QStringLiteral("ESCAPE"),       QStringLiteral("EXCEPT"),
        QStringLiteral("EXISTS"),       QStringLiteral("FALSE"),
        QStringLiteral("FOR"),          QStringLiteral("FOREIGN"),
        QStringLiteral("FROM"),         QStringLiteral("FULL"),
        QStringLiteral("GLOB"),         QStringLiteral("GROUP"),
        QStringLiteral("HAVING"),       QStringLiteral("ILIKE"),
        QStringLiteral("IN"),           QStringLiteral("INNER"),
        QStringLiteral("INSERT"),       QStringLiteral("INTERSECT"),
        QStringLiteral("INTO"),         QStringLiteral("IS"),
        QStringLiteral("ISNULL"),       QStringLiteral("JOIN"),
        QStringLiteral("LEFT"),         QStringLiteral("LIKE"),
        QStringLiteral("LIMIT"),        QStringLiteral("MATCH"),
        QStringLiteral("NATURAL"),      QStringLiteral("NOT"),
        QStringLiteral("NOTNULL"),      QStringLiteral("NULL"),
        QStringLiteral("OFFSET"),       QStringLiteral("ON"),
        QStringLiteral("OR"),           QStringLiteral("ORDER"),
        QStringLiteral("OUTER"),        QStringLiteral("PLAN"),
        QStringLiteral("PRIMARY"),      QStringLiteral("REFERENCES"),
        QStringLiteral("REGEXP"),       QStringLiteral("RIGHT"),
        QStringLiteral("SELECT"),       QStringLiteral("SESSION_USER"),
        QStringLiteral("SET"),          QStringLiteral("SOME"),
        QStringLiteral("TABLE"),        QStringLiteral("THEN"),
        QStringLiteral("TO"),           QStringLiteral("TRUE"),
        QStringLiteral("UNION"),        QStringLiteral("UNIQUE"),
        QStringLiteral("UPDATE"),       QStringLiteral("USER"),
        QStringLiteral("USING"),        QStringLiteral("VALUES"),
        QStringLiteral("WHEN"),         QStringLiteral("WHERE"),
        QStringLiteral("WITH"),
    };
    // The name is trimmed and upper-cased first, so " select" counts as a keyword. This list, not
    // isReservedName's shorter one, decides what isColumnName refuses.
    return words.contains(name.trimmed().toUpper());
}

bool SqlDialect::isColumnName(const QString &name)
{
    // A column name must pass both tests: "total" does, "select" and "a-b" do not.
    return isPlainName(name) && !isKeyword(name);
}
