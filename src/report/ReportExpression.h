#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// The small expression language of report memos: numbers, 'texts' and "texts", data fields
// (frDB."FIELD", frDB.FIELD, <frDB."FIELD">), report variables and system names (LINE#, PAGE#,
// TOTALPAGES#, DATE, TIME), + - * / and brackets, and the totals SUM(expr, Band),
// COUNT(Band), AVG, MIN and MAX(expr, Band). A field name is only ever looked up as a name.
namespace Report {

struct ExprNode
{
    enum class Kind { Number, Text, Field, Name, Negate, Binary, Call };
    Kind kind = Kind::Number;
    double number = 0;
    QString text; // text literal, slot of a field, name, function name
    QString field;
    QChar op;
    QList<std::shared_ptr<ExprNode>> args;

    bool isAggregate() const;
    // The band whose rows an aggregate counts (its last argument, a plain name).
    QString aggregateBand() const;
};
using ExprPtr = std::shared_ptr<ExprNode>;

// What an expression reads while it is evaluated. Errors are given as texts for the user.
class ExprContext
{
public:
    virtual ~ExprContext() = default;
    virtual QVariant fieldValue(const QString &slot, const QString &field, QString *error) = 0;
    virtual QVariant nameValue(const QString &name, QString *error) = 0;
    virtual QVariant aggregateValue(const ExprNode &call, QString *error) = 0;
};

// Null with the reason in error when the text is not an expression.
ExprPtr ParseExpression(const QString &text, QString *error);
QVariant Evaluate(const ExprNode &node, ExprContext &context, QString *error);
// Every aggregate call in the tree, outermost first.
void CollectAggregates(const ExprPtr &node, QList<ExprPtr> *calls);

// A memo's text taken apart into literal pieces and [expressions].
struct MemoPiece
{
    QString literal;
    ExprPtr expression; // null for a literal piece
    QString source;     // the expression's text as written
};
struct ParsedMemo
{
    QList<MemoPiece> pieces;
    QString error; // the first expression that did not parse
    bool hasExpressions() const;
};
ParsedMemo ParseMemoText(const QString &text);

double ToNumber(const QVariant &value);

} // namespace Report
