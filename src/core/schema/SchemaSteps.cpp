/*
 * Brings a company database's schema up to date from the catalog descriptions: it creates tables,
 * adds and retypes columns, and builds indexes, keys, foreign keys, triggers and views. Each step
 * is guarded by a flag in the settings store, keyed by a section and a text that usually carries a
 * version, so a step runs once per database and runs again only while it fails or after its
 * version text changes. runGated wraps a group of steps under one such flag and clears it again
 * when any step in the group fails. RunFrameworkUpgrade runs the groups in dependency order:
 * tables first, then columns, keys, indexes, relations and finally views. RunCheckTableRepair adds
 * the check-table mending on top of that upgrade. The menu entry clears the update flags, points
 * m_journal at a RepairReport while the repair runs, and shows the collected report; outside that
 * call m_journal is null and nothing is journaled.
 */
#include "SchemaSteps.h"

#include "ActionTrace.h"
#include "CounterTable.h"
#include "DefaultObjects.h"
#include "ProgramIdentity.h"
#include "SalesLinesView.h"
#include "SchemaCatalog.h"
#include "SettingsStore.h"
#include "SqlExecution.h"
#include "SqlSavepoint.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "UserMessages.h"

#include <QSqlQuery>

namespace {

// Flag sections of CreateTableIfMissing, AddColumnIfMissing and CreateIndex in that order. The
// views, triggers and column retypes use updateSection, and gated groups use the section passed to
// runGated.
const QString newTablesSection = QStringLiteral("Guncelleme YeniTablolar");
const QString newColumnsSection = QStringLiteral("Guncelleme YeniAlanlar");
const QString indexSection = QStringLiteral("Guncelleme Index");

} // namespace

// All collaborators are held by reference. The program version text is stored once here and goes
// into every release-view key built by CreateReleaseView.
SchemaSteps::SchemaSteps(TVelmoraDB &db,
                         SqlExecution &sqlExec,
                         SettingsStore &settings,
                         UserMessages &messages,
                         ActionTrace &actionTrace,
                         CounterTable &counters)
    : m_db(db)
    , m_sqlExec(sqlExec)
    , m_settings(settings)
    , m_messages(messages)
    , m_actionTrace(actionTrace)
    , m_counters(counters)
    , m_versionText(ProgramIdentity::versionText)
{}

// Flags ---------------------------------------------------------------------------------------

bool SchemaSteps::isDone(const QString &section, const QString &key)
{
    // Only the exact text "1" counts as done, and a missing key reads as "0". StepGate is looser:
    // it treats any value other than "0" as taken.
    return m_settings.ReadSetting(section, key, QStringLiteral("0")) == QLatin1String("1");
}

void SchemaSteps::markDone(const QString &section, const QString &key)
{
    // Flags are only ever set to "1" here, never cleared. Clearing happens in runGated or in the
    // menu repair's delete.
    m_settings.WriteSetting(section, key, QStringLiteral("1"));
}

bool SchemaSteps::StepGate(const QString &section, const QString &version, const QString &name)
{
    // For example, version "7" and name "Yeni Tablolar Olusturuldu" give the key "7 Yeni Tablolar
    // Olusturuldu". Raising the version therefore reruns the group under a fresh key.
    const QString key = version + u' ' + name;
    // Any stored value other than "0" means the group has run or another station is running it. A
    // true result tells the caller to go ahead.
    if (m_settings.ReadSetting(section, key, QStringLiteral("0")) != QLatin1String("0"))
        return false;
    // Set before the gated statements run, so a second station that reads the flag meanwhile
    // leaves them alone.
    m_settings.WriteSetting(section, key, QStringLiteral("1"));
    return true;
}

bool SchemaSteps::runGated(const QString &section,
                           const QString &version,
                           const QString &name,
                           const std::function<bool()> &steps)
{
    // A closed gate reports success, so callers that chain results with && are not marked failed
    // just because the group was done earlier.
    if (!StepGate(section, version, name))
        return true;
    // Every step inside runs under the flag that was already set. The flag is taken back only when
    // the group as a whole returns false.
    const bool ok = steps();
    // One of the gated steps failed: the group runs again at the next pass.
    if (!ok)
        m_settings.WriteSetting(section, version + u' ' + name, QStringLiteral("0"));
    return ok;
}

// Statements ----------------------------------------------------------------------------------

bool SchemaSteps::showsTechnicalErrors()
{
    // A per-station setting. It decides both whether statements report errors loudly (run) and
    // whether report opens an error dialog or only shows a status line.
    return m_settings.ReadStationFlag(QStringLiteral("Database Islemleri"),
                                      QStringLiteral("Teknik Hata Mesajlarini Uyar"),
                                      false);
}

bool SchemaSteps::run(const QString &sql)
{
    // When RunSql or RunSqlQuiet fails, the journal records the database's last error text. If
    // that text is empty, it records the statement itself, so a failure is never logged as an
    // empty line.
    const bool ok = showsTechnicalErrors() ? m_sqlExec.RunSql(sql) : m_sqlExec.RunSqlQuiet(sql);
    if (!ok && m_journal)
        m_journal->failures << (m_db.lastError().isEmpty() ? sql : m_db.lastError());
    return ok;
}

// Reports a step failure without the statement path: the text goes to the journal when one is set,
// and to the user either as a dialog or as a status line.
void SchemaSteps::report(const QString &error)
{
    if (m_journal)
        m_journal->failures << error;
    if (showsTechnicalErrors())
        m_messages.ShowError(error);
    else
        m_messages.ShowStatus(error);
}

bool SchemaSteps::hasColumn(const QString &table, const QString &column)
{
    // The live column list is fetched on every call, so a column added a moment ago, by this code
    // or by another station, is seen at once.
    for (const ColumnInfo &c : m_db.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SchemaSteps::hasIndex(const QString &name)
{
    // Names are compared upper-cased, so the list returned by indexes() is expected in upper case
    // whatever case the caller uses.
    return m_db.indexes().contains(name.toUpper());
}

// Builds only the type text that goes into AlterColumn's flag key; the real DDL comes from the
// dialect. Text of size 100 gives "NVARCHAR(100)", so asking for size 150 later makes a new key
// and the step runs again. Date, DateTime and Time all map to "DATETIME", and Integer and AutoInc
// both map to "INT", so a change between those kinds reuses the old key.
QString SchemaSteps::typeKeyText(const ColumnDef &column)
{
    switch (column.kind) {
    case ColumnKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
        return QStringLiteral("INT");
    case ColumnKind::BigInt:
        return QStringLiteral("BIGINT");
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return QStringLiteral("FLOAT");
    case ColumnKind::Text:
        return QStringLiteral("NVARCHAR(%1)").arg(column.size);
    case ColumnKind::Memo:
        return QStringLiteral("NTEXT");
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Time:
        return QStringLiteral("DATETIME");
    case ColumnKind::Flag:
        return QStringLiteral("BIT");
    case ColumnKind::Blob:
        return QStringLiteral("IMAGE");
    }
    return {};
}

QString SchemaSteps::indexName(const QString &table, const QStringList &columns)
{
    // For example, ("STOK", {"GRUP","KODU"}) gives "IX_STOK_GRUP_KODU". CreateIndex uses the same
    // name in its flag key and in its existence check.
    return QStringLiteral("IX_") + table + u'_' + columns.join(u'_');
}

// Views and triggers --------------------------------------------------------------------------

bool SchemaSteps::replaceView(const QString &name, const QString &selectText)
{
    TVelmoraDB &db = m_db;
    // The view name is spliced into SQL text below, so anything other than a plain name is refused
    // before any statement runs.
    if (!SqlDialect::isPlainName(name)) {
        report(QStringLiteral("Geçersiz nesne adı: ") + name);
        return false;
    }
    const ViewDef view{name, selectText};
    // A zero-row select against the new view. It proves the view's text resolves against the
    // current tables without fetching any data.
    const QString check = QStringLiteral("SELECT * FROM ") + name + SqlDialect::limitClause(0);
    // Where the database can replace the text in place, views that use this one keep working.
    const QString inPlace = db.dialect().replaceViewSql(view);
    if (!inPlace.isEmpty() && db.views().contains(name.toUpper())) {
        // The savepoint undoes only the failed in-place statement, so an outer transaction stays
        // usable for the drop and create below.
        SqlSavepoint savepoint(db, QStringLiteral("velmora_view"));
        QString error;
        const bool ok = db.exec(inPlace, &error);
        savepoint.finish(ok);
        if (ok) {
            if (m_journal)
                m_journal->views << name;
            return true;
        }
    }
    // Drop and create in one transaction: when the new text fails the old view stays.
    const bool own = !db.inTransaction();
    if (own)
        db.transaction();
    SqlSavepoint savepoint(db, QStringLiteral("velmora_view"));
    QString error;
    bool ok = db.exec(db.dialect().dropViewSql(name), &error)
              && db.exec(db.dialect().createViewSql(view), &error);
    if (ok) {
        // A view that is created but cannot be selected from also counts as a failure, which rolls
        // the drop back as well.
        QSqlQuery probe = db.query(check, &error);
        ok = probe.isActive();
    }
    savepoint.finish(ok);
    if (own)
        ok ? db.commit() : db.rollback();
    // The error text is the last one set by exec or query, with the view name appended in
    // parentheses.
    if (!ok)
        report(error + QStringLiteral(" (") + name + u')');
    else if (m_journal)
        m_journal->views << name;
    return ok;
}

bool SchemaSteps::CreateView(const QString &version, const QString &name, const QString &selectText)
{
    // For example, name "QKRM_URUN" and version "3" give "QKRM_URUN 3 Olusturuldu". The flag is
    // set only after replaceView succeeds, so a failing view is tried again on every pass.
    const QString key = name + u' ' + version + QStringLiteral(" Olusturuldu");
    if (isDone(updateSection, key))
        return true;
    if (!replaceView(name, selectText))
        return false;
    markDone(updateSection, key);
    return true;
}

bool SchemaSteps::CreateReleaseView(const QString &version,
                                    const QString &name,
                                    const QString &selectText)
{
    // The program's version text leads the key, so every new program release recreates these views
    // once, even when their own version stays the same.
    const QString key
        = m_versionText + u' ' + name + u' ' + version + QStringLiteral(" View Olusturuldu");
    if (isDone(updateSection, key))
        return true;
    if (!replaceView(name, selectText))
        return false;
    markDone(updateSection, key);
    return true;
}

bool SchemaSteps::CreateTrigger(const QString &version,
                                const QString &suffix,
                                const QString &table,
                                const QString &body,
                                const QString &events)
{
    // The trigger is named after its table and suffix: table "STOK" and suffix "DEL" give
    // "STOK_DEL". That name goes into both the flag key and the existence check.
    const QString trigger = table + u'_' + suffix;
    const QString key = trigger + u' ' + version + QStringLiteral(" Trigger Olusturuldu");
    if (isDone(updateSection, key))
        return true;
    if (!SqlDialect::isPlainName(trigger)) {
        report(QStringLiteral("Geçersiz nesne adı: ") + trigger);
        return false;
    }
    // The dialect may need several statements for one trigger. They stop at the first failure, and
    // each failure is recorded by run.
    for (const QString &sql : m_db.dialect().createTriggerSql(trigger, table, events, body))
        if (!run(sql))
            break;
    // Done only when the trigger is there, whatever the statements answered.
    const QVariant found = m_db.scalar(m_db.dialect().triggerExistsQuery(), {trigger.toUpper()});
    // No row means the trigger is missing. The step then returns false without its own report and
    // stays unflagged for the next pass.
    if (!found.isValid())
        return false;
    markDone(updateSection, key);
    return true;
}

// Tables, columns, keys and indexes -----------------------------------------------------------

bool SchemaSteps::CreateTableIfMissing(const TableDef &table)
{
    // Flagged in newTablesSection. A table that already exists is flagged without its columns
    // being compared; column additions are separate steps.
    const QString key = table.name + QStringLiteral(" Olusturuldu");
    if (isDone(newTablesSection, key))
        return true;
    TVelmoraDB &db = m_db;
    if (!db.hasTable(table.name)) {
        // A table and its indexes arrive together or not at all.
        const bool own = !db.inTransaction();
        if (own)
            db.transaction();
        SqlSavepoint savepoint(db, QStringLiteral("velmora_table"));
        QString error;
        bool ok = true;
        // createTableSql yields the CREATE TABLE followed by its index statements. The first
        // failure stops the loop and rolls all of them back through the savepoint.
        for (const QString &sql : db.dialect().createTableSql(table)) {
            if (!db.exec(sql, &error)) {
                ok = false;
                break;
            }
        }
        savepoint.finish(ok);
        if (own)
            ok ? db.commit() : db.rollback();
        // Another station may have made it meanwhile.
        if (!ok && !db.hasTable(table.name)) {
            report(error + QStringLiteral(" (") + table.name + u')');
            return false;
        }
        if (ok && m_journal)
            m_journal->tables << table.name;
    }
    markDone(newTablesSection, key);
    return true;
}

bool SchemaSteps::AddPrimaryAndUnique(const QString &table, const QString &column)
{
    // Invalid names fail silently, with no report. The key is looked up under the name "PK_" +
    // table, so a key under any other name is not seen.
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column))
        return false;
    if (hasIndex(QStringLiteral("PK_") + table))
        return true;
    if (!m_db.hasTable(table))
        return false;
    // A failed ALTER still counts as success when the key now exists, for example because another
    // station added it at the same moment.
    return run(m_db.dialect().addPrimaryKeySql(table, {column}))
           || hasIndex(QStringLiteral("PK_") + table);
}

bool SchemaSteps::AddColumnIfMissing(const QString &table, const ColumnDef &column)
{
    // For example, table "STOK" and column "HYERI" give "STOK HYERI Eklendi". The flag does not
    // carry the column type, so a later type change must go through AlterColumn.
    const QString key = table + u' ' + column.name + QStringLiteral(" Eklendi");
    if (isDone(newColumnsSection, key))
        return true;
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column.name)) {
        report(QStringLiteral("Geçersiz alan adı: ") + table + u'.' + column.name);
        return false;
    }
    if (!m_db.hasTable(table)) {
        report(QStringLiteral("Tablo Bulunamadı : ") + table);
        return false;
    }
    // A column that is already there is left as it is, even when its type differs from the
    // description; this step only adds columns.
    if (!hasColumn(table, column.name)) {
        if (run(m_db.dialect().addColumnSql(table, column))) {
            if (m_journal)
                m_journal->columns << table + u'.' + column.name;
        } else if (!hasColumn(table, column.name)) {
            return false;
        }
    }
    markDone(newColumnsSection, key);
    return true;
}

bool SchemaSteps::AlterColumn(const QString &table, const ColumnDef &column)
{
    // The key carries the wanted type text, so each new size or kind gets its own one-time run.
    // For example: "STOK ADI NVARCHAR(100) Yapildi".
    const QString key
        = table + u' ' + column.name + u' ' + typeKeyText(column) + QStringLiteral(" Yapildi");
    if (isDone(updateSection, key))
        return true;
    TVelmoraDB &db = m_db;
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column.name)
        || !db.hasTable(table))
        return false;
    // The pointer points into the local list named columns, which stays alive until the function
    // returns.
    const ColumnInfo *current = nullptr;
    const QList<ColumnInfo> columns = db.columns(table);
    for (const ColumnInfo &c : columns)
        if (c.name.compare(column.name, Qt::CaseInsensitive) == 0)
            current = &c;
    bool ok = true;
    bool changed = false;
    if (!current) {
        // The column is new to this table: it is added with the wanted type.
        ok = run(db.dialect().addColumnSql(table, column));
        changed = true;
    } else {
        // Columns are only widened, never narrowed. A text column at 150 with 100 wanted counts as
        // the same, so nothing runs; at 50 it is altered. Any difference in kind also counts as a
        // change.
        const bool same = current->kind == column.kind
                          && (column.kind != ColumnKind::Text || current->size >= column.size);
        const QString sql = db.dialect().alterColumnSql(table, column);
        // An empty statement means the dialect cannot alter column types. The step is then flagged
        // as done without any change, and no journal entry is made.
        if (!same && !sql.isEmpty()) {
            ok = run(sql);
            changed = true;
        }
    }
    if (!ok)
        return false;
    if (changed && m_journal)
        m_journal->columns << table + u'.' + column.name;
    markDone(updateSection, key);
    return true;
}

bool SchemaSteps::CreateIndex(const QString &table, const QStringList &columns)
{
    const QString name = indexName(table, columns);
    const QString key = table + u' ' + name + QStringLiteral(" Index Olusturuldu");
    if (isDone(indexSection, key))
        return true;
    // Only one to four columns are accepted, and every name must be plain. A rejected index
    // returns false without a report.
    bool plain = SqlDialect::isPlainName(table) && !columns.isEmpty() && columns.size() <= 4;
    for (const QString &c : columns)
        plain = plain && SqlDialect::isPlainName(c);
    if (!plain || !m_db.hasTable(table))
        return false;
    const SqlDialect &dialect = m_db.dialect();
    // When this general setting is "1", the index is dropped and rebuilt each time its flag is
    // unset. A drop that fails, for instance because the index is absent, does not stop the
    // create.
    if (m_settings.ReadSetting(QStringLiteral("Genel"),
                               QStringLiteral("Güncellemede Indexleri Drop Et"),
                               QStringLiteral("0"))
        == QLatin1String("1"))
        run(dialect.dropIndexSql(name));
    else if (hasIndex(name)) {
        markDone(indexSection, key);
        return true;
    }
    if (run(dialect.createIndexSql(table, IndexDef{name, columns, false}))) {
        if (m_journal)
            m_journal->indexes << name;
    } else if (!hasIndex(name)) {
        return false;
    }
    markDone(indexSection, key);
    return true;
}

bool SchemaSteps::renewCounter(const QString &table, const QString &keyColumn)
{
    // The counter follows the highest key, and never goes back: a counter ahead of the table
    // (rows deleted since) keeps its value, so no number is given twice.
    const QString name = QuotedSql(table);
    // The next free number. With a largest key of 41 it is 42; on an empty table COALESCE gives 0,
    // so it is 1.
    const QString next = QStringLiteral("(SELECT COALESCE(MAX(") + SqlDialect::quoteName(keyColumn)
                         + QStringLiteral("),0)+1 FROM ") + SqlDialect::quoteName(table) + u')';
    // The update raises only a counter that is behind: a counter at 30 becomes 42, while one at 50
    // stays at 50. The insert adds a counter row only for a table that has none. The insert does
    // not run when the update fails.
    return run(QStringLiteral("UPDATE SAYACLAR SET SIRANO=") + next
               + QStringLiteral(" WHERE TABLENAME=") + name + QStringLiteral(" AND SIRANO<") + next)
           && run(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME,SIRANO) SELECT ") + name + u','
                  + next
                  + QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM SAYACLAR WHERE TABLENAME=")
                  + name + u')');
}

bool SchemaSteps::SetUpRelation(const QString &master,
                                const QString &masterKey,
                                const QString &detail,
                                const QString &foreignKey,
                                const QString &detailKey)
{
    // Every name is checked before any of them reaches SQL text.
    for (const QString &n : {master, masterKey, detail, foreignKey, detailKey})
        if (!SqlDialect::isPlainName(n))
            return false;
    TVelmoraDB &db = m_db;
    // Both tables must already exist. If either is missing, nothing is touched and the relation
    // reports failure.
    if (!db.hasTable(master) || !db.hasTable(detail))
        return false;
    // The master gets its primary key and an up-to-date counter before anything refers to it. The
    // counter renewal is skipped when the key step fails.
    bool ok = AddPrimaryAndUnique(master, masterKey) && renewCounter(master, masterKey);
    // Only one such index name exists per detail table, so a second relation on the same detail
    // table finds it present and adds none.
    const QString detailIndex = QStringLiteral("IX_") + detail;
    // The index statement is placed before && ok, so it still runs after an earlier failure.
    if (!hasIndex(detailIndex))
        ok = run(db.dialect().createIndexSql(detail, IndexDef{detailIndex, {masterKey}, false}))
             && ok;
    const QString fk = QStringLiteral("FK_") + detail + u'_' + master;
    const QString add = db.dialect().addForeignKeySql(detail, fk, foreignKey, master, masterKey);
    // The file database takes foreign keys only with CREATE TABLE.
    if (!add.isEmpty()) {
        bool present = false;
        // The dialect lists the detail table's foreign keys by name. They are compared with the
        // upper-cased "FK_" + detail + "_" + master.
        QSqlQuery q = db.query(db.dialect().foreignKeysQuery(), {detail});
        while (q.next())
            present = present || q.value(0).toString() == fk.toUpper();
        if (!present) {
            // Any leftover key of this name is dropped first. Its result is ignored, since the
            // drop fails when no such key exists.
            run(db.dialect().dropForeignKeySql(detail, fk));
            QString error;
            // The foreign key is added through exec rather than run. Its error therefore goes
            // straight to a dialog, whatever the technical-error setting, and not to the journal;
            // success is written to the action trace.
            if (db.exec(add, &error)) {
                m_actionTrace.WriteActionTrace(QStringLiteral("CONSTRAINT"),
                                               detail + u'_' + master
                                                   + QStringLiteral(" İlişkisi Yaratıldı."));
            } else {
                m_messages.ShowError(m_messages.Translate(QStringLiteral("İlişki Yaratılamadı."))
                                     + error);
                ok = false;
            }
        }
    }
    // The detail's counter and primary key are set after the foreign key. Both are attempted even
    // when earlier parts failed.
    ok = renewCounter(detail, detailKey) && ok;
    ok = AddPrimaryAndUnique(detail, detailKey) && ok;
    return ok;
}

// Data sets -----------------------------------------------------------------------------------

bool SchemaSteps::EnsureTableFields(TDDSet &set)
{
    // The set's own connection is used for the table and view checks, not this object's database.
    TVelmoraDB &db = set.Connection();
    // An upper-cased, trimmed table name: " kasa " becomes "KASA".
    const QString table = set.eTableName.trimmed().toUpper();
    if (!SqlDialect::isPlainName(table)) {
        // A join or sub-query of the code: nothing to complete.
        return set.Open();
    }
    // A missing table is made with a single key column: table name plus "ID" as a non-null
    // integer, for example "KASAID" for "KASA". The statements' results are not checked; the table
    // checks below decide.
    if (!db.hasTable(table) && !db.views().contains(table)) {
        // A form over a table that does not exist yet: its key column makes it, the declared
        // fields follow.
        TableDef t{table,
                   {Col::integer(table + QStringLiteral("ID"), true)},
                   {table + QStringLiteral("ID")},
                   {}};
        for (const QString &sql : db.dialect().createTableSql(t))
            m_sqlExec.RunSql3(sql);
    }
    // A view cannot take new columns, so it is opened as it stands.
    if (db.views().contains(table))
        return set.Open();
    // The table could not be created. The set is not opened and false is returned.
    if (!db.hasTable(table)) {
        const QString command = QStringLiteral("SELECT * FROM ") + table;
        m_messages.AskYesNo(command + QStringLiteral(" : Belirtilen Table Yok Yaratılsın mı ?\n")
                            + m_db.lastError());
        return false;
    }
    // By this point the table exists. The set adds whichever of its declared fields the table
    // lacks.
    return set.AddMissingFields();
}

// Copies one record into the target. True means the copy goes on (the record was copied or
// skipped), and false asks the caller to stop the whole copy.
bool SchemaSteps::CopyRecord(TDDSet &source, TDDSet &target)
{
    // Tables whose COUNTER field is reset to 0 when copying to the older server.
    static const QStringList counterTables = {QStringLiteral("EXTENS"),
                                              QStringLiteral("LOG"),
                                              QStringLiteral("RC"),
                                              QStringLiteral("SANTRAL"),
                                              QStringLiteral("SANTARV"),
                                              QStringLiteral("MESAJ"),
                                              QStringLiteral("FOLYOARV"),
                                              QStringLiteral("FOLYOISL")};
    // Any value other than "0" switches on the older-server handling: the date shift below and the
    // counter reset.
    const bool olderServer = m_settings.ReadSetting(QStringLiteral("Versiyon Upgrade"),
                                                    QStringLiteral("SQL2000 e aktarim"),
                                                    QStringLiteral("0"))
                             != QLatin1String("0");
    // When a record cannot be appended, it is skipped without a message and the copy continues.
    if (!target.Append())
        return true;
    for (int i = 0; i < source.FieldCount(); ++i) {
        TDDField &from = source.Fields(i);
        // Only stored data fields with a value are copied, so a null in the source leaves the
        // target's default in place.
        if (from.Kind() != TDDField::FieldKind::Data || from.IsNull())
            continue;
        TDDField *to = target.FindField(from.FieldName());
        // Target fields that are missing, not stored in the table, or numbered by the database are
        // left out, so the database assigns auto-increment values itself.
        if (!to || to->Kind() != TDDField::FieldKind::Data || !to->InTable()
            || to->DataType() == ColumnKind::AutoInc)
            continue;
        QVariant value = from.Value();
        // For the older server, a valid date-time before 1900-01-01 00:00 is moved two days later;
        // later dates pass through unchanged.
        if (olderServer && from.DataType() == ColumnKind::DateTime) {
            const QDateTime when = from.AsDateTime();
            if (when.isValid() && when < QDateTime(QDate(1900, 1, 1), QTime(0, 0)))
                value = when.addDays(2);
        }
        to->SetValue(value);
    }
    // The table name is upper-cased before the lookup, so "folyoisl" also matches.
    if (olderServer && counterTables.contains(target.UpdateTableName().toUpper())) {
        if (TDDField *counter = target.FindField(QStringLiteral("COUNTER")))
            counter->SetValue(0);
    }
    if (target.Post())
        return true;
    const QString error = target.LastError();
    // Yes stops the whole copy. Any other answer cancels only this record, shows an info message
    // and moves on.
    if (m_messages.AskYesNoCancel(
            error + m_messages.Translate(QStringLiteral(" Islem Iptal Edilsin mi ?")))
        == UserInteraction::Answer::Yes)
        return false;
    target.Cancel();
    m_messages.ShowInfo(
        m_messages.Translate(QStringLiteral("Kopyalama Yapilamadi; Kayit Atlandi")));
    return true;
}

// Entry points --------------------------------------------------------------------------------

bool SchemaSteps::accessStep()
{
    // The flag is set in updateSection only when every part below succeeded, so a failed part
    // makes the whole step run again next time.
    const QString key = QStringLiteral("ERISIM Tablosu 1Yaratildi");
    if (isDone(updateSection, key))
        return true;
    TVelmoraDB &db = m_db;
    bool ok = true;
    if (!db.hasTable(QStringLiteral("ERISIM"))) {
        // Every statement of the ERISIM description is tried, even after an earlier one fails.
        for (const QString &sql :
             db.dialect().createTableSql(*SchemaCatalog::table(QStringLiteral("ERISIM"))))
            ok = run(sql) && ok;
        // A failed statement is forgiven when the table exists afterwards, for example because
        // another station made it.
        ok = ok || db.hasTable(QStringLiteral("ERISIM"));
    }
    // Users are numbered; a column added later is not numbered by the database.
    if (db.hasTable(QStringLiteral("USER"))
        && !hasColumn(QStringLiteral("USER"), QStringLiteral("USERID")))
        ok = run(db.dialect().addColumnSql(QStringLiteral("USER"),
                                           Col::integer(QStringLiteral("USERID"))))
             && ok;
    if (ok)
        markDone(updateSection, key);
    return ok;
}

void SchemaSteps::RunStartUpSteps()
{
    // Of the default views, only LOGLISTESI is created here, under version "2", the same key that
    // viewGroups uses.
    for (const ViewDef &v : DefaultObjects::views())
        if (v.name == QLatin1String("LOGLISTESI"))
            CreateView(QStringLiteral("2"), v.name, v.selectText);
    accessStep();
    // The catalog must describe OTEL, since the result is dereferenced without a check.
    const TableDef &otel = *SchemaCatalog::table(QStringLiteral("OTEL"));
    // The missing columns are added only when the table step succeeded. Each AddColumnIfMissing
    // result is ignored, so one failed column does not hold back the rest.
    if (CreateTableIfMissing(otel)) {
        // Databases made before these columns get them; their types are those of a new table.
        for (const QString &c : {QStringLiteral("LISANSNO"),
                                 QStringLiteral("OTELADI"),
                                 QStringLiteral("UNVAN"),
                                 QStringLiteral("ADRES"),
                                 QStringLiteral("VD"),
                                 QStringLiteral("VDNO"),
                                 QStringLiteral("TEL"),
                                 QStringLiteral("FAX"),
                                 QStringLiteral("CEP"),
                                 QStringLiteral("YETKILI"),
                                 QStringLiteral("KISISAYI")})
            AddColumnIfMissing(otel.name, *otel.column(c));
    }
}

void SchemaSteps::RunLoginSteps(TDDSet *userSet)
{
    // Until every part succeeds, this whole step runs on each login.
    const QString key = QStringLiteral("User Tablosu 4Guncellendi");
    if (isDone(updateSection, key))
        return;
    TVelmoraDB &db = m_db;
    bool ok = true;
    // USERID and KRM are added as plain integers when missing. Each addition is attempted even
    // after a failure.
    for (const ColumnDef &c :
         {Col::integer(QStringLiteral("USERID")), Col::integer(QStringLiteral("KRM"))})
        if (!hasColumn(QStringLiteral("USER"), c.name))
            ok = run(db.dialect().addColumnSql(QStringLiteral("USER"), c)) && ok;
    // With a user set, its declared fields are completed as well; without one, this part is left
    // out.
    if (userSet)
        ok = EnsureTableFields(*userSet) && ok;
    // Null rights flags become 1, so users that existed before these columns keep working with
    // them set.
    for (const QString &c : {QStringLiteral("KRM"),
                             QStringLiteral("ONBURO"),
                             QStringLiteral("PERSONEL"),
                             QStringLiteral("MUHASEBE")})
        ok = run(QStringLiteral("UPDATE \"user\" SET ") + c + QStringLiteral("=1 WHERE ") + c
                 + QStringLiteral(" IS NULL"))
             && ok;
    if (ok)
        markDone(updateSection, key);
}

bool SchemaSteps::createDefaultTables()
{
    // The default objects of every database; only the catalog is asked when they are there.
    QString error;
    // DefaultObjects::ensure is asked every time and carries no flag of its own. A failure is
    // reported with the error text it filled in.
    if (DefaultObjects::ensure(m_db, &error))
        return true;
    report(error);
    return false;
}

bool SchemaSteps::newTablesGroup()
{
    // A section and version of this group's own. Every table is tried even after an earlier one
    // fails, and one failure clears the flag for all of them.
    return runGated(QStringLiteral("Table Guncelle"),
                    QStringLiteral("7"),
                    QStringLiteral("Yeni Tablolar Olusturuldu"),
                    [this] {
                        bool ok = accessStep();
                        const QList<TableDef> tables = SchemaCatalog::posTables()
                                                       + SchemaCatalog::hotelTables()
                                                       + SchemaCatalog::accountTables();
                        for (const TableDef &t : tables)
                            ok = CreateTableIfMissing(t) && ok;
                        return ok;
                    });
}

bool SchemaSteps::dayCloseTablesGroup()
{
    // Gated separately from the other new tables, so adding these did not need a new version of
    // that group.
    return runGated(QStringLiteral("Table Guncelle"),
                    QStringLiteral("1"),
                    QStringLiteral("Z Raporu Tablolari Olusturuldu"),
                    [this] {
                        bool ok = true;
                        for (const TableDef &t : SchemaCatalog::dayCloseTables())
                            ok = CreateTableIfMissing(t) && ok;
                        return ok;
                    });
}

bool SchemaSteps::newColumnsGroup()
{
    const QString name = QStringLiteral("Tablolara Yeni Alanlar Eklendi");
    // SUBEID goes onto three tables and ISLEMTURU onto DEPART. Each addition has its own flag, so
    // on a rerun only the missing ones do any work.
    return runGated(QStringLiteral("Guncelle Table Alanlar"), QStringLiteral("37"), name, [this] {
        bool ok = true;
        for (const QString &t :
             {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV"), QStringLiteral("USER")})
            ok = AddColumnIfMissing(t, Col::integer(QStringLiteral("SUBEID"))) && ok;
        ok = AddColumnIfMissing(QStringLiteral("DEPART"), Col::integer(QStringLiteral("ISLEMTURU")))
             && ok;
        return ok;
    });
}

bool SchemaSteps::posScreenColumnsGroup()
{
    return runGated(
        QStringLiteral("Guncelle Table Alanlar"),
        QStringLiteral("38"),
        QStringLiteral("Masa Stok Garson Alanlari"),
        [this] {
            bool ok = true;
            // Column names per table. Their types are taken from the catalog, so an upgraded
            // database matches a newly created one.
            const QList<std::pair<QString, QStringList>> columns{
                {QStringLiteral("MASALAR"),
                 {QStringLiteral("KISIS"),
                  QStringLiteral("XPOS"),
                  QStringLiteral("YPOS"),
                  QStringLiteral("MASAGRUP")}},
                {QStringLiteral("STOK"),
                 {QStringLiteral("HLISTE"),
                  QStringLiteral("OZELKOD1"),
                  QStringLiteral("INDGRUP"),
                  QStringLiteral("UAI"),
                  QStringLiteral("GADET")}},
                {QStringLiteral("OZELLIK"), {QStringLiteral("FIYATI")}},
                {QStringLiteral("KRM_CARI"), {QStringLiteral("KARTNO"), QStringLiteral("TIP")}}};
            // The catalog must list every table and column named above, since both lookups are
            // dereferenced without a check.
            for (const auto &[table, names] : columns)
                for (const QString &name : names)
                    ok = AddColumnIfMissing(table, *SchemaCatalog::table(table)->column(name))
                         && ok;
            // The seats and the option prices keep their values under the new
            // names.
            if (ok && hasColumn(QStringLiteral("MASALAR"), QStringLiteral("KISI")))
                ok = run(QStringLiteral("UPDATE MASALAR SET KISIS=KISI WHERE KISIS IS NULL"));
            if (ok && hasColumn(QStringLiteral("OZELLIK"), QStringLiteral("FIYAT")))
                ok = run(QStringLiteral("UPDATE OZELLIK SET FIYATI=FIYAT WHERE FIYATI IS NULL"));
            // HYERI is converted before GYETKI. Both conversions are attempted even when an
            // earlier part of the group failed.
            ok = convertRoutingColumn() && ok;
            // A level stored as a number becomes its digit text ("7").
            ok = AlterColumn(QStringLiteral("GARSON"),
                             *SchemaCatalog::table(QStringLiteral("GARSON"))
                                  ->column(QStringLiteral("GYETKI")))
                 && ok;
            return ok;
        });
}

bool SchemaSteps::settlementColumnsGroup()
{
    return runGated(QStringLiteral("Guncelle Table Alanlar"),
                    QStringLiteral("39"),
                    QStringLiteral("Odeme ve Folyo Alanlari"),
                    [this] {
                        // DEPART gets a fixed GRUBU column; the other three tables get the
                        // catalog's column lists.
                        QList<std::pair<QString, QList<ColumnDef>>> columns{
                            {QStringLiteral("DEPART"), {Col::text(QStringLiteral("GRUBU"), 15)}},
                            {QStringLiteral("INDTANIM"), SchemaCatalog::discountRuleColumns()},
                            {QStringLiteral("KRM_CARI"), SchemaCatalog::accountCardColumns()},
                            {QStringLiteral("CARIISL"), SchemaCatalog::accountPostingColumns()}};
                        bool ok = true;
                        for (const auto &[table, list] : columns)
                            for (const ColumnDef &c : list)
                                ok = AddColumnIfMissing(table, c) && ok;
                        return ok;
                    });
}

bool SchemaSteps::invoiceColumnsGroup()
{
    return runGated(
        QStringLiteral("Guncelle Table Alanlar"),
        QStringLiteral("40"),
        QStringLiteral("Satis KDV ve Fatura Adresi Alanlari"),
        [this] {
            // Products without a rate count as 0 % in the VAT breakdown.
            bool ok = AddColumnIfMissing(
                QStringLiteral("STOK"),
                *SchemaCatalog::table(QStringLiteral("STOK"))->column(QStringLiteral("SATISKDV")));
            for (const ColumnDef &c : SchemaCatalog::invoiceAddressColumns())
                ok = AddColumnIfMissing(QStringLiteral("KRM_CARI"), c) && ok;
            return ok;
        });
}

bool SchemaSteps::convertRoutingColumn()
{
    // HYERI names a preparation place by number. Values that are no number cannot become one:
    // they are cleared first (the place is chosen again), so the type change cannot fail.
    TVelmoraDB &db = m_db;
    const ColumnDef &target
        = *SchemaCatalog::table(QStringLiteral("STOK"))->column(QStringLiteral("HYERI"));
    // The clearing below runs only while STOK's HYERI is still text. Once it is numeric, only the
    // type step remains, and that is already flagged.
    for (const ColumnInfo &c : db.columns(QStringLiteral("STOK"))) {
        if (c.name.compare(target.name, Qt::CaseInsensitive) != 0 || c.kind != ColumnKind::Text)
            continue;
        QStringList wrong;
        QSqlQuery q
            = db.query(QStringLiteral("SELECT DISTINCT HYERI FROM STOK WHERE HYERI IS NOT NULL"));
        // For example, the values "1", " 2 " and "BAR" leave only "BAR" in the list: " 2 " parses
        // as a number once trimmed.
        while (q.next()) {
            bool number = false;
            q.value(0).toString().trimmed().toInt(&number);
            if (!number)
                wrong << q.value(0).toString();
        }
        // The read is closed before the updates, so they do not run against an open result set.
        q.finish();
        // The first failed update stops here without retyping the column. The group's flag is then
        // cleared and the step is retried.
        for (const QString &value : wrong)
            if (!db.exec(QStringLiteral("UPDATE STOK SET HYERI=NULL WHERE HYERI=?"), {value}))
                return false;
    }
    return AlterColumn(QStringLiteral("STOK"), target);
}

bool SchemaSteps::keysGroup()
{
    // The trailing blank of the name is part of the stored key.
    return runGated(
        QStringLiteral("Guncelle Table"),
        QStringLiteral("5"),
        QStringLiteral("Yeni Tablo Islemleri Yapildi "),
        [this] {
            // These widen four text columns. AlterColumn never narrows a column, so a wider one
            // already in place stays as it is.
            bool ok
                = AlterColumn(QStringLiteral("OTEL"), Col::text(QStringLiteral("OTELADI"), 100));
            ok = AlterColumn(QStringLiteral("STOK"), Col::text(QStringLiteral("ADI"), 100)) && ok;
            ok = AlterColumn(QStringLiteral("LOG"), Col::text(QStringLiteral("ISLEM"), 50)) && ok;
            ok = AlterColumn(QStringLiteral("KRM_CARI"), Col::text(QStringLiteral("NOTLAR"), 500))
                 && ok;
            // Primary keys on the counter table and the product groups, each under its "PK_" name.
            ok = AddPrimaryAndUnique(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME")) && ok;
            ok = AddPrimaryAndUnique(QStringLiteral("STOKGRUP"), QStringLiteral("KODU")) && ok;
            return ok;
        });
}

bool SchemaSteps::indexGroup()
{
    return runGated(QStringLiteral("Guncelle Table"),
                    QStringLiteral("1"),
                    QStringLiteral("Table INDEX leri olusturuldu "),
                    [this] {
                        bool ok = true;
                        // One index per catalog entry, each named and flagged through CreateIndex.
                        // Each is attempted even after earlier failures.
                        for (const SchemaCatalog::StepIndex &i : SchemaCatalog::posIndexes())
                            ok = CreateIndex(i.table, i.columns) && ok;
                        return ok;
                    });
}

bool SchemaSteps::seedServiceProduct()
{
    // Info lines of a check name the product -1; it must exist before lines refer to products.
    bool ok = true;
    // The group "9999" is inserted before the product, because product -1 names that group.
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT KODU FROM STOKGRUP WHERE KODU='9999'")))
        ok = run(QStringLiteral(
            "INSERT INTO STOKGRUP (KODU,ADI,TURU) VALUES ('9999','ONBURO','HIZMET')"));
    // The product is inserted even when the group insert failed. ok then records both results.
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT STOKID FROM STOK WHERE STOKID=-1")))
        ok = run(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,TURU,GRUP) "
                                "VALUES (-1,'-1','Hizmet Bedeli','HIZMET','9999')"))
             && ok;
    return ok;
}

bool SchemaSteps::relationGroup()
{
    return runGated(QStringLiteral("Guncelle"),
                    QStringLiteral("2"),
                    QStringLiteral("Tablo Iliskileri"),
                    [this] {
                        // The service product is seeded before the foreign keys are set up, so
                        // lines that already name product -1 find their master row.
                        bool ok = seedServiceProduct();
                        for (const SchemaCatalog::Relation &r : SchemaCatalog::posRelations())
                            ok = SetUpRelation(
                                     r.master, r.masterKey, r.detail, r.foreignKey, r.detailKey)
                                 && ok;
                        return ok;
                    });
}

// Order matters: LOGLISTESI first, then the check views under version "1", then the upgrade views
// in catalog order. Each one is attempted even when an earlier one fails.
bool SchemaSteps::viewGroups()
{
    bool ok = true;
    for (const ViewDef &v : DefaultObjects::views())
        if (v.name == QLatin1String("LOGLISTESI"))
            ok = CreateView(QStringLiteral("2"), v.name, v.selectText) && ok;
    for (const ViewDef &v : SchemaCatalog::checkViews())
        ok = CreateView(QStringLiteral("1"), v.name, v.selectText) && ok;
    for (const SchemaCatalog::VersionedView &v : SchemaCatalog::upgradeViews()) {
        // Release views are also recreated once per program version, the others only when their
        // own version changes.
        ok = (v.release ? CreateReleaseView(v.version, v.view.name, v.view.selectText)
                        : CreateView(v.version, v.view.name, v.view.selectText))
             && ok;
        // The check lines come before the check headers' view, as they always did. The sales
        // analysis creates the same text under its own version.
        if (v.view.name == QLatin1String("QKRM_URUN")) {
            const ViewDef lines = SalesLinesView::salesLinesView(m_db.dialect());
            ok = CreateView(QStringLiteral("27"), lines.name, lines.selectText) && ok;
        }
    }
    return ok;
}

bool SchemaSteps::RunFrameworkUpgrade()
{
    // Each group is run even when an earlier one failed. The result is true only when all of them
    // succeeded or were already done.
    bool ok = createDefaultTables();
    ok = newTablesGroup() && ok;
    ok = dayCloseTablesGroup() && ok;
    ok = newColumnsGroup() && ok;
    ok = posScreenColumnsGroup() && ok;
    ok = settlementColumnsGroup() && ok;
    ok = invoiceColumnsGroup() && ok;
    // A reversing check names the check it cancels.
    ok = runGated(
             QStringLiteral("Guncelle Table Alanlar"),
             QStringLiteral("41"),
             QStringLiteral("Iptal Edilen Adisyon Alani"),
             [this] {
                 bool done = true;
                 for (const QString &t : {QStringLiteral("ADISYON"), QStringLiteral("FISARSIV")})
                     done = AddColumnIfMissing(
                                t,
                                *SchemaCatalog::table(t)->column(QStringLiteral("IPTALFISCOUNTER")))
                            && done;
                 return done;
             })
         && ok;
    ok = keysGroup() && ok;
    ok = indexGroup() && ok;
    // One open check per table and department: closed checks ("Z" tables) and checks without
    // a table stay outside the index.
    ok = runGated(QStringLiteral("Guncelle Table"),
                  QStringLiteral("1"),
                  QStringLiteral("Acik Adisyon Masa Indexi"),
                  [this] {
                      // This index has no flag of its own beyond the gate. Finding it already
                      // present ends the step with success.
                      const QString name = QStringLiteral("UX_ADISYON_ACIKMASA");
                      if (hasIndex(name))
                          return true;
                      if (!m_db.hasTable(QStringLiteral("ADISYON")))
                          return false;
                      // Tables that already carry two open checks keep the index away until they
                      // are settled; the step runs again at the next start.
                      if (m_sqlExec.SqlExistsQuiet(QStringLiteral(
                              "SELECT DEPKODU FROM ADISYON WHERE SUBSTR(MASANO,1,1)<>'Z' "
                              "GROUP BY DEPKODU,MASANO HAVING COUNT(*)>1"))) {
                          report(name + QStringLiteral(": ")
                                 + m_messages.Translate(
                                     QStringLiteral("Aynı Masada Birden Fazla Açık Adisyon Var")));
                          return false;
                      }
                      // The statement is written here directly rather than built by the dialect.
                      // It is a unique index limited to rows whose table number does not start
                      // with "Z".
                      const bool created
                          = run(QStringLiteral("CREATE UNIQUE INDEX ") + name
                                + QStringLiteral(" ON ADISYON (DEPKODU,MASANO) WHERE "
                                                 "SUBSTR(MASANO,1,1)<>'Z'"));
                      if (created && m_journal)
                          m_journal->indexes << name;
                      return created || hasIndex(name);
                  })
         && ok;
    ok = relationGroup() && ok;
    ok = viewGroups() && ok;
    return ok;
}

bool SchemaSteps::addMissingColumns(const QString &tableName)
{
    // False when the catalog has no such table or the database lacks it. No report is made; any
    // failed additions reach the journal through run.
    const TableDef *table = SchemaCatalog::table(tableName);
    if (!table || !m_db.hasTable(tableName))
        return false;
    bool ok = true;
    // Every described column missing from the live table is added, with no flags, so this runs in
    // full on each repair.
    for (const ColumnDef &c : table->columns) {
        if (hasColumn(tableName, c.name))
            continue;
        const bool added = run(m_db.dialect().addColumnSql(tableName, c));
        if (added && m_journal)
            m_journal->columns << tableName + u'.' + c.name;
        ok = (added || hasColumn(tableName, c.name)) && ok;
    }
    return ok;
}

bool SchemaSteps::RunCheckTableRepair()
{
    // The tables must be there before they are mended.
    bool ok = RunFrameworkUpgrade();
    // Check ids are 64-bit everywhere (department x 1,000,000 + counter).
    ok = AlterColumn(QStringLiteral("ADSIADE"), Col::bigInt(QStringLiteral("FISCOUNTER"))) && ok;
    for (const QString &t : {QStringLiteral("ADISYON"),
                             QStringLiteral("ADSSATIR"),
                             QStringLiteral("FISARSIV"),
                             QStringLiteral("FSSTRARV"),
                             QStringLiteral("ADSIADE")})
        ok = addMissingColumns(t) && ok;
    // This line-update flag is set only once both line tables have ZAYII. Until then the repair as
    // a whole counts as failed and runs again.
    if (m_settings.ReadSetting(QStringLiteral("Adisyon"),
                               QStringLiteral("Adisyon Satir Guncellemesi"),
                               QStringLiteral("0"))
        == QLatin1String("0")) {
        if (hasColumn(QStringLiteral("ADSSATIR"), QStringLiteral("ZAYII"))
            && hasColumn(QStringLiteral("FSSTRARV"), QStringLiteral("ZAYII")))
            m_settings.WriteSetting(QStringLiteral("Adisyon"),
                                    QStringLiteral("Adisyon Satir Guncellemesi"),
                                    QStringLiteral("1"));
        else
            ok = false;
    }
    // The check views are recreated after their tables gained columns, since the views select from
    // those tables.
    for (const ViewDef &v : SchemaCatalog::checkViews())
        ok = CreateView(QStringLiteral("1"), v.name, v.selectText) && ok;
    ok = addMissingColumns(QStringLiteral("STOKGRUP")) && ok;
    ok = addMissingColumns(QStringLiteral("STOK")) && ok;
    // Null POSAKTIF becomes 1. The result is not checked and does not affect ok.
    m_sqlExec.RunSqlQuiet(QStringLiteral("UPDATE STOKGRUP SET POSAKTIF=1 WHERE POSAKTIF IS NULL"));
    // Columns of older layouts go where they are still present.
    if (hasColumn(QStringLiteral("ADSIADE"), QStringLiteral("URUNKODU")))
        m_sqlExec.RunSqlQuiet(QStringLiteral("ALTER TABLE ADSIADE DROP COLUMN URUNKODU"));
    if (hasColumn(QStringLiteral("OZELLIK"), QStringLiteral("KODU")))
        m_sqlExec.RunSqlQuiet(QStringLiteral("ALTER TABLE OZELLIK DROP COLUMN KODU"));
    ok = seedSampleData() && ok;
    return ok;
}

void SchemaSteps::RunCheckTableRepairIfNeeded()
{
    // Any value other than "0" skips the repair. The flag is set only when the repair succeeded in
    // full.
    const QString key = QStringLiteral("Tablo ve View Guncelleme Yapildi");
    if (m_settings.ReadSetting(updateSection, key, QStringLiteral("0")) != QLatin1String("0"))
        return;
    if (RunCheckTableRepair())
        markDone(updateSection, key);
}

SchemaSteps::RepairReport SchemaSteps::RunCheckTableRepairFromMenu()
{
    RepairReport journal;
    // m_journal points at this local report only until the reset below. Every step in between adds
    // its tables, columns, indexes, views and failures to it.
    m_journal = &journal;
    // Deletes every flag this program stored in updateSection, so the views, triggers and column
    // retypes run again. Flags in the other sections, including the gated groups, stay set.
    if (!m_sqlExec.RunSql(QStringLiteral("DELETE FROM CONFIG WHERE PROGNAME=")
                          + QuotedSql(ProgramIdentity::programName)
                          + QStringLiteral(" AND SECTIONSTR=") + QuotedSql(updateSection)))
        journal.failures << m_db.lastError();
    // The cache still holds the deleted flags: without this the steps would not run again.
    m_settings.clearCache();
    const bool repaired = RunCheckTableRepair();
    if (repaired)
        markDone(updateSection, QStringLiteral("Tablo ve View Guncelleme Yapildi"));
    // Success needs both a true result from the repair and no failure recorded along the way,
    // including errors that a step forgave.
    journal.ok = repaired && journal.failures.isEmpty();
    m_journal = nullptr;
    // Views are listed more than once when several steps recreate the same one. Tables and indexes
    // are not deduplicated.
    journal.views.removeDuplicates();
    journal.columns.removeDuplicates();
    journal.failures.removeDuplicates();
    return journal;
}

bool SchemaSteps::CheckTableRepairMenu()
{
    // Returns false only when the user declines. After a repair it returns true whether the repair
    // succeeded or not; the outcome is shown as info or warning text.
    if (!m_messages.AskYesNo(repairQuestion))
        return false;
    m_messages.ui().setBusy(true);
    const RepairReport done = RunCheckTableRepairFromMenu();
    m_messages.ui().setBusy(false);
    const QString text = done.text([this](const QString &t) { return m_messages.Translate(t); });
    if (done.ok)
        m_messages.ShowInfo(text);
    else
        m_messages.ShowWarning(text);
    return true;
}

QString
SchemaSteps::RepairReport::text(const std::function<QString(const QString &)> &translate) const
{
    QStringList lines;
    // The headings are passed through translate; the object names and error texts that follow them
    // are shown as they are.
    lines << translate(ok ? QStringLiteral("Adisyon Tablo ve View Düzeltme Tamamlandı.")
                          : QStringLiteral("Adisyon Tablo ve View Düzeltme Hatalarla Bitti."));
    const auto list = [&](const QString &heading, const QStringList &names) {
        if (!names.isEmpty())
            lines << translate(heading) + QStringLiteral(" : ") + names.join(QStringLiteral(", "));
    };
    list(QStringLiteral("Yaratılan Tablolar"), tables);
    list(QStringLiteral("Eklenen veya Değiştirilen Alanlar"), columns);
    list(QStringLiteral("Yaratılan Indexler"), indexes);
    list(QStringLiteral("Yenilenen View'lar"), views);
    if (sampleRows)
        lines << translate(QStringLiteral("Örnek Kayıtlar Eklendi."));
    // The "nothing missing" line ignores views, since the repair recreates views every time.
    if (tables.isEmpty() && columns.isEmpty() && indexes.isEmpty() && !sampleRows)
        lines << translate(QStringLiteral("Tablolarda Eksik Bulunmadı."));
    if (!failures.isEmpty())
        lines << translate(QStringLiteral("Hatalar :")) + u'\n' + failures.join(u'\n');
    return lines.join(u'\n');
}

bool SchemaSteps::seedSampleData()
{
    // An empty database gets enough to take an order: two groups, two products, a restaurant
    // with one table and three waiters.
    bool ok = true;
    bool seeded = false;
    // Each kind of sample is checked separately. A database that has groups but no "Mamul"
    // product, for instance, gets only the products.
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT KODU FROM STOKGRUP WHERE TURU='URUN'"))) {
        seeded = true;
        // The second group is inserted only when the first insert succeeded.
        ok = run(QStringLiteral(
                 "INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES ('1','YIYECEK','URUN',1)"))
             && run(QStringLiteral(
                 "INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES ('2','ICECEK','URUN',1)"))
             && ok;
    }
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT STOKID FROM STOK WHERE TURU='Mamul'"))) {
        seeded = true;
        struct Product
        {
            const char16_t *name, *group, *code, *price;
        };
        for (const Product &p :
             {Product{u"HAMBURGER", u"1", u"1001", u"5"}, Product{u"COLA", u"2", u"2001", u"3"}}) {
            // A number is drawn from the counter table for each product, before its insert. A
            // failed insert still uses up that number.
            const qint64 id = m_counters.NextCounterValue(QStringLiteral("STOK"));
            ok = run(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,TURU,GRUP,SFIYAT1) VALUES (")
                     + QString::number(id) + QStringLiteral(",'") + QString::fromUtf16(p.code)
                     + QStringLiteral("','") + QString::fromUtf16(p.name)
                     + QStringLiteral("','Mamul','") + QString::fromUtf16(p.group)
                     + QStringLiteral("',") + QString::fromUtf16(p.price) + u')')
                 && ok;
        }
    }
    // The table row is inserted only after the department insert succeeded, and it belongs to that
    // department "01".
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT KODU FROM DEPART"))) {
        seeded = true;
        ok = run(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('01','RESTORAN','B')"))
             && run(QStringLiteral(
                 "INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES ('01','01',0,2)"))
             && ok;
    }
    // The sample waiters get no password: a password is set by hand and kept as a hash.
    if (!m_sqlExec.SqlExistsQuiet(QStringLiteral("SELECT GKODU FROM GARSON"))) {
        seeded = true;
        // Waiter 01 gets level "7" and the other two get an empty level. All three belong to
        // department "01".
        for (const QString &row : {QStringLiteral("'01','GARSON 1','7'"),
                                   QStringLiteral("'02','GARSON 2',''"),
                                   QStringLiteral("'03','GARSON 3',''")})
            ok = run(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GYETKI,DEPKODU) VALUES (") + row
                     + QStringLiteral(",'01')"))
                 && ok;
    }
    // The report mentions sample rows only when something was seeded and every insert succeeded.
    if (seeded && ok && m_journal)
        m_journal->sampleRows = true;
    return ok;
}
