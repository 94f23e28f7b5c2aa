#include "SchemaSteps.h"

#include "ActionTrace.h"
#include "CounterTable.h"
#include "DefaultObjects.h"
#include "ProgramIdentity.h"
#include "SchemaCatalog.h"
#include "SettingsStore.h"
#include "SqlExecution.h"
#include "SqlSavepoint.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "UserMessages.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString newTablesSection = u"Guncelleme YeniTablolar"_s;
const QString newColumnsSection = u"Guncelleme YeniAlanlar"_s;
const QString indexSection = u"Guncelleme Index"_s;

} // namespace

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
    return m_settings.ReadSetting(section, key, u"0"_s) == QLatin1String("1");
}

void SchemaSteps::markDone(const QString &section, const QString &key)
{
    m_settings.WriteSetting(section, key, u"1"_s);
}

bool SchemaSteps::StepGate(const QString &section, const QString &version, const QString &name)
{
    const QString key = version + u' ' + name;
    if (m_settings.ReadSetting(section, key, u"0"_s) != QLatin1String("0"))
        return false;
    // Set before the gated statements run, so a second station that reads the flag meanwhile
    // leaves them alone.
    m_settings.WriteSetting(section, key, u"1"_s);
    return true;
}

bool SchemaSteps::runGated(const QString &section, const QString &version, const QString &name,
                           const std::function<bool()> &steps)
{
    if (!StepGate(section, version, name))
        return true;
    const bool ok = steps();
    // One of the gated steps failed: the group runs again at the next pass.
    if (!ok)
        m_settings.WriteSetting(section, version + u' ' + name, u"0"_s);
    return ok;
}

// Statements ----------------------------------------------------------------------------------

bool SchemaSteps::showsTechnicalErrors()
{
    return m_settings.ReadStationFlag(u"Database Islemleri"_s, u"Teknik Hata Mesajlarini Uyar"_s, false);
}

bool SchemaSteps::run(const QString &sql)
{
    return showsTechnicalErrors() ? m_sqlExec.RunSql(sql) : m_sqlExec.RunSqlQuiet(sql);
}

void SchemaSteps::report(const QString &error)
{
    if (showsTechnicalErrors())
        m_messages.ShowError(error);
    else
        m_messages.ShowStatus(error);
}

bool SchemaSteps::hasColumn(const QString &table, const QString &column)
{
    for (const ColumnInfo &c : m_db.columns(table))
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SchemaSteps::hasIndex(const QString &name)
{
    return m_db.indexes().contains(name.toUpper());
}

QString SchemaSteps::typeKeyText(const ColumnDef &column)
{
    switch (column.kind) {
    case ColumnKind::SmallInt:
        return u"SMALLINT"_s;
    case ColumnKind::Integer:
    case ColumnKind::AutoInc:
        return u"INT"_s;
    case ColumnKind::BigInt:
        return u"BIGINT"_s;
    case ColumnKind::Float:
    case ColumnKind::Currency:
        return u"FLOAT"_s;
    case ColumnKind::Text:
        return u"NVARCHAR(%1)"_s.arg(column.size);
    case ColumnKind::Memo:
        return u"NTEXT"_s;
    case ColumnKind::Date:
    case ColumnKind::DateTime:
    case ColumnKind::Time:
        return u"DATETIME"_s;
    case ColumnKind::Flag:
        return u"BIT"_s;
    case ColumnKind::Blob:
        return u"IMAGE"_s;
    }
    return {};
}

QString SchemaSteps::indexName(const QString &table, const QStringList &columns)
{
    return u"IX_"_s + table + u'_' + columns.join(u'_');
}

// Views and triggers --------------------------------------------------------------------------

bool SchemaSteps::replaceView(const QString &name, const QString &selectText)
{
    TVelmoraDB &db = m_db;
    if (!SqlDialect::isPlainName(name)) {
        report(u"Geçersiz nesne adı: "_s + name);
        return false;
    }
    const ViewDef view{name, selectText};
    const QString check = u"SELECT * FROM "_s + name + SqlDialect::limitClause(0);
    // Where the database can replace the text in place, views that use this one keep working.
    const QString inPlace = db.dialect().replaceViewSql(view);
    if (!inPlace.isEmpty() && db.views().contains(name.toUpper())) {
        SqlSavepoint savepoint(db, u"velmora_view"_s);
        QString error;
        const bool ok = db.exec(inPlace, &error);
        savepoint.finish(ok);
        if (ok)
            return true;
    }
    // Drop and create in one transaction: when the new text fails the old view stays.
    const bool own = !db.inTransaction();
    if (own)
        db.transaction();
    SqlSavepoint savepoint(db, u"velmora_view"_s);
    QString error;
    bool ok = db.exec(db.dialect().dropViewSql(name), &error)
              && db.exec(db.dialect().createViewSql(view), &error);
    if (ok) {
        QSqlQuery probe = db.query(check, &error);
        ok = probe.isActive();
    }
    savepoint.finish(ok);
    if (own)
        ok ? db.commit() : db.rollback();
    if (!ok)
        report(error + u" ("_s + name + u')');
    return ok;
}

bool SchemaSteps::CreateView(const QString &version, const QString &name, const QString &selectText)
{
    const QString key = name + u' ' + version + u" Olusturuldu"_s;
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
    const QString key = m_versionText + u' ' + name + u' ' + version + u" View Olusturuldu"_s;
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
    const QString trigger = table + u'_' + suffix;
    const QString key = trigger + u' ' + version + u" Trigger Olusturuldu"_s;
    if (isDone(updateSection, key))
        return true;
    if (!SqlDialect::isPlainName(trigger)) {
        report(u"Geçersiz nesne adı: "_s + trigger);
        return false;
    }
    for (const QString &sql : m_db.dialect().createTriggerSql(trigger, table, events, body))
        if (!run(sql))
            break;
    // Done only when the trigger is there, whatever the statements answered.
    const QVariant found = m_db.scalar(m_db.dialect().triggerExistsQuery(), {trigger.toUpper()});
    if (!found.isValid())
        return false;
    markDone(updateSection, key);
    return true;
}

// Tables, columns, keys and indexes -----------------------------------------------------------

bool SchemaSteps::CreateTableIfMissing(const TableDef &table)
{
    const QString key = table.name + u" Olusturuldu"_s;
    if (isDone(newTablesSection, key))
        return true;
    TVelmoraDB &db = m_db;
    if (!db.hasTable(table.name)) {
        // A table and its indexes arrive together or not at all.
        const bool own = !db.inTransaction();
        if (own)
            db.transaction();
        SqlSavepoint savepoint(db, u"velmora_table"_s);
        QString error;
        bool ok = true;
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
            report(error + u" ("_s + table.name + u')');
            return false;
        }
    }
    markDone(newTablesSection, key);
    return true;
}

bool SchemaSteps::AddPrimaryAndUnique(const QString &table, const QString &column)
{
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column))
        return false;
    if (hasIndex(u"PK_"_s + table))
        return true;
    if (!m_db.hasTable(table))
        return false;
    return run(m_db.dialect().addPrimaryKeySql(table, {column})) || hasIndex(u"PK_"_s + table);
}

bool SchemaSteps::AddColumnIfMissing(const QString &table, const ColumnDef &column)
{
    const QString key = table + u' ' + column.name + u" Eklendi"_s;
    if (isDone(newColumnsSection, key))
        return true;
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column.name)) {
        report(u"Geçersiz alan adı: "_s + table + u'.' + column.name);
        return false;
    }
    if (!m_db.hasTable(table)) {
        report(u"Tablo Bulunamadı : "_s + table);
        return false;
    }
    if (!hasColumn(table, column.name) && !run(m_db.dialect().addColumnSql(table, column))
        && !hasColumn(table, column.name))
        return false;
    markDone(newColumnsSection, key);
    return true;
}

bool SchemaSteps::AlterColumn(const QString &table, const ColumnDef &column)
{
    const QString key = table + u' ' + column.name + u' ' + typeKeyText(column) + u" Yapildi"_s;
    if (isDone(updateSection, key))
        return true;
    TVelmoraDB &db = m_db;
    if (!SqlDialect::isPlainName(table) || !SqlDialect::isPlainName(column.name)
        || !db.hasTable(table))
        return false;
    const ColumnInfo *current = nullptr;
    const QList<ColumnInfo> columns = db.columns(table);
    for (const ColumnInfo &c : columns)
        if (c.name.compare(column.name, Qt::CaseInsensitive) == 0)
            current = &c;
    bool ok = true;
    if (!current) {
        // The column is new to this table: it is added with the wanted type.
        ok = run(db.dialect().addColumnSql(table, column));
    } else {
        const bool same = current->kind == column.kind
                          && (column.kind != ColumnKind::Text || current->size >= column.size);
        const QString sql = db.dialect().alterColumnSql(table, column);
        if (!same && !sql.isEmpty())
            ok = run(sql);
    }
    if (!ok)
        return false;
    markDone(updateSection, key);
    return true;
}

bool SchemaSteps::CreateIndex(const QString &table, const QStringList &columns)
{
    const QString name = indexName(table, columns);
    const QString key = table + u' ' + name + u" Index Olusturuldu"_s;
    if (isDone(indexSection, key))
        return true;
    bool plain = SqlDialect::isPlainName(table) && !columns.isEmpty() && columns.size() <= 4;
    for (const QString &c : columns)
        plain = plain && SqlDialect::isPlainName(c);
    if (!plain || !m_db.hasTable(table))
        return false;
    const SqlDialect &dialect = m_db.dialect();
    if (m_settings.ReadSetting(u"Genel"_s, u"Güncellemede Indexleri Drop Et"_s, u"0"_s)
        == QLatin1String("1"))
        run(dialect.dropIndexSql(name));
    else if (hasIndex(name)) {
        markDone(indexSection, key);
        return true;
    }
    if (!run(dialect.createIndexSql(table, IndexDef{name, columns, false})) && !hasIndex(name))
        return false;
    markDone(indexSection, key);
    return true;
}

bool SchemaSteps::renewCounter(const QString &table, const QString &keyColumn)
{
    // The counter follows the highest key, and never goes back: a counter ahead of the table
    // (rows deleted since) keeps its value, so no number is given twice.
    const QString name = QuotedSql(table);
    const QString next = u"(SELECT COALESCE(MAX("_s + SqlDialect::quoteName(keyColumn)
                         + u"),0)+1 FROM "_s + SqlDialect::quoteName(table) + u')';
    return run(u"UPDATE SAYACLAR SET SIRANO="_s + next + u" WHERE TABLENAME="_s + name
               + u" AND SIRANO<"_s + next)
           && run(u"INSERT INTO SAYACLAR (TABLENAME,SIRANO) SELECT "_s + name + u',' + next
                  + u" WHERE NOT EXISTS (SELECT 1 FROM SAYACLAR WHERE TABLENAME="_s + name + u')');
}

bool SchemaSteps::SetUpRelation(const QString &master,
                                const QString &masterKey,
                                const QString &detail,
                                const QString &foreignKey,
                                const QString &detailKey)
{
    for (const QString &n : {master, masterKey, detail, foreignKey, detailKey})
        if (!SqlDialect::isPlainName(n))
            return false;
    TVelmoraDB &db = m_db;
    if (!db.hasTable(master) || !db.hasTable(detail))
        return false;
    bool ok = AddPrimaryAndUnique(master, masterKey) && renewCounter(master, masterKey);
    const QString detailIndex = u"IX_"_s + detail;
    if (!hasIndex(detailIndex))
        ok = run(db.dialect().createIndexSql(detail, IndexDef{detailIndex, {masterKey}, false}))
             && ok;
    const QString fk = u"FK_"_s + detail + u'_' + master;
    const QString add = db.dialect().addForeignKeySql(detail, fk, foreignKey, master, masterKey);
    // The file database takes foreign keys only with CREATE TABLE.
    if (!add.isEmpty()) {
        bool present = false;
        QSqlQuery q = db.query(db.dialect().foreignKeysQuery(), {detail});
        while (q.next())
            present = present || q.value(0).toString() == fk.toUpper();
        if (!present) {
            run(db.dialect().dropForeignKeySql(detail, fk));
            QString error;
            if (db.exec(add, &error)) {
                m_actionTrace.WriteActionTrace(u"CONSTRAINT"_s,
                                               detail + u'_' + master + u" İlişkisi Yaratıldı."_s);
            } else {
                m_messages.ShowError(m_messages.Translate(u"İlişki Yaratılamadı."_s) + error);
                ok = false;
            }
        }
    }
    ok = renewCounter(detail, detailKey) && ok;
    ok = AddPrimaryAndUnique(detail, detailKey) && ok;
    return ok;
}

// Data sets -----------------------------------------------------------------------------------

bool SchemaSteps::EnsureTableFields(TDDSet &set)
{
    TVelmoraDB &db = set.Connection();
    const QString table = set.eTableName.trimmed().toUpper();
    if (!SqlDialect::isPlainName(table)) {
        // A join or sub-query of the code: nothing to complete.
        return set.Open();
    }
    if (!db.hasTable(table) && !db.views().contains(table)) {
        // A form over a table that does not exist yet: its key column makes it, the declared
        // fields follow.
        TableDef t{table, {Col::integer(table + u"ID"_s, true)}, {table + u"ID"_s}, {}};
        for (const QString &sql : db.dialect().createTableSql(t))
            m_sqlExec.RunSql3(sql);
    }
    if (db.views().contains(table))
        return set.Open();
    if (!db.hasTable(table)) {
        const QString command = u"SELECT * FROM "_s + table;
        m_messages.AskYesNo(command + u" : Belirtilen Table Yok Yaratılsın mı ?\n"_s
                            + m_db.lastError());
        return false;
    }
    return set.AddMissingFields();
}

bool SchemaSteps::CopyRecord(TDDSet &source, TDDSet &target)
{
    static const QStringList counterTables = {u"EXTENS"_s,
                                              u"LOG"_s,
                                              u"RC"_s,
                                              u"SANTRAL"_s,
                                              u"SANTARV"_s,
                                              u"MESAJ"_s,
                                              u"FOLYOARV"_s,
                                              u"FOLYOISL"_s};
    const bool olderServer
        = m_settings.ReadSetting(u"Versiyon Upgrade"_s, u"SQL2000 e aktarim"_s, u"0"_s)
          != QLatin1String("0");
    if (!target.Append())
        return true;
    for (int i = 0; i < source.FieldCount(); ++i) {
        TDDField &from = source.Fields(i);
        if (from.Kind() != TDDField::FieldKind::Data || from.IsNull())
            continue;
        TDDField *to = target.FindField(from.FieldName());
        if (!to || to->Kind() != TDDField::FieldKind::Data || !to->InTable()
            || to->DataType() == ColumnKind::AutoInc)
            continue;
        QVariant value = from.Value();
        if (olderServer && from.DataType() == ColumnKind::DateTime) {
            const QDateTime when = from.AsDateTime();
            if (when.isValid() && when < QDateTime(QDate(1900, 1, 1), QTime(0, 0)))
                value = when.addDays(2);
        }
        to->SetValue(value);
    }
    if (olderServer && counterTables.contains(target.UpdateTableName().toUpper())) {
        if (TDDField *counter = target.FindField(u"COUNTER"_s))
            counter->SetValue(0);
    }
    if (target.Post())
        return true;
    const QString error = target.LastError();
    if (m_messages.AskYesNoCancel(error + m_messages.Translate(u" Islem Iptal Edilsin mi ?"_s))
        == UserInteraction::Answer::Yes)
        return false;
    target.Cancel();
    m_messages.ShowInfo(m_messages.Translate(u"Kopyalama Yapilamadi; Kayit Atlandi"_s));
    return true;
}

// Entry points --------------------------------------------------------------------------------

bool SchemaSteps::accessStep()
{
    const QString key = u"ERISIM Tablosu 1Yaratildi"_s;
    if (isDone(updateSection, key))
        return true;
    TVelmoraDB &db = m_db;
    bool ok = true;
    if (!db.hasTable(u"ERISIM"_s)) {
        for (const QString &sql : db.dialect().createTableSql(*SchemaCatalog::table(u"ERISIM"_s)))
            ok = run(sql) && ok;
        ok = ok || db.hasTable(u"ERISIM"_s);
    }
    // Users are numbered; a column added later is not numbered by the database.
    if (db.hasTable(u"USER"_s) && !hasColumn(u"USER"_s, u"USERID"_s))
        ok = run(db.dialect().addColumnSql(u"USER"_s, Col::integer(u"USERID"_s))) && ok;
    if (ok)
        markDone(updateSection, key);
    return ok;
}

void SchemaSteps::RunStartUpSteps()
{
    for (const ViewDef &v : DefaultObjects::views())
        if (v.name == QLatin1String("LOGLISTESI"))
            CreateView(u"2"_s, v.name, v.selectText);
    accessStep();
    const TableDef &otel = *SchemaCatalog::table(u"OTEL"_s);
    if (CreateTableIfMissing(otel)) {
        // Databases made before these columns get them; their types are those of a new table.
        for (const QString &c : {u"LISANSNO"_s,
                                 u"OTELADI"_s,
                                 u"UNVAN"_s,
                                 u"ADRES"_s,
                                 u"VD"_s,
                                 u"VDNO"_s,
                                 u"TEL"_s,
                                 u"FAX"_s,
                                 u"CEP"_s,
                                 u"YETKILI"_s,
                                 u"KISISAYI"_s})
            AddColumnIfMissing(otel.name, *otel.column(c));
    }
}

void SchemaSteps::RunLoginSteps(TDDSet *userSet)
{
    const QString key = u"User Tablosu 4Guncellendi"_s;
    if (isDone(updateSection, key))
        return;
    TVelmoraDB &db = m_db;
    bool ok = true;
    for (const ColumnDef &c : {Col::integer(u"USERID"_s), Col::integer(u"KRM"_s)})
        if (!hasColumn(u"USER"_s, c.name))
            ok = run(db.dialect().addColumnSql(u"USER"_s, c)) && ok;
    if (userSet)
        ok = EnsureTableFields(*userSet) && ok;
    for (const QString &c : {u"KRM"_s, u"ONBURO"_s, u"PERSONEL"_s, u"MUHASEBE"_s})
        ok = run(u"UPDATE \"user\" SET "_s + c + u"=1 WHERE "_s + c + u" IS NULL"_s) && ok;
    if (ok)
        markDone(updateSection, key);
}

bool SchemaSteps::createDefaultTables()
{
    // The default objects of every database; only the catalog is asked when they are there.
    QString error;
    if (DefaultObjects::ensure(m_db, &error))
        return true;
    report(error);
    return false;
}

bool SchemaSteps::newTablesGroup()
{
    return runGated(u"Table Guncelle"_s, u"7"_s, u"Yeni Tablolar Olusturuldu"_s, [this] {
        bool ok = accessStep();
        const QList<TableDef> tables = SchemaCatalog::posTables() + SchemaCatalog::hotelTables()
                                       + SchemaCatalog::accountTables();
        for (const TableDef &t : tables)
            ok = CreateTableIfMissing(t) && ok;
        return ok;
    });
}

bool SchemaSteps::newColumnsGroup()
{
    const QString name = u"Tablolara Yeni Alanlar Eklendi"_s;
    return runGated(u"Guncelle Table Alanlar"_s, u"37"_s, name, [this] {
        bool ok = true;
        for (const QString &t : {u"ADISYON"_s, u"FISARSIV"_s, u"USER"_s})
            ok = AddColumnIfMissing(t, Col::integer(u"SUBEID"_s)) && ok;
        ok = AddColumnIfMissing(u"DEPART"_s, Col::integer(u"ISLEMTURU"_s)) && ok;
        return ok;
    });
}

bool SchemaSteps::keysGroup()
{
    // The trailing blank of the name is part of the stored key.
    return runGated(u"Guncelle Table"_s, u"5"_s, u"Yeni Tablo Islemleri Yapildi "_s, [this] {
        bool ok = AlterColumn(u"OTEL"_s, Col::text(u"OTELADI"_s, 100));
        ok = AlterColumn(u"STOK"_s, Col::text(u"ADI"_s, 100)) && ok;
        ok = AlterColumn(u"LOG"_s, Col::text(u"ISLEM"_s, 50)) && ok;
        ok = AlterColumn(u"KRM_CARI"_s, Col::text(u"NOTLAR"_s, 500)) && ok;
        ok = AddPrimaryAndUnique(u"SAYACLAR"_s, u"TABLENAME"_s) && ok;
        ok = AddPrimaryAndUnique(u"STOKGRUP"_s, u"KODU"_s) && ok;
        return ok;
    });
}

bool SchemaSteps::indexGroup()
{
    return runGated(u"Guncelle Table"_s, u"1"_s, u"Table INDEX leri olusturuldu "_s, [this] {
        bool ok = true;
        for (const SchemaCatalog::StepIndex &i : SchemaCatalog::posIndexes())
            ok = CreateIndex(i.table, i.columns) && ok;
        return ok;
    });
}

bool SchemaSteps::seedServiceProduct()
{
    // Info lines of a check name the product -1; it must exist before lines refer to products.
    bool ok = true;
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT KODU FROM STOKGRUP WHERE KODU='9999'"_s))
        ok = run(u"INSERT INTO STOKGRUP (KODU,ADI,TURU) VALUES ('9999','ONBURO','HIZMET')"_s);
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT STOKID FROM STOK WHERE STOKID=-1"_s))
        ok = run(u"INSERT INTO STOK (STOKID,KODU,ADI,TURU,GRUP) "
                 "VALUES (-1,'-1','Hizmet Bedeli','HIZMET','9999')"_s)
             && ok;
    return ok;
}

bool SchemaSteps::relationGroup()
{
    return runGated(u"Guncelle"_s, u"2"_s, u"Tablo Iliskileri"_s, [this] {
        bool ok = seedServiceProduct();
        for (const SchemaCatalog::Relation &r : SchemaCatalog::posRelations())
            ok = SetUpRelation(r.master, r.masterKey, r.detail, r.foreignKey, r.detailKey) && ok;
        return ok;
    });
}

bool SchemaSteps::viewGroups()
{
    bool ok = true;
    for (const ViewDef &v : DefaultObjects::views())
        if (v.name == QLatin1String("LOGLISTESI"))
            ok = CreateView(u"2"_s, v.name, v.selectText) && ok;
    for (const ViewDef &v : SchemaCatalog::checkViews())
        ok = CreateView(u"1"_s, v.name, v.selectText) && ok;
    for (const SchemaCatalog::VersionedView &v : SchemaCatalog::upgradeViews()) {
        ok = (v.release ? CreateReleaseView(v.version, v.view.name, v.view.selectText)
                        : CreateView(v.version, v.view.name, v.view.selectText))
             && ok;
    }
    return ok;
}

bool SchemaSteps::RunFrameworkUpgrade()
{
    bool ok = createDefaultTables();
    ok = newTablesGroup() && ok;
    ok = newColumnsGroup() && ok;
    ok = keysGroup() && ok;
    ok = indexGroup() && ok;
    ok = relationGroup() && ok;
    ok = viewGroups() && ok;
    return ok;
}

bool SchemaSteps::addMissingColumns(const QString &tableName)
{
    const TableDef *table = SchemaCatalog::table(tableName);
    if (!table || !m_db.hasTable(tableName))
        return false;
    bool ok = true;
    for (const ColumnDef &c : table->columns)
        if (!hasColumn(tableName, c.name))
            ok = (run(m_db.dialect().addColumnSql(tableName, c)) || hasColumn(tableName, c.name))
                 && ok;
    return ok;
}

bool SchemaSteps::RunCheckTableRepair()
{
    // The tables must be there before they are mended.
    bool ok = RunFrameworkUpgrade();
    // Check ids are 64-bit everywhere (department x 1,000,000 + counter).
    ok = AlterColumn(u"ADSIADE"_s, Col::bigInt(u"FISCOUNTER"_s)) && ok;
    for (const QString &t :
         {u"ADISYON"_s, u"ADSSATIR"_s, u"FISARSIV"_s, u"FSSTRARV"_s, u"ADSIADE"_s})
        ok = addMissingColumns(t) && ok;
    if (m_settings.ReadSetting(u"Adisyon"_s, u"Adisyon Satir Guncellemesi"_s, u"0"_s)
        == QLatin1String("0")) {
        if (hasColumn(u"ADSSATIR"_s, u"ZAYII"_s) && hasColumn(u"FSSTRARV"_s, u"ZAYII"_s))
            m_settings.WriteSetting(u"Adisyon"_s, u"Adisyon Satir Guncellemesi"_s, u"1"_s);
        else
            ok = false;
    }
    for (const ViewDef &v : SchemaCatalog::checkViews())
        ok = CreateView(u"1"_s, v.name, v.selectText) && ok;
    ok = addMissingColumns(u"STOKGRUP"_s) && ok;
    ok = addMissingColumns(u"STOK"_s) && ok;
    m_sqlExec.RunSqlQuiet(u"UPDATE STOKGRUP SET POSAKTIF=1 WHERE POSAKTIF IS NULL"_s);
    // Columns of older layouts go where they are still present.
    if (hasColumn(u"ADSIADE"_s, u"URUNKODU"_s))
        m_sqlExec.RunSqlQuiet(u"ALTER TABLE ADSIADE DROP COLUMN URUNKODU"_s);
    if (hasColumn(u"OZELLIK"_s, u"KODU"_s))
        m_sqlExec.RunSqlQuiet(u"ALTER TABLE OZELLIK DROP COLUMN KODU"_s);
    ok = seedSampleData() && ok;
    return ok;
}

void SchemaSteps::RunCheckTableRepairIfNeeded()
{
    const QString key = u"Tablo ve View Guncelleme Yapildi"_s;
    if (m_settings.ReadSetting(updateSection, key, u"0"_s) != QLatin1String("0"))
        return;
    if (RunCheckTableRepair())
        markDone(updateSection, key);
}

void SchemaSteps::RunCheckTableRepairFromMenu()
{
    m_sqlExec.RunSql(u"DELETE FROM CONFIG WHERE PROGNAME="_s
                     + QuotedSql(ProgramIdentity::programName) + u" AND SECTIONSTR="_s
                     + QuotedSql(updateSection));
    // The cache still holds the deleted flags: without this the steps would not run again.
    m_settings.clearCache();
    if (RunCheckTableRepair())
        markDone(updateSection, u"Tablo ve View Guncelleme Yapildi"_s);
}

bool SchemaSteps::seedSampleData()
{
    // An empty database gets enough to take an order: two groups, two products, a restaurant
    // with one table and three waiters.
    bool ok = true;
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT KODU FROM STOKGRUP WHERE TURU='URUN'"_s))
        ok = run(u"INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES ('1','YIYECEK','URUN',1)"_s)
             && run(
                 u"INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES ('2','ICECEK','URUN',1)"_s)
             && ok;
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT STOKID FROM STOK WHERE TURU='Mamul'"_s)) {
        struct Product
        {
            const char16_t *name, *group, *code, *price;
        };
        for (const Product &p :
             {Product{u"HAMBURGER", u"1", u"1001", u"5"}, Product{u"COLA", u"2", u"2001", u"3"}}) {
            const qint64 id = m_counters.NextCounterValue(u"STOK"_s);
            ok = run(u"INSERT INTO STOK (STOKID,KODU,ADI,TURU,GRUP,SFIYAT1) VALUES ("_s
                     + QString::number(id) + u",'"_s + QString::fromUtf16(p.code) + u"','"_s
                     + QString::fromUtf16(p.name) + u"','Mamul','"_s + QString::fromUtf16(p.group)
                     + u"',"_s + QString::fromUtf16(p.price) + u')')
                 && ok;
        }
    }
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT KODU FROM DEPART"_s))
        ok = run(u"INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('01','RESTORAN','B')"_s)
             && run(u"INSERT INTO MASALAR (DEPART,MASANO,STATU,KISI) VALUES ('01','01',0,2)"_s)
             && ok;
    // The sample waiters get no password: a password is set by hand and kept as a hash.
    if (!m_sqlExec.SqlExistsQuiet(u"SELECT GKODU FROM GARSON"_s)) {
        for (const QString &row : {u"'01','GARSON 1',7"_s, u"'02','GARSON 2',0"_s,
                                   u"'03','GARSON 3',0"_s})
            ok = run(u"INSERT INTO GARSON (GKODU,GADI,GYETKI,DEPKODU) VALUES ("_s + row
                     + u",'01')"_s)
                 && ok;
    }
    return ok;
}
