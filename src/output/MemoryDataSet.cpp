#include "MemoryDataSet.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

static ColumnKind kindOfType(QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
        return ColumnKind::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
        return ColumnKind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ColumnKind::BigInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return ColumnKind::Float;
    case QMetaType::Bool:
        return ColumnKind::Flag;
    case QMetaType::QDate:
        return ColumnKind::Date;
    case QMetaType::QDateTime:
        return ColumnKind::DateTime;
    case QMetaType::QTime:
        return ColumnKind::Time;
    case QMetaType::QByteArray:
        return ColumnKind::Blob;
    default:
        return ColumnKind::Text;
    }
}

std::unique_ptr<MemoryDataSet> MemoryDataSet::fromQuery(QSqlQuery &query)
{
    auto set = std::make_unique<MemoryDataSet>();
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        set->addField(record.fieldName(i), kindOfType(record.field(i).metaType()));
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
    if (m_position < m_rows.size())
        ++m_position;
}

QVariant MemoryDataSet::value(int field) const
{
    if (m_position >= m_rows.size())
        return {};
    const QVariantList &row = m_rows.at(m_position);
    return field >= 0 && field < row.size() ? row.at(field) : QVariant();
}
