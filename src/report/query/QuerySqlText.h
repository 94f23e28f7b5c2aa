#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reading a report's SQL text at its own level: words, quoted texts, comments and brackets, so
// that the filter form finds the outer SELECT list, its WHERE clauses and its ORDER BY without
// being fooled by a column named ORDERNO, a text holding "WHERE" or a CASE expression.
namespace QuerySqlText {

struct Token
{
    enum class Kind { Word, Text, Quoted, Comment, Symbol, Space };
    Kind kind = Kind::Symbol;
    int start = 0;
    int length = 0;
    int depth = 0;         // brackets open before the token
    bool unclosed = false; // a text, quoted name or comment that runs to the end
};

QList<Token> Tokenize(const QString &sql);

// The upper-cased word of a token.
QString Word(const QString &sql, const Token &token);

// True when the text is one statement: no ";" outside texts and comments (a last one is
// allowed), every bracket closed, no text or comment left open.
bool IsSingleStatement(const QString &sql);
// The first word of the statement, upper-cased ("SELECT", "WITH", "DELETE"...).
QString FirstWord(const QString &sql);
// A statement that only reads: it starts with SELECT or WITH and is a single statement.
bool IsQuery(const QString &sql);

// "expression AS NAME" items of the outer SELECT list: the name upper-cased, the expression
// as written (blanks kept).
struct SelectAlias
{
    QString name;
    QString expression;
};
QList<SelectAlias> OuterAliases(const QString &sql);

// The outer ORDER BY clause: start of the word ORDER and the end of the clause (LIMIT,
// OFFSET or the end of the text). start -1 when there is none.
struct Range
{
    int start = -1;
    int end = -1;
};
Range OuterOrderBy(const QString &sql);

// Every WHERE of the text (sub-queries included): the range of its condition, from after the
// word to the end of the clause at the same bracket level.
QList<Range> WhereConditions(const QString &sql);

// The text with every given word (outside texts and comments) replaced.
QString ReplaceWord(const QString &sql, const QString &word, const QString &replacement);

// A condition typed by the user stays a condition: brackets balanced and never closing one it
// did not open, texts closed, no ";" and no comment, and none of the words that end a
// condition or change a statement (ORDER, GROUP, UNION, INTO, ...) outside brackets.
bool IsPlainCondition(const QString &condition);

} // namespace QuerySqlText
