#pragma once

#include "SqlDialect.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlQuery;
class TVelmoraDB;

// Rows of one table held in memory with what happened to each since it was read, so a whole
// check can be written back in one transaction (new rows inserted, changed rows updated with
// only the columns that changed, removed rows deleted by key). The columns are the database's
// own, read from its catalog once: columns this program does not know are carried untouched.
class CheckRowSet
{
public:
    enum class RowState { Unchanged, Inserted, Modified };

    // Reads the columns of the table; keyColumn names the row's key. False when the table is
    // missing or the catalog cannot be read.
    bool describe(TVelmoraDB &db, const QString &table, const QString &keyColumn, QString *error);
    bool described() const { return !m_columns.isEmpty(); }
    const QString &table() const { return m_table; }
    const QString &keyColumn() const { return m_key; }
    const QList<ColumnInfo> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const { return m_index.value(name.toUpper(), -1); }
    bool hasColumn(const QString &name) const { return columnIndex(name) >= 0; }
    // "C1,C2,..." in the order load() expects.
    QString selectList() const;

    void clear();
    // Replaces the rows with those of an active query over selectList().
    void load(QSqlQuery &q);

    int rowCount() const { return int(m_rows.size()); }
    RowState state(int row) const { return m_rows.at(row).state; }
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &name) const { return value(row, columnIndex(name)); }
    QVariant original(int row, int column) const;
    // The value to bind for the column of the row in a statement of the caller's own.
    QVariant boundValue(int row, int column) const;
    // Stores the value in the column's own form (SqlDialect::storedValue: text cut to the
    // column's width, numbers as numbers, dates as the database reads them back). False for an
    // unknown column or a value the column cannot hold, which leaves the row as it was.
    bool setValue(int row, int column, const QVariant &value);
    bool setValue(int row, const QString &name, const QVariant &v)
    {
        return setValue(row, columnIndex(name), v);
    }
    int appendRow();
    // A row read from the database is remembered for deletion; a new one simply goes.
    void removeRow(int row);

    // Drops a row from memory only: it stays in the database as it is.
    void forgetRow(int row);

    bool hasChanges() const;
    bool rowChanged(int row) const;
    QList<int> changedColumns(int row) const;
    const QList<QVariant> &deletedKeys() const { return m_deletedKeys; }
    // After a successful write: what is in memory is what the database holds.
    void acceptChanges();

    // The statements of a write. INSERT names every column with a value (the key too when it
    // is not numbered by the database) and returns the key; UPDATE sets the changed columns.
    QString insertSql(int row, QVariantList *values) const;
    QString updateSql(int row, QVariantList *values) const;
    // The values read back are the ones the row now holds (the numbered key).
    void takeInsertedKey(int row, const QVariant &key);

private:
    struct Row
    {
        QVector<QVariant> values;
        QVector<QVariant> original;
        RowState state = RowState::Inserted;
    };

    static bool sameValue(const QVariant &a, const QVariant &b);

    const SqlDialect *m_dialect = nullptr;
    QString m_table;
    QString m_key;
    QList<ColumnInfo> m_columns;
    QHash<QString, int> m_index;
    QList<Row> m_rows;
    QList<QVariant> m_deletedKeys;
};
