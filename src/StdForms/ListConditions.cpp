#include "ListConditions.h"

#include "SqlClauses.h"
#include "SqlDialect.h"
#include "SqlText.h"

bool ListConditions::DefaultDates(
    int tag, const QString &formName, const QDate &today, QDate *first, QDate *last)
{
    static const QStringList todayForms{QStringLiteral("FKASA"),
                                        QStringLiteral("FBANKA"),
                                        QStringLiteral("FGELGID"),
                                        QStringLiteral("FCARI")};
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
    if (!SqlDialect::isPlainName(field) || !first.isValid() || !last.isValid())
        return QString();
    const QString name = field.toUpper();
    if (kind == ColumnKind::DateTime)
        return u'(' + name + QStringLiteral(" >= ") + dialect.dateLiteral(first)
               + QStringLiteral(" AND ") + name + QStringLiteral(" < ")
               + dialect.dateLiteral(last.addDays(1)) + u')';
    return u'(' + name + QStringLiteral(" BETWEEN ") + dialect.dateLiteral(first)
           + QStringLiteral(" AND ") + dialect.dateLiteral(last) + u')';
}

QStringList ListConditions::Codes(const QString &list)
{
    QStringList codes;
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
    f.hasBranchId = columns.contains(QStringLiteral("SUBEID"));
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
    const QString framed = u',' + list.join(u',') + u',';
    switch (kind) {
    case Kind::CodeList:
        return SqlClauses::codeListClause(dialect, framed, column);
    case Kind::BranchCode:
        if (!hasBranchId) {
            // A list with a branch code but no branch id compares its own code column: the
            // clause through SUBEID would name a column the list does not have.
            QStringList quoted;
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
    for (const QString &codes : {chosenCodes, userCodes}) {
        const QString clause = field.Clause(dialect, codes).trimmed();
        if (!clause.isEmpty())
            parts << clause;
    }
    return parts.join(QStringLiteral(" AND "));
}
