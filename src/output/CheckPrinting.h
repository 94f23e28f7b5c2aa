#pragma once

#include "PrinterService.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class MemoryDataSet;
class OutputDataSet;
class ReportContext;
class CheckPrinter;
class TFDM;
class TFSDM;
class TextOutput;

// One row of a check's VAT breakdown: the rate in percent and the VAT the lines of that rate
// contain after the check's service charge and discount (prices include VAT).
struct VatRow
{
    double rate = 0.0;
    double amount = 0.0;
};

// The VAT breakdown of a saved check, one row per rate, amounts rounded to the standard
// decimals. False (error filled) when the query failed.
bool VatBreakdown(TFSDM &sdm, qint64 checkId, QList<VatRow> *rows, QString *error);
// The breakdown as the third data set of a check (KDVORAN, KDVTUTAR).
std::unique_ptr<MemoryDataSet> VatBreakdownDataSet(const QList<VatRow> &rows);

// The amounts of an invoice: the VAT of the breakdown, the net so that net + VAT is the
// total after rounding, and the total in words with lira and kuruş.
struct InvoiceAmounts
{
    double total = 0.0;
    double net = 0.0; // MATRAH
    double vat = 0.0; // KDV
    QString words;    // FYAZIYLA
};
InvoiceAmounts ComputeInvoiceAmounts(double total, const QList<VatRow> &vat, int decimals);

// The check loaded in FDM as the data sets the text layouts and the report engine read: the
// header, and the lines with the product name (URUNADI) and the line total (TUTAR, STUTAR).
std::unique_ptr<MemoryDataSet> CheckHeaderDataSet(const TFDM &fdm);
std::unique_ptr<MemoryDataSet> CheckLinesDataSet(TFSDM &sdm, const TFDM &fdm);

// A report layout print (the report engine's layouts). Where no report-layout printer is
// installed, checks set to print through a report layout print their text layout.
struct ReportLayoutRequest
{
    QString layout;  // "Adisyon.FR3", "Adisyon2.FR3", "Siparis.fr3"
    QString printer; // empty: the engine's default
    bool direct = true;
    bool promptPerPage = true;
    OutputDataSet *master = nullptr;
    OutputDataSet *detail = nullptr;
    OutputDataSet *third = nullptr;
    // The site's paper cut, sent to a receipt printer after the pages in the same job; empty:
    // the printer's standard cut.
    QByteArray cut;
    // The receipt printer that takes the job when the first one failed (may be empty).
    QString alternate;
    // Nobody at the station (a timer's work): no question, no message box.
    bool unattended = false;
};
using ReportLayoutPrinter
    = std::function<void(const ReportLayoutRequest &, std::function<void(const PrintResult &)>)>;

// The main menu's design entries: the text layout an entry opens in the editor (empty: the
// entry needs the report designer), and whether the system password is asked first.
struct CheckDesignEntry
{
    QString caption;
    QString objectName;
    QString textLayout;
    bool password = false;
};
// The entries as the current settings make them (report-layout checks or slips have no text
// layout to open).
QList<CheckDesignEntry> CheckDesignEntries(TFSDM &sdm);

// Order slips and the paper cut, for the order send and for the scanner (which prints without
// a window: a printer that is not there fails the slip, it asks nothing).
class OrderSlipPrinter
{
public:
    using SlipDone = std::function<void(const PrintResult &)>;
    OrderSlipPrinter(TFSDM &sdm, TextOutput &text);

    // Empty until the report engine is there.
    ReportLayoutPrinter reportLayouts;

    // The order rows of one preparation place on its printer.
    void PrintOrderSlip(const QString &printer,
                        OutputDataSet *header,
                        OutputDataSet *rows,
                        SlipDone done);
    // The paper cut alone on a printer (after an order slip printed through a report layout).
    void SendPageCut(const QString &printer, SlipDone done);
    // Reads what a slip's print reads (see TextOutput::ReadPrintSettings).
    void ReadPrintSettings();

private:
    TFSDM &m_sdm;
    TextOutput &m_text;
};

// Guest checks and order slips. A check's lines are marked printed, and its print counter
// raised, only for the lines a delivered print carried (or when the department prints no
// checks at all); a failed or cancelled print marks nothing and names the printer.
class CheckPrinter
{
public:
    struct Outcome
    {
        enum class Kind {
            Printed,    // delivered; the printed lines are marked
            NotPrinted, // the station or department prints no checks here; lines marked
            Failed,     // nothing marked
            NoCheck,
        };
        Kind kind = Kind::NoCheck;
        PrintResult result;
        int markedLines = 0;
        // What the status bar says about the print ("text layout instead of ...").
        QString status;
        bool marked() const { return kind == Kind::Printed || kind == Kind::NotPrinted; }
    };
    using Done = std::function<void(const Outcome &)>;
    using SlipDone = std::function<void(const PrintResult &)>;

    // context: the one text uses (the skip-printed-rows switch is set from FDM's).
    CheckPrinter(TFSDM &sdm, TFDM &fdm, TextOutput &text, ReportContext &context);

    // The report engine's printer; empty: report-layout checks print their text layout.
    ReportLayoutPrinter reportLayouts;
    // Another printer the user chose after a failed print; empty: the department's check
    // printer and its alternate.
    QString printerOverride;
    // A reprint: every line is printed, those printed before too.
    bool printAllRows = false;

    // Prints the open check of FDM. atPayment: printed while payment is taken (the station's
    // payment setting and the second design apply), else an interim print.
    void PrintCheck(bool atPayment, Done done);

    // The order rows of one preparation place on its printer.
    void PrintOrderSlip(const QString &printer,
                        OutputDataSet *header,
                        OutputDataSet *rows,
                        SlipDone done);
    // The paper cut alone on a printer (after an order slip printed through a report layout).
    void SendPageCut(const QString &printer, SlipDone done);

    // The check printer of the current department (per Windows user when so set).
    QString CheckPrinterName();
    // The raw bytes of the paper-cut layout; empty when there is none.
    QByteArray PageCutBytes(QString *error = nullptr);
    // Marks the given lines printed and raises the print counter by their number, in one
    // transaction. Lines printed meanwhile by another station are not counted twice.
    // delivered: the check itself reached its printer, so the handheld scanner's check print
    // leaves it alone (DIRTY 1).
    bool
    MarkPrinted(qint64 checkId, const QList<qint64> &lineIds, int *marked, bool delivered = false);

    // The table shows its check as printed (status 2).
    bool MarkTablePrinted(const QString &department, const QString &tableNo);

    // Settings, each read here and nowhere else.
    static bool ReportLayoutChecks(TFSDM &sdm);
    bool SecondDesignAtPayment();
    bool PrintAtPaymentOnThisStation();
    bool DepartmentPrintsChecks();
    bool DirectReportPrint();
    bool PageCutAfterCheck();
    static bool ReportLayoutSlips(TFSDM &sdm);

private:
    // What the status bar says about a check that was not printed.
    QString notPrinted(const PrintResult &r, const QString &printer);
    void finish(qint64 checkId, const QList<qint64> &lineIds, Outcome outcome, const Done &done);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TextOutput &m_text;
    ReportContext &m_context;
    OrderSlipPrinter m_slips;
};
