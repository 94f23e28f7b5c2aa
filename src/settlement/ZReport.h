#pragma once

#include "DayClose.h"
#include "XReport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MemoryDataSet;
class TFSDM;

// The Z report: the end of a department's (or every department's) day. In one transaction it
// deals with the open checks as the settings say, archives exactly the closed checks of the
// day into FISARSIV/FSSTRARV, backs them up as XML files, books them as stock consumption
// slips, stores the report over them in XRAP, removes them from the live tables and, outside
// hotel mode, moves the program date. Any failure rolls all of it back. A lock per department,
// taken first, makes a second station's Z of the same day wait and then find nothing left.
class ZReport
{
public:
    // The steps, in their order; a test makes one of them fail through failAt.
    enum class Step {
        Lock,
        OpenChecks,
        Capture,
        Archive,
        Xml,
        Slips,
        Text,
        Store,
        Delete,
        Date,
        Commit
    };
    enum class OpenCheckAction { Leave, Extend, Delete };

    // An open check as the user was asked about it: only these are extended or deleted, and a
    // deleted one only while nobody has changed it since.
    struct OpenCheck
    {
        qint64 id = 0;
        qint64 version = 0;
        QString table;
        double total = 0;
    };

    // Everything a run needs, read before the transaction starts (a setting read for the first
    // time is written, and inside the transaction that row would stay locked).
    struct Plan
    {
        bool general = false;
        QString departmentCode;
        QString departmentName;
        QDate programDate;
        OpenCheckAction openAction = OpenCheckAction::Leave;
        QList<OpenCheck> openChecks;
        QStringList lockedDepartments;  // sorted; a general Z locks every department
        bool archive = true;            // "Adisyonları Arsive Kaydet"
        bool slips = true;              // "Adisyonları Stoktan Düş"
        bool consumptionTables = false; // "DEPOFIS yerine TUKETIMFIS i kullan"
        bool advanceBeforeMidnight = false;
        bool hotelMode = false;
        QString branchCode = QStringLiteral("01"); // GSKODU and CSKODU of the slips
        int branchId = 1;                          // SUBEID of the "other" slips
        QString user;                              // YETKILI of the slips; who took the Z
        QStringList voucherNames;
        bool english = false;
        // "X Raporu" / department code + "Nolu Departmanda X Raporunu Grafik Yazdir": the stored
        // report is printed with the layout "Xrap.fr3" after the Z.
        bool graphicPrint = false;
    };

    struct Outcome
    {
        bool ok = false;
        QString error;
        int archived = 0; // checks
        int lines = 0;
        double total = 0; // TOPLAM of the archived checks
        double cash = 0;
        double card = 0;
        double open = 0;
        int slips = 0;
        int openChecksHandled = 0;
        QString text; // the stored report
        bool dateMoved = false;
        QDate newDate;
        QStringList xmlFiles;
        QString reportFile; // ZRAP/…ZRP written after the commit
        DayClose::Decision decision = DayClose::Decision::Keep;
    };

    explicit ZReport(TFSDM &sdm);

    // "&Z Raporu": the password, the questions, the open checks, the run and its messages.
    // True when a Z was taken.
    bool RunZReport(bool general);

    // The settings and the open checks for a run of the current department (or all); no
    // question is asked.
    Plan MakePlan(bool general);
    // The open checks under the day condition of the plan.
    QList<OpenCheck> OpenChecks(const Plan &plan);
    // The transaction. Nothing is asked; progress is reported.
    Outcome Execute(const Plan &plan);

    // Builds the stored report over the checks the run archives (the X report with closedOnly
    // set). Unset: a short summary of the archived checks is stored.
    std::function<XReportText(const XReportRequest &)> buildText;
    // Long work: the stage shown ("Arşiv", "Silme", a department's slips) and how far it is.
    std::function<void(const QString &stage, int done, int total)> progress;
    // Runs when the run is over, before its outcome is told (the progress goes away).
    std::function<void()> runEnded;
    // Runs after a Z was taken and told, with the plan it followed.
    std::function<void(const Plan &, const Outcome &)> taken;
    // The XRAP rows of the plan's day and department ("GX" for every department): what the
    // layout "Xrap.fr3" prints. Null with the error when they cannot be read.
    std::unique_ptr<MemoryDataSet> StoredReportRows(const Plan &plan, QString *error);
    // Runs before each step inside the transaction; false (with a text) makes the step fail.
    std::function<bool(Step, QString *error)> failAt;
    // The names of the slip types in the order they are booked.
    static const QStringList &slipTypes();
    // The slip type a check of the type is booked under.
    static QString slipTypeOf(const QString &checkType);

    static constexpr const char16_t *failedText = u"Z Raporu Alınamadı.";

private:
    QString dayCondition(const Plan &plan) const;
    QVariantList dayValues(const Plan &plan) const;
    bool step(Step s, QString *error);
    void report(const QString &stage, int done, int total);
    bool lockDepartments(const Plan &plan, QString *error);
    bool handleOpenChecks(const Plan &plan, Outcome *out, QString *error);
    bool capture(const Plan &plan, Outcome *out, QString *error);
    bool archive(QString *error);
    bool writeXml(const Plan &plan, Outcome *out, QString *error);
    bool writeSlips(const Plan &plan, Outcome *out, QString *error);
    bool buildReportText(const Plan &plan, Outcome *out, QString *error);
    bool store(const Plan &plan, Outcome *out, QString *error);
    bool deleteDay(QString *error);
    bool advanceDate(const Plan &plan, Outcome *out, QString *error);
    QString fileStamp(const Plan &plan) const;
    QString summaryText(const Plan &plan, const Outcome &out) const;

    TFSDM &m_sdm;
};

// The stock consumption slips of one check type, department and date over the checks the Z
// run captured: one slip of the food (POSTURU 1) and one of everything else, each to its
// warehouse. "ZAYI" takes "ZAYII" too; "SATIS" takes every type not booked otherwise.
// Returns the number of slips written.
struct ConsumptionSlipRequest
{
    QString type;
    QString departmentCode;
    QDate date;
    QString foodWarehouse;
    QString otherWarehouse;
    bool consumptionTables = false;
    QString user;
    QString branchCode;
    int branchId = 1;
    // Whether the checks have food lines (POSTURU 1) and other lines; a part known to be
    // empty is not looked for.
    bool food = true;
    bool other = true;
};
int WriteConsumptionSlips(TVelmoraDB &db, const ConsumptionSlipRequest &request, QString *error);
