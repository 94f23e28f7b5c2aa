#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// The one place where dates, times and numbers become text for the user and back. Defaults are
// the Turkish regional settings the program was made for: 14.12.2026, 21:05:09, 1.234,56.
class RegionalFormat
{
public:
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString timeFormat = QStringLiteral("HH:mm:ss");
    QChar thousandsSeparator = u'.';
    QChar decimalSeparator = u',';

    QString formatDate(const QDate &date) const;
    QString formatTime(const QTime &time) const;
    QString formatDateTime(const QDateTime &dateTime) const;
    // Fixed decimals; thousands groups when asked. Rounds half away from zero.
    QString formatNumber(double value, int decimals, bool groupThousands = true) const;

    // Reads a number typed with either separator convention ("1.234,5", "1234.5", "12,5"): a
    // single "," or "." is the decimal mark. Infinities and NaN are not numbers.
    double parseNumber(const QString &text, bool *ok = nullptr) const;
    QDate parseDate(const QString &text) const;
};
