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

class TFSDM;

// A request for the session's department (or all departments) on the program date, with the
// blocks, language, mode and formats of the station.
XReportRequest XReportRequestFor(TFSDM &sdm, bool general);

// The passwords of the X and Z reports, kept as hashes. A value still in clear from an older
// database matches once and is replaced by its hash.
class XReportPasswords
{
public:
    enum class XAccess { Refused, ReceiptsOnly, Full };

    explicit XReportPasswords(SettingsStore &settings);

    // "TPOS" / "X Raporu Sadece Fişli" opens the receipts-only report, "TPOS" / "X Raporu" the
    // full one; an empty password matches an empty entry.
    XAccess CheckX(const QString &typed);
    // "Sistem" / "Z Raporu Şifresi". There is no password built into the program: while none
    // is set, the system password ("Sistem" / "Sistem Şifresi") guards the Z report.
    bool CheckZ(const QString &typed);
    // "Sistem" / "Eski Z Raporları Şifresi" (empty: an empty entry).
    bool CheckOldReports(const QString &typed);
    // Stores a password as its hash (empty: none).
    void SetXPassword(bool receiptsOnly, const QString &password);
    void SetZPassword(const QString &password);
    void SetOldReportsPassword(const QString &password);

private:
    bool check(const QString &section, const QString &key, const QString &typed);
    void set(const QString &section, const QString &key, const QString &password);

    SettingsStore &m_settings;
};

// The name a report file is saved under: "GX" or the department code, today and the time
// without their separators, ".ZRP".
QString XReportFileName(bool general,
                        const QString &departmentCode,
                        const QDateTime &now,
                        const RegionalFormat &format);
// Writes the lines into ZRAP/ of the station folder (created when missing); the file's path,
// or empty with the reason in error.
class StationFolder;
QString SaveReportFile(const StationFolder &station,
                       const QString &name,
                       const QStringList &lines,
                       QString *error);

// One printed line of the report on a page printer.
struct XReportPrintLine
{
    QString text;
    bool bold = false;
    int fontSize = 9;
    bool newPageAfter = false;
};

// The printed pages of the report: font marks ("@012" sets 12 points for the line and those
// after it), bold lines (those holding the character 213), a page foot " Sayfa : n" every
// linesPerPage lines (0: no paging) and the page header repeated after each page break.
struct XReportPrintLayout
{
    QList<XReportPrintLine> lines;
    QStringList warnings; // "Font Size Okunamadı; @012 Seklinde olmalı "
};
XReportPrintLayout LayoutXReportPrint(const QStringList &lines,
                                      int linesPerPage,
                                      int fontSize,
                                      const QStringList &pageHeader = {});

// What the report window does, without the window: the password, the report, the file.
class XReportSession
{
public:
    XReportSession(TFSDM &sdm, bool general, const XReportWindow &window);

    // Asks "X Raporu Şifresini Giriniz" and builds the report. False, after telling the user,
    // on a wrong password ("Yetkiniz Yok"; the report's buttons stay disabled) or a day
    // without checks. Blocks skipped after an error are written to the error log.
    bool Build();
    bool allowed() const { return m_allowed; }
    bool receiptsOnly() const { return m_receiptsOnly; }
    bool general() const { return m_general; }
    const XReportText &report() const { return m_report; }

    // "&Dosyala": the shown lines into ZRAP/; "Rapor Kaydedildi : " + name.
    bool Save(const QStringList &lines);
    // "Eski Z Raporu": asks "Eski Z Raporları Şifresini Giriniz"; true when it matches.
    bool AskOldReportsPassword();

private:
    TFSDM &m_sdm;
    bool m_general;
    XReportWindow m_window;
    bool m_allowed = false;
    bool m_receiptsOnly = false;
    XReportText m_report;
};

// How "&Yazdır" prints: lines per page and font size of the station ("Printer" section),
// and the paper cut of the department ("Kesme").
struct XReportPrintSettings
{
    int linesPerPage = 75; // 0: no pages
    int fontSize = 9;
    bool cut = true;
    QString cutPrinter;
};
XReportPrintSettings ReadXReportPrintSettings(TFSDM &sdm);

// The lines of a stored report file (ZRAP/); empty when it cannot be read.
QStringList ReadReportFile(const QString &path);
