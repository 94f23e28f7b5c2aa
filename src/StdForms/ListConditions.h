#pragma once

#include "SchemaModel.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

class SqlDialect;

// The conditions a generic form's list adds to its data set besides the grid filter: the date
// range of the date toolbar, the group tab and the branch condition (the branches chosen in
// the branch selector and the user's own branch list). Dates enter the text through the
// dialect's literal builder and codes as quoted literals only, so nothing typed or stored
// reaches the SQL as text.
class ListConditions
{
public:
    // The toolbar's first and last date by the pickers' tag: 1 (and the cash, bank, income and
    // account forms "FKASA", "FBANKA", "FGELGID", "FCARI") today and today, 2 the current month,
    // 3 the current year. Any other tag leaves both pickers empty: false.
    static bool
    DefaultDates(int tag, const QString &formName, const QDate &today, QDate *first, QDate *last);

    // "(" + field + " BETWEEN " + first + " AND " + last + ")". A date-time column would lose
    // every row of the last day after midnight that way, so it is compared as
    // "(field >= first AND field < the day after last)". Empty when the field is not a plain
    // column name or a date is missing.
    static QString DateCondition(const SqlDialect &dialect,
                                 const QString &field,
                                 ColumnKind kind,
                                 const QDate &first,
                                 const QDate &last);

    // The group tabs of a list grouped by groupField: "&0 HEPSI" first, then "&n value" for
    // each value the definition's tab query read, else the definition's own tab lines. Empty
    // (no tab bar) when the field is not a plain column name or there is no tab.
    static QStringList
    GroupTabs(const QString &groupField, const QStringList &queryValues, const QString &tabLines);

    // The condition a group tab adds: the tab's text after its number, up to a label after
    // ": ", compared with the group field as a quoted text; a tab holding "::" compares a
    // number, and the field TARIH a date (dd.MM.yyyy). A value that is not a number or a date
    // matches nothing ("1=0"); the tab of all rows (HEPSI, ALL) adds nothing, and neither does
    // a field that is not a plain column name.
    static QString
    GroupTabCondition(const SqlDialect &dialect, const QString &groupField, const QString &tabText);

    // The codes of a comma list (",A,B,", "A, B"), blanks around them and empty entries dropped.
    static QStringList Codes(const QString &list);

    // The field of a list through which branches filter it, found from the list's columns:
    // "KSKODU" or "SKODU" (comma-framed code lists), "SUBEKODU", or "SUBEID" when the data set
    // is branch-bound; the first of them the list has.
    struct BranchField
    {
        enum class Kind { None, CodeList, BranchCode, BranchId };
        Kind kind = Kind::None;
        QString column;
        bool hasBranchId = false; // the list also has SUBEID

        bool IsNull() const { return kind == Kind::None; }
        // The test of one list of codes; empty for a list without codes.
        QString Clause(const SqlDialect &dialect, const QString &codes) const;
    };
    static BranchField FindBranchField(const QHash<QString, ColumnKind> &columns,
                                       bool branchRequired);

    // The branch condition: the chosen codes' clause and, when the user is limited to a code
    // list, the same clause over that list, joined with " AND ". Empty when there is nothing
    // to limit.
    static QString BranchCondition(const SqlDialect &dialect,
                                   const BranchField &field,
                                   const QString &chosenCodes,
                                   const QString &userCodes);
};
