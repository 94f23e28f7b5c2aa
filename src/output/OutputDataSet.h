#pragma once

#include "SchemaModel.h"

#include <QString>
#include <QVariant>

// What the text layouts read: named fields with a kind, and rows walked from the first. A query
// result, the audited data set or an in-memory table can stand behind it.
class OutputDataSet
{
public:
    virtual ~OutputDataSet() = default;

    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0;
    virtual ColumnKind fieldKind(int field) const = 0;

    virtual void first() = 0;
    virtual void next() = 0;
    // True when there is no current record (an empty set, or after the last record).
    virtual bool atEnd() const = 0;
    // The value of a field of the current record; a null QVariant for a database NULL.
    virtual QVariant value(int field) const = 0;

    // The field of that name, ignoring case (by plain or Turkish rules); -1 when there is none.
    int fieldIndex(const QString &name) const;
};
