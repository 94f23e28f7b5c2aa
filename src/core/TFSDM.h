#pragma once

#include "ActionTrace.h"
#include "ActivityLog.h"
#include "Clock.h"
#include "ConnectionSettings.h"
#include "CoreUtilities.h"
#include "CounterTable.h"
#include "DataSetContext.h"
#include "ErrorLog.h"
#include "FormRights.h"
#include "FormService.h"
#include "PosRights.h"
#include "ProgramDateService.h"
#include "ProgramIdentity.h"
#include "RegionalFormat.h"
#include "SchemaSteps.h"
#include "SessionValues.h"
#include "SettingsStore.h"
#include "SqlClauses.h"
#include "SqlExecution.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "Translation.h"
#include "UserInteraction.h"
#include "UserMessages.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// The system data module: created first, it owns the connection to the company database, the
// settings cache and the values of the run (station, user, currency, language), and offers the
// services every window uses. Each service takes only the parts it works with; the module
// makes them in that order and forwards the given names to them. Tests create and destroy
// their own.
class TFSDM : public SessionValues
{
public:
    static inline const QString &programName = ProgramIdentity::programName;
    static constexpr int moduleCode = ProgramIdentity::moduleCode;
    static inline const QString &applicationSection = ProgramIdentity::applicationSection;
    static inline const QString &templateDatabaseFile = ProgramIdentity::templateDatabaseFile;
    static inline const QString &versionText = ProgramIdentity::versionText;
    static inline const QString &applicationTitle = ProgramIdentity::applicationTitle;

    struct Options
    {
        QString stationName; // empty: the computer's name
        QString systemUser;  // empty: the login name of the process
    };

    TFSDM(const StationFolder &station,
          UserInteraction &ui,
          const Clock &clock,
          const Options &options = {});
    ~TFSDM(); // DataModuleDestroy: disconnects
    TFSDM(const TFSDM &) = delete;
    TFSDM &operator=(const TFSDM &) = delete;

    // Start-up: the connection settings (the selection window when nothing usable is
    // configured), the connection, then DataModuleCreate. False when the program must end;
    // the user has been told why.
    bool Start(const QStringList &databaseArguments);
    void DataModuleCreate();

    // Connection (Database.Ini, command line).
    void ReadConnectionSettings(bool allowSelection = true);
    bool OpenDatabase();
    QString BuildConnectionString() const;
    QString DatabaseName() const;
    QStringList ListTables();

    // Settings.
    QString ReadSetting(const QString &section, const QString &key, const QString &def)
    {
        return settings.ReadSetting(section, key, def);
    }
    void WriteSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.WriteSetting(section, key, value);
    }
    QString ReadStationSetting(const QString &section, const QString &key, const QString &def)
    {
        return settings.ReadStationSetting(section, key, def);
    }
    void WriteStationSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.WriteStationSetting(section, key, value);
    }
    QString ReadConnectionSetting(const QString &section, const QString &key, const QString &def)
    {
        return settings.ReadIniSetting(QStringLiteral("Database"), section, key, def);
    }
    void WriteConnectionSetting(const QString &section, const QString &key, const QString &value)
    {
        settings.WriteIniSetting(QStringLiteral("Database"), section, key, value);
    }
    QString ReadIniSetting(const QString &file,
                           const QString &section,
                           const QString &key,
                           const QString &def)
    {
        return settings.ReadIniSetting(file, section, key, def);
    }
    void WriteIniSetting(const QString &file,
                         const QString &section,
                         const QString &key,
                         const QString &value)
    {
        settings.WriteIniSetting(file, section, key, value);
    }
    QString ReadTnmSetting(const QString &file,
                           const QString &section,
                           const QString &key,
                           const QString &def)
    {
        return settings.ReadTnmSetting(file, section, key, def);
    }
    void ClearSettingsCache() { settings.clearCache(); }
    bool ReadFlag(const QString &section, const QString &key, bool def)
    {
        return settings.ReadFlag(section, key, def);
    }
    bool ReadStationFlag(const QString &section, const QString &key, bool def)
    {
        return settings.ReadStationFlag(section, key, def);
    }
    // The settings that more than one place asks for, each read here only.
    bool ReadServerKindSetting();        // Database.Ini: a server database rather than a file
    QString ReadServerNameSetting();     // Database.Ini: host[,port] of the database server
    QString ReadServerDatabaseSetting(); // Database.Ini: the company database on the server
    bool ReadSecuritySystemActive();     // the openers and forms enforce rights
    bool ReadFormsAsChildWindows();      // non-modal forms open in the tab strip
    bool ReadDatabaseLogActive();        // data sets write audit lines for the logged-in user
    bool ReadHappyHourInDepartment(const QString &departmentCode);

    // Messages to the user, translated when the language is not Turkish (AskYesNoCancel never).
    QString Translate(const QString &text) const { return messages.Translate(text); }
    void ShowInfo(const QString &text) { messages.ShowInfo(text); }
    void ShowWarning(const QString &text) { messages.ShowWarning(text); }
    void ShowError(const QString &text) { messages.ShowError(text); }
    bool AskYesNo(const QString &text) { return messages.AskYesNo(text); }
    bool AskYesNoTitled(const QString &title, const QString &text)
    {
        return messages.AskYesNoTitled(title, text);
    }
    UserInteraction::Answer AskYesNoCancel(const QString &text)
    {
        return messages.AskYesNoCancel(text);
    }
    // SQL-to-LOG (main menu "SQL Loga Yaz"): while on, every statement sent on DB is also
    // written into LOG (ActivityLog::DBWillExecute). Off at every start.
    void SetSqlToLog(bool on) { sqlToLog = on; }
    bool SqlToLog() const { return sqlToLog; }
    // Panel 0: transient notices; panel 1: the login line.
    void ShowStatus(const QString &text, int panel = 0) { messages.ShowStatus(text, panel); }
    void ShowLoginStatus();
    QString LoginStatusText();
    // Component captions from LANGCAPT, menu captions from the Lng files (Translation).
    void TranslateFormCaptions(QObject *form, const QString &languageIndex)
    {
        translation.TranslateFormCaptions(form, languageIndex);
    }
    void TranslateMenu(QObject *form, const QString &menuName)
    {
        translation.TranslateMenu(form, menuName);
    }

    // The next number of a named counter of SAYACLAR, safe across stations (CounterTable).
    qint64 NextCounterValue(const QString &counterName)
    {
        return counters.NextCounterValue(counterName);
    }

    // The system password guarding the administrative entries.
    bool AskSystemPassword();
    // True when no password of that name is set ("Sistem" / name), or the user typed it.
    bool AskNamedPassword(const QString &name);
    // Stores a new system or named password as its hash (empty: no password).
    void SetPasswordSetting(const QString &key, const QString &password);
    // What a secret column keeps of a typed value: the keyed hash for a value looked up by
    // itself (GSIFRE, card numbers), else a password hash; empty for an empty value.
    QString StoredSecret(const QString &column, const QString &value);

    // POS operation rights of the current waiter's group (PosRights).
    bool OperationAllowed(const QString &operation)
    {
        return posRights.OperationAllowed(operation);
    }
    bool CashierOverride(const QString &operation) { return posRights.CashierOverride(operation); }

    // Back-office form rights (FormRights); the callers test securityActive first.
    bool HasListRight(const QString &code, const QString &caption)
    {
        return formRights.HasListRight(code, caption);
    }
    bool HasRefreshRight(const QString &code, const QString &caption)
    {
        return formRights.HasRefreshRight(code, caption);
    }
    bool HasSelectRight(const QString &code, const QString &caption)
    {
        return formRights.HasSelectRight(code, caption);
    }
    FormRights::ActionRights
    ApplyFormRights(const QString &code, const QString &caption, int menuItemCount)
    {
        return formRights.ApplyFormRights(code, caption, menuItemCount);
    }
    void RecordFormName(const QString &caption) { formRights.RecordFormName(caption); }

    // The window openers, when the program (or a test) installed them.
    int OpenFormByName(const QString &name, int mode)
    {
        return forms ? forms->OpenFormByName(name, mode) : 0;
    }
    void OpenDefinedForm(const QString &name, int mode)
    {
        if (forms)
            forms->OpenDefinedForm(name, mode);
    }
    int OpenTableList(const QString &tableOrSelect, const QString &filter, const QString &caption)
    {
        return forms ? forms->OpenTableList(tableOrSelect, filter, caption) : 0;
    }

    // SQL helpers (SqlExecution): the execution family, existence tests and look-ups.
    bool RunSql(const QString &sql) { return sqlExec.RunSql(sql); }
    bool RunSqlQuiet(const QString &sql) { return sqlExec.RunSqlQuiet(sql); }
    bool RunSqlL(const QString &sql) { return sqlExec.RunSqlL(sql); }
    bool RunSql2(const QString &sql, QString *error = nullptr)
    {
        return sqlExec.RunSql2(sql, error);
    }
    bool RunSql3(const QString &sql, QString *error = nullptr)
    {
        return sqlExec.RunSql3(sql, error);
    }
    bool RunSql4(const QString &sql, QString *error = nullptr)
    {
        return sqlExec.RunSql4(sql, error);
    }
    bool RunSql5(const QString &sql, QString *error = nullptr)
    {
        return sqlExec.RunSql5(sql, error);
    }
    bool RunSql6(const QString &sql, QString *error = nullptr)
    {
        return sqlExec.RunSql6(sql, error);
    }
    bool SqlExists(const QString &sql) { return sqlExec.SqlExists(sql); }
    bool SqlExistsQuiet(const QString &sql) { return sqlExec.SqlExistsQuiet(sql); }
    bool SqlExists2(const QString &sql) { return sqlExec.SqlExists2(sql); }
    bool SqlExists3(const QString &sql) { return sqlExec.SqlExists3(sql); }
    bool SqlExists4(const QString &sql) { return sqlExec.SqlExists4(sql); }
    bool SqlExistsDate(const QString &sql) { return sqlExec.SqlExistsDate(sql); }
    std::unique_ptr<QSqlQuery> OpenSql(const QString &sql, TVelmoraDB *connection = nullptr)
    {
        return sqlExec.OpenSql(sql, connection);
    }
    QString SqlLookup(const QString &sql) { return sqlExec.SqlLookup(sql); }
    double SqlNumber(const QString &sql) { return sqlExec.SqlNumber(sql); }
    int CountRows(const QString &table, const QString &where)
    {
        return sqlExec.CountRows(table, where);
    }
    double SumQuery(const QString &table,
                    const QString &debitColumn,
                    const QString &where,
                    const QString &creditColumn = {})
    {
        return sqlExec.SumQuery(table, debitColumn, where, creditColumn);
    }
    // The work queries the helpers leave open for their callers.
    QSqlQuery &q() { return sqlExec.work(WorkSet::Q); }
    QSqlQuery &q2() { return sqlExec.work(WorkSet::Q2); }
    QSqlQuery &q3() { return sqlExec.work(WorkSet::Q3); }
    QSqlQuery &q4() { return sqlExec.work(WorkSet::Q4); }
    QSqlQuery &q5() { return sqlExec.work(WorkSet::Q5); }
    QSqlQuery &q6() { return sqlExec.work(WorkSet::Q6); }
    QSqlQuery &qL() { return sqlExec.work(WorkSet::QL); }
    QSqlQuery &qRapor() { return sqlExec.work(WorkSet::QRapor); }
    QSqlQuery &qRapor2() { return sqlExec.work(WorkSet::QRapor2); }
    QSqlQuery &qRapor3() { return sqlExec.work(WorkSet::QRapor3); }
    QSqlQuery &qRapor4() { return sqlExec.work(WorkSet::QRapor4); }
    QSqlQuery &qRaporTarih() { return sqlExec.work(WorkSet::QRaporTarih); }
    QSqlQuery &qCount() { return sqlExec.work(WorkSet::QCount); }
    QSqlQuery &qCombo() { return sqlExec.work(WorkSet::QCombo); }
    QSqlQuery &qDummy() { return sqlExec.work(WorkSet::QDummy); }

    // SQL text builders.
    QString SqlDateLiteral(const QDate &date) const { return DB.dialect().dateLiteral(date); }
    QString SqlTimeLiteral(const QTime &time) const { return DB.dialect().timeLiteral(time); }
    QString ProgramDateLiteral() { return programDates.ProgramDateLiteral(); }
    QString ServerDateLiteral() { return programDates.ServerDateLiteral(); }
    static QString BranchCodeClause(const QString &codes)
    {
        return SqlClauses::branchCodeClause(codes);
    }
    QString CodeListClause(const QString &codes, const QString &column) const
    {
        return SqlClauses::codeListClause(DB.dialect(), codes, column);
    }

    // Logs (ActivityLog, ErrorLog, ActionTrace).
    bool WriteActivityLog(const QString &table,
                          const QString &recordNo,
                          const QString &operation,
                          const QString &change)
    {
        return activityLog.WriteActivityLog(table, recordNo, operation, change);
    }
    void DBWillExecute(const QString &sql) { activityLog.DBWillExecute(sql); }
    void ReportError(const QString &text) { errorLog.ReportError(text); }
    bool WriteErrorLog(const QString &text) { return errorLog.WriteErrorLog(text); }
    void WriteActionTrace(const QString &file, const QString &text)
    {
        actionTrace.WriteActionTrace(file, text);
    }

    // The business date (ProgramDateService).
    QDate ProgramDate() { return programDates.ProgramDate(); }
    bool SetProgramDate(const QDate &date) { return programDates.SetProgramDate(date); }

    // Utilities (CoreUtilities).
    static double RoundTo(double value, int decimals)
    {
        return CoreUtilities::RoundTo(value, decimals);
    }
    static QString SqlNumberText(double value) { return CoreUtilities::SqlNumberText(value); }
    static QDate FirstOfMonth(const QDate &date) { return CoreUtilities::FirstOfMonth(date); }
    static QDate FirstOfYear(const QDate &date) { return CoreUtilities::FirstOfYear(date); }
    static QDate LastOfYear(const QDate &date) { return CoreUtilities::LastOfYear(date); }
    static QDate LastOfMonth(const QDate &date) { return CoreUtilities::LastOfMonth(date); }
    double SumField(QSqlQuery &set, const QString &field, const QString &minusField = {})
    {
        return utilities.SumField(set, field, minusField);
    }
    QString DebitCreditText(QSqlQuery &set, const QString &debitField, const QString &creditField)
    {
        return utilities.DebitCreditText(set, debitField, creditField);
    }
    QString BalanceText(const QString &table,
                        const QString &debitColumn,
                        const QString &where,
                        const QString &creditColumn = {})
    {
        return utilities.BalanceText(table, debitColumn, where, creditColumn);
    }
    bool CopyFile(const QString &source, const QString &target)
    {
        return utilities.CopyFile(source, target);
    }
    bool OpenNotepad(const QString &file) { return utilities.OpenNotepad(file); }
    bool OpenCalculator() { return utilities.OpenCalculator(); }
    QString PickBranches(const QString &currentList) { return utilities.PickBranches(currentList); }

    double CurrencyRate(const QString &code, const QString &rateColumn, const QDate &date);
    // Fills an empty currency list with TL, USD, EURO and GBP.
    void SeedCurrencies();
    // Records a login ("P": the login window opened, "A": logged in) in ERISIM.
    void TrackAccess(const QString &status);

    // A data set is made over the module (TDDSet set(sdm)): it gets the parts it works with.
    operator DataSetContext() { return {DB, regional, clock, messages, *this}; }

    const StationFolder station;
    UserInteraction &ui;
    const Clock &clock;
    TVelmoraDB DB;
    RegionalFormat regional;
    ConnectionSettings connection;
    QString connectionFileError; // Database.Ini could not be read
    QStringList commandLine;
    // The services, each made after the parts it takes; the methods above forward to them.
    // Messages to the user; Translate goes through the translation (see the constructor).
    UserMessages messages{ui, *this};
    // Sentence, caption and menu translation.
    Translation translation{DB, ui, station, *this};
    SettingsStore settings{DB, station, messages, *this};
    ActionTrace actionTrace{station, regional, clock, *this};
    ErrorLog errorLog{DB, settings, messages, station, regional, clock, *this};
    // SQL helpers, logs, counters, the program date and utilities.
    SqlExecution sqlExec{DB, settings, errorLog, actionTrace, messages, *this};
    ActivityLog activityLog{DB, sqlExec, messages, regional, clock, *this};
    CounterTable counters{DB, errorLog, clock};
    ProgramDateService programDates{
        DB, sqlExec, settings, connection, messages, errorLog, actionTrace, regional, clock, *this};
    CoreUtilities utilities{sqlExec, messages, regional, *this};
    // The schema steps: start-up, login, the check-table repair and the framework upgrade.
    SchemaSteps schema{DB, sqlExec, settings, messages, actionTrace, counters};
    PosRights posRights{DB, sqlExec, settings, activityLog, messages, *this};
    FormRights formRights{sqlExec, messages, station, *this};
    // Installed by the window layer; absent in tests without windows.
    FormService *forms = nullptr;
    // The first field of the row a picker form closed on (Save or Select).
    QString selectedRecordValue;

    // Opens the database selection window; set by the program, absent in tests that do not
    // need it. The window completes the choice through DatabaseSelection.
    std::function<void()> databaseSelector;
    // Asks for a full login when the user may not go on (after a database change).
    std::function<void()> loginRequired;
    // Turns a Turkish text into the current language; absent: texts stay as they are.
    std::function<QString(const QString &)> &translator = messages.translator;
    // Resets the POS work values of the previous waiter after a POS login.
    std::function<void()> posWaiterChanged;

private:
    void ReadStartupSettingsFirst();
    void ReadStartupSettingsRest();
    void SetUpCurrency();
    void ReadHostIdentity();
};
