#pragma once

#include "RegionalFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>

class SettingsStore;
class TVelmoraDB;

// The time window of an X report, on the closing time of the checks. The end minute includes
// all of its seconds (23:59 takes a check closed at 23:59:40); the default is the whole day,
// which puts no condition on the closing time at all.
struct XReportWindow
{
    QTime start = QTime(0, 0);
    QTime end = QTime(23, 59);

    // 00:00 to 23:59: no time condition.
    bool wholeDay() const;
    // The last second the window takes (end minute with its 59 seconds).
    QTime lastSecond() const;
    // A typed time ("9", "9:5", "09:05", "0905"); the fallback when the text is no time.
    static QTime parseTime(const QString &text, const QTime &fallback);
};

// Which blocks the report carries ("X Raporu" settings). Read once by the caller, so that
// building the report writes nothing (the Z run builds it inside its transaction).
struct XReportBlocks
{
    bool sales = true;            // "SATIS ANALIZI AKTIF"
    bool accountPayments = true;  // "CARI ODEMELER AKTIF" (general report)
    bool currency = true;         // "Raporda Döviz Analizi Olsun"
    bool creditCards = true;      // "Raporda Kredi Kartı Analizi Olsun"
    bool vouchers = false;        // "Raporda Ticket  Analizi Olsun"
    bool discountService = true;  // "INDIRIM VE SERVIS AKTIF"
    bool averages = true;         // "KISI VE MASA ANALIZI"
    bool checkTypes = true;       // "TUM ISLEMLER ANALIZI AKTIF"
    bool returnedProducts = true; // "İade Edilen Ürünler Analizi"
    bool soldProducts = true;     // "Satılan Ürünler Analizi"
    bool revenueGroups = true;    // "Yiyecek Icecek Analizi"
    bool ingredientCost = true;   // "Maliyet Analizi"
    bool waiters = false;         // "Garson Performans Analizi"
    bool staffList = true;        // "Personel Odenmez Ikram Listesi"

    static XReportBlocks Read(SettingsStore &settings);
};

// Everything an X report is built from. The Z run fills it the same way, with closedOnly set,
// inside its transaction, so the stored Z text covers exactly the checks it archives.
struct XReportRequest
{
    TVelmoraDB *db = nullptr;
    QDate programDate;
    QDateTime now;             // the header's date and time
    bool general = false;      // all departments ("Genel X Raporu")
    QString departmentCode;    // the department report's department
    QString departmentName;    // its heading line
    XReportWindow window;      // ignored by the Z run (whole day)
    bool receiptsOnly = false; // only checks with a receipt (FISLI=1)
    bool closedOnly = false;   // only closed checks (MASANO 'Z…'): the Z run
    bool english = false;      // the current language is not Turkish
    bool hotelMode = false;    // collected = cash + card
    QStringList voucherNames
        = {QStringLiteral("Sodexho"), QStringLiteral("Ticket"), QStringLiteral("Multinet")};
    XReportBlocks blocks;
    RegionalFormat format; // thousands and decimal separators of the amounts
};

// The built report: its lines, or why there is none.
struct XReportText
{
    QStringList lines;
    // No check in scope: "X Raporu Almak İçin Adisyon Yok" (lines empty).
    bool noChecks = false;
    // A statement that failed outright (the checks themselves could not be read).
    QString error;
    // Blocks left out after an error inside them, with the database's text.
    QStringList skippedBlocks;
    // The figures of the sales block, as accumulated (for the activity log of a Z).
    double collected = 0; // TAHSILAT
    double total = 0;     // TOPLAM
    int checkCount = 0;   // ADET

    bool ok() const { return error.isEmpty() && !noChecks; }
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

// Builds the X report text over the connection: reads only, writes nothing.
XReportText BuildXReport(const XReportRequest &request);
