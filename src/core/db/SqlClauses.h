#pragma once

#include <QString>

class SqlDialect;

// WHERE clause pieces built from the comma lists the program keeps (branch codes, department
// codes). Every code enters the text as a quoted literal.
class SqlClauses
{
public:
    // ",A,B," gives " (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN ('A','B') )) ";
    // an empty list gives " 1=1 ".
    static QString branchCodeClause(const QString &codes);

    // Rows whose column holds a comma-framed list (",A,B,") naming one of the codes, or whose
    // column is empty. The codes compare without regard to case. An empty list gives an empty
    // clause; otherwise the clause is parenthesised, so it can be joined with AND.
    static QString
    codeListClause(const SqlDialect &dialect, const QString &codes, const QString &column);
};
