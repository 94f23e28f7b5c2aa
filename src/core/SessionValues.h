#pragma once

#include <QString>

// The values of the run: who works at which station, in which language and branch, and the
// switches read at start-up. The system data module is made of them (sdm.currentUser); a
// service that reads or sets some of them takes this part only.
struct SessionValues
{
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
    bool deletingDetails = false; // sums over data sets read 0 meanwhile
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
    QString auditUser; // the user the audit lines name; empty: no audit lines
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
    QString waiterLevel; // GYETKI of the waiter, as text
    int departmentHappyHour = 0;
    QString jobTitle;
    QString branchName;
    QString branchClause = QStringLiteral("1=1");
    bool loggedIn = false;
};
