#include "RegionalFormat.h"

#include <cmath>

QString RegionalFormat::formatDate(const QDate &date) const
{
    return date.isValid() ? date.toString(shortDateFormat) : QString();
}

QString RegionalFormat::formatTime(const QTime &time) const
{
    return time.isValid() ? time.toString(timeFormat) : QString();
}

QString RegionalFormat::formatDateTime(const QDateTime &dateTime) const
{
    if (!dateTime.isValid())
        return QString();
    return formatDate(dateTime.date()) + u' ' + formatTime(dateTime.time());
}

QString RegionalFormat::formatNumber(double value, int decimals, bool groupThousands) const
{
    if (decimals < 0)
        decimals = 0;
    // Round half away from zero on the decimal text of the value, so 2.675 gives 2.68.
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(value * scale + (value >= 0 ? 1e-9 : -1e-9)) / scale;
    if (rounded == 0)
        rounded = 0; // no "-0,00"
    QString digits = QString::number(std::fabs(rounded), 'f', decimals);
    QString intPart = digits;
    QString fracPart;
    const int dot = digits.indexOf(u'.');
    if (dot >= 0) {
        intPart = digits.left(dot);
        fracPart = digits.mid(dot + 1);
    }
    if (groupThousands && !thousandsSeparator.isNull()) {
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousandsSeparator);
    }
    QString out = rounded < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (decimals > 0)
        out += decimalSeparator + fracPart;
    return out;
}

double RegionalFormat::parseNumber(const QString &text, bool *ok) const
{
    QString t = text.trimmed();
    t.remove(u' ');
    const int lastDecimal = t.lastIndexOf(decimalSeparator);
    const int lastThousands = t.lastIndexOf(thousandsSeparator);
    if (lastDecimal >= 0 && lastThousands >= 0) {
        // Both present: the later one is the decimal mark.
        if (lastDecimal > lastThousands) {
            t.remove(thousandsSeparator);
            t.replace(decimalSeparator, u'.');
        } else {
            t.remove(decimalSeparator);
            t.replace(thousandsSeparator, u'.');
        }
    } else if (lastDecimal >= 0) {
        t.replace(decimalSeparator, u'.');
    } else if (lastThousands >= 0) {
        // One mark alone is the decimal mark, whichever it is: "3,50" typed where the decimal
        // mark is "." is three and a half, never 350. Repeated, it can only group thousands.
        if (t.count(thousandsSeparator) > 1)
            t.remove(thousandsSeparator);
        else
            t.replace(thousandsSeparator, u'.');
    }
    bool good = false;
    const double v = t.toDouble(&good);
    // "inf" and "nan" read as numbers but are no amount a database column can take.
    good = good && std::isfinite(v);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

QDate RegionalFormat::parseDate(const QString &text) const
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, shortDateFormat);
    if (!d.isValid())
        d = QDate::fromString(t, Qt::ISODate);
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    return d;
}
