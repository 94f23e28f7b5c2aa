/*
 * Prints the invoice of a saved check in two steps. WriteInvoiceAmounts computes the amounts from
 * the check's VAT breakdown and total, refuses when the total in words is wider than its stored
 * column, and otherwise writes them into the check's header and saves it. PrintInvoice then sends
 * the check's header and lines data sets to the text layout on the chosen printer. The result,
 * whether refused, printed or failed, reaches the caller through done, which for a print is called
 * from the printing callback.
 */
#include "InvoicePrinting.h"

#include "MemoryDataSet.h"
#include "PrinterAssignments.h"
#include "SchemaCatalog.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TextOutput.h"

InvoicePrinter::InvoicePrinter(TFSDM &sdm, TextOutput &text)
    : m_sdm(sdm)
    , m_text(text)
{}

int InvoicePrinter::WordsWidth()
{
    // Zero when the table or the column is not in the catalog, which turns the length check off.
    const TableDef *table = SchemaCatalog::table(QStringLiteral("ADISYON"));
    const ColumnDef *column = table ? table->column(QStringLiteral("FYAZIYLA")) : nullptr;
    return column ? column->size : 0;
}

QString InvoicePrinter::InvoicePrinterName(const QString &department)
{
    return PrinterAssignments(m_sdm).Read(department, PrinterAssignments::invoiceSlot).printer;
}

bool InvoicePrinter::WriteInvoiceAmounts(TFDM &check, InvoiceAmounts *amounts, QString *error)
{
    const qint64 id = check.CheckId();
    QList<VatRow> vat;
    if (!VatBreakdown(m_sdm, id, &vat, error))
        return false;
    *amounts = ComputeInvoiceAmounts(
        check.Header(QStringLiteral("TOPLAM")).toDouble(), vat, m_sdm.standardDecimals);
    // Words cut to fit the column would print another amount than the invoice's total.
    const int width = WordsWidth();
    // Checked before any header field is set, so a refusal leaves the check untouched.
    if (width > 0 && amounts->words.size() > width) {
        *error = m_sdm.Translate(QStringLiteral("Tutarın yazıyla karşılığı fatura alanına "
                                                "sığmıyor; fatura kesilmedi"))
                 + QStringLiteral(" (%1 > %2)").arg(amounts->words.size()).arg(width);
        return false;
    }
    if (!check.SetHeader(QStringLiteral("MATRAH"), amounts->net)
        || !check.SetHeader(QStringLiteral("KDV"), amounts->vat)
        || !check.SetHeader(QStringLiteral("FYAZIYLA"), amounts->words)) {
        *error = m_sdm.Translate(QStringLiteral("Fatura tutarları yazılamadı"));
        return false;
    }
    // The check is saved here, before printing, so a failed print leaves the amounts written.
    if (!check.SaveCheck()) {
        *error = m_sdm.Translate(QStringLiteral("Adisyon kaydedilemedi; fatura kesilmedi"));
        return false;
    }
    return true;
}

void InvoicePrinter::PrintInvoice(qint64 checkId, Done done, const QString &printer)
{
    // Starts as Refused, and every early return below keeps that kind.
    Outcome outcome;
    // A printer that does not answer may not hold a settlement's locks: the invoice is printed
    // after the transaction that closed its check was committed.
    if (m_sdm.DB.inTransaction()) {
        outcome.status = m_sdm.Translate(
            QStringLiteral("Fatura, kapanış işlemi bitmeden yazdırılamaz; fatura kesilmedi"));
        done(outcome);
        return;
    }
    // The check as saved, read on its own: the screen's check (if it is this one) is read
    // again by the caller afterwards.
    TFDM check(m_sdm);
    // A check id of 0 is refused without opening anything.
    if (checkId == 0 || !check.OpenCheck(QString(), checkId)) {
        outcome.status = m_sdm.Translate(QStringLiteral("Adisyon bulunamadı; fatura kesilmedi"));
        done(outcome);
        return;
    }
    QString error;
    if (!WriteInvoiceAmounts(check, &outcome.amounts, &error)) {
        outcome.status = error;
        done(outcome);
        return;
    }
    const QString department = check.Header(QStringLiteral("DEPKODU")).toString();
    const PrinterAssignments::Assignment assigned
        = PrinterAssignments(m_sdm).Read(department, PrinterAssignments::invoiceSlot);
    // A printer passed by the caller replaces the assignment. The assigned alternate is passed, at
    // the end of the call, only when no printer was given.
    outcome.printer = printer.isEmpty() ? assigned.printer : printer;
    struct Sets
    {
        std::unique_ptr<MemoryDataSet> header, lines;
    };
    // The data sets live in a shared holder that the callback captures, so they outlive this call
    // for as long as the callback is kept.
    auto sets
        = std::make_shared<Sets>(Sets{CheckHeaderDataSet(check), CheckLinesDataSet(m_sdm, check)});
    m_text.PrintTextTemplate(
        layout,
        sets->header.get(),
        sets->lines.get(),
        outcome.printer,
        [this, sets, outcome, done](const PrintResult &r) mutable {
            // outcome is a copy captured by value, and the lambda is mutable so that copy can be
            // filled in.
            outcome.result = r;
            if (r.delivered()) {
                outcome.kind = Outcome::Kind::Printed;
                outcome.status = m_sdm.Translate(QStringLiteral("Fatura yazdırıldı"));
            } else {
                outcome.kind = Outcome::Kind::Failed;
                // Names the printer the printing step reports, or else the one chosen here, and
                // says that no printer was chosen when both are empty.
                const QString name
                    = r.printer.empty() ? outcome.printer : QString::fromStdString(r.printer);
                outcome.status
                    = m_sdm.Translate(QStringLiteral("Fatura yazdırılamadı")) + QStringLiteral(" (")
                      + (name.isEmpty() ? m_sdm.Translate(QStringLiteral("yazıcı seçilmedi"))
                                        : name)
                      + u')'
                      + (r.reason.empty()
                             ? QString()
                             : QStringLiteral(" : ") + QString::fromStdString(r.reason));
            }
            done(outcome);
        },
        printer.isEmpty() ? assigned.alternate : QString());
}
