#include "TDDField.h"

#include "SecretMask.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QLocale>

#include <cmath>
#include <limits>

static bool isIntegralType(const QVariant &v)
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
    return m_set ? m_set->currentValue(m_index) : QVariant();
}

QVariant TDDField::OldValue() const
{
    return m_set ? m_set->oldValue(m_index) : QVariant();
}

qint64 TDDField::AsInteger() const
{
    const QVariant v = Value();
    if (v.isNull())
        return 0;
    if (isIntegralType(v))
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
    return m_set && m_set->setFieldValue(m_index, value);
}

QString TDDField::TextOf(const QVariant &value) const
{
    if (value.isNull() || !value.isValid())
        return QString();
    const RegionalFormat *regional = m_set ? &m_set->sdm().regional : nullptr;
    switch (m_type) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag:
        if (isIntegralType(value))
            return QString::number(value.toLongLong());
        [[fallthrough]];
    case ColumnKind::Float:
    case ColumnKind::Currency: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            return value.toString();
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
    if (IsSecret())
        return SecretMask::mask;
    if (m_type == ColumnKind::Currency && m_set)
        return m_set->sdm().regional.formatNumber(value.toDouble(), Decimals(), true);
    return TextOf(value);
}

static QDate dateFrom(const QVariant &v, const RegionalFormat &regional)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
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

bool TDDField::Normalize(const QVariant &value, QVariant *stored, QString *error) const
{
    *stored = QVariant();
    if (!value.isValid() || value.isNull())
        return true;
    const bool isString = value.typeId() == QMetaType::QString;
    const QString text = isString ? value.toString() : QString();
    if (isString && text.trimmed().isEmpty() && m_type != ColumnKind::Text
        && m_type != ColumnKind::Memo)
        return true;
    const RegionalFormat &regional = m_set->sdm().regional;
    const bool fileDatabase = m_set->Connection().kind() == SqlDialect::Kind::File;
    const SqlDialect &dialect = m_set->Connection().dialect();
    auto refuse = [&](const QString &what) {
        if (error)
            *error = u'\'' + value.toString() + QStringLiteral("' ") + what + QStringLiteral(" (")
                     + m_name + u')';
        return false;
    };

    switch (m_type) {
    case ColumnKind::SmallInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::AutoInc:
    case ColumnKind::Flag: {
        qlonglong v = 0;
        bool ok = true;
        if (value.typeId() == QMetaType::Bool) {
            v = value.toBool() ? 1 : 0;
        } else if (isIntegralType(value)) {
            v = value.toLongLong();
        } else {
            ok = false;
            if (isString)
                v = text.trimmed().toLongLong(&ok);
            if (!ok) {
                const double d = isString ? regional.parseNumber(text, &ok) : value.toDouble(&ok);
                // A whole number only: a fraction is not silently rounded away.
                ok = ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18;
                v = ok ? qlonglong(d) : 0;
            }
        }
        if (!ok)
            return refuse(QStringLiteral("geçerli bir tam sayı değil"));
        if (m_type == ColumnKind::Flag)
            v = v != 0 ? 1 : 0;
        *stored = v;
        return true;
    }
    case ColumnKind::Float:
    case ColumnKind::Currency: {
        bool ok = false;
        const double d = isString ? regional.parseNumber(text, &ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return refuse(QStringLiteral("geçerli bir sayı değil"));
        *stored = d;
        return true;
    }
    case ColumnKind::Text: {
        QString s = value.toString();
        if (m_size > 0 && s.size() > m_size)
            s.truncate(m_size);
        *stored = s;
        return true;
    }
    case ColumnKind::Memo:
        *stored = value.toString();
        return true;
    case ColumnKind::Date: {
        const QDate d = dateFrom(value, regional);
        if (!d.isValid())
            return refuse(QStringLiteral("geçerli bir tarih değil"));
        *stored = fileDatabase ? dialect.dateValue(d) : QVariant(d);
        return true;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = dateTimeFrom(value, regional);
        if (!dt.isValid())
            return refuse(QStringLiteral("geçerli bir tarih değil"));
        *stored = fileDatabase ? dialect.dateTimeValue(dt) : QVariant(dt);
        return true;
    }
    case ColumnKind::Time: {
        QTime t = value.typeId() == QMetaType::QTime ? value.toTime() : SqlDialect::toTime(value);
        if (value.typeId() == QMetaType::QDateTime)
            t = value.toDateTime().time();
        if (!t.isValid())
            return refuse(QStringLiteral("geçerli bir saat değil"));
        *stored = fileDatabase ? dialect.timeValue(t) : QVariant(t);
        return true;
    }
    case ColumnKind::Blob:
        *stored = value.toByteArray();
        return true;
    }
    return true;
}

QVariant TDDField::BindValue(const QVariant &stored) const
{
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    const SqlDialect &dialect = m_set->Connection().dialect();
    switch (m_type) {
    case ColumnKind::Date: {
        const QDate d = SqlDialect::toDate(stored);
        return d.isValid() ? dialect.dateValue(d) : stored;
    }
    case ColumnKind::DateTime: {
        const QDateTime dt = SqlDialect::toDateTime(stored);
        return dt.isValid() ? dialect.dateTimeValue(dt) : stored;
    }
    case ColumnKind::Time: {
        const QTime t = SqlDialect::toTime(stored);
        return t.isValid() ? dialect.timeValue(t) : stored;
    }
    default:
        return stored;
    }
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
        return isIntegralType(stored) ? stored.toLongLong() : qlonglong(stored.toDouble());
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return stored.toDouble();
    default:
        return stored;
    }
}

bool TDDField::SameValue(const QVariant &a, const QVariant &b) const
{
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
        if (isIntegralType(a) && isIntegralType(b))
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
    return a.toString() == b.toString();
}
