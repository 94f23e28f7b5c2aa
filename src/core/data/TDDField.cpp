/*
 * Converts a field's values between their forms: typed input read with the regional formats, the
 * stored form the connection's dialect makes of it in Normalize, the bound value, the value and
 * text an editor starts from, and the text shown or written to audit lines. A field reaches its
 * record only through its FieldOwner, so without one it reads NULL and takes no value. SameValue
 * compares by the field's kind, so a record is compared with its snapshot by meaning rather than
 * by form.
 */
#include "TDDField.h"

#include "FieldOwner.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "TVelmoraDB.h"

#include <QLocale>

#include <cmath>
#include <limits>

bool TDDField::IsNumeric() const
{
    // The fields an empty value of which is stored as 0: a flag too, but not an
    // auto-increment, which the database numbers.
    return (isNumberKind(m_type) && m_type != ColumnKind::AutoInc) || m_type == ColumnKind::Flag;
}

bool TDDField::IsInteger() const
{
    return isWholeNumberKind(m_type);
}

bool TDDField::IsSecret() const
{
    return SecretMask::isSecretColumn(m_name);
}

QVariant TDDField::Value() const
{
    // A field without an owner, such as the one FieldByName answers for an unknown name, reads as
    // NULL.
    return m_set ? m_set->currentValue(m_index) : QVariant();
}

QVariant TDDField::OldValue() const
{
    return m_set ? m_set->oldValue(m_index) : QVariant();
}

qint64 TDDField::AsInteger() const
{
    const QVariant v = Value();
    // NULL reads as 0. An integral value is returned as it is. A fraction or numeric text is
    // rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    // Text that is no number gives 0.
    if (v.isNull())
        return 0;
    if (SqlDialect::isIntegral(v))
        return v.toLongLong();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? qint64(std::llround(d)) : 0;
}

double TDDField::AsFloat() const
{
    const QVariant v = Value();
    return v.isNull() ? 0.0 : v.toDouble();
}

QDate TDDField::AsDate() const
{
    return SqlDialect::toDate(Value());
}

QDateTime TDDField::AsDateTime() const
{
    return SqlDialect::toDateTime(Value());
}

QTime TDDField::AsTime() const
{
    return SqlDialect::toTime(Value());
}

bool TDDField::SetValue(const QVariant &value)
{
    // The owner decides whether the data set is in edit and whether the value fits; without an
    // owner nothing is set.
    return m_set && m_set->setFieldValue(m_index, value);
}

QString TDDField::TextOf(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Without an owner, numbers keep the C locale's point, and dates, times and moments fall back
    // to the value's own text.
    const RegionalFormat *regional = m_set ? &m_set->Regional() : nullptr;
    switch (m_type) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag:
        if (SqlDialect::isIntegral(value))
            return QString::number(value.toLongLong());
        // An integer field holding a non-integral value, such as a double, is written as a number
        // below.
        [[fallthrough]];
    case ColumnKind::Float:
    case ColumnKind::Currency: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
        // Up to 15 significant digits, no thousands groups and no trailing zeros: 1234.50 gives
        // "1234.5", then "1234,5" when the regional decimal separator is a comma.
        QString s = QLocale::c().toString(d, 'g', 15);
        if (regional)
            s.replace(u'.', regional->decimalSeparator);
        return s;
    }
    case ColumnKind::Date: {
        const QDate d = SqlDialect::toDate(value);
        return d.isValid() && regional ? regional->formatDate(d) : value.toString();
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = SqlDialect::toDateTime(value);
        if (!dt.isValid() || !regional)
            return value.toString();
        // A moment at midnight reads as its date alone.
        return dt.time() == QTime(0, 0) ? regional->formatDate(dt.date())
                                        : regional->formatDateTime(dt);
    }
    case ColumnKind::Time: {
        const QTime t = SqlDialect::toTime(value);
        return t.isValid() && regional ? regional->formatTime(t) : value.toString();
    }
    case ColumnKind::Blob:
        return QStringLiteral("(BLOB)");
    case ColumnKind::Text:
    case ColumnKind::Memo:
        break;
    }
    return value.toString();
}

QString TDDField::DisplayTextOf(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    // Checked before the kind, so a secret column is masked whatever its type.
    if (IsSecret())
        return SecretMask::mask;
    if (m_type == ColumnKind::Currency && m_set)
        return m_set->Regional().formatNumber(value.toDouble(), Decimals(), true);
    return TextOf(value);
}

static QDate dateFrom(const QVariant &v, const RegionalFormat &regional)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // The ISO form is tried first, on the first 10 characters, so a time part after the date is
    // ignored. Otherwise the first space-separated word is read in the regional short format.
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (!d.isValid())
        d = regional.parseDate(s.section(u' ', 0, 0));
    return d;
}

static QDateTime dateTimeFrom(const QVariant &v, const RegionalFormat &regional)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    // The dialect's reading comes first. Only then is the regional date read, with an optional
    // time as H:mm:ss or H:mm; a time part that is neither makes the whole value invalid.
    QDateTime dt = SqlDialect::toDateTime(v);
    if (dt.isValid())
        return dt;
    const QString s = v.toString().trimmed();
    const QDate d = regional.parseDate(s.section(u' ', 0, 0));
    if (!d.isValid())
        return QDateTime();
    const QString timePart = s.section(u' ', 1, 1);
    if (timePart.isEmpty())
        return QDateTime(d, QTime(0, 0));
    QTime t = QTime::fromString(timePart, QStringLiteral("H:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(timePart, QStringLiteral("H:mm"));
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// What a user typed, read with the regional formats first: a number with the regional decimal
// separator, a date in the regional short format. Anything else is left to the dialect.
static QVariant readTyped(ColumnKind kind, const QVariant &value, const RegionalFormat &regional)
{
    // Only text is read here: a value that is already a number, date or NULL, and blank text, pass
    // unchanged for the dialect to judge.
    const QString text = value.typeId() == QMetaType::QString ? value.toString() : QString();
    if (text.trimmed().isEmpty())
        return value;
    bool ok = false;
    if (kind == ColumnKind::Flag || isWholeNumberKind(kind)) {
        // A whole number is tried first so that "12" stays an integer. "12,5" fails here and, for
        // a number kind, is read as a fraction below and left to the dialect.
        const qlonglong whole = text.trimmed().toLongLong(&ok);
        if (ok)
            return whole;
    }
    if (kind == ColumnKind::Flag || isNumberKind(kind)) {
        const double d = regional.parseNumber(text, &ok);
        return ok ? QVariant(d) : value;
    }
    if (kind == ColumnKind::Date)
        return dateFrom(value, regional);
    if (kind == ColumnKind::DateTime)
        return dateTimeFrom(value, regional);
    return value;
}

bool TDDField::Normalize(const QVariant &value, QVariant *stored, QString *error) const
{
    // Needs an owner: the regional formats and the dialect both come from the data set.
    const QVariant typed = readTyped(m_type, value, m_set->Regional());
    if (m_set->Connection().dialect().storedValue(m_type, m_size, typed, stored))
        return true;
    if (error) {
        QString what = QStringLiteral("geçerli bir tarih değil");
        if (m_type == ColumnKind::Flag || isWholeNumberKind(m_type))
            what = QStringLiteral("geçerli bir tam sayı değil");
        else if (isFractionalKind(m_type))
            what = QStringLiteral("geçerli bir sayı değil");
        else if (m_type == ColumnKind::Time)
            what = QStringLiteral("geçerli bir saat değil");
        *error = u'\'' + value.toString() + QStringLiteral("' ") + what + QStringLiteral(" (")
                 + m_name + u')';
    }
    return false;
}

QVariant TDDField::BindValue(const QVariant &stored) const
{
    return m_set->Connection().dialect().bindValue(m_type, stored);
}

QVariant TDDField::EditValue(const QVariant &stored) const
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    switch (m_type) {
    case ColumnKind::Date:
        return SqlDialect::toDate(stored);
    case ColumnKind::DateTime:
        return SqlDialect::toDateTime(stored);
    case ColumnKind::Time:
        return SqlDialect::toTime(stored);
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag:
        // A fraction in an integer field is cut toward zero here, so 2.7 gives 2, while AsInteger
        // would round it to 3.
        return SqlDialect::isIntegral(stored) ? stored.toLongLong() : qlonglong(stored.toDouble());
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return stored.toDouble();
    default:
        return stored;
    }
}

QString TDDField::EditText(const QVariant &stored) const
{
    if (stored.isNull() || !stored.isValid())
        return QString();
    if (m_type == ColumnKind::Currency && m_set)
        return m_set->Regional().formatNumber(stored.toDouble(), Decimals(), false);
    return TextOf(stored);
}

bool TDDField::SameValue(const QVariant &a, const QVariant &b) const
{
    // An invalid QVariant counts as NULL. Two NULLs are the same value, but a NULL and any value
    // are not, so clearing a field counts as a change.
    const bool nullA = a.isNull() || !a.isValid();
    const bool nullB = b.isNull() || !b.isValid();
    if (nullA || nullB)
        return nullA == nullB;
    switch (m_type) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag:
        // Two integers compare exactly; a mix such as 2 and 2.0 is compared as doubles and counts
        // as the same.
        if (SqlDialect::isIntegral(a) && SqlDialect::isIntegral(b))
            return a.toLongLong() == b.toLongLong();
        return a.toDouble() == b.toDouble();
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return a.toDouble() == b.toDouble();
    case ColumnKind::Date:
        return SqlDialect::toDate(a) == SqlDialect::toDate(b);
    case ColumnKind::DateTime:
        return SqlDialect::toDateTime(a) == SqlDialect::toDateTime(b);
    case ColumnKind::Time:
        return SqlDialect::toTime(a) == SqlDialect::toTime(b);
    case ColumnKind::Blob:
        return a.toByteArray() == b.toByteArray();
    case ColumnKind::Text:
    case ColumnKind::Memo:
        break;
    }
    // Text and memo compare by their exact strings, so a change of letter case is a change.
    return a.toString() == b.toString();
}
