#pragma once

#include "SchemaModel.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// A cross table over the rows of a query: the values of the row fields down the side, the
// values of the column fields across, and in each cell the sum or the count of the data fields
// over the rows of that cell, with a total row and total columns.
//
// Amounts are rounded to the given decimals row by row before they are added, so every total
// equals the sum of the cells it is shown beside, to the smallest unit.
namespace Pivot {

enum class Summary { Sum, Count };

struct DataField
{
    QString field;
    Summary summary = Summary::Sum;
    bool operator==(const DataField &) const = default;
};

// What the user arranged: the fields and what is summed.
struct Design
{
    QStringList rowFields;
    QStringList columnFields;
    QList<DataField> dataFields;
    bool operator==(const Design &) const = default;

    // The design as a small JSON text, and back; false (error filled) for a text that is no
    // design.
    QByteArray toJson() const;
    static bool fromJson(const QByteArray &text, Design *design, QString *error);
};

// The source rows: field names, their kinds and the values in field order.
struct Source
{
    QStringList fieldNames;
    QList<ColumnKind> fieldKinds;
    QList<QVariantList> rows;
};

// The caption of the total row and the total columns.
inline const QString totalCaption = QStringLiteral("Toplam");

class Model : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit Model(QObject *parent = nullptr);

    void setSource(Source source);
    const Source &source() const { return m_source; }
    // Fields the source lacks are left out of the design.
    void setDesign(const Design &design);
    const Design &design() const { return m_design; }
    void setDecimals(int decimals);

    // The arrangement of the table: the first columns show the row fields' values, then one
    // column per column key and data field, then one total column per data field (when there
    // are column fields); the last row is the total row (when there are row fields).
    int rowKeyCount() const { return int(m_rowKeys.size()); }
    int columnKeyCount() const { return int(m_columnKeys.size()); }
    QStringList rowKeyText(int row) const;
    QStringList columnKeyText(int column) const;
    // The value of a data field in a cell; row or column -1 is its total, both -1 the grand
    // total.
    double value(int rowKey, int columnKey, int dataField) const;
    double grandTotal(int dataField) const { return value(-1, -1, dataField); }
    // The table's rows as texts (the header first), for an export.
    QList<QStringList> textRows() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Cell
    {
        QList<double> sums;
        QList<int> counts;
    };
    void rebuild();
    QString keyText(const QVariant &value, ColumnKind kind) const;
    // Where a table column points: a row field, a cell of a column key, or a total.
    bool isTotalRow(int row) const;
    void locateColumn(int column, int *columnKey, int *dataField) const;
    double cellValue(const Cell *cell, int dataField) const;

    Source m_source;
    Design m_design;
    int m_decimals = 2;
    QList<QVariantList> m_rowKeys;
    QList<QVariantList> m_columnKeys;
    // Cells by (row key, column key); -1 stands for the totals.
    QHash<QPair<int, int>, Cell> m_cells;
};

} // namespace Pivot
