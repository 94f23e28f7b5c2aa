/*
 * Keeps one table's rows in memory, each with its current values, its values as read and a state,
 * so a whole check can be written back later. describe is called first: it sets the dialect, the
 * column list and the name index that the other methods rely on. load fills the rows from a query
 * in selectList order, and setValue, appendRow and removeRow change them. changedColumns compares
 * each row with its originals, which gives insertSql, updateSql and deletedKeys the statements of
 * the write. takeInsertedKey and acceptChanges then bring memory in line with the database.
 */
#include "CheckRowSet.h"

#include "TVelmoraDB.h"

#include <QSqlQuery>

bool CheckRowSet::describe(TVelmoraDB &db,
                           const QString &table,
                           const QString &keyColumn,
                           QString *error)
{
    // Table and key names are upper-cased, so columnIndex finds a column whatever case the caller
    // uses.
    m_dialect = &db.dialect();
    m_table = table.toUpper();
    m_key = keyColumn.toUpper();
    m_columns = db.columns(m_table);
    m_index.clear();
    // The index maps each upper-cased column name to its position in m_columns and in every row's
    // values.
    for (int i = 0; i < m_columns.size(); ++i)
        m_index.insert(m_columns.at(i).name.toUpper(), i);
    // A table with no catalog columns, or one without the key column, leaves the set undescribed:
    // the columns are cleared, so described() reports false.
    if (m_columns.isEmpty() || !m_index.contains(m_key)) {
        if (error)
            *error = m_table + QStringLiteral(": ") + db.lastError();
        m_columns.clear();
        m_index.clear();
        return false;
    }
    return true;
}

QString CheckRowSet::selectList() const
{
    QStringList names;
    for (const ColumnInfo &c : m_columns)
        names << SqlDialect::quoteName(c.name);
    return names.join(u',');
}

void CheckRowSet::clear()
{
    m_rows.clear();
    m_deletedKeys.clear();
}

void CheckRowSet::load(QSqlQuery &q)
{
    clear();
    const int n = int(m_columns.size());
    while (q.next()) {
        Row row;
        row.values.resize(n);
        for (int i = 0; i < n; ++i)
            row.values[i] = q.value(i);
        // The copy is the baseline that changedColumns and updateSql compare against.
        row.original = row.values;
        row.state = RowState::Unchanged;
        m_rows << row;
    }
}

QVariant CheckRowSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).values.at(column);
}

QVariant CheckRowSet::original(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).original.at(column);
}

QVariant CheckRowSet::boundValue(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_dialect->bindValue(m_columns.at(column).kind, value(row, column));
}

bool CheckRowSet::sameValue(const QVariant &a, const QVariant &b)
{
    // Null and invalid variants count as the same, so an empty column read back does not show as a
    // change.
    const bool nullA = a.isNull() || !a.isValid();
    const bool nullB = b.isNull() || !b.isValid();
    if (nullA || nullB)
        return nullA == nullB;
    bool okA = false;
    bool okB = false;
    const double da = a.toDouble(&okA);
    const double db = b.toDouble(&okB);
    // Two numbers compare as doubles unless either is a string: int 5 equals double 5.0, but the
    // text "05" against int 5 is compared as text and differs.
    if (okA && okB && a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString)
        return da == db;
    return a.toString() == b.toString();
}

bool CheckRowSet::setValue(int row, int column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return false;
    Row &r = m_rows[row];
    const ColumnInfo &c = m_columns.at(column);
    QVariant v;
    // The value is first converted to the column's stored form; if that fails, the row keeps its
    // old value and state.
    if (!m_dialect->storedValue(c.kind, c.size, value, &v))
        return false;
    // Storing an equal value leaves an Unchanged row Unchanged.
    if (sameValue(r.values.at(column), v))
        return true;
    r.values[column] = v;
    // An Inserted row stays Inserted, so it is still written as an INSERT.
    if (r.state == RowState::Unchanged)
        r.state = RowState::Modified;
    return true;
}

int CheckRowSet::appendRow()
{
    Row row;
    row.values.resize(m_columns.size());
    // The originals stay invalid, so every column given a value counts as changed.
    row.original.resize(m_columns.size());
    row.state = RowState::Inserted;
    m_rows << row;
    return int(m_rows.size()) - 1;
}

void CheckRowSet::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The key comes from the original values, so a row whose key was edited is still deleted under
    // the key it was read with.
    if (m_rows.at(row).state != RowState::Inserted)
        m_deletedKeys << m_rows.at(row).original.at(columnIndex(m_key));
    m_rows.removeAt(row);
}

bool CheckRowSet::rowChanged(int row) const
{
    const Row &r = m_rows.at(row);
    if (r.state == RowState::Inserted)
        return true;
    // A Modified row whose values were set back to their originals reports no change.
    return !changedColumns(row).isEmpty();
}

bool CheckRowSet::hasChanges() const
{
    if (!m_deletedKeys.isEmpty())
        return true;
    for (int i = 0; i < m_rows.size(); ++i)
        if (rowChanged(i))
            return true;
    return false;
}

QList<int> CheckRowSet::changedColumns(int row) const
{
    QList<int> out;
    const Row &r = m_rows.at(row);
    for (int i = 0; i < m_columns.size(); ++i)
        if (!sameValue(r.values.at(i), r.original.at(i)))
            out << i;
    return out;
}

void CheckRowSet::acceptChanges()
{
    for (Row &r : m_rows) {
        // Inserted rows become Unchanged here, and the deleted keys are forgotten.
        r.original = r.values;
        r.state = RowState::Unchanged;
    }
    m_deletedKeys.clear();
}

QString CheckRowSet::insertSql(int row, QVariantList *values) const
{
    const Row &r = m_rows.at(row);
    QStringList names;
    QStringList marks;
    values->clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        const QVariant &v = r.values.at(i);
        // Null columns are left out of the statement.
        if (v.isNull() || !v.isValid())
            continue;
        // AutoInc columns are skipped so the database numbers them; RETURNING hands that key to
        // takeInsertedKey.
        if (m_columns.at(i).kind == ColumnKind::AutoInc)
            continue;
        names << SqlDialect::quoteName(m_columns.at(i).name);
        marks << QStringLiteral("?");
        *values << boundValue(row, i);
    }
    return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + names.join(u',')
           + QStringLiteral(") VALUES (") + marks.join(u',') + QStringLiteral(") RETURNING ")
           + m_key;
}

QString CheckRowSet::updateSql(int row, QVariantList *values) const
{
    const Row &r = m_rows.at(row);
    QStringList sets;
    values->clear();
    for (int i : changedColumns(row)) {
        sets << SqlDialect::quoteName(m_columns.at(i).name) + QStringLiteral("=?");
        *values << boundValue(row, i);
    }
    // Nothing changed: an empty statement, which the caller must skip.
    if (sets.isEmpty())
        return {};
    // The WHERE key is bound from the original value, after the SET values.
    const int key = columnIndex(m_key);
    *values << m_dialect->bindValue(m_columns.at(key).kind, r.original.at(key));
    return QStringLiteral("UPDATE ") + m_table + QStringLiteral(" SET ") + sets.join(u',')
           + QStringLiteral(" WHERE ") + m_key + QStringLiteral("=?");
}

void CheckRowSet::forgetRow(int row)
{
    if (row >= 0 && row < m_rows.size())
        m_rows.removeAt(row);
}

void CheckRowSet::takeInsertedKey(int row, const QVariant &key)
{
    // Only the current value is set; the original catches up at acceptChanges.
    m_rows[row].values[columnIndex(m_key)] = key;
}
