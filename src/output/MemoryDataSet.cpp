/*
 * Holds a data set entirely in memory as rows of QVariant values, walked with a position index
 * that first() resets and next() advances. fromQuery copies the fields and every row of a query;
 * addField and appendRow build one by hand.
 */
#include "MemoryDataSet.h"

#include "SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

std::unique_ptr<MemoryDataSet> MemoryDataSet::fromQuery(QSqlQuery &query)
{
    auto set = std::make_unique<MemoryDataSet>();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        int size = 0;
        // Each result column becomes a field whose kind SqlDialect derives from the driver's
        // field.
        set->addField(record.fieldName(i), SqlDialect::kindOfResultField(record.field(i), &size));
    }
    while (query.next()) {
        QVariantList row;
        row.reserve(record.count());
        for (int i = 0; i < record.count(); ++i)
            row.append(query.value(i));
        set->m_rows.append(row);
    }
    return set;
}

void MemoryDataSet::addField(const QString &name, ColumnKind kind)
{
    m_fields.append({name, kind});
}

void MemoryDataSet::appendRow(const QVariantList &values)
{
    m_rows.append(values);
}

void MemoryDataSet::next()
{
    // The position stops at the row count, so calling next() past the end keeps atEnd() true.
    if (m_position < m_rows.size())
        ++m_position;
}

QVariant MemoryDataSet::value(int field) const
{
    if (m_position >= m_rows.size())
        return {};
    const QVariantList &row = m_rows.at(m_position);
    // A field beyond a short row reads as null, as it does past the last row.
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}
