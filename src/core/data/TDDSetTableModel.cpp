/*
 * Adapts a TDDSet to Qt's item-model interface. Each record is a row and each field a column, and
 * every read, edit, insert and delete goes to the set rather than being kept in the model. The
 * constructor turns the set's before and after signals into the model's begin and end calls for
 * reset, insert and remove, so a view also sees changes the set makes on its own. setData runs the
 * set's sequence of accept check, move to the row, Edit and field SetValue, and leaves posting to
 * submit(); revert() cancels. What each role returns depends on the field: flags become check
 * boxes, secret fields give no edit value and numbers align right.
 */
#include "TDDSetTableModel.h"

#include "TDDSet.h"

TDDSetTableModel::TDDSetTableModel(TDDSet &set, QObject *parent)
    : QAbstractTableModel(parent)
    , m_set(set)
{
    // The set signals before and after each change, and each pair is passed to the matching begin
    // and end call, so a view never sees a row count that disagrees with the set in the middle of
    // a change.
    connect(&m_set, &TDDSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(&m_set, &TDDSet::reset, this, [this] { endResetModel(); });
    // The set inserts and removes one row per signal, so the first and last row given to Qt are
    // the same index.
    connect(&m_set, &TDDSet::aboutToInsertRow, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
    });
    connect(&m_set, &TDDSet::rowInserted, this, [this] { endInsertRows(); });
    connect(&m_set, &TDDSet::aboutToRemoveRow, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
    });
    connect(&m_set, &TDDSet::rowRemoved, this, [this] { endRemoveRows(); });
    // A row outside the current count, or a set with no fields, would give invalid indexes, so the
    // signal is dropped. Otherwise the whole row is reported: with 3 fields, row 2 reports (2,0)
    // to (2,2).
    connect(&m_set, &TDDSet::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TDDSetTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has children.
    return parent.isValid() ? 0 : m_set.RecordCount();
}

int TDDSetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_set.FieldCount();
}

QVariant TDDSetTableModel::data(const QModelIndex &index, int role) const
{
    // Bounds are checked against the set's current counts, because a view may still hold an index
    // from before the set shrank.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const TDDField &field = m_set.Fields(index.column());
    const QVariant value = m_set.ValueAt(index.row(), index.column());
    switch (role) {
    case Qt::DisplayRole:
        // A flag column shows no text; its value reaches the view only through CheckStateRole.
        if (field.DataType() == ColumnKind::Flag)
            return QVariant();
        return field.DisplayTextOf(value);
    case Qt::EditRole:
        // A secret field gives nothing for editing, so its stored value is never handed to an
        // editor. editable() also refuses such a field.
        if (field.IsSecret())
            return QVariant();
        // Fractions and amounts are edited as regional text: a spin box of the platform's
        // locale would read the "," of "3,50" as a thousands mark and store 350.
        if (isFractionalKind(field.DataType()))
            return field.EditText(value);
        // Every other kind gets the field's own edit value.
        return field.EditValue(value);
    case Qt::CheckStateRole:
        // Any non-zero stored number counts as checked, so 2 shows as Checked.
        if (field.DataType() == ColumnKind::Flag)
            return value.toLongLong() != 0 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (field.IsNumeric() || field.IsInteger())
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TDDSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    // Rows are numbered from 1 in the vertical header: section 0 shows as 1.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return QVariant();
    return m_set.Fields(section).DisplayLabel();
}

// A cell is editable only when the set allows changes at all and the column is a plain data field
// stored in the table that is not secret, binary or auto-numbered. The row then decides which
// permission is asked: the current row while the set is inserting needs ukInsert, and any other
// row needs ukModify.
bool TDDSetTableModel::editable(int row, int column) const
{
    if (!m_set.CanModify() || column < 0 || column >= columnCount())
        return false;
    const TDDField &field = m_set.Fields(column);
    if (field.Kind() != TDDField::FieldKind::Data || !field.InTable() || field.IsSecret()
        || field.IsBlob() || field.DataType() == ColumnKind::AutoInc)
        return false;
    const bool newRow = m_set.State() == TDDSet::DataSetState::Insert && m_set.CurrentRow() == row;
    return m_set.eAllowedUpdateKinds.testFlag(newRow ? TDDSet::ukInsert : TDDSet::ukModify);
}

Qt::ItemFlags TDDSetTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // An editable flag column gets a check box instead of an editor, so its edits arrive in
    // setData as CheckStateRole.
    if (editable(index.row(), index.column())) {
        if (m_set.Fields(index.column()).DataType() == ColumnKind::Flag)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool TDDSetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !editable(index.row(), index.column()))
        return false;
    const TDDField &field = m_set.Fields(index.column());
    QVariant given = value;
    if (role == Qt::CheckStateRole) {
        if (field.DataType() != ColumnKind::Flag)
            return false;
        // The check box sends Qt::Checked or Qt::Unchecked, which becomes 1 or 0 for the flag
        // field.
        given = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (role != Qt::EditRole) {
        return false;
    }
    // A value that does not fit is refused before anything starts: no edit is begun, so
    // nothing is posted and no activity-log line written for it.
    if (!m_set.AcceptsValue(index.column(), given))
        return false;
    // For example, if the user types 5 over a stored 5, the normalized value matches and true is
    // returned before Edit is called, so the set stays in Browse.
    if (m_set.State() == TDDSet::DataSetState::Browse) {
        // An editor closed without a change must not write the row again.
        QVariant stored;
        if (field.Normalize(given, &stored, nullptr)
            && field.SameValue(stored, m_set.ValueAt(index.row(), index.column())))
            return true;
    }
    // Moving to another row posts the row being edited, as a grid does.
    if (!m_set.SetCurrentRow(index.row()))
        return false;
    // This records whether this call opened the edit, so that a failure below undoes only an edit
    // it began itself.
    const bool began = m_set.State() == TDDSet::DataSetState::Browse;
    if (!m_set.Edit())
        return false;
    if (m_set.Fields(index.column()).SetValue(given))
        return true;
    // If SetValue refused the value and this call opened the edit with nothing changed yet, the
    // edit is cancelled and the set returns to Browse. An edit that was already under way is left
    // as it is.
    if (began && !m_set.Modified())
        m_set.Cancel();
    return false;
}

bool TDDSetTableModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count != 1 || row < 0 || row > rowCount())
        return false;
    // A row equal to the count appends at the end. Any other row first becomes current, and the
    // new record is inserted there.
    if (row == rowCount())
        return m_set.Append();
    return m_set.SetCurrentRow(row) && m_set.Insert();
}

bool TDDSetTableModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > rowCount())
        return false;
    // The same index is used on every pass, because the following rows move up into it after each
    // delete. When the set is inserting at that row, SetCurrentRow is skipped so that Delete drops
    // the new record instead.
    for (int i = 0; i < count; ++i) {
        // A row being inserted is only dropped; the others are deleted one by one.
        if (!(m_set.State() == TDDSet::DataSetState::Insert && m_set.CurrentRow() == row)
            && !m_set.SetCurrentRow(row))
            return false;
        if (!m_set.Delete())
            return false;
    }
    return true;
}

bool TDDSetTableModel::submit()
{
    // Views call submit when an editor closes or the current row changes. Posting is left to the
    // set's CheckBrowseMode, and its answer goes back to the view.
    return m_set.CheckBrowseMode();
}

void TDDSetTableModel::revert()
{
    // Drops the set's pending edit or insert.
    m_set.Cancel();
}
