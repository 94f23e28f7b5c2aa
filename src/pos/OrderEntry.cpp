/*
 * Puts products on the check loaded in TFDM and edits its unsent lines, reading settings, rights
 * and product data through TFSDM and its DB. Each action first checks that a check is loaded and
 * the row is in range, then refuses a closed check, and for taps also the wrong department;
 * changes go through TFDM's AddPricedLine, SetLine or DeleteLine and are followed by
 * RecalculateTotals. Only OpenRunningCheck writes to the database itself, inside its own
 * transaction; elsewhere the database is read or the activity log is written. Sent or printed
 * lines are left to the void dialog: Increase offers a new line instead, and Delete returns
 * NeedsVoid.
 */
#include "OrderEntry.h"

#include "QuantityField.h"
#include "TFSDM.h"

#include <QSqlQuery>

#include <cmath>

namespace {

const QString adet = QStringLiteral("ADET");
const QString birimFiyat = QStringLiteral("BIRIMFIYAT");
const QString aciklama = QStringLiteral("ACIKLAMA");

// Department codes match ignoring surrounding spaces and case, so " 01" and "01 " are the same
// code.
bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

OrderEntry::OrderEntry(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// ---------------------------------------------------------------------------------------------
// Settings

QString OrderEntry::DecimalKey()
{
    return m_sdm.ReadSetting(
        QStringLiteral("Gorunum"), QStringLiteral("Kusurat Tusu Degeri"), QStringLiteral("."));
}

QString OrderEntry::QuarterKey()
{
    return m_sdm.ReadSetting(
        QStringLiteral("Adisyon"), QStringLiteral("Ceyrek Tusu"), QStringLiteral("0,25"));
}

QString OrderEntry::HalfKey()
{
    return m_sdm.ReadSetting(
        QStringLiteral("Adisyon"), QStringLiteral("Yarım Tusu"), QStringLiteral("0,50"));
}

QString OrderEntry::OneAndHalfKey()
{
    return m_sdm.ReadSetting(
        QStringLiteral("Adisyon"), QStringLiteral("Birbucuk Tusu"), QStringLiteral("1,50"));
}

bool OrderEntry::MinusAllowed()
{
    return m_sdm.OperationAllowed(QStringLiteral("EKSI URUN GIRISI"));
}

bool OrderEntry::ShowExtrasAfterProduct()
{
    // Only the exact text "1" turns the option on; any other stored value, such as "true" or
    // "yes", counts as off.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunun Ek Ozelliklerini Goster"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool OrderEntry::GridEntryActive()
{
    return m_sdm.ReadSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Listeden Giris Aktif"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool OrderEntry::PriceTypingActive()
{
    // The key is built from the station's department code, so each department has its own setting;
    // department 3 reads "3 Nolu Departmanda Urun Fiyati Elle Girilebilsin".
    return m_sdm.ReadSetting(
               QStringLiteral("Adisyon"),
               m_sdm.departmentCode
                   + QStringLiteral(" Nolu Departmanda Urun Fiyati Elle Girilebilsin"),
               QStringLiteral("0"))
           == QLatin1String("1");
}

bool OrderEntry::onlyMarkedPricesChange()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunlerde Sadece Ozelkod1 DEGISENFIYAT olanlar "
                                            "Degissin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

// ---------------------------------------------------------------------------------------------
// Helpers

bool OrderEntry::sameMoney(double a, double b) const
{
    // Amounts are equal when they differ by less than half a unit of the last standard decimal:
    // with 2 decimals the bound is 0.005, so 10.004 equals 10.00 but 10.006 does not.
    return std::abs(a - b) < 0.5 * std::pow(10.0, -m_sdm.standardDecimals);
}

QString OrderEntry::money(double amount) const
{
    // Fixed notation at the standard decimals: 12.5 with 2 decimals gives "12.50".
    return QString::number(amount, 'f', m_sdm.standardDecimals);
}

QString OrderEntry::productName(qint64 productId)
{
    return m_sdm.DB.scalar(QStringLiteral("SELECT ADI FROM STOK WHERE STOKID=?"), {productId})
        .toString();
}

// Whether the waiter's group holds the right, without offering another waiter's card: an
// operation the group never met counts as allowed, as it does when it is asked for.
bool OrderEntry::holdsRight(const QString &operation)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT YETKIVAR FROM GARSONGRUPYETKI WHERE "
                                                "GGRUPID=? AND ISLEMADI=?"),
                                 {m_sdm.waiterGroupId, operation});
    // A failed query denies the right, so a database error never grants a change.
    if (!q.isActive())
        return false;
    if (!q.next())
        return true;
    return q.value(0).toInt() != 0;
}

void OrderEntry::logLineChange(const QString &operation, const QString &change)
{
    // The record is keyed by the check's id; the text is waiter code, name and change, cut to 100
    // characters, so a long change loses its tail.
    m_sdm.WriteActivityLog(
        QStringLiteral("ADSSATIR"),
        QString::number(m_fdm.CheckId()),
        operation,
        (m_sdm.waiterCode + QStringLiteral(" ") + m_sdm.waiterName + QStringLiteral(": ") + change)
            .left(100));
}

bool OrderEntry::RefuseClosedCheck()
{
    // A check counts as closed when its MASANO starts with 'Z'; with no check loaded nothing is
    // refused. The message is shown before the check is unloaded.
    if (!m_fdm.CheckLoaded() || !m_fdm.Header(QStringLiteral("MASANO")).toString().startsWith(u'Z'))
        return false;
    m_fdm.PosMessage(closedCheckText, false, 20, QStringLiteral("red"));
    m_fdm.UnloadCheck();
    return true;
}

bool OrderEntry::CheckDepartment()
{
    if (sameCode(m_fdm.Header(QStringLiteral("DEPKODU")).toString(), m_sdm.departmentCode))
        return true;
    m_sdm.ShowError(wrongDepartmentText);
    return false;
}

bool OrderEntry::LineLocked(int row) const
{
    // Either mark locks the line; a NULL YAZ or SIP converts to 0 and leaves the line open.
    return m_fdm.Line(row, QStringLiteral("YAZ")).toInt() != 0
           || m_fdm.Line(row, QStringLiteral("SIP")).toInt() != 0;
}

// ---------------------------------------------------------------------------------------------
// The running check of FPOS mode

bool OrderEntry::OpenRunningCheck()
{
    const QString table = m_fdm.FposTableNumber();
    // An existing running check for the FPOS table is opened first; only when none opens is one
    // created.
    if (m_fdm.OpenCheck(table))
        return true;
    TVelmoraDB &db = m_sdm.DB;
    if (!db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    // The new check's number comes first: the counter row stays locked until this transaction
    // ends, so a second station making the same running check waits here and then finds it.
    bool ok = m_fdm.NewCheck(table);
    QString error;
    // This runs while NewCheck's counter lock is held, so it sees a check another station
    // committed while this one waited; finding one drops the new check by rollback and opens that
    // check by its FISCOUNTER instead.
    const QVariant existing
        = ok ? db.scalar(QStringLiteral("SELECT MAX(FISCOUNTER) FROM ADISYON WHERE DEPKODU=? AND "
                                        "MASANO=?"),
                         {m_sdm.departmentCode, table},
                         &error)
             : QVariant();
    // A failed query counts as failure even when NewCheck succeeded; its text is shown once the
    // transaction is rolled back.
    ok = ok && error.isEmpty();
    if (ok && !existing.isNull()) {
        db.rollback();
        return m_fdm.OpenCheck(QString(), existing.toLongLong());
    }
    if (ok) {
        // The new check starts with one person and is saved inside the transaction, so the commit
        // releases the counter lock and publishes the check together.
        m_fdm.SetHeader(QStringLiteral("KISI"), 1);
        ok = m_fdm.SaveCheck();
    }
    if (ok && !db.commit()) {
        m_sdm.ShowError(db.lastError());
        ok = false;
    }
    // Every failure path ends here: an open transaction is rolled back and the half-made check
    // unloaded, so no unsaved check stays loaded.
    if (!ok) {
        if (db.inTransaction())
            db.rollback();
        if (!error.isEmpty())
            m_sdm.ShowError(error);
        m_fdm.UnloadCheck();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Product tap

int OrderEntry::findMergeLine(qint64 productId, const TFDM::LinePrice &price, int person) const
{
    // Rows are scanned in order and the first match wins, so of two equal lines the upper one
    // grows; a person of -1 matches a line of any person.
    for (int row = 0; row < m_fdm.LineCount(); ++row) {
        if (m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong() != productId)
            continue;
        if (person >= 0 && m_fdm.Line(row, QStringLiteral("H")).toInt() != person)
            continue;
        // Locked lines, lines with a non-zero ZAYII and lines carrying a note are never merged
        // into, so their quantity stays as it was sent or annotated.
        if (LineLocked(row) || m_fdm.Line(row, QStringLiteral("ZAYII")).toInt() != 0
            || !m_fdm.Line(row, aciklama).toString().isEmpty())
            continue;
        // Only whole quantities take a merge: a line of 0.5 is never grown by a tap of 1.
        if (!QuantityField::IsWhole(m_fdm.Line(row, adet).toDouble()))
            continue;
        // Only a line that a fresh line of the product would equal: same price, no discount,
        // the same happy-hour mark.
        if (!sameMoney(m_fdm.Line(row, birimFiyat).toDouble(), price.price)
            || m_fdm.Line(row, QStringLiteral("INDORAN")).toDouble() != 0.0
            || !m_fdm.Line(row, QStringLiteral("INDID")).toString().isEmpty()
            || (m_fdm.Line(row, QStringLiteral("HHOUR")).toInt() != 0) != price.happyHour)
            continue;
        return row;
    }
    return -1;
}

bool OrderEntry::extrasWanted(qint64 productId, bool noteRequired)
{
    // A product whose price requires a note always opens the extras form; otherwise the setting
    // must be on and OZELLIK must hold at least one row for the product.
    if (noteRequired)
        return true;
    if (!ShowExtrasAfterProduct())
        return false;
    return m_sdm.DB
               .scalar(QStringLiteral("SELECT COUNT(*) FROM OZELLIK WHERE STOKID=?"), {productId})
               .toInt()
           > 0;
}

OrderEntry::Tap OrderEntry::AddProduct(qint64 productId, const QString &quantityText, int person)
{
    // The statement count is taken here and done stores the difference in lastStatements, so every
    // return path, refusals included, reports its statements.
    const quint64 before = m_sdm.DB.statementCount();
    Tap tap;
    auto done = [&] {
        lastStatements = int(m_sdm.DB.statementCount() - before);
        return tap;
    };
    // Without a loaded check, TPOS mode reports NoCheck for the work page; otherwise the FPOS
    // running check is opened or made, and failure leaves the tap Refused.
    if (!m_fdm.CheckLoaded()) {
        if (m_fdm.tposMode) {
            tap.kind = Tap::NoCheck;
            return done();
        }
        if (!OpenRunningCheck())
            return done();
    }
    if (RefuseClosedCheck()) {
        tap.kind = Tap::Closed;
        return done();
    }
    if (!CheckDepartment())
        return done();
    TFDM::LinePrice price;
    if (!m_fdm.PriceProduct(productId, &price))
        return done();
    const double quantity = QuantityField::Value(quantityText);
    // Only a whole quantity looks for a merge line: a tap of 2 onto an equal line of 3 gives 5 and
    // Merged, while a fractional quantity always adds a new line.
    if (QuantityField::IsWhole(quantity)) {
        const int row = findMergeLine(productId, price, person);
        if (row >= 0) {
            // A refused SetLine returns the tap still Refused, before totals are recalculated.
            if (!m_fdm.SetLine(row, adet, m_fdm.Line(row, adet).toDouble() + quantity))
                return done();
            tap.kind = Tap::Merged;
            tap.row = row;
            tap.openExtras = extrasWanted(productId, price.noteRequired);
            m_fdm.RecalculateTotals();
            return done();
        }
    }
    const int row = m_fdm.AddPricedLine(productId, price, quantity);
    if (row < 0)
        return done();
    // The person is set only when the person tabs are shown; a merged tap keeps the quantity
    // field, only a new line clears it.
    if (person >= 0)
        m_fdm.SetLine(row, QStringLiteral("H"), person);
    tap.kind = Tap::Added;
    tap.row = row;
    tap.clearQuantity = true;
    tap.openExtras = extrasWanted(productId, price.noteRequired);
    m_fdm.RecalculateTotals();
    return done();
}

// ---------------------------------------------------------------------------------------------
// Line buttons

OrderEntry::LineResult OrderEntry::Increase(int row)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return LineResult::Nothing;
    if (RefuseClosedCheck())
        return LineResult::Closed;
    const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
    // An unlocked line grows by one in place; a locked line instead asks whether to add a new
    // line, and any answer other than 1 changes nothing.
    if (!LineLocked(row)) {
        if (!m_fdm.SetLine(row, adet, m_fdm.Line(row, adet).toDouble() + 1.0))
            return LineResult::Refused;
        m_fdm.RecalculateTotals();
        return LineResult::Done;
    }
    if (m_fdm.PosMessage(QStringLiteral("Siparişi Gönderilmiş Yada Adisyonu Yazılmış Satır "
                                        "Değiştirilemez,\r")
                             + productName(product) + QStringLiteral(" Yeni Eklensin mi ?"),
                         true)
        != 1)
        return LineResult::Nothing;
    // The department is checked only on the new-line path, since an in-place increase adds no
    // line.
    if (!CheckDepartment())
        return LineResult::Refused;
    TFDM::LinePrice price;
    if (!m_fdm.PriceProduct(product, &price))
        return LineResult::Refused;
    // The old line's price is carried only when it is the product's own price or the waiter
    // may change prices: a treat or a lowered price is not copied onto a new line.
    const double old = m_fdm.Line(row, birimFiyat).toDouble();
    // With the product priced at 50 and the old line at 40, a waiter holding the right gets a new
    // line at 40; one without it gets 50.
    if (!sameMoney(old, price.price) && holdsRight(QStringLiteral("FIYAT DEGISTIR")))
        price.price = old;
    const int added = m_fdm.AddPricedLine(product, price, 1.0);
    if (added < 0)
        return LineResult::Refused;
    // The new line takes the person of the line it was asked from.
    m_fdm.SetLine(added, QStringLiteral("H"), m_fdm.Line(row, QStringLiteral("H")));
    m_fdm.RecalculateTotals();
    return LineResult::Done;
}

OrderEntry::LineResult OrderEntry::Decrease(int row)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return LineResult::Nothing;
    if (RefuseClosedCheck())
        return LineResult::Closed;
    // Sent or printed lines cannot be lowered here; the message points to entering a minus
    // quantity.
    if (LineLocked(row)) {
        m_fdm.PosMessage(QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz "),
                         false,
                         0,
                         QStringLiteral("red"));
        return LineResult::Refused;
    }
    const double quantity = m_fdm.Line(row, adet).toDouble();
    if (quantity == 0.0)
        return LineResult::Nothing;
    // A fraction stops at 0: below it the line would become a void line.
    const double lowered = quantity > 0.0 ? std::max(0.0, quantity - 1.0) : quantity - 1.0;
    // A positive quantity steps down by one and stops at 0: 2.5 goes to 1.5, 0.5, then 0, after
    // which a further press does nothing; a negative -1 becomes -2.
    if (!m_fdm.SetLine(row, adet, lowered))
        return LineResult::Refused;
    m_fdm.RecalculateTotals();
    return LineResult::Done;
}

OrderEntry::LineResult OrderEntry::Delete(int row)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return LineResult::Nothing;
    if (RefuseClosedCheck())
        return LineResult::Closed;
    // A locked line is not touched; the caller opens the void dialog on NeedsVoid.
    if (LineLocked(row))
        return LineResult::NeedsVoid;
    const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
    // The log text is built before DeleteLine because the row's values are gone afterwards; it
    // reads like "name 2 x 15.00 -> silindi".
    const QString change = productName(product) + QStringLiteral(" ")
                           + QString::number(m_fdm.Line(row, adet).toDouble())
                           + QStringLiteral(" x ") + money(m_fdm.Line(row, birimFiyat).toDouble())
                           + QStringLiteral(" -> silindi");
    if (!m_fdm.DeleteLine(row))
        return LineResult::Refused;
    // Logged only after the delete succeeded, so a refused delete leaves no record.
    logLineChange(QStringLiteral("SATIR SIL"), change);
    m_fdm.RecalculateTotals();
    return LineResult::Done;
}

OrderEntry::LineResult OrderEntry::Package(int row)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return LineResult::Nothing;
    if (RefuseClosedCheck())
        return LineResult::Closed;
    // The mark is appended to the current note on each press, so a second press adds it twice;
    // totals are not recalculated since the price is unchanged.
    if (!m_fdm.SetLine(row, aciklama, m_fdm.Line(row, aciklama).toString() + packageMark))
        return LineResult::Refused;
    return LineResult::Done;
}

bool OrderEntry::SetNote(int row, const QString &note)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return false;
    // An unchanged note returns true without calling SetLine, so the line is not changed.
    if (m_fdm.Line(row, aciklama).toString() == note)
        return true;
    return m_fdm.SetLine(row, aciklama, note);
}

// ---------------------------------------------------------------------------------------------
// Price change

bool OrderEntry::MayChangePrice(int row)
{
    // A check without a table number allows no price change.
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount()
        || m_fdm.Header(QStringLiteral("MASANO")).toString().isEmpty())
        return false;
    const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
    // Lines without a product, and the info line, have no price to change.
    if (product == 0 || product == TFDM::infoLineProduct)
        return false;
    if (RefuseClosedCheck())
        return false;
    // A printed line is refused unless linePassFlag is set; a line that is only sent is not
    // refused here.
    if (m_fdm.Line(row, QStringLiteral("YAZ")).toInt() != 0 && !m_fdm.linePassFlag) {
        m_sdm.ShowError(QStringLiteral("Yazılmış Adisyonda Satır Değiştirilemez."));
        return false;
    }
    if (!m_sdm.OperationAllowed(QStringLiteral("FIYAT DEGISTIR")))
        return false;
    // With the setting on, only products whose OZELKOD1 is DEGISENFIYAT may change price.
    if (onlyMarkedPricesChange()
        && m_sdm.DB.scalar(
                       QStringLiteral("SELECT COUNT(*) FROM STOK WHERE STOKID=? AND OZELKOD1=?"),
                       {product, QStringLiteral("DEGISENFIYAT")})
                   .toInt()
               == 0) {
        m_sdm.ShowError(QStringLiteral("Ürünün Fiyatı Değiştirilemez!"));
        return false;
    }
    return true;
}

OrderEntry::PriceResult OrderEntry::ChangePrice(int row, const QString &text)
{
    bool ok = false;
    // The text is checked before the check state, so a bad or negative price always keeps the
    // dialog open with its message.
    const double price = QuantityField::ParseNumber(text, &ok);
    if (!ok || price < 0.0) {
        m_fdm.PosMessage(badPriceText, false, 20, QStringLiteral("red"));
        return PriceResult::BadValue;
    }
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return PriceResult::Refused;
    const double old = m_fdm.Line(row, birimFiyat).toDouble();
    // A refused SetLine also returns BadValue, so the dialog stays open.
    if (!m_fdm.SetLine(row, birimFiyat, price))
        return PriceResult::BadValue;
    // The stored price is read back and compared with the old one, so the log holds what the line
    // now has; 10.00 to 12.50 logs "name 10.00 -> 12.50", and an equal price logs nothing.
    const double now = m_fdm.Line(row, birimFiyat).toDouble();
    if (!sameMoney(old, now))
        logLineChange(QStringLiteral("FIYAT DEGISTIR"),
                      productName(m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong())
                          + QStringLiteral(" ") + money(old) + QStringLiteral(" -> ") + money(now));
    m_fdm.RecalculateTotals();
    return PriceResult::Changed;
}

// ---------------------------------------------------------------------------------------------
// Typing in the grid

OrderEntry::Tap
OrderEntry::AddProductByCode(const QString &code, const QString &quantityText, int person)
{
    // MIN(STOKID) picks the lowest id when several products of TURU 'Mamul' share the code.
    const QVariant id = m_sdm.DB.scalar(QStringLiteral("SELECT MIN(STOKID) FROM STOK WHERE "
                                                       "TURU='Mamul' AND KODU=?"),
                                        {code.trimmed()});
    // An empty code is refused like an unknown one; the default Tap is Refused.
    if (code.trimmed().isEmpty() || id.isNull()) {
        m_sdm.ShowError(QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."));
        return Tap{};
    }
    return AddProduct(id.toLongLong(), quantityText, person);
}

bool OrderEntry::SetQuantity(int row, const QString &text)
{
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount())
        return false;
    if (RefuseClosedCheck())
        return false;
    if (LineLocked(row)) {
        m_fdm.PosMessage(QStringLiteral("Siparişi Verilmiş Silinemez, -  Giriniz "),
                         false,
                         0,
                         QStringLiteral("red"));
        return false;
    }
    bool ok = false;
    const double quantity = QuantityField::ParseNumber(text, &ok);
    // A negative quantity needs the minus right; zero is accepted, unlike Decrease, which stops at
    // 0.
    if (!ok || (quantity < 0.0 && !MinusAllowed())) {
        m_sdm.ShowError(QStringLiteral("Hatalı Adet Girildi ; Lütfen Düzeltiniz"));
        return false;
    }
    if (!m_fdm.SetLine(row, adet, quantity))
        return false;
    m_fdm.RecalculateTotals();
    return true;
}
