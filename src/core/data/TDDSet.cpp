/*
 * Holds the rows of one SELECT in memory and lets the program browse and edit them record by
 * record, writing each posted change back to its table with a single INSERT, UPDATE or DELETE that
 * returns or counts the row. Open builds or runs the command text, reads the table's catalog and
 * builds the fields, result columns first and calculated ones after. Moving the cursor posts a
 * pending edit; Edit, Insert and Append keep a snapshot that Post compares with and Cancel
 * restores. Sessions with an audit user get a LOG line per written change, and every error passes
 * through fail.
 */
#include "TDDSet.h"

#include "Clock.h"
#include "CounterTable.h"
#include "RegionalFormat.h"
#include "SecretMask.h"
#include "SessionValues.h"
#include "SqlSavepoint.h"
#include "TVelmoraDB.h"
#include "UserMessages.h"

#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Longer eTableName texts are a sub-query or a join written by the code.
constexpr int plainTableNameWidth = 30;
// Listing lines this long are left out of the audit line.
constexpr int listingLineLimit = 1000;

// Messages of the data set (the fixed part; what follows names the table, field or error).
QString notInEditMode()
{
    return QStringLiteral("Veri kümesi düzeltme ya da ekleme durumunda değil: ");
}
QString readOnlySet()
{
    return QStringLiteral("Bu liste değiştirilemez; yazılacak tablo yok: ");
}
QString rowNotFound()
{
    return QStringLiteral(
        "Kayıt bulunamadı; başka bir istasyonda değiştirilmiş ya da silinmiş olabilir.");
}
QString noKey()
{
    return QStringLiteral("Kaydın yerini belirleyecek alan yok: ");
}

} // namespace

TDDSet::TDDSet(const DataSetContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{}

TDDSet::~TDDSet() = default;

TVelmoraDB &TDDSet::Connection() const
{
    // When a connection of its own is set, it replaces the program's connection for every
    // statement, catalog lookup and counter of this set.
    return m_connection ? *m_connection : m_context.db;
}

// ---------------------------------------------------------------------------------------------
// The SELECT

bool TDDSet::SetTableNameFromOutside(const QString &name)
{
    // Clearing the command text makes the next Open build the SELECT from eTableName. The check
    // runs silently here and again, with a message, at Open.
    eTableName = name.trimmed();
    m_outsideTableName = eTableName;
    m_commandText.clear();
    return checkOutsideTableName(false);
}

bool TDDSet::checkOutsideTableName(bool report)
{
    // Applies only while eTableName is still the name set from outside; once the code sets another
    // name, or no name was set from outside, nothing is checked.
    if (m_outsideTableName.isEmpty() || m_outsideTableName != eTableName)
        return true;
    TVelmoraDB &db = Connection();
    const QString upper = eTableName.toUpper();
    // The name must be a plain name and an existing table or view of the open connection, compared
    // in upper case; a join or sub-query text fails.
    if (SqlDialect::isPlainName(eTableName) && db.isOpen()
        && (db.tables().contains(upper) || db.views().contains(upper)))
        return true;
    if (report)
        fail(QStringLiteral("Tablo Bulunamadı : "), eTableName);
    return false;
}

QString TDDSet::BuildSelect() const
{
    // A name of up to 30 characters is quoted as one name; longer text is put after FROM as
    // written.
    const QString table
        = eTableName.size() <= plainTableNameWidth ? SqlDialect::quoteName(eTableName) : eTableName;
    QString text = eDistinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
    if (!eColumns.isEmpty())
        text += eColumns + QStringLiteral(" FROM ") + table;
    else
        text += QStringLiteral(" * FROM ") + table;

    QStringList parts;
    // Each non-blank filter not switched off by its option is wrapped in parentheses. With eFilter
    // "A=1" and eFilterSube "SUBEID=3", and the user filter off or empty, the WHERE holds (A=1)
    // AND (SUBEID=3).
    auto add = [&](const QString &filter, FilterOption off) {
        if (!filter.trimmed().isEmpty() && !eFilterOptions.testFlag(off))
            parts << QStringLiteral(" (") + filter + QStringLiteral(") ");
    };
    add(eFilter, foNotUseFilter);
    add(eFilterUser, foNotUseUserFilter);
    add(eFilterSube, foNotUseSubeFilter);
    const QString condition = parts.join(QStringLiteral(" AND "));
    if (!condition.trimmed().isEmpty())
        text += QStringLiteral(" WHERE (") + condition + u')';
    if (!eOrder.trimmed().isEmpty())
        text += QStringLiteral(" ORDER BY ") + eOrder + u' ';
    // The row limit is a number; anything else is left out rather than sent as SQL.
    bool ok = false;
    // eTop "20" appends the dialect's limit clause for 20 rows, and "0" also passes 0 to it; blank
    // or non-numeric text and negatives add nothing.
    const int top = eTop.trimmed().toInt(&ok);
    if (ok && top >= 0)
        text += SqlDialect::limitClause(top);
    return text;
}

QString TDDSet::TableNameFind() const
{
    if (!eTableName.isEmpty())
        return eTableName;
    // Without eTableName, the name is the first word after the first "FROM " of the command text,
    // searched without regard to case. Quotes or brackets are removed: "select * from [STOK] s"
    // gives STOK.
    const int from = int(m_commandText.indexOf(QLatin1String("FROM "), 0, Qt::CaseInsensitive));
    if (from < 0)
        return QString();
    const QString rest = m_commandText.mid(from + 5, 1000);
    int start = 0;
    while (start < rest.size() && rest.at(start).isSpace())
        ++start;
    int end = start;
    while (end < rest.size() && !rest.at(end).isSpace())
        ++end;
    QString word = rest.mid(start, end - start);
    if (word.size() >= 2
        && ((word.startsWith(u'"') && word.endsWith(u'"'))
            || (word.startsWith(u'[') && word.endsWith(u']'))))
        word = word.mid(1, word.size() - 2);
    return word;
}

// ---------------------------------------------------------------------------------------------
// Catalog and fields

bool TDDSet::readCatalog(const QString &tableName)
{
    // Cached by table name: a second Open with the same name reads no catalog. AddMissingFields
    // clears the cache to force a new reading.
    if (!m_catalog.key.isEmpty() && m_catalog.key == tableName)
        return true;
    m_catalog = Catalog();
    m_catalog.key = tableName;
    TVelmoraDB &db = Connection();
    const QString upper = tableName.toUpper();
    // Only a table of the catalog is written to; views, joins and sub-queries are read-only.
    if (!SqlDialect::isPlainName(tableName) || !db.tables().contains(upper))
        return true;
    m_catalog.table = upper;
    const QList<ColumnInfo> columns = db.columns(upper);
    bool numberedKey = false;
    for (const ColumnInfo &c : columns) {
        m_catalog.columns.insert(c.name, c);
        numberedKey = numberedKey || c.kind == ColumnKind::AutoInc;
    }
    if (numberedKey && db.dialect().numbersEveryIntegerKey()) {
        // SQLite numbers any INTEGER key column, but only a column declared AUTOINCREMENT is an
        // auto-increment field of the program; the others are numbered from SAYACLAR as on the
        // server database.
        const QString createText
            = db.scalar(db.dialect().tableDefinitionQuery(), {upper}).toString();
        if (!createText.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)) {
            for (ColumnInfo &c : m_catalog.columns)
                if (c.kind == ColumnKind::AutoInc)
                    c.kind = ColumnKind::Integer;
        }
    }
    // The primary key columns as the dialect's query returns them; keyCondition falls back to the
    // other columns when this list is empty.
    QSqlQuery q = db.query(db.dialect().primaryKeyQuery(), {upper});
    while (q.next())
        m_catalog.primaryKey << q.value(0).toString();
    return true;
}

void TDDSet::addField(const QString &name,
                      ColumnKind type,
                      int size,
                      TDDField::FieldKind kind,
                      bool inTable,
                      bool required)
{
    auto field = std::make_unique<TDDField>();
    field->m_set = this;
    // The field's index is its position in every Row, so fields are added in the order of the
    // values.
    field->m_index = int(m_fields.size());
    field->m_name = name;
    field->m_type = type;
    field->m_size = size;
    field->m_kind = kind;
    field->m_inTable = inTable;
    field->m_required = required;
    // Of two fields with one name, only the first is found by name; the later one is still reached
    // by index.
    if (!m_fieldIndex.contains(name))
        m_fieldIndex.insert(name, field->m_index);
    m_fields.push_back(std::move(field));
}

void TDDSet::buildFields(const QSqlRecord &record)
{
    m_fields.clear();
    m_fieldIndex.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        // Names are kept in upper case, as the catalog and FindField use them.
        const QString name = f.name().toUpper();
        const auto column = m_catalog.columns.constFind(name);
        // Of two result columns with one name (a join), only the first is the table's.
        if (column != m_catalog.columns.cend() && !m_fieldIndex.contains(name)) {
            addField(name,
                     column->kind,
                     column->size,
                     TDDField::FieldKind::Data,
                     true,
                     !column->nullable);
        } else {
            int size = 0;
            const ColumnKind kind = SqlDialect::kindOfResultField(f, &size);
            addField(name, kind, size, TDDField::FieldKind::Data, false, false);
        }
    }
    // Calculated fields come after all result columns, so the first record().count() indexes of a
    // row match the query's columns.
    for (const FieldDef &def : std::as_const(m_calculatedDefs))
        addField(def.name, def.kind, def.size, TDDField::FieldKind::Calculated, false, false);
}

TDDField &TDDSet::Fields(int index)
{
    // An index out of range answers the shared invalid field; its Value is NULL and SetValue on it
    // fails.
    if (index < 0 || index >= FieldCount())
        return m_invalidField;
    return *m_fields[size_t(index)];
}

TDDField *TDDSet::FindField(const QString &name)
{
    // Case-insensitive, because every indexed name is in upper case.
    const int index = m_fieldIndex.value(name.toUpper(), -1);
    return index < 0 ? nullptr : m_fields[size_t(index)].get();
}

TDDField &TDDSet::FieldByName(const QString &name)
{
    if (TDDField *f = FindField(name))
        return *f;
    // Only a warning in the debug output. The caller gets the invalid field, which reads NULL and
    // takes no value.
    qWarning("TDDSet %s: no field %s", qPrintable(TableNameFind()), qPrintable(name));
    return m_invalidField;
}

void TDDSet::AddCalculatedField(const QString &name, ColumnKind kind, int size)
{
    m_calculatedDefs << FieldDef{name.toUpper(), kind, size};
}

void TDDSet::AddFieldDef(const QString &name, ColumnKind kind, int size)
{
    m_fieldDefs << FieldDef{name, kind, size};
}

void TDDSet::AddFieldDef(const QString &name, QMetaType type, int size)
{
    ColumnKind kind = ColumnKind::Text;
    // A meta type with no column kind is kept unmapped, so AddMissingFields reports it rather than
    // adding it as text.
    const bool mapped = SqlDialect::kindOfMetaType(type, &kind);
    m_fieldDefs << FieldDef{name, kind, size, mapped};
}

bool TDDSet::AddMissingFields()
{
    TVelmoraDB &db = Connection();
    const QString table = eTableName.trimmed().toUpper();
    if (!SqlDialect::isPlainName(table) || !db.tables().contains(table)) {
        fail(QStringLiteral("Tablo Bulunamadı : "), eTableName);
        return false;
    }
    QSet<QString> existing;
    for (const ColumnInfo &c : db.columns(table))
        existing.insert(c.name);
    // Each field def missing from the table's current columns is added. Bad names and unmapped
    // types are reported and skipped, and the rest go on.
    for (const FieldDef &def : std::as_const(m_fieldDefs)) {
        const QString name = def.name.toUpper();
        if (existing.contains(name))
            continue;
        if (!SqlDialect::isPlainName(name)) {
            fail(QStringLiteral("Geçersiz alan adı: "), def.name);
            continue;
        }
        if (!def.mapped) {
            fail(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :"), def.name);
            continue;
        }
        ColumnDef column{name, def.kind, def.size, false, {}};
        if (column.kind == ColumnKind::Text && column.size <= 0)
            column.size = 50;
        // Added as the schema steps add columns: an auto-increment field becomes an integer.
        const QString sql = db.dialect().addColumnSql(table, column);
        // Each column has its own savepoint, finished with the outcome of its statement, so one
        // failed ALTER is settled apart from the columns added before it.
        SqlSavepoint savepoint(db, QStringLiteral("velmora_addfield"));
        QString error;
        const bool done = db.exec(sql, &error);
        savepoint.finish(done);
        if (done)
            existing.insert(name);
        else
            fail(QString(), error);
    }
    // The cached catalog is dropped and the set reopened so that the new columns become fields.
    // The result is that of Open, not of the additions.
    m_catalog = Catalog();
    Close();
    return Open();
}

// ---------------------------------------------------------------------------------------------
// Open and close

bool TDDSet::Open()
{
    // An open set is not queried again: changed filters take effect only through Close or Reopen.
    if (Active())
        return true;
    if (BeforeOpen && !BeforeOpen(*this))
        return false;
    TVelmoraDB &db = Connection();
    if (!db.isOpen()) {
        fail(QStringLiteral("Veritabanı bağlantısı yok."));
        return false;
    }
    bool built = false;
    if (m_commandText.isEmpty()) {
        if (!checkOutsideTableName(true))
            return false;
        m_commandText = BuildSelect();
        built = true;
    }
    readCatalog(TableNameFind());
    QString error;
    QSqlQuery q = db.query(m_commandText, &error);
    if (!q.isActive()) {
        // A SELECT built here is dropped again on failure, so the next Open builds it anew from
        // the current properties; command text given by the code is kept.
        if (built)
            m_commandText.clear();
        fail(QString(), error);
        return false;
    }
    emit aboutToReset();
    buildFields(q.record());
    m_rows.clear();
    // Each Row has room for the calculated fields too. Only the query's columns are filled; the
    // rest stay NULL until calculate runs.
    const int dataFields = q.record().count();
    const int allFields = FieldCount();
    while (q.next()) {
        Row row(allFields);
        for (int i = 0; i < dataFields; ++i)
            row[i] = q.value(i);
        m_rows.append(row);
    }
    // With rows, the cursor starts on row 0 with m_bof set; an empty result leaves it at -1 with
    // m_bof and m_eof both set.
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    m_oldRow.clear();
    m_state = DataSetState::Browse;
    for (int r = 0; r < m_rows.size(); ++r)
        calculate(r);
    emit reset();
    emit stateChanged();
    emit currentRowChanged(m_current);
    if (AfterOpen)
        AfterOpen(*this);
    return true;
}

void TDDSet::Close()
{
    if (!Active())
        return;
    emit aboutToReset();
    m_rows.clear();
    m_oldRow.clear();
    m_fields.clear();
    m_fieldIndex.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = DataSetState::Inactive;
    // With eNotClrCT the command text survives, so the next Open runs the same statement instead
    // of building it again.
    if (!eNotClrCT)
        m_commandText.clear();
    emit reset();
    emit stateChanged();
}

bool TDDSet::Reopen()
{
    Close();
    if (!eFilter.isEmpty() && !eTableName.isEmpty() && !eNotClrCT)
        m_commandText.clear();
    return Open();
}

// ---------------------------------------------------------------------------------------------
// Cursor

bool TDDSet::SetCurrentRow(int row)
{
    if (!Active() || row < 0 || row >= RecordCount())
        return false;
    // Moving to the row already current neither posts a pending edit nor raises AfterScroll; it
    // only clears the end markers.
    if (row == m_current) {
        m_bof = m_eof = false;
        return true;
    }
    // A pending edit is posted before the cursor leaves its row; if the post fails, the cursor
    // stays where it is.
    if (!CheckBrowseMode())
        return false;
    m_current = row;
    m_bof = m_eof = false;
    emit currentRowChanged(m_current);
    if (AfterScroll)
        AfterScroll(*this);
    return true;
}

bool TDDSet::First()
{
    if (!Active() || !CheckBrowseMode())
        return false;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    emit currentRowChanged(m_current);
    if (AfterScroll)
        AfterScroll(*this);
    return !m_eof;
}

bool TDDSet::Last()
{
    if (!Active() || !CheckBrowseMode())
        return false;
    // On an empty set this makes the current row -1. m_eof is set even when a last row exists.
    m_current = RecordCount() - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    emit currentRowChanged(m_current);
    if (AfterScroll)
        AfterScroll(*this);
    return !m_rows.isEmpty();
}

bool TDDSet::Next()
{
    if (!Active() || !CheckBrowseMode())
        return false;
    // At the last row the cursor stays and only m_eof is set: with 3 rows and row 2 current, Next
    // returns false and row 2 stays current.
    if (m_current + 1 < RecordCount()) {
        ++m_current;
        m_bof = m_eof = false;
        emit currentRowChanged(m_current);
        if (AfterScroll)
            AfterScroll(*this);
    } else {
        m_eof = true;
    }
    return !m_eof;
}

bool TDDSet::Prior()
{
    if (!Active() || !CheckBrowseMode())
        return false;
    if (m_current > 0) {
        --m_current;
        m_bof = m_eof = false;
        emit currentRowChanged(m_current);
        if (AfterScroll)
            AfterScroll(*this);
    } else {
        m_bof = true;
    }
    return !m_bof;
}

bool TDDSet::Locate(const QString &fieldName, const QVariant &value)
{
    const TDDField *field = FindField(fieldName);
    if (!field || !CheckBrowseMode())
        return false;
    // The value is brought to the stored form first, so typed text "12" finds an integer 12. A
    // value that does not fit is compared as given.
    QVariant wanted;
    if (!field->Normalize(value, &wanted, nullptr))
        wanted = value;
    // The first matching row wins; with no match the cursor does not move and the result is false.
    for (int r = 0; r < RecordCount(); ++r)
        if (field->SameValue(m_rows.at(r).at(field->Index()), wanted))
            return SetCurrentRow(r);
    return false;
}

QVariant TDDSet::ValueAt(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return QVariant();
    return m_rows.at(row).at(field);
}

QVariant TDDSet::currentValue(int field) const
{
    return ValueAt(m_current, field);
}

QVariant TDDSet::oldValue(int field) const
{
    // For an inserted row the old value is NULL, in edit it is the snapshot taken by Edit, and in
    // browse it is the current value.
    if (m_state == DataSetState::Insert)
        return QVariant();
    if (m_state == DataSetState::Edit && field >= 0 && field < m_oldRow.size())
        return m_oldRow.at(field);
    return currentValue(field);
}

bool TDDSet::setFieldValue(int field, const QVariant &value)
{
    if (field < 0 || field >= FieldCount() || m_current < 0)
        return false;
    const TDDField &f = *m_fields[size_t(field)];
    const bool calculated = f.Kind() == TDDField::FieldKind::Calculated;
    // Calculated fields are written only while calculate runs, and data fields only outside it and
    // in edit or insert. A data field set from OnCalcFields, or a calculated one set by the code,
    // fails.
    if (m_calculating != calculated
        || (!m_calculating && m_state != DataSetState::Edit && m_state != DataSetState::Insert)) {
        fail(notInEditMode(), f.FieldName());
        return false;
    }
    QVariant stored;
    QString error;
    if (!f.Normalize(value, &stored, &error)) {
        fail(QStringLiteral("Geçersiz değer: "), error);
        return false;
    }
    m_rows[m_current][field] = stored;
    // A calculated value changes neither m_modified nor the views, and does not start another
    // calculation.
    if (m_calculating)
        return true;
    m_modified = true;
    // The calculated fields are recomputed after every change of a data field.
    calculate(m_current);
    emit rowChanged(m_current);
    return true;
}

bool TDDSet::AcceptsValue(int field, const QVariant &value)
{
    // Checks a value the way SetValue would, without storing it; a refusal is still reported
    // through fail.
    if (field < 0 || field >= FieldCount())
        return false;
    QVariant stored;
    QString error;
    if (m_fields[size_t(field)]->Normalize(value, &stored, &error))
        return true;
    fail(QStringLiteral("Geçersiz değer: "), error);
    return false;
}

void TDDSet::calculate(int row)
{
    if (!OnCalcFields || m_calculatedDefs.isEmpty() || row < 0 || row >= RecordCount()
        || m_calculating)
        return;
    // The handler reads and writes through the current row, so the cursor is moved to the row for
    // the call and put back after it, with no signal.
    const int saved = m_current;
    m_current = row;
    for (int i = 0; i < FieldCount(); ++i)
        if (m_fields[size_t(i)]->Kind() == TDDField::FieldKind::Calculated)
            m_rows[row][i] = QVariant();
    // The flag both opens the calculated fields to SetValue and stops a nested calculate started
    // from the handler.
    m_calculating = true;
    OnCalcFields(*this);
    m_calculating = false;
    m_current = saved;
}

// ---------------------------------------------------------------------------------------------
// Editing

void TDDSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

bool TDDSet::CheckBrowseMode()
{
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return Post();
    return true;
}

bool TDDSet::Edit()
{
    if (!Active())
        return false;
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return true;
    // Editing an empty set begins a new record instead.
    if (m_rows.isEmpty())
        return Insert();
    // A kind of update not allowed by eAllowedUpdateKinds is refused without a message.
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    if (!CanModify()) {
        fail(readOnlySet(), TableNameFind());
        return false;
    }
    if (BeforeEdit && !BeforeEdit(*this))
        return false;
    // The snapshot is what Cancel restores, what Post compares with to find changed columns, and
    // what locates the row in the database.
    m_oldRow = m_rows.at(m_current);
    m_modified = false;
    setState(DataSetState::Edit);
    return true;
}

bool TDDSet::Insert()
{
    return beginNew(false);
}

bool TDDSet::Append()
{
    return beginNew(true);
}

bool TDDSet::beginNew(bool append)
{
    if (!Active() || !CheckBrowseMode())
        return false;
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    if (!CanModify()) {
        fail(readOnlySet(), TableNameFind());
        return false;
    }
    if (BeforeInsert && !BeforeInsert(*this))
        return false;
    // Insert puts the new row at the current position and pushes the current row down one; Append,
    // or a set with no current row, puts it after the last. With 5 rows and row 3 current, Insert
    // uses index 3.
    const int pos = append || m_current < 0 ? RecordCount() : m_current;
    emit aboutToInsertRow(pos);
    m_rows.insert(pos, Row(FieldCount()));
    m_current = pos;
    m_oldRow = Row(FieldCount());
    m_bof = m_eof = false;
    emit rowInserted(pos);
    setState(DataSetState::Insert);
    emit currentRowChanged(pos);
    // Defaults are set after the state becomes Insert, so SetValue accepts them. m_modified is
    // cleared afterwards, so defaults alone do not count as an edit.
    newRecord();
    m_modified = false;
    return true;
}

void TDDSet::newRecord()
{
    if (OnNewRecord)
        OnNewRecord(*this);
    // The first field is numbered from SAYACLAR when it is a data field of a whole-number kind
    // other than auto-increment and its upper-case name ends with its first ID: STOKID qualifies,
    // IDNO does not.
    if (!m_fields.empty()) {
        TDDField &first = *m_fields.front();
        const QString name = first.FieldName().toUpper();
        const qsizetype at = name.indexOf(QLatin1String("ID"));
        // An auto-increment id is numbered by the database, not here.
        const bool plainInteger
            = isWholeNumberKind(first.DataType()) && first.DataType() != ColumnKind::AutoInc;
        if (first.Kind() == TDDField::FieldKind::Data && at >= 0 && at == name.size() - 2
            && plainInteger)
            first.SetValue(NextRecordNumber());
    }
    stampBranch(false);
}

QString TDDSet::branchText() const
{
    // Branch 0 means none: no text, and stampBranch then leaves SUBEID alone.
    return m_context.session.branchId != 0 ? QString::number(m_context.session.branchId)
                                           : QString();
}

void TDDSet::stampBranch(bool onlyWhenEmpty)
{
    if (!eSubeZorunlu)
        return;
    TDDField *field = FindField(QStringLiteral("SUBEID"));
    const QString branch = branchText();
    if (!field || branch.isEmpty())
        return;
    // At Post only an empty SUBEID is filled: NULL, blank text or "0" take the session's branch,
    // and any other value is kept.
    if (onlyWhenEmpty) {
        const QVariant v = field->Value();
        const QString text = v.toString().trimmed();
        if (!v.isNull() && !text.isEmpty() && text != QLatin1String("0"))
            return;
    }
    // Set as text; Normalize turns it into the field's kind.
    field->SetValue(branch);
}

qint64 TDDSet::NextRecordNumber()
{
    const QString counter = TableNameFind();
    // A new counter starts after the highest number the table already has.
    QString start = QStringLiteral("1");
    // For a table column, a new counter starts after the column's highest value. With MAX 41 the
    // counter row is made as 42, this record gets 42 and the counter is left at 43. Otherwise the
    // first number is 1.
    if (!m_catalog.table.isEmpty() && !m_fields.empty() && m_fields.front()->InTable())
        start = QStringLiteral("(SELECT COALESCE(MAX(")
                + SqlDialect::quoteName(m_fields.front()->FieldName())
                + QStringLiteral("),0)+1 FROM ") + SqlDialect::quoteName(m_catalog.table) + u')';
    qint64 number = 0;
    QString error;
    if (!CounterTable::take(Connection(), counter, start, start, &number, &error)) {
        fail(QStringLiteral("Sıradaki Fis No Okunamıyor; Sayaclar Dosyasına Bakım Yaptırınız."),
             u'(' + error + u')');
        // On failure the error is shown and the first field gets 0; the new record still goes
        // ahead.
        return 0;
    }
    return number;
}

bool TDDSet::keyCondition(const Row &row, QString *where, QVariantList *values) const
{
    QList<int> keyFields;
    // The primary key is used only when every one of its columns is a table field of this set.
    bool byPrimaryKey = !m_catalog.primaryKey.isEmpty();
    for (const QString &column : m_catalog.primaryKey) {
        const int index = m_fieldIndex.value(column, -1);
        if (index < 0 || !m_fields[size_t(index)]->InTable()) {
            byPrimaryKey = false;
            break;
        }
        keyFields << index;
    }
    if (!byPrimaryKey) {
        // Without its key the row is found by the values it was read with.
        keyFields.clear();
        for (int i = 0; i < FieldCount(); ++i) {
            const TDDField &f = *m_fields[size_t(i)];
            const ColumnKind t = f.DataType();
            // Equality finds neither a fraction nor a long text or a blob reliably.
            if (f.InTable() && t != ColumnKind::Blob && t != ColumnKind::Memo
                && !isFractionalKind(t))
                keyFields << i;
        }
    }
    if (keyFields.isEmpty())
        return false;
    QStringList parts;
    for (const int i : std::as_const(keyFields)) {
        const TDDField &f = *m_fields[size_t(i)];
        const QString name = SqlDialect::quoteName(f.FieldName());
        // A NULL key value is matched with IS NULL, since =? with a NULL never matches a row.
        if (row.at(i).isNull()) {
            parts << name + QStringLiteral(" IS NULL");
        } else {
            // Values are appended to the caller's list, after any SET values already in it, in the
            // order of the ? marks.
            parts << name + QStringLiteral("=?");
            *values << f.BindValue(row.at(i));
        }
    }
    *where = parts.join(QStringLiteral(" AND "));
    return true;
}

void TDDSet::takeReturnedRow(const QSqlQuery &q, Row *row) const
{
    const QSqlRecord record = q.record();
    for (int i = 0; i < FieldCount(); ++i) {
        const TDDField &f = *m_fields[size_t(i)];
        if (!f.InTable())
            continue;
        // Only the table fields found by name in the returned row are taken, so defaults, database
        // numbers and trigger changes reach the record; calculated fields keep their values.
        const int at = record.indexOf(f.FieldName());
        if (at >= 0)
            (*row)[i] = q.value(at);
    }
}

bool TDDSet::Post()
{
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return true;
    const bool inserting = m_state == DataSetState::Insert;

    // Empty numbers become 0, except ids: an empty CARIID means "no account".
    if (!eNotSetNumFZero) {
        // Runs before BeforePost so the handler sees the zeros; a refused post leaves them in the
        // record.
        for (int i = 0; i < FieldCount(); ++i) {
            const TDDField &f = *m_fields[size_t(i)];
            if (f.Kind() != TDDField::FieldKind::Data || !f.IsNumeric()
                || !m_rows.at(m_current).at(i).isNull()
                || f.FieldName().toUpper().contains(QLatin1String("ID")))
                continue;
            const bool real = isFractionalKind(f.DataType());
            m_rows[m_current][i] = real ? QVariant(0.0) : QVariant(qlonglong(0));
        }
    }
    stampBranch(true);
    if (BeforePost && !BeforePost(*this))
        return false;

    const Row current = m_rows.at(m_current);
    // The old row of an insert is all NULL, so every non-empty field counts as changed for the
    // audit.
    const Row old = inserting ? Row(FieldCount()) : m_oldRow;
    TVelmoraDB &db = Connection();
    const QString table = SqlDialect::quoteName(m_catalog.table);
    QString sql;
    QVariantList values;
    if (inserting) {
        QStringList columns;
        QStringList marks;
        for (int i = 0; i < FieldCount(); ++i) {
            const TDDField &f = *m_fields[size_t(i)];
            // Columns left empty get the database's default (and the auto-increment number).
            if (!f.InTable() || current.at(i).isNull())
                continue;
            columns << SqlDialect::quoteName(f.FieldName());
            marks << QStringLiteral("?");
            values << f.BindValue(current.at(i));
        }
        sql = QStringLiteral("INSERT INTO ") + table
              + (columns.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                   : QStringLiteral(" (") + columns.join(u',')
                                         + QStringLiteral(") VALUES (") + marks.join(u',') + u')')
              + QStringLiteral(" RETURNING *");
    } else {
        QStringList assignments;
        for (int i = 0; i < FieldCount(); ++i) {
            const TDDField &f = *m_fields[size_t(i)];
            // Only columns whose value differs by SameValue from the snapshot are written; an
            // untouched column keeps whatever the database holds.
            if (!f.InTable() || f.SameValue(old.at(i), current.at(i)))
                continue;
            assignments << SqlDialect::quoteName(f.FieldName()) + QStringLiteral("=?");
            values << f.BindValue(current.at(i));
        }
        if (assignments.isEmpty()) {
            // Nothing to write: no statement and no audit line.
            m_oldRow.clear();
            m_modified = false;
            setState(DataSetState::Browse);
            return true;
        }
        QString where;
        // The row is found by the snapshot, so a changed key column still locates it by its old
        // value.
        if (!keyCondition(old, &where, &values)) {
            fail(noKey(), TableNameFind());
            if (PostFailed)
                PostFailed(*this);
            return false;
        }
        sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + assignments.join(u',')
              + QStringLiteral(" WHERE ") + where + QStringLiteral(" RETURNING *");
    }

    // Audit texts are made before the statement, from the rows as edited. For an edit a text
    // comparison decides, so a change that reads the same as text writes no audit line.
    const bool audit
        = !m_context.session.auditUser.isEmpty() && (inserting || textChanged(current, old));
    const QString change = audit ? changeText(current, old) : QString();
    const QString listing = audit ? recordListing(current, inserting ? nullptr : &old) : QString();

    QString error;
    Row written = current;
    bool found = false;
    {
        QSqlQuery q = db.query(sql, values, &error);
        if (!q.isActive()) {
            fail(QString(), error);
            if (PostFailed)
                PostFailed(*this);
            return false;
        }
        // RETURNING * gives one row per written record; none means the WHERE matched nothing.
        if (q.next()) {
            found = true;
            takeReturnedRow(q, &written);
        }
        while (q.next()) {
        }
    }
    // On any failure the state stays Edit or Insert with the values as edited, so the user may
    // correct them or Cancel.
    if (!found) {
        fail(rowNotFound());
        if (PostFailed)
            PostFailed(*this);
        return false;
    }
    // The record takes the values the database returned, not only those that were sent.
    m_rows[m_current] = written;
    m_oldRow.clear();
    m_modified = false;
    setState(DataSetState::Browse);
    // Written after the state returns to Browse and before AfterPost, under its own savepoint.
    if (audit)
        writeAuditLine(inserting ? QStringLiteral("EKLE") : QStringLiteral("YENILE"),
                       written,
                       change,
                       listing);
    calculate(m_current);
    emit rowChanged(m_current);
    if (AfterPost)
        AfterPost(*this);
    return true;
}

void TDDSet::Cancel()
{
    // In Edit, the snapshot comes back. In Insert, the new row is removed and the cursor goes to
    // the same index or to the last row, -1 if none: a row inserted at index 5 of 6 rows leaves
    // row 4 current.
    if (m_state == DataSetState::Edit) {
        m_rows[m_current] = m_oldRow;
        m_oldRow.clear();
        m_modified = false;
        setState(DataSetState::Browse);
        emit rowChanged(m_current);
    } else if (m_state == DataSetState::Insert) {
        const int pos = m_current;
        emit aboutToRemoveRow(pos);
        m_rows.removeAt(pos);
        m_current = qMin(pos, RecordCount() - 1);
        emit rowRemoved(pos);
        m_oldRow.clear();
        m_modified = false;
        m_eof = m_bof = m_rows.isEmpty();
        setState(DataSetState::Browse);
        emit currentRowChanged(m_current);
    }
}

bool TDDSet::Delete()
{
    if (!Active() || m_current < 0)
        return false;
    // A record not yet written is simply discarded, and the delete counts as done.
    if (m_state == DataSetState::Insert) {
        Cancel();
        return true;
    }
    if (!eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    if (!CanModify()) {
        fail(readOnlySet(), TableNameFind());
        return false;
    }
    // A pending edit is dropped, not posted, so the row is located by its stored values.
    if (m_state == DataSetState::Edit)
        Cancel();
    if (BeforeDelete && !BeforeDelete(*this))
        return false;

    const Row row = m_rows.at(m_current);
    QString where;
    QVariantList values;
    if (!keyCondition(row, &where, &values)) {
        fail(noKey(), TableNameFind());
        return false;
    }
    const bool audit = !m_context.session.auditUser.isEmpty();
    const QString listing = audit ? recordListing(row, nullptr) : QString();
    TVelmoraDB &db = Connection();
    QString error;
    int affected = 0;
    {
        QSqlQuery q
            = db.query(QStringLiteral("DELETE FROM ") + SqlDialect::quoteName(m_catalog.table)
                           + QStringLiteral(" WHERE ") + where,
                       values,
                       &error);
        if (!q.isActive()) {
            fail(QString(), error);
            return false;
        }
        // Zero rows affected means no row matched the stored values any more.
        affected = q.numRowsAffected();
    }
    if (affected == 0) {
        fail(rowNotFound());
        return false;
    }
    const int pos = m_current;
    emit aboutToRemoveRow(pos);
    m_rows.removeAt(pos);
    // The cursor stays at the same index, now the next row, or moves to the last row: deleting row
    // 4 of 5 makes row 3 current.
    m_current = qMin(pos, RecordCount() - 1);
    m_eof = m_bof = m_rows.isEmpty();
    emit rowRemoved(pos);
    // Written after the row leaves the set; a failed audit line does not bring the row back.
    if (audit)
        writeAuditLine(QStringLiteral("SIL"), row, QStringLiteral("BD"), listing);
    emit currentRowChanged(m_current);
    if (AfterDelete)
        AfterDelete(*this);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Audit lines

bool TDDSet::textChanged(const Row &current, const Row &old) const
{
    for (int i = 0; i < FieldCount(); ++i) {
        const TDDField &f = *m_fields[size_t(i)];
        // Only data fields other than blobs count, and they are compared by their text.
        if (f.Kind() == TDDField::FieldKind::Data && !f.IsBlob()
            && f.TextOf(old.at(i)) != f.TextOf(current.at(i)))
            return true;
    }
    return false;
}

QString TDDSet::changeText(const Row &current, const Row &old) const
{
    QString text = QStringLiteral("BP : ");
    for (int i = 0; i < FieldCount(); ++i) {
        const TDDField &f = *m_fields[size_t(i)];
        if (f.Kind() != TDDField::FieldKind::Data || f.IsBlob())
            continue;
        const QString before = f.TextOf(old.at(i));
        const QString after = f.TextOf(current.at(i));
        if (before == after)
            continue;
        // A secret says that it changed, never what it was or became.
        if (f.IsSecret())
            text += f.FieldName() + u':' + SecretMask::mask + QStringLiteral("->")
                    + SecretMask::mask + QStringLiteral(" / ");
        else
            text += f.FieldName() + u':' + before + QStringLiteral("->") + after
                    + QStringLiteral(" / ");
        // Stops once the text reaches 100 characters and cuts it there. One changed price gives
        // "BP : PRICE:10->12 / ".
        if (text.size() >= 100)
            break;
    }
    return text.left(100);
}

QString TDDSet::recordListing(const Row &current, const Row *old) const
{
    QStringList lines;
    for (int i = 0; i < FieldCount(); ++i) {
        const TDDField &f = *m_fields[size_t(i)];
        // Secrets stay out altogether: a restored row gets them empty, to be set anew.
        if (f.Kind() != TDDField::FieldKind::Data || f.IsSecret() || f.IsBlob())
            continue;
        const QString now = f.TextOf(current.at(i));
        // Each line is the name padded to 12 characters, a colon and the value. A changed value
        // shows its old value, a tab and --> before the new one, e.g. PRICE       : 10 (tab)-->
        // 12.
        QString line = f.FieldName().leftJustified(12, u' ') + u':';
        if (old) {
            const QString before = f.TextOf(old->at(i));
            if (before != now)
                line += u' ' + before + u'\t' + QStringLiteral("-->");
        }
        line += u' ' + now;
        // A line of 1000 characters or more is left out, not cut.
        if (line.size() >= listingLineLimit)
            continue;
        lines << line;
    }
    return lines.join(u'\r');
}

void TDDSet::writeAuditLine(const QString &operation,
                            const Row &row,
                            const QString &change,
                            const QString &listing)
{
    TVelmoraDB &db = Connection();
    const QDateTime now = m_context.clock.now();
    QString recordNo;
    // The record number is the first field's text cut to 25 characters, left empty when that field
    // is a secret.
    if (!m_fields.empty() && !m_fields.front()->IsSecret())
        recordNo = m_fields.front()->TextOf(row.at(0)).left(25);
    auto withoutQuotes = [](QString text) {
        text.replace(u'\'', u' ');
        return text;
    };
    // Time, user, table and change texts are cut to fixed widths of 11, 15, 15 and 100 characters.
    const QVariantList values{db.dialect().dateValue(now.date()),
                              m_context.regional.formatTime(now.time()).left(11),
                              m_context.session.auditUser.left(15),
                              operation,
                              TableNameFind().left(15),
                              recordNo,
                              withoutQuotes(change.left(100)),
                              withoutQuotes(listing)};
    // A failed audit line never undoes the change, nor the caller's transaction.
    SqlSavepoint savepoint(db, QStringLiteral("velmora_audit"));
    QString error;
    // When the savepoint cannot be opened, no line is written and the failure is reported like any
    // other.
    const bool ok = savepoint.usable()
                    && db.exec(QStringLiteral("INSERT INTO LOG (TARIH,SAAT,\"user\",ISLEM,"
                                              "\"table\",KAYITNO,DEGISIKLIK,ICERIK1) "
                                              "VALUES (?,?,?,?,?,?,?,?)"),
                               values,
                               &error);
    savepoint.finish(ok);
    if (!ok)
        fail(QStringLiteral("Log Kaydedilemedi; "), error);
}

void TDDSet::fail(const QString &sentence, const QString &detail)
{
    // Database texts may quote the values of a statement: secrets are masked.
    const QString shownDetail = SecretMask::maskText(detail);
    // m_lastError keeps the sentence untranslated. Only the message shown to the user translates
    // the sentence, and never the database's detail.
    m_lastError = sentence + shownDetail;
    // With m_showErrors off, the error is only kept in m_lastError.
    if (m_showErrors)
        m_context.messages.ui().showMessage(
            UserInteraction::MessageKind::Error,
            (sentence.isEmpty() ? QString() : m_context.messages.Translate(sentence))
                + shownDetail);
}
