#pragma once

#include "SchemaModel.h"

#include <QString>

class SqlDialect;

// QKRM_ADISYONISLEM: one row per line of the live and the archived checks with its check,
// product, waiter, department and account, its date parts and its amounts after the line's
// and the check's discount and the service charge. The framework upgrade and the sales
// analysis create the same text, each under its own version.
namespace SalesLinesView {

ViewDef salesLinesView(const SqlDialect &dialect);

// Parts of a date or date-time expression for grouping: the hour as two-digit text, the day
// of the week as a number (1 Monday to 7 Sunday), the day of the month and the month.
enum class DatePart { Hour, DayOfWeek, DayOfMonth, Month };
QString datePart(const SqlDialect &dialect, DatePart part, const QString &expression);

} // namespace SalesLinesView
