/*
 * Builds SQL condition fragments with ? placeholders, appending the bound values to the caller's
 * list in the order of the placeholders. tableClause matches a table and its split checks,
 * listClause matches a code within a comma-separated column, and baseTable strips a split suffix.
 */
#include "CodeMatch.h"

#include "SqlDialect.h"

#include <QRegularExpression>

namespace CodeMatch {

QString tableClause(const QString &column, const QString &tableNo, QVariantList *values)
{
    // For "5", split is "5/" of size 2: "5" and "5/1" match, "51" does not.
    const QString split = tableNo + u'/';
    *values << tableNo << int(split.size()) << split;
    return u'(' + column + QStringLiteral("=? OR SUBSTR(") + column + QStringLiteral(",1,?)=?)");
}

QString listClause(const SqlDialect &dialect,
                   const QString &column,
                   const QString &code,
                   bool emptyMatches,
                   QVariantList *values)
{
    const QString item = code.trimmed();
    // A code holding a comma, %, _ or backslash cannot be matched exactly in a LIKE pattern, so
    // the clause becomes 1=0 and matches nothing.
    const bool usable
        = !item.isEmpty() && !item.contains(QRegularExpression(QStringLiteral("[,%_\\\\]")));
    QString clause;
    if (usable) {
        // The list framed by commas, blanks after its commas dropped: ",10,20,".
        const QString framed
            = QStringLiteral("','||COALESCE(") + column + QStringLiteral(",'')||','");
        // Two patterns cover ",10," and ", 10,", so the item is bound twice.
        clause
            = u'('
              + dialect.likeIgnoreCase(framed, QStringLiteral("'%,'||CAST(? AS VARCHAR(50))||',%'"))
              + QStringLiteral(" OR ")
              + dialect.likeIgnoreCase(framed,
                                       QStringLiteral("'%, '||CAST(? AS VARCHAR(50))||',%'"))
              + u')';
        *values << item << item;
    } else {
        clause = QStringLiteral("1=0");
    }
    // With emptyMatches, a null or empty column matches any code.
    if (emptyMatches)
        clause
            = QStringLiteral("(COALESCE(") + column + QStringLiteral(",'')='' OR ") + clause + u')';
    return clause;
}

QString baseTable(const QString &tableNo)
{
    const qsizetype slash = tableNo.indexOf(u'/');
    // "5/2" gives "5"; a name without a slash is returned as it is.
    return slash < 0 ? tableNo : tableNo.left(slash);
}

} // namespace CodeMatch
