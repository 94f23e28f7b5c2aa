/*
 * Sends the orders of the check loaded in TFDM. SendOrders checks the right and an empty check,
 * recalculates and saves, and then OrderDispatch prints the unsent lines by group on a connection
 * of its own. After the dispatch the check is re-read, its lines merged, zero-quantity lines
 * dropped and a changed total written as an info line. It is saved, then either printed as an
 * interim check or marked for the order display, then saved and unloaded. Each stage passes on
 * through a Done callback that carries an Outcome; m_running blocks a second send, and m_last
 * keeps the dispatch result for the later stages.
 */
#include "OrderSend.h"

#include "CheckPrinting.h"
#include "PrinterAssignments.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TVelmoraDB.h"

#include <QLocale>

#include <cmath>

namespace {

// Only "1" after trimming counts as on; any other text is off.
bool isOne(const QString &text)
{
    return text.trimmed() == QLatin1String("1");
}

// A quantity this close to zero is zero (a line taken down by steps of 0.1 or 0.25).
constexpr double zeroQuantity = 1e-6;

} // namespace

// checks may be null; in that case the interim print is never attempted.
OrderSend::OrderSend(TFSDM &sdm, TFDM &fdm, OrderSlipPrinter &slips, CheckPrinter *checks)
    : m_sdm(sdm)
    , m_fdm(fdm)
    , m_slips(slips)
    , m_checks(checks)
{}

OrderSend::~OrderSend() = default;

bool OrderSend::EmptyCheckRefused()
{
    return isOne(m_sdm.ReadSetting(
        QStringLiteral("Adisyon"), QStringLiteral("Bos Adisyon Kaydetme"), QStringLiteral("0")));
}

bool OrderSend::PrintOrders()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Siparis"),
                                   QStringLiteral("Siparis Cıktıları Verilsin"),
                                   QStringLiteral("0")));
}

bool OrderSend::OrderDisplay()
{
    return isOne(m_sdm.ReadSetting(
        QStringLiteral("Siparis"), QStringLiteral("Siparis Ekran Kullan"), QStringLiteral("0")));
}

bool OrderSend::SortByPerson()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Siparis"),
                                   QStringLiteral("Sipariste Siralamada Kisi Noya Gore"),
                                   QStringLiteral("1")));
}

bool OrderSend::AllPrinters()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Siparis"),
                                   QStringLiteral("Siparisler Tum Yazıcılarda Ciksin"),
                                   QStringLiteral("0")));
}

bool OrderSend::MessageAfterSend()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Sipariş"),
                                   QStringLiteral("Gönderince Garsona Mesaj Ver"),
                                   QStringLiteral("1")));
}

bool OrderSend::InterimPrintOnThisStation()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                   m_sdm.stationName + QStringLiteral(" Ara Hesapta Adisyon Yaz"),
                                   QStringLiteral("1")));
}

bool OrderSend::AskBeforeInterimPrint()
{
    return isOne(m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                   QStringLiteral("Adisyon Yazdirilacaktir Onayi Al"),
                                   QStringLiteral("0")));
}

// Always the station's own department, whatever department the dispatcher asks for.
QString OrderSend::GroupPrinterName(int group)
{
    PrinterAssignments assignments(m_sdm);
    return assignments.Read(m_sdm.departmentCode, PrinterAssignments::groupSlot(group)).printer;
}

bool OrderSend::ensureDispatch()
{
    // The connection and dispatcher are built once. A failed open shows an error window and is
    // tried again on the next send.
    if (m_dispatch)
        return true;
    QString error;
    // A send waits for a station that is printing the same check, as long as its printers
    // may take.
    m_db = OrderDispatch::OpenConnection(m_sdm.DB.params(), 20000, &error);
    if (!m_db) {
        m_sdm.ShowError(error);
        return false;
    }
    m_dispatch = std::make_unique<OrderDispatch>(
        *m_db,
        [this](const QString &, int group) { return GroupPrinterName(group); },
        [this](const QString &printer,
               OutputDataSet *header,
               OutputDataSet *rows,
               OrderDispatch::SlipDone done) {
            m_slips.PrintOrderSlip(printer, header, rows, std::move(done));
        });
    m_dispatch->decimals = m_sdm.standardDecimals;
    m_dispatch->readSettings = [this] { m_slips.ReadPrintSettings(); };
    return true;
}

void OrderSend::DispatchOrders(std::function<void(const OrderDispatch::Outcome &)> done)
{
    // This Failed outcome carries no error text. It is the answer when no check is loaded or no
    // connection could be made.
    OrderDispatch::Outcome none;
    none.kind = OrderDispatch::Outcome::Kind::Failed;
    if (!m_fdm.CheckLoaded() || !ensureDispatch()) {
        done(none);
        return;
    }
    OrderDispatch::Options o;
    // Groups 1 to 11 here as in the scanner: a group the send skipped would reach no kitchen.
    o.firstGroup = 1;
    o.lastGroup = PrinterAssignments::groupCount;
    o.printing = PrintOrders();
    // With an order display, lines are not marked unprinted here, because afterDispatch marks them
    // itself.
    o.markUnprinted = !OrderDisplay();
    o.byPerson = SortByPerson();
    o.allPrinters = AllPrinters();
    // The flag is set for the whole dispatch and cleared in its callback, before done runs.
    m_fdm.dispatchRunning = true;
    m_dispatch->Dispatch(m_fdm.CheckId(), o, [this, done](const OrderDispatch::Outcome &d) {
        m_fdm.dispatchRunning = false;
        done(d);
    });
}

void OrderSend::report(const OrderDispatch::Outcome &d)
{
    if (d.kind == OrderDispatch::Outcome::Kind::Failed) {
        // A failed dispatch shows a single error window and no messages for individual slips.
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Sipariş gönderilemedi")) + u'\n' + d.error);
        return;
    }
    const bool tell = MessageAfterSend();
    for (const OrderDispatch::Slip &s : d.slips) {
        if (s.result.delivered()) {
            // Successes are announced only when MessageAfterSend is on, whereas each failure
            // always gets a red message.
            if (tell)
                m_sdm.ShowInfo(
                    QString::number(s.group) + m_sdm.Translate(QStringLiteral(" Nolu Gruba ait "))
                    + QString::number(s.rows) + m_sdm.Translate(QStringLiteral(" Adet Ürün "))
                    + s.printer + m_sdm.Translate(QStringLiteral(" Adlı Yazıcıya Gönderildi.")));
            continue;
        }
        const QString reason = QString::fromStdString(s.result.reason);
        m_fdm.PosMessage(QString::number(s.group)
                             + m_sdm.Translate(QStringLiteral(" Nolu Grubun Siparişi ")) + s.printer
                             + m_sdm.Translate(QStringLiteral(" Adlı Yazıcıya Gönderilemedi."))
                             + (reason.isEmpty() ? QString() : u'\n' + reason),
                         false,
                         0,
                         QStringLiteral("red"));
    }
    // Lines whose group has no printer are counted as sent, and only reported on the status bar.
    if (d.released > 0)
        m_sdm.ShowStatus(QString::number(d.released)
                         + m_sdm.Translate(QStringLiteral(
                             " satırın grubuna yazıcı tanımlı değil; gönderilmiş sayıldı")));
}

void OrderSend::SendOrders(Done done)
{
    Outcome out;
    if (!m_fdm.CheckLoaded()) {
        done(out);
        return;
    }
    // A second call while a send runs returns without calling done.
    if (m_running)
        return;
    // 1-2. The right, and an empty check where empty checks are not kept.
    if (!m_sdm.OperationAllowed(QStringLiteral("ARA HESAP"))) {
        out.kind = Outcome::Kind::Refused;
        done(out);
        return;
    }
    if (EmptyCheckRefused() && m_fdm.LineCount() == 0) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Kaydedilecek Satır Yok")));
        out.kind = Outcome::Kind::Refused;
        done(out);
        return;
    }
    // 3. Totals and save; a refused save keeps everything on the screen.
    m_fdm.RecalculateTotals();
    if (!m_fdm.SaveCheck()) {
        out.kind = Outcome::Kind::NotSaved;
        done(out);
        return;
    }
    // 4-5. The void log goes with the marks, in the dispatch's transaction.
    m_running = true;
    // The id is taken before the dispatch, because the callback reopens the check by it.
    const qint64 id = m_fdm.CheckId();
    DispatchOrders([this, id, done](const OrderDispatch::Outcome &d) {
        m_last = d;
        // The marks changed the saved check: read it again before anything else is saved.
        m_fdm.OpenCheck(QString(), id);
        report(d);
        // Any kind other than Done ends the send as Failed, carrying the dispatch outcome; the
        // check stays loaded.
        if (d.kind != OrderDispatch::Outcome::Kind::Done) {
            m_running = false;
            Outcome o;
            o.kind = Outcome::Kind::Failed;
            o.dispatch = d;
            done(o);
            return;
        }
        afterDispatch(done);
    });
}

void OrderSend::afterDispatch(Done done)
{
    // 6. Identical lines collapse (the module knows when that applies).
    m_fdm.MergeCheckLines();
    // 8. Lines taken down to nothing go, unless they are printed.
    for (int row = m_fdm.LineCount() - 1; row >= 0; --row) {
        // For example, a quantity of 0.0000001 counts as zero and the line can go, while 0.1 is
        // kept.
        if (std::abs(m_fdm.Line(row, QStringLiteral("ADET")).toDouble()) >= zeroQuantity)
            continue;
        if (m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong() == TFDM::infoLineProduct)
            continue;
        if (m_fdm.Line(row, QStringLiteral("YAZ")).toInt() != 0)
            continue;
        m_fdm.DeleteLine(row);
    }
    // 9. A changed total is written on the check as an info line.
    const double total = m_fdm.Header(QStringLiteral("TOPLAM")).toDouble();
    // A difference below half a cent writes nothing: 100.00 against 100.004 adds no line, but
    // 100.00 against 100.01 does.
    if (std::abs(total - m_fdm.TotalAtOpening()) >= 0.005) {
        const QLocale locale;
        const double discount = m_fdm.Header(QStringLiteral("INDTOPLAM")).toDouble();
        // The text is formatted with the default locale to two decimals; for example a discount of
        // 5 and a total of 95 give "İnd:5.00 Toplam:95.00", with the locale's decimal separator.
        const QString text = discount > 0
                                 ? QStringLiteral("İnd:") + locale.toString(discount, 'f', 2)
                                       + QStringLiteral(" Toplam:") + locale.toString(total, 'f', 2)
                                 : QStringLiteral("Toplam:") + locale.toString(total, 'f', 2);
        m_fdm.AddInfoLine(text);
    }
    // A failed save ends as NotSaved, with the check still loaded and the dispatch outcome
    // attached.
    if (!m_fdm.SaveCheck()) {
        m_running = false;
        Outcome o;
        o.kind = Outcome::Kind::NotSaved;
        o.dispatch = m_last;
        done(o);
        return;
    }
    // 10. The interim print (print-and-leave) or the order display's marking.
    if (InterimPrintOnThisStation()) {
        // The interim print needs print-and-leave and a CheckPrinter. Otherwise, with the order
        // display on, the lines are marked instead; marking happens only when
        // InterimPrintOnThisStation is on.
        if (m_fdm.printAndLeave && m_checks) {
            bool unprinted = false;
            for (int row = 0; row < m_fdm.LineCount(); ++row)
                unprinted = unprinted || m_fdm.Line(row, QStringLiteral("YAZ")).toInt() == 0;
            if (unprinted) {
                if (AskBeforeInterimPrint())
                    m_sdm.ShowInfo(m_sdm.Translate(QStringLiteral("Adisyonu Yazıcıya Takın")));
                // Marks only the lines the delivered check carried.
                m_checks->PrintCheck(false, [this, done](const CheckPrinter::Outcome &o) {
                    if (!o.status.isEmpty())
                        m_sdm.ShowStatus(o.status);
                    unload(done);
                });
                return;
            }
        } else if (OrderDisplay()) {
            // The order display shows the lines as they were sent: exactly those.
            QVariantList values{m_fdm.CheckId()};
            QStringList marks;
            for (int row = 0; row < m_fdm.LineCount(); ++row) {
                values << m_fdm.Line(row, QStringLiteral("COUNTER"));
                marks << QStringLiteral("?");
            }
            QString error;
            // The version is bumped only after the lines were marked. A failure of either update
            // is logged and does not stop the unload.
            if (!marks.isEmpty()
                && (!m_sdm.DB.exec(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE FISCOUNTER=? "
                                                  "AND COUNTER IN (")
                                       + marks.join(u',') + u')',
                                   values,
                                   &error)
                    || !m_sdm.DB.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=COALESCE("
                                                     "VERSIYON,0)+1 WHERE FISCOUNTER=?"),
                                      {m_fdm.CheckId()},
                                      &error)))
                m_sdm.WriteErrorLog(error);
        }
    }
    unload(done);
}

void OrderSend::unload(Done done)
{
    // 11. Saved and unloaded; the caller goes back to its work page.
    Outcome o;
    o.dispatch = m_last;
    // The check is saved again if it is still loaded; a refused save keeps it loaded and ends the
    // send as NotSaved.
    if (m_fdm.CheckLoaded() && !m_fdm.SaveCheck()) {
        m_running = false;
        o.kind = Outcome::Kind::NotSaved;
        done(o);
        return;
    }
    m_fdm.UnloadCheck();
    m_running = false;
    o.kind = Outcome::Kind::Sent;
    done(o);
}
