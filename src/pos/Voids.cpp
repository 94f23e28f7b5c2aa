/*
 * Carries out line voids, waste, refunds and the fast-POS waste key on the check loaded in TFDM.
 * Each path checks that the row holds a real product and measures the typed quantity against
 * NetQuantity, what is still on the check for that product at that price. It then adds a negative
 * line through addLine (waste also adds a zero-priced marked line), recalculates and saves through
 * saveOrTakeBack, which removes the new lines when the save fails. Only after a successful save is
 * the operation written to MoneyLog, with whatever approver m_approver holds from the last right
 * check.
 */
#include "Voids.h"

#include "MoneyLog.h"
#include "QuantityField.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <cmath>

namespace {

const QString adet = QStringLiteral("ADET");
const QString birimFiyat = QStringLiteral("BIRIMFIYAT");
const QString stokId = QStringLiteral("STOKID");

// Quantities are compared to the thousandth: a portion is never finer than that.
constexpr double quantityTolerance = 0.0005;

// A refund typed as anything but a number reads as this, and so does the number itself.
constexpr double unreadableQuantity = 9999.0;

// Ten significant digits without trailing zeros: 1.0 prints "1" and 0.5 prints "0.5".
QString quantityText(double q)
{
    return QString::number(q, 'g', 10);
}

} // namespace

Voids::Voids(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

QString Voids::money(double amount) const
{
    return QString::number(amount, 'f', m_sdm.standardDecimals);
}

bool Voids::lineUsable(int row) const
{
    // A row holds a product only if a check is loaded, the row is in range and STOKID is neither 0
    // nor TFDM::infoLineProduct.
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return false;
    const qint64 product = m_fdm.Line(row, stokId).toLongLong();
    return product != 0 && product != TFDM::infoLineProduct;
}

double Voids::NetQuantity(int row) const
{
    if (!lineUsable(row))
        return 0.0;
    const qint64 product = m_fdm.Line(row, stokId).toLongLong();
    const double price = m_fdm.Line(row, birimFiyat).toDouble();
    // Prices match within half a unit of the last standard decimal: with 2 decimals half is 0.005,
    // so 12.50 and 12.504 match but 12.50 and 12.51 do not.
    const double half = 0.5 * std::pow(10.0, -m_sdm.standardDecimals);
    double net = 0.0;
    for (int r = 0; r < m_fdm.LineCount(); ++r) {
        // Waste lines are skipped, so a waste line's positive quantity never restores what its
        // void line took away. Example: a line of 3 and a void of -1 leave 2.
        if (m_fdm.Line(r, stokId).toLongLong() != product
            || m_fdm.Line(r, QStringLiteral("ZAYII")).toInt() != 0
            || std::abs(m_fdm.Line(r, birimFiyat).toDouble() - price) >= half)
            continue;
        net += m_fdm.Line(r, adet).toDouble();
    }
    return std::abs(net) < quantityTolerance ? 0.0 : net;
}

bool Voids::allowed(const QString &operation)
{
    // m_approver is handed over for the approver, and log() later writes whatever it holds.
    return MoneyLog::Allowed(m_sdm, operation, &m_approver);
}

bool Voids::refuseClosedCheck()
{
    // Table numbers beginning with "Z" are closed checks; such a check is announced and unloaded,
    // and true tells the caller to stop.
    if (!m_fdm.CheckLoaded() || !m_fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z'))
        return false;
    m_fdm.PosMessage(
        QStringLiteral("Kapanmış Çekte Değişiklik Yapılamaz."), false, 20, QStringLiteral("red"));
    m_fdm.UnloadCheck();
    return true;
}

bool Voids::parseQuantity(const QString &text, double *quantity) const
{
    bool ok = false;
    *quantity = QuantityField::ParseNumber(text, &ok);
    // Infinite and NaN results are refused like unreadable text.
    return ok && std::isfinite(*quantity);
}

// ---------------------------------------------------------------------------------------------
// The void dialog

bool Voids::MayVoid()
{
    return allowed(voidRight);
}

bool Voids::ReasonShown()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Zayii ve Iptalde Sebep Girilebilsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

QString Voids::ProductName(int row)
{
    if (!lineUsable(row))
        return QString();
    return m_sdm.DB
        .scalar(QStringLiteral("SELECT ADI FROM STOK WHERE STOKID=?"),
                {m_fdm.Line(row, stokId).toLongLong()})
        .toString();
}

QString Voids::InitialQuantity(int row) const
{
    const double left = NetQuantity(row);
    // The remaining fraction when less than one is left, otherwise 1: 0.5 left gives "0.5", and 3
    // left or nothing left gives "1".
    return quantityText(left > 0.0 && left < 1.0 ? left : 1.0);
}

bool Voids::Increase(int row, QString *text)
{
    double q = 0.0;
    if (text->trimmed().isEmpty() || !parseQuantity(*text, &q)) {
        *text = QStringLiteral("1");
        return true;
    }
    // With 2 left, "1" becomes "2", but "2" stays "2" and the error is shown.
    if (q + 1.0 > NetQuantity(row) + quantityTolerance) {
        m_sdm.ShowError(tooManyText);
        return false;
    }
    *text = quantityText(q + 1.0);
    return true;
}

bool Voids::Decrease(int row, QString *text)
{
    Q_UNUSED(row)
    double q = 0.0;
    if (text->trimmed().isEmpty() || !parseQuantity(*text, &q)) {
        *text = QStringLiteral("1");
        return true;
    }
    // Never goes below 1: "2" becomes "1", while "1.5" is refused since 0.5 is under 1.
    if (q - 1.0 < 1.0 - quantityTolerance) {
        m_sdm.ShowError(negativeText);
        return false;
    }
    *text = quantityText(q - 1.0);
    return true;
}

Voids::Outcome
Voids::VoidLine(int row, const QString &quantityText, const QString &reason, bool waste)
{
    if (!lineUsable(row))
        return Outcome::Closed;
    if (refuseClosedCheck())
        return Outcome::Closed;
    const QString note = reason.trimmed().left(reasonWidth);
    // A reason is required only for a void, never for waste, and only when the reason field is
    // shown.
    if (!waste && ReasonShown() && note.isEmpty()) {
        m_sdm.ShowError(reasonMissingText);
        return Outcome::Stay;
    }
    double q = 0.0;
    if (!parseQuantity(quantityText, &q)) {
        m_sdm.ShowError(noQuantityText);
        return Outcome::Stay;
    }
    if (q <= 0.0) {
        m_sdm.ShowError(negativeText);
        return Outcome::Stay;
    }
    return writeVoid(row, q, note, waste);
}

Voids::Outcome Voids::writeVoid(int row, double q, const QString &note, bool waste)
{
    const double left = NetQuantity(row);
    // Nothing left closes the dialog; asking for more than is left by over a thousandth keeps it
    // open.
    if (left <= 0.0) {
        m_sdm.ShowError(alreadyVoidedText);
        return Outcome::Closed;
    }
    if (q > left + quantityTolerance) {
        m_sdm.ShowError(tooManyText);
        return Outcome::Stay;
    }
    const int voidRow = addLine(row, -q, false, QString(), false);
    if (voidRow < 0)
        return Outcome::Closed;
    // A failed waste line deletes the void line, so the check never keeps half of the operation.
    if (waste && addLine(row, q, true, note, false) < 0) {
        m_fdm.DeleteLine(voidRow);
        return Outcome::Closed;
    }
    m_fdm.RecalculateTotals();
    // Read after recalculation and before the save; the log gets this TUTAR of the void line.
    const double amount = m_fdm.Line(voidRow, QStringLiteral("TUTAR")).toDouble();
    // Rows from voidRow on include the waste line added after it, so a refused save takes back
    // both.
    if (!saveOrTakeBack(voidRow))
        return Outcome::Closed;
    log(waste ? QStringLiteral("SATIR ZAYII") : QStringLiteral("SATIR IPTAL"),
        voidRow,
        -q,
        amount,
        note);
    return Outcome::Done;
}

// A new line of the source line's product and price (the void, waste or refund line). The
// discount, revenue group, happy-hour mark and person go with it; a refund also keeps the
// waiter of the line.
int Voids::addLine(int source, double quantity, bool waste, const QString &note, bool asRefund)
{
    TFDM::LinePrice price;
    // A waste line is priced at 0, so only the void line changes the total.
    price.price = waste ? 0.0 : m_fdm.Line(source, birimFiyat).toDouble();
    price.happyHour = m_fdm.Line(source, QStringLiteral("HHOUR")).toInt() != 0;
    price.revenueGroup = m_fdm.Line(source, QStringLiteral("GGRUP")).toString();
    const int row = m_fdm.AddPricedLine(m_fdm.Line(source, stokId).toLongLong(), price, quantity);
    if (row < 0)
        return -1;
    QStringList copied{QStringLiteral("INDORAN"), QStringLiteral("INDID"), QStringLiteral("H")};
    if (asRefund)
        copied << QStringLiteral("GARSONKODU");
    // Only non-null values are copied, so the new line keeps what AddPricedLine gave it when the
    // source has none.
    for (const QString &f : std::as_const(copied))
        if (!m_fdm.Line(source, f).isNull())
            m_fdm.SetLine(row, f, m_fdm.Line(source, f));
    if (waste) {
        m_fdm.SetLine(row, QStringLiteral("ZAYII"), 1);
        if (!note.isEmpty())
            m_fdm.SetLine(row, QStringLiteral("ACIKLAMA"), note);
    }
    return row;
}

// The new lines from firstNewRow on are saved with the check; a refused save takes them back
// (the user was told why), so no half of the operation stays on screen either.
bool Voids::saveOrTakeBack(int firstNewRow)
{
    if (m_fdm.SaveCheck())
        return true;
    // Deleting from the end keeps the indices of the rows still to be deleted valid.
    for (int r = m_fdm.LineCount() - 1; r >= firstNewRow; --r)
        m_fdm.DeleteLine(r);
    m_fdm.RecalculateTotals();
    return false;
}

void Voids::log(
    const QString &operation, int row, double quantity, double amount, const QString &reason)
{
    MoneyLog::Entry e;
    e.operation = operation;
    e.checkId = m_fdm.CheckId();
    e.product = ProductName(row);
    e.quantity = quantityText(quantity);
    e.amount = money(amount);
    e.reason = reason;
    e.approver = m_approver;
    MoneyLog::Write(m_sdm, e);
}

// ---------------------------------------------------------------------------------------------
// The refund key

bool Voids::MayRefund()
{
    if (!allowed(refundRight))
        return false;
    // The order is the right first, then the closed-check refusal, then the named password.
    if (m_fdm.CheckLoaded() && m_fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z')) {
        m_sdm.ShowError(closedRefundText);
        return false;
    }
    return m_sdm.AskNamedPassword(refundPassword);
}

Voids::Outcome Voids::Refund(int row, const QString &text)
{
    if (!lineUsable(row))
        return Outcome::Closed;
    if (text.trimmed().isEmpty()) {
        m_sdm.ShowError(noQuantityText);
        return Outcome::Stay;
    }
    double q = 0.0;
    if (!parseQuantity(text, &q))
        q = unreadableQuantity;
    if (q == unreadableQuantity) {
        m_sdm.ShowError(notNumberText);
        return Outcome::Stay;
    }
    if (q <= 0.0) {
        // A negative number shows negativeText, while zero shows noQuantityText.
        m_sdm.ShowError(q < 0.0 ? negativeText : noQuantityText);
        return Outcome::Stay;
    }
    const double left = NetQuantity(row);
    if (q > left + quantityTolerance) {
        m_sdm.ShowError(left <= 0.0 ? alreadyVoidedText : tooManyText);
        // With nothing left, any positive quantity lands here and the dialog closes; otherwise it
        // stays open for another number.
        return left <= 0.0 ? Outcome::Closed : Outcome::Stay;
    }
    // The refund line is -q at the line's own price and also keeps the line's waiter.
    const int added = addLine(row, -q, false, QString(), true);
    if (added < 0)
        return Outcome::Closed;
    m_fdm.RecalculateTotals();
    const double amount = m_fdm.Line(added, QStringLiteral("TUTAR")).toDouble();
    if (!saveOrTakeBack(added))
        return Outcome::Closed;
    log(QStringLiteral("URUN IADE"), added, -q, amount, QString());
    return Outcome::Done;
}

// ---------------------------------------------------------------------------------------------
// The fast-POS waste key

bool Voids::FastWaste(int row)
{
    if (!lineUsable(row))
        return false;
    // The question comes before the right check, and the closed-check refusal comes after both;
    // cancelling the reason input aborts with nothing written.
    if (!m_sdm.AskYesNo(m_sdm.Translate(fastWasteQuestion)))
        return false;
    if (!allowed(fastWasteRight))
        return false;
    if (refuseClosedCheck())
        return false;
    QString reason;
    if (ReasonShown()
        && !m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Zayii")),
                               m_sdm.Translate(QStringLiteral("Zayii Sebebi")),
                               &reason))
        return false;
    // The whole line goes to waste, as far as it is still on the check.
    const double q = std::min(m_fdm.Line(row, adet).toDouble(), NetQuantity(row));
    if (q <= 0.0) {
        m_sdm.ShowError(alreadyVoidedText);
        return false;
    }
    return writeVoid(row, q, reason.trimmed().left(reasonWidth), true) == Outcome::Done;
}
