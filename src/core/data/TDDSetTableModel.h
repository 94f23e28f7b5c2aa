#pragma once

#include <QAbstractTableModel>

class TDDSet;

// Shows a TDDSet in a QTableView (one column per field) and edits through it, so changes made
// in a grid are numbered, stamped and audited like any other. An edited row is posted when the
// view submits (the editor closes with Enter, or the current row changes) or when another row
// is edited; revert() drops it. Secret columns are shown masked and are not edited here.
class TDDSetTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TDDSetTableModel(TDDSet &set, QObject *parent = nullptr);

    TDDSet &dataSet() const { return m_set; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant
    headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // One row at a time: a new record at row (at the end when row is the row count).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

public slots:
    bool submit() override;
    void revert() override;

private:
    bool editable(int row, int column) const;

    TDDSet &m_set;
};
