/*
 * Holds the generic data form's record rules that do not depend on its window: which fields a
 * duplicated record takes over, and how a failed delete is reported. DuplicateCurrent asks
 * CopiesOnDuplicate about each field. DeleteFailureMessage reads the referencing table from the
 * error text and falls back to ReferencingTable, which queries the catalog through the database's
 * dialect.
 */
#include "RecordRules.h"

#include "TDDSet.h"
#include "TVelmoraDB.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace RecordRules {

bool CopiesOnDuplicate(const TDDField &field, const QString &programName)
{
    // Any one of these checks failing leaves the field out of the copy.
    if (field.Kind() != TDDField::FieldKind::Data || field.IsNull())
        return false;
    const QString name = field.FieldName().toUpper();
    if (name == QLatin1String("ID") || name.contains(QLatin1String("OTOID"))
        || field.DataType() == ColumnKind::AutoInc)
        return false;
    // A first field with "ID" in its name is treated like a key even when it is not named ID
    // exactly, as with "CARIID".
    if (field.Index() == 0 && name.contains(QLatin1String("ID")))
        return false;
    if (programName == QLatin1String("KRM") && field.IsInteger()
        && (name == QLatin1String("DURUM") || name == QLatin1String("MUHFC")))
        return false;
    return true;
}

bool DuplicateCurrent(TDDSet &set, const QString &programName)
{
    if (!set.Active() || set.IsEmpty())
        return false;
    // Values and copy flags are collected before Append while the fields still show the current
    // record, and after Append they are written back by the same index.
    QList<QVariant> values;
    QList<bool> copies;
    for (int i = 0; i < set.FieldCount(); ++i) {
        TDDField &f = set.Fields(i);
        values << f.Value();
        copies << (f.InTable() && CopiesOnDuplicate(f, programName));
    }
    if (!set.Append())
        return false;
    for (int i = 0; i < set.FieldCount(); ++i)
        if (copies.at(i))
            set.Fields(i).SetValue(values.at(i));
    return true;
}

QString ReferencingTable(TVelmoraDB &db, const QString &table)
{
    // The table name is upper-cased and passed as a bound value rather than pasted into the query
    // text; only the first column of the first row is used.
    QSqlQuery q = db.query(db.dialect().referencingTablesQuery(), {table.toUpper()});
    return q.next() ? q.value(0).toString() : QString();
}

QString DeleteFailureMessage(TVelmoraDB &db, const QString &table, const QString &error)
{
    const bool foreignKey = error.contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive)
                            || error.contains(QLatin1String("foreign key"), Qt::CaseInsensitive)
                            || error.contains(QLatin1String("REFERENCE constraint"));
    if (!foreignKey)
        return error;
    // The server names the referencing table ("... on table \"x\""); the file database does
    // not, and the catalog tells.
    static const QRegularExpression named(QStringLiteral("on table \"([^\"]+)\""));
    // The last "on table" name in the text is taken. If it is the table being deleted from, it is
    // ignored and the catalog is asked instead. Example: deleting from CARI with '... on table
    // "fatura"' gives the refusal text followed by "FATURA".
    QString referencing;
    const auto all = named.globalMatch(error);
    QString last;
    auto it = all;
    while (it.hasNext())
        last = it.next().captured(1);
    if (!last.isEmpty() && last.compare(table, Qt::CaseInsensitive) != 0)
        referencing = last.toUpper();
    if (referencing.isEmpty())
        referencing = ReferencingTable(db, table);
    return deleteRefusedText + referencing;
}

} // namespace RecordRules
