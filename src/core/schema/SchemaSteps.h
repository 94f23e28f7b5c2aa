#pragma once

#include <functional>

#include "SchemaModel.h"

#include <QString>
#include <QStringList>

class ActionTrace;
class CounterTable;
class SettingsStore;
class SqlExecution;
class TDDSet;
class TVelmoraDB;
class UserMessages;

// The company database upgrades itself: every change of the schema is a step with a flag in
// CONFIG, run once per database. Each step asks the catalog before it changes anything, so a
// step that runs twice (two stations at once, a reset flag) does no harm. A step whose
// statement failed is not marked done: it runs again at the next pass.
//
// Statements run as the station setting "Database Islemleri" / "Teknik Hata Mesajlarini Uyar"
// asks: "1" shows failures (RunSql), anything else puts them in the status bar (RunSqlQuiet).
// Steps run outside transactions; on PostgreSQL a failed statement cannot spoil other work.
class SchemaSteps
{
public:
    static inline const QString updateSection = QStringLiteral("Guncelleme");

    // What one run of the check-table repair changed, and what failed.
    struct RepairReport
    {
        bool ok = true;
        QStringList tables;      // created
        QStringList columns;     // TABLE.COLUMN added or given another type
        QStringList views;       // created or replaced
        QStringList indexes;     // created
        bool sampleRows = false; // the sample groups, products, department or waiters added
        QStringList failures;    // the database's errors

        // The text the user is shown, its headings passed through translate.
        QString text(const std::function<QString(const QString &)> &translate) const;
    };
    // Asked before the menu's repair: it rewrites views and tables while stations may work.
    static inline const QString repairQuestion = QStringLiteral(
        "Adisyon Tabloları ve View'lar Kontrol Edilip Düzeltilecektir; Emin misiniz ?");

    // Steps change the schema on the connection, keep their flags in the settings store and
    // report as the station's settings ask.
    SchemaSteps(TVelmoraDB &db,
                SqlExecution &sqlExec,
                SettingsStore &settings,
                UserMessages &messages,
                ActionTrace &actionTrace,
                CounterTable &counters);

    // Drops and creates a view once per version; the old view stays when the new text fails.
    bool CreateView(const QString &version, const QString &name, const QString &selectText);
    // The same, once per version and program version text.
    bool CreateReleaseView(const QString &version, const QString &name, const QString &selectText);
    // A trigger body in the database's own language; done only when the trigger exists after.
    // The file database has no trigger steps (false, not marked).
    bool CreateTrigger(const QString &version,
                       const QString &suffix,
                       const QString &table,
                       const QString &body,
                       const QString &events);
    // Creates the table of the description with its key and indexes when the catalog lacks it.
    bool CreateTableIfMissing(const TableDef &table);
    // Adds a primary key on one column (no flag; asks the catalog each time).
    bool AddPrimaryAndUnique(const QString &table, const QString &column);
    bool AddColumnIfMissing(const QString &table, const ColumnDef &column);
    // Changes a column's type where the database can; on the file database the declared type
    // stays (no change in place, and it enforces neither lengths nor number types).
    bool AlterColumn(const QString &table, const ColumnDef &column);
    // An index "IX_" + table + "_" + columns joined by "_".
    bool CreateIndex(const QString &table, const QStringList &columns);
    // Master key, the counter rows of master and detail, the detail's index and foreign key.
    bool SetUpRelation(const QString &master,
                       const QString &masterKey,
                       const QString &detail,
                       const QString &foreignKey,
                       const QString &detailKey);
    // True once: the flag version + " " + name of the section is set at once.
    bool StepGate(const QString &section, const QString &version, const QString &name);
    // Adds the declared fields the data set's table lacks, then opens the data set.
    bool EnsureTableFields(TDDSet &set);
    // Appends a row to target with the source's non-NULL fields that target has (never an
    // auto-increment one) and posts it. False when the whole transfer should stop.
    bool CopyRecord(TDDSet &source, TDDSet &target);

    // The program's version text that release view keys carry (the program's own by default).
    void setVersionText(const QString &text) { m_versionText = text; }

    // Entry points.
    // Start-up: LOGLISTESI version 2, ERISIM, OTEL and its columns.
    void RunStartUpSteps();
    // Full login: "User Tablosu 4Guncellendi" (the user data set gets its missing fields).
    void RunLoginSteps(TDDSet *userSet = nullptr);
    // Main screen start: the check-table repair when "Tablo ve View Guncelleme Yapildi" is "0".
    void RunCheckTableRepairIfNeeded();
    // The check-table repair itself, then the framework upgrade.
    bool RunCheckTableRepair();
    // The menu's repair: every "Guncelleme" flag of this program goes, then the repair runs.
    // Returns what it did.
    RepairReport RunCheckTableRepairFromMenu();
    // The menu entry: asks first, runs the repair and shows its report. False when not asked
    // to run.
    bool CheckTableRepairMenu();
    // True when every step ran (or had run before).
    bool RunFrameworkUpgrade();

    // The type as a flag key spells it ("NVARCHAR(100)", "INT", "FLOAT" ...).
    static QString typeKeyText(const ColumnDef &column);
    static QString indexName(const QString &table, const QStringList &columns);

private:
    bool isDone(const QString &section, const QString &key);
    void markDone(const QString &section, const QString &key);
    // Runs a group of steps behind its gate; a failure opens the gate again for the next pass.
    bool runGated(const QString &section,
                  const QString &version,
                  const QString &name,
                  const std::function<bool()> &steps);
    // The execution mode: failures shown to the user, or only in the status bar.
    bool showsTechnicalErrors();
    // One statement in the execution mode; false when it failed.
    bool run(const QString &sql);
    void report(const QString &error);
    bool replaceView(const QString &name, const QString &selectText);
    bool hasColumn(const QString &table, const QString &column);
    bool hasIndex(const QString &name);
    bool renewCounter(const QString &table, const QString &keyColumn);
    bool accessStep();
    bool createDefaultTables();
    bool newTablesGroup();
    bool dayCloseTablesGroup();
    bool newColumnsGroup();
    // The columns the POS main screen reads, and GYETKI kept as text.
    bool posScreenColumnsGroup();
    bool convertRoutingColumn();
    // Card departments, discount-definition conditions, card limits and account postings.
    bool settlementColumnsGroup();
    // The products' sales VAT rate and the invoice addresses of the current-account cards.
    bool invoiceColumnsGroup();
    bool keysGroup();
    bool indexGroup();
    bool seedServiceProduct();
    bool seedSampleData();
    bool addMissingColumns(const QString &table);
    bool relationGroup();
    bool viewGroups();

    TVelmoraDB &m_db;
    SqlExecution &m_sqlExec;
    SettingsStore &m_settings;
    UserMessages &m_messages;
    ActionTrace &m_actionTrace;
    CounterTable &m_counters;
    QString m_versionText;
    RepairReport *m_journal = nullptr; // while the menu's repair runs
};
