#pragma once

#include "CheckPrinting.h"
#include "PrinterService.h"

#include <QString>

#include <functional>

class TFDM;
class TFSDM;
class TextOutput;

// The invoice of a saved check: its amounts (the VAT of the check's breakdown, the net so that
// both add up to the total, the total in words with lira and kuruş) written into the header,
// then the text layout "TPFatura.RPF" on the invoice printer of the check's department. Works
// on an open check and on one closed a moment ago alike, so the invoice the payment screens
// print after closing comes out the same as the one of the "Fatura" button.
class InvoicePrinter
{
public:
    static inline const QString layout = QStringLiteral("TPFatura.RPF");

    struct Outcome
    {
        enum class Kind {
            Printed, // delivered to the printer
            Failed,  // not delivered (or cancelled); the amounts stay written
            Refused, // nothing written, nothing printed (no such check, words too long, ...)
        };
        Kind kind = Kind::Refused;
        PrintResult result;
        InvoiceAmounts amounts;
        QString printer;
        // What the user is told: the printer that failed, or why the invoice was refused.
        QString status;
    };
    using Done = std::function<void(const Outcome &)>;

    InvoicePrinter(TFSDM &sdm, TextOutput &text);

    // Prints the invoice of the saved check, after (never inside) the transaction that closed
    // it. printer: another printer the user chose after a failure; empty: the department's
    // invoice printer (and its alternate).
    void PrintInvoice(qint64 checkId, Done done, const QString &printer = {});

    // The invoice amounts of the check in check, written into its header and saved. False,
    // with the reason, when nothing was written.
    bool WriteInvoiceAmounts(TFDM &check, InvoiceAmounts *amounts, QString *error);

    // The invoice printer of a department (per station when the assignments are).
    QString InvoicePrinterName(const QString &department);

    // The width of the stored total in words (ADISYON.FYAZIYLA), in characters.
    static int WordsWidth();

private:
    TFSDM &m_sdm;
    TextOutput &m_text;
};
