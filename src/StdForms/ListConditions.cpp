/*
 * Builds the conditions a generic form's list adds besides the grid filter: default toolbar dates,
 * the date range, group tab texts and their conditions, and the branch condition. Each builder
 * checks its field with SqlDialect::isColumnName first and returns an empty text or list on
 * failure, so callers append only non-empty results. FindBranchField is run over the list's
 * columns, and its result is passed to BranchCondition. BranchCondition calls BranchField::Clause
 * once for the chosen codes and once for the user's codes.
 */
#include "ListConditions.h"

#include "SqlClauses.h"
#include "SqlDialect.h"
#include "SqlText.h"

#include <QRegularExpression>

#include <cmath>

bool ListConditions::DefaultDates(
    int tag, const QString &formName, const QDate &today, QDate *first, QDate *last)
{
    static const QStringList todayForms{QStringLiteral("FKASA"),
                                        QStringLiteral("FBANKA"),
                                        QStringLiteral("FGELGID"),
                                        QStringLiteral("FCARI")};
    // The form name is compared upper-cased and wins over the tag, so "fkasa" with tag 3 still
    // gets today for both dates.
    if (tag == 1 || todayForms.contains(formName.toUpper())) {
        *first = today;
        *last = today;
        return true;
    }
    if (tag == 2) {
        *first = QDate(today.year(), today.month(), 1);
        *last = QDate(today.year(), today.month(), today.daysInMonth());
        return true;
    }
    if (tag == 3) {
        *first = QDate(today.year(), 1, 1);
        *last = QDate(today.year(), 12, 31);
        return true;
    }
    *first = QDate();
    *last = QDate();
    return false;
}

QString ListConditions::DateCondition(const SqlDialect &dialect,
                                      const QString &field,
                                      ColumnKind kind,
                                      const QDate &first,
                                      const QDate &last)
{
    // The name check runs on the field as given; the upper-cased name is what goes into the text.
    if (!SqlDialect::isColumnName(field) || !first.isValid() || !last.isValid())
        return QString();
    const QString name = field.toUpper();
    if (kind == ColumnKind::DateTime)
        return u'(' + name + QStringLiteral(" >= ") + dialect.dateLiteral(first)
               + QStringLiteral(" AND ") + name + QStringLiteral(" < ")
               + dialect.dateLiteral(last.addDays(1)) + u')';
    // Any kind other than DateTime uses BETWEEN, which includes both end dates.
    return u'(' + name + QStringLiteral(" BETWEEN ") + dialect.dateLiteral(first)
           + QStringLiteral(" AND ") + dialect.dateLiteral(last) + u')';
}

QStringList ListConditions::GroupTabs(const QString &groupField,
                                      const QStringList &queryValues,
                                      const QString &tabLines)
{
    if (!SqlDialect::isColumnName(groupField))
        return {};
    QStringList tabs;
    int n = 1;
    // Query values are numbered from 1 with "&", which Qt's tab bar reads as a shortcut marker:
    // values "X" and "Y" give "&1 X" and "&2 Y".
    for (const QString &value : queryValues)
        tabs << QStringLiteral("&") + QString::number(n++) + u' ' + value;
    // Tab lines are used only when the query gave no value, and they are taken whole with no
    // numbering added; runs of CR and LF split them and blank lines are dropped.
    if (tabs.isEmpty() && !tabLines.isEmpty())
        tabs = tabLines.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    if (tabs.isEmpty())
        return {};
    // Tab 0 is added only when there is at least one other tab.
    tabs.prepend(QStringLiteral("&0 HEPSI"));
    return tabs;
}

QString ListConditions::GroupTabCondition(const SqlDialect &dialect,
                                          const QString &groupField,
                                          const QString &tabText)
{
    if (!SqlDialect::isColumnName(groupField))
        return QString();
    // Everything up to the first blank is the tab number ("&2"); a text without a blank is used
    // whole.
    const int blank = int(tabText.indexOf(u' '));
    QString text = blank < 0 ? tabText : tabText.mid(blank + 1);
    // "::" is looked for before the label is cut, so "5:: label" still counts as a number.
    const bool unquoted = text.contains(QLatin1String("::"));
    // ":: " is cut first, then ": ". So "&3 AB: Label" leaves "AB", which gives the field, "=" and
    // QuotedSql of "AB". "&2 5::" has no blank after its colons, so nothing is cut here and the
    // colons are removed below.
    for (const char *cut : {":: ", ": "}) {
        const int at = int(text.indexOf(QLatin1String(cut)));
        if (at >= 0)
            text = text.left(at);
    }
    text = text.trimmed();
    // Any value starting with these letters counts as the all-rows tab.
    if (text.startsWith(QLatin1String("HEPS")) || text.startsWith(QLatin1String("ALL")))
        return QString();
    const QString field = groupField.toUpper();
    // The date form needs the upper-cased field to be TARIH exactly; an unreadable date gives
    // "1=0", so the tab shows no rows rather than all of them.
    if (field == QLatin1String("TARIH")) {
        const QDate d = QDate::fromString(text, QStringLiteral("dd.MM.yyyy"));
        return d.isValid() ? field + u'=' + dialect.dateLiteral(d) : QStringLiteral("1=0");
    }
    if (unquoted) {
        // A "::" tab compares a number; anything else would be pasted into the SQL.
        text.remove(u':');
        text = text.trimmed();
        bool ok = false;
        const double number = text.toDouble(&ok);
        // "inf" and "nan" read as numbers too, but would reach the SQL as bare words.
        return ok && std::isfinite(number) ? field + u'=' + text : QStringLiteral("1=0");
    }
    return field + u'=' + QuotedSql(text);
}

QStringList ListConditions::Codes(const QString &list)
{
    QStringList codes;
    // Example: ",A, B,A," gives A and B in first-seen order; duplicates are compared exactly, so
    // "a" and "A" both stay.
    for (const QString &part : list.split(u',', Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    return codes;
}

ListConditions::BranchField
ListConditions::FindBranchField(const QHash<QString, ColumnKind> &columns, bool branchRequired)
{
    BranchField f;
    // hasBranchId is recorded whatever kind is chosen, because Clause needs it for SUBEKODU lists;
    // names are looked up exactly, so the keys must be upper case.
    f.hasBranchId = columns.contains(QStringLiteral("SUBEID"));
    // KSKODU wins over SKODU, and either wins over SUBEKODU; SUBEID alone is used only when the
    // caller says the data set is branch-bound.
    for (const char *name : {"KSKODU", "SKODU"}) {
        if (columns.contains(QString::fromLatin1(name))) {
            f.kind = BranchField::Kind::CodeList;
            f.column = QString::fromLatin1(name);
            return f;
        }
    }
    if (columns.contains(QStringLiteral("SUBEKODU"))) {
        f.kind = BranchField::Kind::BranchCode;
        f.column = QStringLiteral("SUBEKODU");
    } else if (branchRequired && f.hasBranchId) {
        f.kind = BranchField::Kind::BranchId;
        f.column = QStringLiteral("SUBEID");
    }
    return f;
}

QString ListConditions::BranchField::Clause(const SqlDialect &dialect, const QString &codes) const
{
    const QStringList list = Codes(codes);
    if (list.isEmpty() || kind == Kind::None)
        return QString();
    // Codes are framed with commas on both sides: "A, B" becomes ",A,B,".
    const QString framed = u',' + list.join(u',') + u',';
    switch (kind) {
    case Kind::CodeList:
        return SqlClauses::codeListClause(dialect, framed, column);
    case Kind::BranchCode:
        if (!hasBranchId) {
            // A list with a branch code but no branch id compares its own code column: the
            // clause through SUBEID would name a column the list does not have.
            QStringList quoted;
            // Each code goes through QuotedSql, so "A,B" gives "(SUBEKODU IN (", the two quoted
            // codes joined by a comma, and "))".
            for (const QString &code : list)
                quoted << QuotedSql(code);
            return QStringLiteral("(SUBEKODU IN (") + quoted.join(u',') + QStringLiteral("))");
        }
        return SqlClauses::branchCodeClause(framed);
    case Kind::BranchId:
        return SqlClauses::branchCodeClause(framed);
    case Kind::None:
        break;
    }
    return QString();
}

QString ListConditions::BranchCondition(const SqlDialect &dialect,
                                        const BranchField &field,
                                        const QString &chosenCodes,
                                        const QString &userCodes)
{
    QStringList parts;
    // Both lists get the same field's clause, and an empty list adds nothing: without user codes
    // only the chosen codes limit, and with neither the result is empty.
    for (const QString &codes : {chosenCodes, userCodes}) {
        const QString clause = field.Clause(dialect, codes).trimmed();
        if (!clause.isEmpty())
            parts << clause;
    }
    return parts.join(QStringLiteral(" AND "));
}
