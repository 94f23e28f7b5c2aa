/*
 * Splits a data set's fields into label fields (not numeric) and value fields (numeric) for a
 * chart's two axes. It then turns one chosen pair of them into a series of points, walking every
 * row of the data set.
 */
#include "ChartData.h"

#include "OutputDataSet.h"
#include "SqlDialect.h"

#include <QHash>
#include <QLocale>

namespace ChartData {

QStringList XFields(const OutputDataSet &data)
{
    QStringList out;
    for (int i = 0; i < data.fieldCount(); ++i) {
        if (!isNumberKind(data.fieldKind(i)))
            out.append(data.fieldName(i));
    }
    return out;
}

QStringList YFields(const OutputDataSet &data)
{
    QStringList out;
    for (int i = 0; i < data.fieldCount(); ++i) {
        if (isNumberKind(data.fieldKind(i)))
            out.append(data.fieldName(i));
    }
    return out;
}

// An unknown field name gives an empty series. A date-part x field gives dated points labelled as
// day and short month in Turkish. With summary, rows with the same date, or else the same label,
// add their values into the first point with that key, so first-seen order is kept: rows A 2, B 1,
// A 3 give A 5, B 1.
Series Build(OutputDataSet &data, const QString &xField, const QString &yField, bool summary)
{
    Series out;
    const int x = data.fieldIndex(xField);
    const int y = data.fieldIndex(yField);
    if (x < 0 || y < 0)
        return out;
    out.dateAxis = hasDatePart(data.fieldKind(x));
    QHash<QString, int> seen;
    for (data.first(); !data.atEnd(); data.next()) {
        Point p;
        const QVariant xv = data.value(x);
        if (out.dateAxis) {
            p.date = SqlDialect::toDate(xv);
            p.label = QLocale(QLocale::Turkish).toString(p.date, QStringLiteral("dd MMM"));
        } else {
            p.label = xv.toString();
        }
        p.value = data.value(y).toDouble();
        if (summary) {
            const QString key = out.dateAxis ? p.date.toString(Qt::ISODate) : p.label;
            const auto it = seen.constFind(key);
            if (it != seen.constEnd()) {
                out.points[*it].value += p.value;
                continue;
            }
            seen.insert(key, int(out.points.size()));
        }
        out.points.append(p);
    }
    return out;
}

} // namespace ChartData
