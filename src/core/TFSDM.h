#pragma once

#include "Clock.h"
#include "ConnectionSettings.h"
#include "RegionalFormat.h"
#include "SettingsStore.h"
#include "StationFolder.h"
#include "TVelmoraDB.h"
#include "UserInteraction.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

// The system data module: created first, it owns the connection to the company database, the
// settings cache and the values of the run (station, user, currency, language), and offers the
// services every window uses. Tests create and destroy their own.
class TFSDM
{
public:
    static inline const QString programName = QStringLiteral("FPOS");
    static constexpr int moduleCode = 8;
    static inline const QString applicationSection = QStringLiteral("Hotel");
    static inline const QString templateDatabaseFile = QStringLiteral("RawHotel.db");
    static inline const QString versionText = QStringLiteral("Tavro 2.0");
    static inline const QString applicationTitle = QStringLiteral("Velmora POS Sistemi");

    struct Options
    {
        QString stationName;  // empty: the computer's name
        QString systemUser;   // empty: the login name of the process
    };

    TFSDM(const StationFolder &station, UserInteraction &ui, const Clock &clock,
          const Options &options = {});
    ~TFSDM(); // DataModuleDestroy: disconnects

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
    QString ReadIniSetting(const QString &file, const QString &section, const QString &key,
                           const QString &def)
    {
        return settings.ReadIniSetting(file, section, key, def);
    }
    void WriteIniSetting(const QString &file, const QString &section, const QString &key,
                         const QString &value)
    {
        settings.WriteIniSetting(file, section, key, value);
    }
    QString ReadTnmSetting(const QString &file, const QString &section, const QString &key,
                           const QString &def)
    {
        return settings.ReadTnmSetting(file, section, key, def);
    }
    void ClearSettingsCache() { settings.clearCache(); }

    // Messages to the user, translated.
    QString Translate(const QString &text) const;
    void ShowInfo(const QString &text);
    void ShowWarning(const QString &text);
    void ShowError(const QString &text);
    bool AskYesNo(const QString &text);
    UserInteraction::Answer AskYesNoCancel(const QString &text);
    void ShowStatus(const QString &text);
    void ShowLoginStatus();
    QString LoginStatusText();

    // The system password guarding the administrative entries.
    bool AskSystemPassword();

    QDate ProgramDate();
    QString SqlDateLiteral(const QDate &date) const { return DB.dialect().dateLiteral(date); }
    QString SqlTimeLiteral(const QTime &time) const { return DB.dialect().timeLiteral(time); }
    double CurrencyRate(const QString &code, const QString &rateColumn, const QDate &date);
    // Fills an empty currency list with TL, USD, EURO and GBP.
    void SeedCurrencies();
    // Records a login ("P": the login window opened, "A": logged in) in ERISIM.
    void TrackAccess(const QString &status);

    const StationFolder station;
    UserInteraction &ui;
    const Clock &clock;
    TVelmoraDB DB;
    SettingsStore settings;
    RegionalFormat regional;
    ConnectionSettings connection;
    QString connectionFileError; // Database.Ini could not be read
    QStringList commandLine;

    // Opens the database selection window; set by the program, absent in tests that do not
    // need it. The window completes the choice through DatabaseSelection.
    std::function<void()> databaseSelector;
    // Asks for a full login when the user may not go on (after a database change).
    std::function<void()> loginRequired;
    // Turns a Turkish text into the current language; absent: texts stay as they are.
    std::function<QString(const QString &)> translator;

    // Values of the run.
    QString stationName;
    QString systemUser;
    QString hostName;
    QString hostAddress;
    QString userMenuFile;
    QString currentUser;
    QString rightsCode;
    QString userFullName;
    int userLevel = 0;
    QString language = QStringLiteral("TURKISH");
    bool translationActive = false;
    QString localCurrency = QStringLiteral("TL");
    QString mainCurrency = QStringLiteral("TL");
    double mainCurrencyRate = 1.0;
    int standardDecimals = 2;
    int listRowLimit = 1000;
    bool sqlToLog = false;
    bool sqlTrace = false;
    bool securityActive = false;
    bool activityLogActive = true;
    bool recordFormNames = false;
    bool trialBalanceByDifference = false;
    bool reportScreenReadOnly = true;
    bool formsAsChildWindows = true;
    int listOutputKind = 0;
    bool excelBackgroundColors = true;
    bool userMenuByNetworkUser = false;
    bool gridBold = true;
    bool gridFontSizeChanges = true;
    int gridFontSize = 9;
    QString reportTitle2;
    bool reportShowSqlWithFilters = false;
    QString noRightMessage;
    QString auditUser;          // the user the audit lines name; empty: no audit lines
    QString branchCode;
    int branchId = 0;
    QString allowedBranches;

    // POS login values.
    QString departmentCode;
    QString departmentName;
    QString waiterCode;
    QString waiterName;
    QString cashier;
    int waiterGroupId = 0;
    int waiterGroupAuthority = 0;

private:
    void ReadStartupSettingsFirst();
    void ReadStartupSettingsRest();
    void SetUpCurrency();
    void ReadHostIdentity();
};
