#pragma once

#include "SchemaModel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class OutputDataSet;

// What the chart window draws from a query result: the X choices are the fields that are not
// numbers, the Y choices the number fields. A date X gives bars along the dates, anything else
// a pie. The summary ("Özet") adds up Y per X value.
namespace ChartData {

QStringList XFields(const OutputDataSet &data);
QStringList YFields(const OutputDataSet &data);

struct Point
{
    QString label;
    QDate date; // valid on a date axis
    double value = 0;
};

struct Series
{
    bool dateAxis = false;
    QList<Point> points;
};

// The points of the fields, in the order of the rows (or of the first appearance of each X
// value for the summary); an unknown field gives no points.
Series Build(OutputDataSet &data, const QString &xField, const QString &yField, bool summary);

} // namespace ChartData
