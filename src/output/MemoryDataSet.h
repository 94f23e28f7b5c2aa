#pragma once

#include "OutputDataSet.h"

#include <QList>
#include <QVariantList>

#include <memory>

class QSqlQuery;

// Rows held in memory: fixtures, CSV files, and query results copied out of the database.
class MemoryDataSet : public OutputDataSet
{
public:
    struct Field
    {
        QString name;
        ColumnKind kind = ColumnKind::Text;
    };

    MemoryDataSet() = default;
    explicit MemoryDataSet(QList<Field> fields)
        : m_fields(std::move(fields))
    {}

    // Copies every row of an active query; kinds follow the types the driver reports.
    static std::unique_ptr<MemoryDataSet> fromQuery(QSqlQuery &query);

    void addField(const QString &name, ColumnKind kind);
    // A row of values in field order; missing values are null.
    void appendRow(const QVariantList &values);
    int rowCount() const { return int(m_rows.size()); }
    // Row number of the current record (0 for the first).
    int position() const { return m_position; }

    int fieldCount() const override { return int(m_fields.size()); }
    QString fieldName(int field) const override { return m_fields.at(field).name; }
    ColumnKind fieldKind(int field) const override { return m_fields.at(field).kind; }
    void first() override { m_position = 0; }
    void next() override;
    bool atEnd() const override { return m_position >= m_rows.size(); }
    QVariant value(int field) const override;

private:
    QList<Field> m_fields;
    QList<QVariantList> m_rows;
    qsizetype m_position = 0;
};
