/*
 * Builds WHERE fragments from comma-separated code lists, quoting each code with QuotedSql. Branch
 * codes become a subquery on SUBELER, and other lists become case-insensitive pattern matches
 * through the dialect.
 */
#include "SqlClauses.h"

#include "SqlDialect.h"
#include "SqlText.h"

#include <QStringList>

QString SqlClauses::branchCodeClause(const QString &codes)
{
    QString list = codes;
    // Only one framing comma is removed at each end, so ",A,B," becomes "A,B".
    if (list.startsWith(u','))
        list.remove(0, 1);
    if (list.endsWith(u','))
        list.chop(1);
    if (list.isEmpty())
        return QStringLiteral(" 1=1 ");
    QStringList quoted;
    const QStringList parts = list.split(u',');
    for (const QString &code : parts)
        quoted << QuotedSql(code);
    return QStringLiteral(" (SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (")
           + quoted.join(u',') + QStringLiteral(") )) ");
}

QString
SqlClauses::codeListClause(const SqlDialect &dialect, const QString &codes, const QString &column)
{
    QStringList parts;
    const QStringList list = codes.split(u',', Qt::SkipEmptyParts);
    for (const QString &code : list) {
        // A code A gives the pattern '%,A,%', which matches it anywhere in a comma-framed list.
        const QString pattern = QuotedSql(QStringLiteral("%,") + code + QStringLiteral(",%"));
        parts << u'(' + dialect.likeIgnoreCase(column, pattern) + u')';
    }
    if (parts.isEmpty())
        return QString();
    return u'(' + parts.join(QStringLiteral(" OR ")) + QStringLiteral(" OR  COALESCE(") + column
           + QStringLiteral(",'')='')");
}
