#pragma once

#include "DataSetContext.h"
#include "FieldOwner.h"
#include "SqlDialect.h"
#include "TDDField.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class QSqlQuery;
class QSqlRecord;
class TVelmoraDB;

// The audited data set every form opens its table with. It writes its own SELECT from a few
// properties (so a form adds a user or branch filter without touching the base query), reads
// the rows into a buffer, and writes changes back itself: new records are numbered from the
// counter table SAYACLAR, branch-bound records get the branch, empty numbers become 0, edits
// the form did not allow are refused, and when an audit user is set every insert, change and
// delete leaves a line in LOG with the old and new values of the record.
//
// Rows are written with one statement per post (INSERT/UPDATE ... RETURNING *, which also reads
// back the numbers and defaults the database filled in) plus one per audit line.
class TDDSet : public QObject, public FieldOwner
{
    Q_OBJECT

public:
    enum FilterOption {
        foNotUseFilter = 0x1,
        foNotUseUserFilter = 0x2,
        foNotUseSubeFilter = 0x4,
    };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)

    enum UpdateKind {
        ukModify = 0x1,
        ukInsert = 0x2,
        ukDelete = 0x4,
    };
    Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)

    enum class DataSetState { Inactive, Browse, Edit, Insert };

    // The data set works on the context's connection unless given another one.
    explicit TDDSet(const DataSetContext &context, QObject *parent = nullptr);
    ~TDDSet() override;

    // Published properties.
    QString eTableName; // table or view; over 30 characters: a sub-query or join of the code
    FilterOptions eFilterOptions;
    QString eFilter;        // base condition
    QString eFilterUser;    // condition the user added (filter form)
    QString eFilterSube;    // branch condition
    QString eOrder;         // ORDER BY list
    QString eTop;           // row limit
    QString eColumns;       // column list; empty: all columns
    bool eNotClrCT = false; // keep the command text when the data set closes
    bool eDistinct = false;
    bool eSubeZorunlu = false;    // branch-bound: SUBEID is stamped from the login's branch
    bool eNotSetNumFZero = false; // do not turn empty numeric fields into 0
    UpdateKinds eAllowedUpdateKinds = UpdateKinds(ukModify | ukInsert | ukDelete);

    // A table name that comes from outside the code (typed, read from a file or from FORMLAR):
    // it must name an existing table or view, and is never taken as a sub-query. False when it
    // does not; the data set then refuses to open with it (and Open says why).
    bool SetTableNameFromOutside(const QString &name);

    // The SQL the data set opens: set by hand, or built from the properties at open.
    QString CommandText() const { return m_commandText; }
    void SetCommandText(const QString &sql) { m_commandText = sql; }
    // The SELECT the properties describe.
    QString BuildSelect() const;
    // eTableName, else the word after the first "FROM " of the command text.
    QString TableNameFind() const;

    TVelmoraDB &Connection() const override;
    void SetConnection(TVelmoraDB *db)
    {
        m_connection = db;
        m_catalog = Catalog();
    }
    const RegionalFormat &Regional() const override { return m_context.regional; }

    // Errors are shown to the user (and kept in LastError); a caller that reports them
    // itself switches the showing off.
    void SetShowErrors(bool show) { m_showErrors = show; }
    QString LastError() const { return m_lastError; }

    // Opening and closing.
    bool Open();
    void Close(); // pending changes are dropped
    // Close, then open again with the command text rebuilt from the properties.
    bool Reopen();
    bool Active() const { return m_state != DataSetState::Inactive; }
    DataSetState State() const { return m_state; }
    // False when the data set has no table to write to (a join, a sub-query, a view).
    bool CanModify() const { return Active() && !m_catalog.table.isEmpty(); }
    QString UpdateTableName() const { return m_catalog.table; }

    // Fields. FieldByName of an unknown name answers an invalid field that reads NULL.
    int FieldCount() const { return int(m_fields.size()); }
    TDDField &Fields(int index);
    TDDField &FieldByName(const QString &name);
    TDDField *FindField(const QString &name);
    // A field filled by OnCalcFields; declared before Open.
    void AddCalculatedField(const QString &name, ColumnKind kind, int size = 0);
    // A field the form expects its table to have; AddMissingFields adds the missing ones.
    void AddFieldDef(const QString &name, ColumnKind kind, int size = 0);
    // The same for a field known by its driver type (e.g. copied from another query's
    // record); a type no column holds is reported when the fields are added.
    void AddFieldDef(const QString &name, QMetaType type, int size = 0);
    // Adds the declared fields the table lacks ("ALTER TABLE ... ADD"), then opens.
    bool AddMissingFields();

    // Records and the cursor.
    int RecordCount() const { return int(m_rows.size()); }
    bool IsEmpty() const { return m_rows.isEmpty(); }
    int CurrentRow() const { return m_current; }
    // Moves to a row; a pending edit is posted first. False when that post fails.
    bool SetCurrentRow(int row);
    bool First();
    bool Last();
    bool Next();
    bool Prior();
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool Locate(const QString &fieldName, const QVariant &value);
    // A value of any row, for views of the whole set (the edited row shows its edits).
    QVariant ValueAt(int row, int field) const;

    // Editing. A kind of change the form did not allow is refused silently (false, no message,
    // the data set stays as it was).
    bool Edit();
    bool Insert(); // a new record before the current one
    bool Append(); // a new record at the end
    bool Post();
    void Cancel();
    bool Delete();
    // Posts a pending edit; false when the post fails.
    bool CheckBrowseMode();
    // Whether a value fits a field (a typed text read with the regional formats). A value that
    // does not is reported as SetValue would, and nothing changes.
    bool AcceptsValue(int field, const QVariant &value);
    bool Modified() const { return m_modified; }

    // The next record number of this data set's table from SAYACLAR (created from the table's
    // highest number when missing). 0 after an error, which has been shown.
    qint64 NextRecordNumber();

    // The form's own handlers. A Before... handler that returns false stops the operation.
    std::function<bool(TDDSet &)> BeforeOpen;
    std::function<void(TDDSet &)> AfterOpen;
    std::function<bool(TDDSet &)> BeforeEdit;
    std::function<bool(TDDSet &)> BeforeInsert;
    std::function<void(TDDSet &)> OnNewRecord;
    std::function<bool(TDDSet &)> BeforePost;
    std::function<void(TDDSet &)> AfterPost;
    // A post that BeforePost let through but the database refused (so work BeforePost began,
    // such as a transaction, can be undone).
    std::function<void(TDDSet &)> PostFailed;
    std::function<bool(TDDSet &)> BeforeDelete;
    std::function<void(TDDSet &)> AfterDelete;
    std::function<void(TDDSet &)> AfterScroll;
    std::function<void(TDDSet &)> OnCalcFields;

signals:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void stateChanged();
    void currentRowChanged(int row);

private:
    friend class TDDField;

    struct Catalog
    {
        QString key;   // the TableNameFind text the catalog was read for
        QString table; // the table to write to, upper case; empty: read-only
        QHash<QString, ColumnInfo> columns;
        QStringList primaryKey;
    };
    struct FieldDef
    {
        QString name;
        ColumnKind kind;
        int size;
        bool mapped = true;
    };
    using Row = QVector<QVariant>;

    QVariant currentValue(int field) const override;
    QVariant oldValue(int field) const override;
    bool setFieldValue(int field, const QVariant &value) override;

    bool readCatalog(const QString &tableName);
    bool checkOutsideTableName(bool report);
    void buildFields(const QSqlRecord &record);
    void addField(const QString &name,
                  ColumnKind type,
                  int size,
                  TDDField::FieldKind kind,
                  bool inTable,
                  bool required);
    void calculate(int row);
    bool beginNew(bool append);
    void newRecord();
    void stampBranch(bool onlyWhenEmpty);
    bool keyCondition(const Row &row, QString *where, QVariantList *values) const;
    void takeReturnedRow(const QSqlQuery &q, Row *row) const;
    QString recordListing(const Row &current, const Row *old) const;
    QString changeText(const Row &current, const Row &old) const;
    bool textChanged(const Row &current, const Row &old) const;
    void writeAuditLine(const QString &operation,
                        const Row &row,
                        const QString &change,
                        const QString &listing);
    QString branchText() const;
    void fail(const QString &sentence, const QString &detail = QString());
    void setState(DataSetState state);

    DataSetContext m_context;
    TVelmoraDB *m_connection = nullptr;
    QString m_commandText;
    QString m_outsideTableName;
    QString m_lastError;
    bool m_showErrors = true;
    DataSetState m_state = DataSetState::Inactive;
    Catalog m_catalog;
    std::vector<std::unique_ptr<TDDField>> m_fields;
    QHash<QString, int> m_fieldIndex;
    TDDField m_invalidField;
    QList<FieldDef> m_calculatedDefs;
    QList<FieldDef> m_fieldDefs;
    QList<Row> m_rows;
    Row m_oldRow;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_calculating = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::FilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)
