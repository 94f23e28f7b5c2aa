#pragma once

#include "QueryReportFile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class SqlDialect;

// One of the seven filter rows of the filter form.
struct FilterRow
{
    QString field;
    QString op; // "", "=", ">", ">=", "<", "<=", "<>", "LIKE"; empty: from the values filled
    QString first;
    QString second;
    bool orJoin = false; // "Veya": joined to the rows before it with OR
    bool locked = false; // the user's branch: always applies
};

struct QueryRequest
{
    QList<FilterRow> rows;
    QString extraCondition; // "Ek Koşullar"
    QString sortField;
    QString groupField;
    // A condition that applies whatever the rows say (the branch of invoices and accounts).
    QString branchCondition;
};

struct QueryBuild
{
    bool ok = false;
    QString error;       // what the user is told
    QString sql;         // the final statement
    QString description; // " Koşullar : ..." of the used rows; empty when none
    QStringList layout;  // the layout, with the group mark when grouped
    bool layoutChanged = false;
};

// Builds the statement of a query report from its file and the filter form's rows. The file's
// own rewrites (BUGUN, double quotes, a trailing "*" as wildcard) apply to the report's SQL and
// the extra condition first; values are merged afterwards through the literal builders, so
// nothing typed can leave its literal. Each part of the condition is bracketed: WHERE (rows)
// AND (extra) AND (branch) AND (the report's own condition).
class QueryBuilder
{
public:
    QueryBuilder(const SqlDialect &dialect, const QDate &programDate);

    QueryBuild Build(const QueryReportFile &file, const QueryRequest &request) const;

    // The file's rewrites of an SQL text.
    QString Rewrite(const QString &sql) const;
    // A value typed for a field of the kind as an SQL literal; false (with the message) when it
    // is not a number or a date of that kind.
    bool
    Literal(QueryField::Kind kind, const QString &value, QString *literal, QString *error) const;
    // The comparison operators a filter row may choose (an empty choice means the default).
    static const QStringList &Operators();
    // A number as typed with either decimal mark ("12,50", "1.234,5", "12.5").
    static bool ParseNumber(const QString &text, double *value);
    // A date as typed: "31.12.2026", "31/12/2026", "2026-12-31", "31.12.26".
    static bool ParseDate(const QString &text, QDate *date);
    // The expression a field stands for: the outer SELECT's "expression AS FIELD", bracketed,
    // or the field itself.
    static QString FieldExpression(const QString &sql, const QString &field);

private:
    bool rowCondition(const QueryReportFile &file,
                      const QString &sql,
                      const FilterRow &row,
                      QString *condition,
                      QString *error) const;

    const SqlDialect &m_dialect;
    QDate m_programDate;
};
