/*
 * Turns a grid's filter criteria into an SQL condition and its sort list into ORDER BY text.
 * criterionSql does the work for each criterion. It upper-cases the field name and then chooses a
 * null test, a LIKE pattern or a comparison by column kind, reading each value into a literal
 * through the helpers above it. Anything that does not parse is refused: the result is empty and
 * the field name is added to errors. ToSql joins the accepted parts and applies OR and NOT, and
 * Accepted runs the same check to drop refused criteria from a copy.
 */
#include "GridFilter.h"

#include "SqlDialect.h"
#include "SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace {

bool readNumber(const QVariant &value, QString *literal)
{
    QString t = value.toString().trimmed();
    // A decimal comma is accepted: "12,50" becomes "12.50", is read as 12.5 and is written back as
    // "12.5".
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    // "inf" and "nan" read as numbers, but no database takes them as a literal.
    if (!ok || !std::isfinite(d))
        return false;
    *literal = QString::number(d, 'g', 17);
    return true;
}

QDate readDate(const QVariant &value)
{
    // A value that already holds a date or a date-time is used as it is; only other values go
    // through the text formats below.
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString t = value.toString().trimmed();
    // Formats are tried in order and the first valid parse wins, so a day and month without
    // leading zeros match only the last format; any other text gives an invalid date, which the
    // caller refuses.
    for (const char *format : {"dd.MM.yyyy", "yyyy-MM-dd", "d.M.yyyy"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QDate();
}

// Flags are stored as 0/1 (older Jet data: -1 for true); the grid offers True and False.
bool readFlag(const QVariant &value, QString *literal)
{
    // Word forms match in any case and digits match exactly: "TRUE", "1" and "-1" give "1",
    // "false" and "0" give "0", and "yes" or "2" is refused.
    const QString t = value.toString().trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1")
        || t == QLatin1String("-1")) {
        *literal = QStringLiteral("1");
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        *literal = QStringLiteral("0");
        return true;
    }
    return false;
}

QString dateLiteral(const SqlDialect *dialect, const QDate &date)
{
    // Without a dialect the date is written as QuotedSql of its yyyy-MM-dd text.
    return dialect ? dialect->dateLiteral(date)
                   : QuotedSql(date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

QString GridFilter::OperatorText(Operator op)
{
    switch (op) {
    case Operator::Equal:
        return QStringLiteral("=");
    case Operator::NotEqual:
        return QStringLiteral("<>");
    case Operator::Less:
        return QStringLiteral("<");
    case Operator::LessOrEqual:
        return QStringLiteral("<=");
    case Operator::Greater:
        return QStringLiteral(">");
    case Operator::GreaterOrEqual:
        return QStringLiteral(">=");
    case Operator::Between:
        return QStringLiteral("BETWEEN");
    case Operator::NotBetween:
        return QStringLiteral("NOT BETWEEN");
    case Operator::Like:
        return QStringLiteral("LIKE");
    case Operator::NotLike:
        return QStringLiteral("NOT LIKE");
    }
    // Reached only for a value outside the enum, which falls back to "=".
    return QStringLiteral("=");
}

bool GridFilter::OperatorFromText(const QString &text, Operator *op)
{
    for (Operator o : {Operator::Equal,
                       Operator::NotEqual,
                       Operator::Less,
                       Operator::LessOrEqual,
                       Operator::Greater,
                       Operator::GreaterOrEqual,
                       Operator::Between,
                       Operator::NotBetween,
                       Operator::Like,
                       Operator::NotLike}) {
        // The input is trimmed and compared without case, so " not like " gives NotLike; a text
        // matching no operator leaves *op untouched and returns false.
        if (OperatorText(o).compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
            *op = o;
            return true;
        }
    }
    return false;
}

QString
GridFilter::criterionSql(const Criterion &c, const SqlDialect *dialect, QStringList *errors) const
{
    // This trimmed, upper-cased form is what the name check sees and what goes into the SQL and
    // into errors.
    const QString field = c.field.trimmed().toUpper();
    // Every refusal records the field and returns an empty text; ToSql skips empty parts, while
    // Accepted detects a refusal by the entry in errors rather than by the empty text.
    auto refuse = [&]() {
        if (errors)
            *errors << field;
        return QString();
    };
    if (!SqlDialect::isColumnName(field))
        return refuse();
    const bool twoValues = c.op == Operator::Between || c.op == Operator::NotBetween;
    // Null, or an empty string on a non-text column, asks for a null test, and only Equal and
    // NotEqual have one. On a text column an empty string instead becomes the wildcard alone.
    if (c.value.isNull() || (c.value.toString().isEmpty() && !isTextKind(c.kind))) {
        if (c.op == Operator::Equal)
            return QStringLiteral(" (") + field + QStringLiteral(" IS NULL)");
        if (c.op == Operator::NotEqual)
            return QStringLiteral(" (") + field + QStringLiteral(" IS NOT NULL)");
        return refuse();
    }
    // Only the upper bound's null is checked here; whether it parses is checked per kind below.
    if (twoValues && c.value2.isNull())
        return refuse();

    QString first, second;
    if (isTextKind(c.kind)) {
        QString v = c.value.toString();
        // "=" and "<>" on text mean "begins with" / "does not begin with": the grid appends
        // its wildcard. The other comparisons keep the value as typed.
        const bool pattern = c.op == Operator::Equal || c.op == Operator::NotEqual
                             || c.op == Operator::Like || c.op == Operator::NotLike;
        if (pattern) {
            // A value already ending in the wildcard does not get a second one. Example: field "
            // cust", Equal, "AB" gives " (CUST LIKE " followed by QuotedSql of "AB%" and ")"
            // without a dialect, and NotEqual puts "NOT " before the test.
            if (!v.endsWith(wildcard))
                v += wildcard;
            const bool negate = c.op == Operator::NotEqual || c.op == Operator::NotLike;
            const QString test = dialect ? dialect->likeIgnoreCase(field, QuotedSql(v))
                                         : field + QStringLiteral(" LIKE ") + QuotedSql(v);
            return QStringLiteral(" (") + (negate ? QStringLiteral("NOT ") : QString()) + test
                   + u')';
        }
        // Less, Greater and the range operators compare the quoted text as typed, with no wildcard
        // added.
        first = QuotedSql(v);
        second = QuotedSql(c.value2.toString());
    } else if (isNumberKind(c.kind)) {
        if (!readNumber(c.value, &first) || (twoValues && !readNumber(c.value2, &second)))
            return refuse();
    } else if (c.kind == ColumnKind::Flag) {
        if (!readFlag(c.value, &first) || (twoValues && !readFlag(c.value2, &second)))
            return refuse();
    } else if (hasDatePart(c.kind)) {
        const QDate d1 = readDate(c.value);
        const QDate d2 = twoValues ? readDate(c.value2) : QDate();
        if (!d1.isValid() || (twoValues && !d2.isValid()))
            return refuse();
        first = dateLiteral(dialect, d1);
        second = twoValues ? dateLiteral(dialect, d2) : QString();
        // Only Equal on a DateTime column becomes a day range, " (F >= D AND F < D+1)"; other
        // operators compare with the date literal of D itself.
        if (c.kind == ColumnKind::DateTime && !twoValues && c.op == Operator::Equal) {
            // A day of a date-time column: every moment of that day.
            return QStringLiteral(" (") + field + QStringLiteral(" >= ") + first
                   + QStringLiteral(" AND ") + field + QStringLiteral(" < ")
                   + dateLiteral(dialect, d1.addDays(1)) + u')';
        }
    } else if (c.kind == ColumnKind::Time) {
        // "HH:mm" is tried first, then "HH:mm:ss"; a range operator on a time column is refused.
        const QTime t = QTime::fromString(c.value.toString().trimmed(), QStringLiteral("HH:mm"));
        const QTime t2
            = QTime::fromString(c.value.toString().trimmed(), QStringLiteral("HH:mm:ss"));
        const QTime time = t.isValid() ? t : t2;
        if (!time.isValid() || twoValues)
            return refuse();
        // This empty text is not a refusal, because errors get nothing: ToSql leaves the criterion
        // out, but Accepted keeps it.
        if (time == QTime(0, 0))
            return QString(); // midnight: no test
        first = dialect ? dialect->timeLiteral(time)
                        : QuotedSql(time.toString(QStringLiteral("HH:mm:ss")));
    } else {
        return refuse();
    }
    // Range form: " (F BETWEEN a AND b)", or the same with NOT BETWEEN.
    if (twoValues)
        return QStringLiteral(" (") + field + u' ' + OperatorText(c.op) + u' ' + first
               + QStringLiteral(" AND ") + second + u')';
    // Like and NotLike reach this point only on non-text columns, where they compare as "=" and
    // "<>".
    const QString op = c.op == Operator::Like      ? QStringLiteral("=")
                       : c.op == Operator::NotLike ? QStringLiteral("<>")
                                                   : OperatorText(c.op);
    return QStringLiteral(" (") + field + u' ' + op + u' ' + first + u')';
}

QString GridFilter::ToSql(const SqlDialect *dialect, QStringList *errors) const
{
    QStringList parts;
    for (const Criterion &c : criteria) {
        const QString part = criterionSql(c, dialect, errors);
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.isEmpty())
        return QString();
    // Each part carries its own brackets and a leading blank, so two parts give " (A = 1) AND  (B
    // = 2)".
    QString text = parts.join(orJoin ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
    // NOT wraps even a single part, and its brackets also group OR parts, so the extra bracket is
    // needed only without it.
    if (negated)
        text = QStringLiteral("NOT (") + text + u')';
    else if (orJoin && parts.size() > 1)
        // The list adds its date, group and branch conditions with AND: without the brackets
        // they would bind to the last criterion only.
        text = u'(' + text + u')';
    return text;
}

GridFilter GridFilter::Accepted(const SqlDialect *dialect, QStringList *errors) const
{
    // The copy keeps orJoin and negated; only the criteria list is rebuilt.
    GridFilter kept = *this;
    kept.criteria.clear();
    for (const Criterion &c : criteria) {
        // A fresh list for each criterion lets only this criterion's refusal decide whether it is
        // kept, while the caller's errors still get the same field names ToSql would add.
        QStringList refused;
        criterionSql(c, dialect, &refused);
        if (refused.isEmpty())
            kept.criteria << c;
        else if (errors)
            *errors << refused;
    }
    return kept;
}

QString GridSortOrder(const QList<QPair<QString, bool>> &fieldsDescending,
                      const QStringList &allowedFields)
{
    QStringList parts;
    for (const auto &f : fieldsDescending) {
        const QString name = f.first.trimmed().toUpper();
        // A field must be in allowedFields, compared without case, and must pass isColumnName; any
        // other field is skipped without error. Example: ("name", descending) and ("calc",
        // ascending) with allowed "NAME" give "NAME DESC", and several kept fields are joined as
        // "A DESC,B".
        if (!allowedFields.contains(name, Qt::CaseInsensitive) || !SqlDialect::isColumnName(name))
            continue;
        parts << (f.second ? name + QStringLiteral(" DESC") : name);
    }
    return parts.join(u',');
}
