/*
 * Finds a table's column by name, ignoring case; null when absent.
 */
#include "SchemaModel.h"

const ColumnDef *TableDef::column(const QString &n) const
{
    for (const ColumnDef &c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}
