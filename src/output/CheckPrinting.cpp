/*
 * Prints guest checks and order slips and keeps the database's printed marks in step with what was
 * delivered. PrintCheck recalculates and saves the open check, reads its VAT breakdown and
 * unprinted line ids, picks the printer, and then skips the print by setting, hands the data sets
 * to the reportLayouts callback, or prints the text layout through TextOutput. Once the check is
 * saved, each of these paths ends in finish, which marks lines through MarkPrinted, reopens the
 * check and calls done. OrderSlipPrinter prints slips and the paper cut; CheckPrinter forwards to
 * its own instance after copying its reportLayouts to it.
 */
#include "CheckPrinting.h"

#include "AmountInWords.h"
#include "MemoryDataSet.h"
#include "PrinterAssignments.h"
#include "ReportContext.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TemplateSettings.h"
#include "TextOutput.h"

#include <QSqlQuery>

#include <map>

namespace {

const QString checkLayout = QStringLiteral("ADISYON.RPF");
const QString slipLayout = QStringLiteral("SIPARIS.RPF");
const QString cutLayout = QStringLiteral("SayfaKes.RPF");

// The raw bytes of the paper-cut layout in the printer's encoding; empty when there is none.
QByteArray CutBytes(TFSDM &sdm, TextOutput &text, QString *error)
{
    ReportContext context;
    const TemplateRenderer::Result r = RenderTemplate(
        cutLayout, nullptr, nullptr, TemplateSettings::ReadRenderOptions(sdm), context);
    if (!r.ok) {
        if (error)
            *error = r.error;
        return {};
    }
    return text.rawSettings().encoding.encodeLines(r.lines);
}

// Only "1" counts as on, so "0", "2" or an empty value are off. The settings tested against "0"
// instead treat every other value as on.
bool isOne(const QString &text)
{
    return text.trimmed() == QLatin1String("1");
}

// Copies every column and row, keeping column order, so values line up with fields by index.
std::unique_ptr<MemoryDataSet> rowsDataSet(const CheckRowSet &rows)
{
    auto set = std::make_unique<MemoryDataSet>();
    for (const ColumnInfo &c : rows.columns())
        set->addField(c.name, c.kind);
    for (int r = 0; r < rows.rowCount(); ++r) {
        QVariantList values;
        for (int c = 0; c < rows.columns().size(); ++c)
            values << rows.value(r, c);
        set->appendRow(values);
    }
    set->first();
    return set;
}

// The lines a print of the check carries that were not printed before.
QList<qint64> unprintedLineIds(const TFDM &fdm)
{
    QList<qint64> ids;
    const CheckRowSet &lines = fdm.LineRows();
    for (int r = 0; r < lines.rowCount(); ++r)
        if (lines.value(r, QStringLiteral("YAZ")).toInt() == 0)
            ids << lines.value(r, QStringLiteral("COUNTER")).toLongLong();
    return ids;
}

} // namespace

bool VatBreakdown(TFSDM &sdm, qint64 checkId, QList<VatRow> *rows, QString *error)
{
    // Cleared first, so a failed query leaves the caller an empty breakdown.
    rows->clear();
    // Gross amount per rate in SQL; the service and discount factors and the rounding here,
    // so both databases give the same cents. A product without a rate counts as 0 %.
    QSqlQuery q = sdm.DB.query(
        QStringLiteral(
            "SELECT COALESCE(URUN.SATISKDV,0) AS KDVORAN,"
            " SUM(ADSSATIR.BIRIMFIYAT*ADSSATIR.ADET) AS BRUT,"
            " MAX(COALESCE(ADISYON.SERVISORAN,0)) AS SERVIS,"
            " MAX(COALESCE(ADISYON.INDORAN,0)) AS INDIRIM"
            " FROM (ADISYON INNER JOIN ADSSATIR ON ADISYON.FISCOUNTER=ADSSATIR.FISCOUNTER)"
            " INNER JOIN STOK URUN ON ADSSATIR.STOKID=URUN.STOKID"
            " AND UPPER(URUN.TURU)='MAMUL'"
            " WHERE ADISYON.FISCOUNTER=? GROUP BY COALESCE(URUN.SATISKDV,0)"
            " ORDER BY 1"),
        {checkId},
        error);
    if (!q.isActive())
        return false;
    while (q.next()) {
        const double rate = q.value(0).toDouble();
        const double gross = q.value(1).toDouble();
        const double service = q.value(2).toDouble();
        const double discount = q.value(3).toDouble();
        // Prices include VAT, so the VAT is the adjusted gross times rate/(100+rate). Example:
        // gross 118, rate 18, service 10, discount 0 gives 1.1 × 18 × 118 / 118 = 19.8. MAX picks
        // the check's single service and discount rate out of its joined rows.
        const double vat = (100.0 + service) / 100.0 * (100.0 - discount) / 100.0 * rate * gross
                           / (100.0 + rate);
        // Each rate is rounded on its own, so the rows add up to the rounded per-rate amounts.
        rows->append({rate, TFSDM::RoundTo(vat, sdm.standardDecimals)});
    }
    return true;
}

std::unique_ptr<MemoryDataSet> VatBreakdownDataSet(const QList<VatRow> &rows)
{
    auto set = std::make_unique<MemoryDataSet>(
        QList<MemoryDataSet::Field>{{QStringLiteral("KDVORAN"), ColumnKind::Float},
                                    {QStringLiteral("KDVTUTAR"), ColumnKind::Currency}});
    for (const VatRow &r : rows)
        set->appendRow({r.rate, r.amount});
    set->first();
    return set;
}

// The VAT is the sum of the already rounded rows, rounded again. With a total of 100.00 and VAT of
// 15.25, the net is 84.75. The words have no translate function, so the fixed phrases are not
// translated.
InvoiceAmounts ComputeInvoiceAmounts(double total, const QList<VatRow> &vat, int decimals)
{
    InvoiceAmounts a;
    a.total = TFSDM::RoundTo(total, decimals);
    double sum = 0.0;
    for (const VatRow &r : vat)
        sum += r.amount;
    a.vat = TFSDM::RoundTo(sum, decimals);
    // The net is what is left, so net and VAT add up to the printed total to the kuruş.
    a.net = TFSDM::RoundTo(a.total - a.vat, decimals);
    a.words = AmountToWords(a.total);
    return a;
}

std::unique_ptr<MemoryDataSet> CheckHeaderDataSet(const TFDM &fdm)
{
    return rowsDataSet(fdm.HeaderRows());
}

// Adds three fields after the check's own columns: URUNADI, STUTAR and, when the lines have no
// column of that name, TUTAR. Each row's values are appended in that same order.
std::unique_ptr<MemoryDataSet> CheckLinesDataSet(TFSDM &sdm, const TFDM &fdm)
{
    const CheckRowSet &lines = fdm.LineRows();
    auto set = rowsDataSet(lines);
    // Product names in one query for the whole check.
    std::map<qint64, QString> names;
    QStringList marks;
    QVariantList ids;
    for (int r = 0; r < lines.rowCount(); ++r) {
        const qint64 id = lines.value(r, QStringLiteral("STOKID")).toLongLong();
        // emplace succeeds only the first time an id is seen, so each product gets one placeholder
        // however many lines share it.
        if (names.emplace(id, QString()).second) {
            marks << QStringLiteral("?");
            ids << id;
        }
    }
    // A check without lines runs no query. Ids the query does not return keep an empty name.
    if (!ids.isEmpty()) {
        QSqlQuery q = sdm.DB.query(QStringLiteral("SELECT STOKID,ADI FROM STOK WHERE STOKID IN (")
                                       + marks.join(u',') + u')',
                                   ids);
        while (q.next())
            names[q.value(0).toLongLong()] = q.value(1).toString();
    }
    auto out = std::make_unique<MemoryDataSet>();
    for (int f = 0; f < set->fieldCount(); ++f)
        out->addField(set->fieldName(f), set->fieldKind(f));
    // TUTAR is taken from the line as it stands in memory, whatever the column holds.
    const int storedTotal = lines.columnIndex(QStringLiteral("TUTAR"));
    out->addField(QStringLiteral("URUNADI"), ColumnKind::Text);
    out->addField(QStringLiteral("STUTAR"), ColumnKind::Currency);
    if (storedTotal < 0)
        out->addField(QStringLiteral("TUTAR"), ColumnKind::Currency);
    for (int r = 0; r < lines.rowCount(); ++r) {
        QVariantList values;
        // The line amount from FDM, rounded to the standard decimals. It replaces the TUTAR
        // column's value when there is one and is also STUTAR.
        const double amount = TFSDM::RoundTo(fdm.LineAmount(r), sdm.standardDecimals);
        for (int c = 0; c < lines.columns().size(); ++c)
            values << (c == storedTotal ? QVariant(amount) : lines.value(r, c));
        const qint64 id = lines.value(r, QStringLiteral("STOKID")).toLongLong();
        // An info line has no product: its note is its text.
        values << (id == TFDM::infoLineProduct
                       ? lines.value(r, QStringLiteral("ACIKLAMA")).toString()
                       : names[id]);
        values << amount;
        if (storedTotal < 0)
            values << amount;
        out->appendRow(values);
    }
    out->first();
    return out;
}

CheckPrinter::CheckPrinter(TFSDM &sdm, TFDM &fdm, TextOutput &text, ReportContext &context)
    : m_sdm(sdm)
    , m_fdm(fdm)
    , m_text(text)
    , m_context(context)
    , m_slips(sdm, text)
{}

// Defaults to "1" and is on for any value but "0", unlike the isOne settings.
bool CheckPrinter::ReportLayoutChecks(TFSDM &sdm)
{
    return sdm.ReadSetting(QStringLiteral("Yazdir"),
                           QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                           QStringLiteral("1"))
           != QLatin1String("0");
}

bool CheckPrinter::SecondDesignAtPayment()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Yazdir"),
                                   QStringLiteral("Odeme Al Icin Farkli Adisyon Dizayni Kullan"),
                                   QStringLiteral("0")));
}

// The key carries the station name, so each station has its own switch; the default is on.
bool CheckPrinter::PrintAtPaymentOnThisStation()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                   m_sdm.stationName + QStringLiteral(" Odemealda Adisyonu Yaz"),
                                   QStringLiteral("1")));
}

bool CheckPrinter::DepartmentPrintsChecks()
{
    return isOne(m_sdm.ReadSetting(m_sdm.departmentName + QStringLiteral("Adisyon"),
                                   QStringLiteral("Adisyonu Yazdir"),
                                   QStringLiteral("1")));
}

bool CheckPrinter::DirectReportPrint()
{
    return m_sdm.ReadSetting(m_sdm.departmentName + QStringLiteral("Adisyon"),
                             QStringLiteral("Adisyonu Direkt Yazdir F.R."),
                             QStringLiteral("1"))
           != QLatin1String("0");
}

// The key carries the department code; the default is off.
bool CheckPrinter::PageCutAfterCheck()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Kesme"),
                                   m_sdm.departmentCode + QStringLiteral(" Kesme Komutu Gonder"),
                                   QStringLiteral("0")));
}

bool CheckPrinter::ReportLayoutSlips(TFSDM &sdm)
{
    return isOne(sdm.ReadSetting(QStringLiteral("Siparis"),
                                 QStringLiteral("Siparis Ciktisi FR3 Aktif"),
                                 QStringLiteral("0")));
}

// When the per-user setting is on, the key is the system user plus the department code. The
// department's printer is the default, so a user without an entry gets that printer.
QString CheckPrinter::CheckPrinterName()
{
    PrinterAssignments assignments(m_sdm);
    const QString department
        = assignments.Read(m_sdm.departmentCode, PrinterAssignments::checkSlot).printer;
    if (!isOne(m_sdm.ReadSetting(QStringLiteral("Yazici Ayarlari"),
                                 QStringLiteral("Departman Yazicisi NetworkUserName Gore"),
                                 QStringLiteral("0"))))
        return department;
    return m_sdm.ReadSetting(QStringLiteral("Yazici Ayarlari"),
                             m_sdm.systemUser + u' ' + m_sdm.departmentCode
                                 + QStringLiteral(" Nolu Departman Adisyon Yazıcısı"),
                             department);
}

QByteArray CheckPrinter::PageCutBytes(QString *error)
{
    return CutBytes(m_sdm, m_text, error);
}

// Uses the caller's transaction when one is open and opens its own otherwise. It commits or rolls
// back only a transaction it opened itself.
bool CheckPrinter::MarkPrinted(qint64 checkId,
                               const QList<qint64> &lineIds,
                               int *marked,
                               bool delivered)
{
    *marked = 0;
    TVelmoraDB &db = m_sdm.DB;
    const bool own = !db.inTransaction();
    if (own && !db.transaction())
        return false;
    QString error;
    bool ok = true;
    if (!lineIds.isEmpty()) {
        QStringList marks;
        QVariantList values{checkId};
        for (qint64 id : lineIds) {
            marks << QStringLiteral("?");
            values << id;
        }
        // COALESCE(YAZ,0)=0 skips lines another station marked meanwhile, so numRowsAffected
        // counts only newly marked lines.
        QSqlQuery q = db.query(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=?"
                                              " AND COALESCE(YAZ,0)=0 AND COUNTER IN (")
                                   + marks.join(u',') + u')',
                               values,
                               &error);
        ok = q.isActive();
        if (ok)
            *marked = q.numRowsAffected();
    }
    // Runs with no line ids as well: the counter is raised by 0, VERSIYON still goes up, and DIRTY
    // is set only for a delivered print. The parameters follow the placeholders: count first, then
    // check id.
    if (ok)
        ok = db.exec(QStringLiteral("UPDATE ADISYON SET YAZCOUNT=COALESCE(YAZCOUNT,0)+?,")
                         + (delivered ? QStringLiteral("DIRTY=1,") : QString())
                         + QStringLiteral("VERSIYON=COALESCE(VERSIYON,0)+1 WHERE FISCOUNTER=?"),
                     {*marked, checkId},
                     &error);
    // A failure shows the error, rolls back only its own transaction, and reports 0 marked lines.
    if (!ok) {
        if (own)
            db.rollback();
        *marked = 0;
        m_sdm.ShowError(error);
        return false;
    }
    // A failed commit reports 0 marked lines and shows no message.
    if (own && !db.commit()) {
        *marked = 0;
        return false;
    }
    return true;
}

// A failure is written to the error log, not shown.
bool CheckPrinter::MarkTablePrinted(const QString &department, const QString &tableNo)
{
    QString error;
    const bool ok
        = m_sdm.DB.exec(QStringLiteral("UPDATE MASALAR SET STATU=2 WHERE DEPART=? AND MASANO=?"),
                        {department, tableNo},
                        &error);
    if (!ok)
        m_sdm.WriteErrorLog(error);
    return ok;
}

// printingCheck is cleared before the reopen. Only Printed and NotPrinted outcomes mark lines, and
// only Printed sets DIRTY. MarkPrinted's return value is not checked; markedLines takes its count,
// which is 0 after a failure.
void CheckPrinter::finish(qint64 checkId,
                          const QList<qint64> &lineIds,
                          Outcome outcome,
                          const Done &done)
{
    const bool wasPrinting = m_fdm.printingCheck;
    m_fdm.printingCheck = false;
    if (outcome.marked()) {
        int marked = 0;
        MarkPrinted(checkId, lineIds, &marked, outcome.kind == Outcome::Kind::Printed);
        outcome.markedLines = marked;
    }
    // The marks (or the printing view of the lines) changed the saved check: read it again.
    if ((outcome.marked() || wasPrinting) && m_fdm.CheckLoaded() && m_fdm.CheckId() == checkId)
        m_fdm.OpenCheck(QString(), checkId);
    done(outcome);
}

// Uses the printer the result names, else the requested one. When both are empty it says no
// printer was chosen, and any reason follows after " : ".
QString CheckPrinter::notPrinted(const PrintResult &r, const QString &printer)
{
    const QString name = r.printer.empty() ? printer : QString::fromStdString(r.printer);
    return m_sdm.Translate(QStringLiteral("Adisyon yazdırılamadı")) + QStringLiteral(" (")
           + (name.isEmpty() ? m_sdm.Translate(QStringLiteral("yazıcı seçilmedi")) : name)
           + QStringLiteral(")")
           + (r.reason.empty() ? QString()
                               : QStringLiteral(" : ") + QString::fromStdString(r.reason));
}

void CheckPrinter::PrintCheck(bool atPayment, Done done)
{
    if (!m_fdm.CheckLoaded()) {
        done({});
        return;
    }
    // 1. The totals as the lines make them (a check prints the total it shows), the shares of
    // food, drink and other (their errors do not stop the print), saved.
    m_fdm.RecalculateTotals();
    // The VAT query reads the saved lines by check id, so the check has to be saved before the
    // breakdown is taken.
    if (!m_fdm.SaveCheck()) {
        Outcome o;
        o.kind = Outcome::Kind::Failed;
        o.status = m_sdm.Translate(QStringLiteral("Adisyon kaydedilemedi; yazdırılmadı"));
        done(o);
        return;
    }
    // The food and drink shares come after the first save and are saved again only when they
    // changed the check.
    m_fdm.ComputeFoodDrinkTotals();
    if (m_fdm.Modified() && !m_fdm.SaveCheck()) {
        Outcome o;
        o.kind = Outcome::Kind::Failed;
        o.status = m_sdm.Translate(QStringLiteral("Adisyon kaydedilemedi; yazdırılmadı"));
        done(o);
        return;
    }
    const qint64 checkId = m_fdm.CheckId();

    // 2. The VAT breakdown.
    QList<VatRow> vat;
    QString error;
    // A failed breakdown is only logged; the print goes on with an empty VAT set.
    if (!VatBreakdown(m_sdm, checkId, &vat, &error))
        m_sdm.WriteErrorLog(error);

    // 3. With printed rows skipped, the lines are read with the info lines.
    m_context.skipPrintedRows = m_fdm.printAndLeave && !printAllRows;
    // Reopening with printingCheck set gives the lines the print will use, and the ids below are
    // read from them. Because printingCheck was set, finish reopens the check again afterwards.
    if (m_fdm.printAndLeave) {
        m_fdm.printingCheck = true;
        m_fdm.OpenCheck(QString(), checkId);
    }
    const QList<qint64> lineIds = unprintedLineIds(m_fdm);

    // 4. The printer.
    PrinterAssignments assignments(m_sdm);
    // An override replaces the department's printer and also drops the alternate.
    const QString printer = printerOverride.isEmpty() ? CheckPrinterName() : printerOverride;
    const QString alternate
        = printerOverride.isEmpty()
              ? assignments.Read(m_sdm.departmentCode, PrinterAssignments::checkSlot).alternate
              : QString();

    // 5. A deliberate non-print marks the lines as the print would have.
    if ((atPayment && !PrintAtPaymentOnThisStation()) || !DepartmentPrintsChecks()) {
        Outcome o;
        o.kind = Outcome::Kind::NotPrinted;
        o.status = m_sdm.Translate(QStringLiteral("Adisyon yazdırma kapalı"));
        finish(checkId, lineIds, o, done);
        return;
    }

    struct Sets
    {
        std::unique_ptr<MemoryDataSet> header, lines, vat;
    };
    // The request and the text print hold raw pointers. The shared Sets captured by each
    // completion callback keep the data sets alive until the print reports back.
    auto sets = std::make_shared<Sets>(
        Sets{CheckHeaderDataSet(m_fdm), CheckLinesDataSet(m_sdm, m_fdm), VatBreakdownDataSet(vat)});
    const bool cut = PageCutAfterCheck();
    QString status;

    // 7. Through a report layout, when the engine is there.
    if (ReportLayoutChecks(m_sdm)) {
        // The second design applies only at payment and only with its setting on.
        const QString layout = atPayment && SecondDesignAtPayment() ? QStringLiteral("Adisyon2.FR3")
                                                                    : QStringLiteral("Adisyon.FR3");
        if (reportLayouts) {
            ReportLayoutRequest request;
            request.layout = layout;
            request.printer = printer;
            request.direct = DirectReportPrint();
            request.promptPerPage = true;
            request.master = sets->header.get();
            request.detail = sets->lines.get();
            request.third = sets->vat.get();
            request.alternate = alternate;
            // The cut goes with the check, in the same job.
            if (cut) {
                QString cutError;
                // A failed cut is logged and the job goes with empty cut bytes, which the request
                // takes as the printer's standard cut.
                request.cut = PageCutBytes(&cutError);
                if (request.cut.isEmpty())
                    m_sdm.WriteErrorLog(cutLayout + QStringLiteral(" : ") + cutError);
            }
            reportLayouts(
                request, [this, sets, checkId, lineIds, printer, done](const PrintResult &r) {
                    Outcome o;
                    o.result = r;
                    o.kind = r.delivered() ? Outcome::Kind::Printed : Outcome::Kind::Failed;
                    if (!r.delivered())
                        o.status = notPrinted(r, printer);
                    finish(checkId, lineIds, o, done);
                });
            return;
        }
        // Without the engine the print falls through to the text layout, and this status is kept
        // if that print is delivered.
        status = layout + u' '
                 + m_sdm.Translate(QStringLiteral(
                     "rapor tasarımı henüz kullanılamıyor; adisyon metin şablonuyla basıldı"));
    }

    // 6. The text check, with the paper cut in the same job.
    if (cut) {
        QString cutError;
        const QByteArray bytes = PageCutBytes(&cutError);
        if (bytes.isEmpty())
            m_sdm.WriteErrorLog(cutLayout + QStringLiteral(" : ") + cutError);
        m_text.SetRawTrailer(bytes);
    }
    m_text.PrintTextTemplate(
        checkLayout,
        sets->header.get(),
        sets->lines.get(),
        printer,
        [this, sets, checkId, lineIds, status, printer, done](const PrintResult &r) {
            Outcome o;
            o.result = r;
            o.status = status;
            if (r.delivered()) {
                o.kind = Outcome::Kind::Printed;
            } else {
                o.kind = Outcome::Kind::Failed;
                o.status = notPrinted(r, printer);
            }
            finish(checkId, lineIds, o, done);
        },
        alternate);
    m_text.SetRawTrailer({});
}

OrderSlipPrinter::OrderSlipPrinter(TFSDM &sdm, TextOutput &text)
    : m_sdm(sdm)
    , m_text(text)
{}

// The report path always adds the site cut, whatever the check's cut setting. The slip gives no
// detail set.
void OrderSlipPrinter::PrintOrderSlip(const QString &printer,
                                      OutputDataSet *header,
                                      OutputDataSet *rows,
                                      SlipDone done)
{
    if (CheckPrinter::ReportLayoutSlips(m_sdm) && reportLayouts) {
        ReportLayoutRequest request;
        request.layout = QStringLiteral("Siparis.fr3");
        request.printer = printer;
        // The slip layout reads the order rows as its third data set; the check's lines are
        // not among what a slip is given.
        request.master = header;
        request.third = rows;
        // The slip and its cut in one job, so no other station's slip comes between them.
        QString cutError;
        request.cut = CutBytes(m_sdm, m_text, &cutError);
        if (request.cut.isEmpty())
            m_sdm.WriteErrorLog(cutLayout + QStringLiteral(" : ") + cutError);
        reportLayouts(request, std::move(done));
        return;
    }
    // Without the engine a slip set to a report layout prints its text layout.
    m_text.PrintTextTemplate(slipLayout, header, rows, printer, std::move(done));
}

// On a render failure the error is logged and done gets a failed result naming the printer and the
// error.
void OrderSlipPrinter::SendPageCut(const QString &printer, SlipDone done)
{
    ReportContext context;
    const TemplateRenderer::Result r = RenderTemplate(
        cutLayout, nullptr, nullptr, TemplateSettings::ReadRenderOptions(m_sdm), context);
    if (!r.ok) {
        m_sdm.WriteErrorLog(cutLayout + QStringLiteral(" : ") + r.error);
        done(PrintResult::Failed(printer.toStdString(), r.error.toStdString()));
        return;
    }
    m_text.DeliverRaw(cutLayout, r.lines, printer, std::move(done));
}

void OrderSlipPrinter::ReadPrintSettings()
{
    CheckPrinter::ReportLayoutSlips(m_sdm);
    m_text.ReadPrintSettings();
}

// reportLayouts is copied on each call, so slips use whatever engine the check printer holds at
// that moment.
void CheckPrinter::PrintOrderSlip(const QString &printer,
                                  OutputDataSet *header,
                                  OutputDataSet *rows,
                                  SlipDone done)
{
    m_slips.reportLayouts = reportLayouts;
    m_slips.PrintOrderSlip(printer, header, rows, std::move(done));
}

void CheckPrinter::SendPageCut(const QString &printer, SlipDone done)
{
    m_slips.SendPageCut(printer, std::move(done));
}

// An entry's text layout is empty when its kind prints through a report layout. The check design
// is the only entry with no password.
QList<CheckDesignEntry> CheckDesignEntries(TFSDM &sdm)
{
    const bool reportChecks = CheckPrinter::ReportLayoutChecks(sdm);
    const bool reportSlips = CheckPrinter::ReportLayoutSlips(sdm);
    return {
        {QStringLiteral("Adisyon Tasarımı"),
         QStringLiteral("MnAdisyonTasarimi"),
         reportChecks ? QString() : QStringLiteral("ADISYON.Rpf"),
         false},
        {QStringLiteral("Sipariş Tasarımı"),
         QStringLiteral("MnSiparisTasarimi"),
         reportSlips ? QString() : QStringLiteral("Siparis.Rpf"),
         true},
        // The invoice's design is a report layout only.
        {QStringLiteral("Fatura Tasarımı"), QStringLiteral("MnFaturaTasarimi"), QString(), true},
        {QStringLiteral("Adisyon Başlığı Tasarımı"),
         QStringLiteral("MnAdisyonBasligiTasarimi"),
         QStringLiteral("ADISBAS.Rpf"),
         true},
        {QStringLiteral("Adisyon İçeriği Tasarımı"),
         QStringLiteral("MnAdisyonIcerigiTasarimi"),
         QStringLiteral("ADISSON.Rpf"),
         true},
    };
}
