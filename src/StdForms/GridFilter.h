#pragma once

#include "SchemaModel.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class SqlDialect;

// The filter a user builds on a list grid, translated into an SQL condition so that the
// server filters: one criterion per column test, joined by AND or OR. Every value enters the
// text as a literal (quoted text, checked number, date literal); a criterion whose value does
// not fit its column is left out and named in the error list.
class GridFilter
{
public:
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Between,
        NotBetween,
        Like,
        NotLike
    };

    struct Criterion
    {
        QString field;
        ColumnKind kind = ColumnKind::Text;
        Operator op = Operator::Equal;
        QVariant value;  // NULL: a null test (Equal / NotEqual only)
        QVariant value2; // the upper bound of Between / NotBetween
    };

    QList<Criterion> criteria;
    bool orJoin = false;  // OR between the criteria instead of AND
    bool negated = false; // NOT around the whole condition

    // The condition; an empty text for no criteria. Without a dialect a case-insensitive match
    // is written as a plain LIKE (the text the user sees); with one, as the database needs it.
    QString ToSql(const SqlDialect *dialect = nullptr, QStringList *errors = nullptr) const;

    // The same filter without the criteria ToSql leaves out (their fields go to errors), so
    // that a refused value is dropped instead of being refused again at every change.
    GridFilter Accepted(const SqlDialect *dialect = nullptr, QStringList *errors = nullptr) const;

    static QString OperatorText(Operator op);
    // Operators by their texts ("=", "<>", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", ...).
    static bool OperatorFromText(const QString &text, Operator *op);

    // The wildcard the grid appends to a text value.
    static constexpr QChar wildcard = u'%';

private:
    QString criterionSql(const Criterion &c, const SqlDialect *dialect, QStringList *errors) const;
};

// The ORDER BY text of a grid sort: field names in sort order, "DESC" after descending ones.
// Fields that are not in allowedFields (calculated and look-up fields, unknown names) are
// left out so that the server is never asked to sort by them.
QString GridSortOrder(const QList<QPair<QString, bool>> &fieldsDescending,
                      const QStringList &allowedFields);
