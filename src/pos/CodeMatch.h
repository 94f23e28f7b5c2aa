#pragma once

#include <QString>
#include <QVariantList>

class SqlDialect;

// Conditions that match codes the way a waiter means them, with the values bound.
namespace CodeMatch {

// The table itself or one of its split checks: "5" matches "5" and "5/2", never "50" nor
// "15/1". No pattern is built from the table number, so no character in it is a wildcard.
QString tableClause(const QString &column, const QString &tableNo, QVariantList *values);

// A comma list column (DEPKODU "10,20", SDEPART) that names the code as a whole item: "1"
// is not in "10,12". With emptyMatches, an empty or missing list matches every code. A code
// that itself holds a comma or a pattern character matches nothing.
QString listClause(const SqlDialect &dialect,
                   const QString &column,
                   const QString &code,
                   bool emptyMatches,
                   QVariantList *values);

// The table number of a split check's table ("5" for "5/2"), or the number itself.
QString baseTable(const QString &tableNo);

} // namespace CodeMatch
