/*
 * Turns a scanned or typed barcode into a priced line on the loaded check, and lets the POS give a
 * product a barcode. Four settings, each on only when it reads "1", decide where barcodes are
 * looked up (STOK's own column or the BARKOD table), whether the lookup is narrowed to the
 * station's department, whether an unknown barcode offers definition, and whether the panel shows.
 * Add may open a running check through OrderEntry, then prices, adds and totals the line through
 * TFDM. DefineBarcode writes to STOK or BARKOD inside a transaction.
 */
#include "BarcodeEntry.h"

#include "CodeMatch.h"
#include "OrderEntry.h"
#include "QuantityField.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QSqlQuery>

BarcodeEntry::BarcodeEntry(TFSDM &sdm, TFDM &fdm, OrderEntry &entry)
    : m_sdm(sdm)
    , m_fdm(fdm)
    , m_entry(entry)
{}

bool BarcodeEntry::barcodeTableUsed()
{
    // Each setting defaults to "0", so any value other than exactly "1" leaves it off.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urun Barkodu Icin BARKOD Tablosunu Kullan"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool BarcodeEntry::bySoldDepartments()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunler Satildigi Departmanlara Gore Gelsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool BarcodeEntry::definitionActive()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Barkod Tanimlama Aktif"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool BarcodeEntry::panelActive()
{
    return m_sdm.ReadSetting(QStringLiteral("Görünüm"),
                             QStringLiteral("Barkod Paneli Aktif"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

BarcodeEntry::Result
BarcodeEntry::Add(const QString &barcode, const QString &quantityText, int *row)
{
    // The statement counter is read before the work and again in done, so lastStatements holds the
    // number of statements this one call ran, on every return path.
    const quint64 before = m_sdm.DB.statementCount();
    auto done = [&](Result r) {
        lastStatements = int(m_sdm.DB.statementCount() - before);
        return r;
    };
    const QString code = barcode.trimmed();
    if (code.isEmpty())
        return done(Result::Empty);
    if (!m_fdm.CheckLoaded()) {
        // In TPOS mode no check is opened implicitly. Elsewhere a running check is opened, and if
        // that is refused the call ends.
        if (m_fdm.tposMode)
            return done(Result::NoCheck);
        if (!m_entry.OpenRunningCheck())
            return done(Result::Refused);
    }
    // These checks come after the open above, so a check opened just now is tested too.
    if (m_entry.RefuseClosedCheck() || !m_entry.CheckDepartment())
        return done(Result::Refused);

    QVariantList values{code};
    // Both forms keep only products of type Mamul. The BARKOD table form lets one product answer
    // to several barcodes.
    QString sql = barcodeTableUsed()
                      ? QStringLiteral("SELECT STOKID FROM STOK WHERE TURU='Mamul' AND STOKID IN "
                                       "(SELECT STOKID FROM BARKOD WHERE BARKOD=?)")
                      : QStringLiteral("SELECT STOKID FROM STOK WHERE TURU='Mamul' AND BARKOD=?");
    // values is passed to listClause so that any values it binds follow the barcode, keeping the
    // placeholders in order.
    if (bySoldDepartments())
        sql += QStringLiteral(" AND ")
               + CodeMatch::listClause(m_sdm.DB.dialect(),
                                       QStringLiteral("SDEPART"),
                                       m_sdm.departmentCode,
                                       false,
                                       &values);
    QString error;
    QSqlQuery q = m_sdm.DB.query(sql, values, &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return done(Result::Refused);
    }
    QList<qint64> products;
    while (q.next())
        products << q.value(0).toLongLong();
    // Two or more matching products are refused rather than guessed. With none, the call either
    // refuses or, when definition is on, returns Undefined without a message so the caller can
    // define the barcode.
    if (products.size() > 1) {
        m_sdm.ShowError(ambiguousText);
        return done(Result::Refused);
    }
    if (products.isEmpty()) {
        if (definitionActive())
            return done(Result::Undefined);
        m_sdm.ShowError(unknownText);
        return done(Result::Refused);
    }
    TFDM::LinePrice price;
    // PriceProduct decides the price. A failure there, or a negative row from AddPricedLine, ends
    // the call as Refused.
    if (!m_fdm.PriceProduct(products.first(), &price))
        return done(Result::Refused);
    const int added
        = m_fdm.AddPricedLine(products.first(), price, QuantityField::Value(quantityText));
    if (added < 0)
        return done(Result::Refused);
    // The scanned code is stored on the new line, and the totals are recalculated before the row
    // is handed back.
    m_fdm.SetLine(added, QStringLiteral("BARKOD"), code);
    m_fdm.RecalculateTotals();
    if (row)
        *row = added;
    return done(Result::Added);
}

// The name of another product that already answers to the barcode, in either place a barcode
// is kept; empty when there is none.
QString BarcodeEntry::productOfOther(const QString &barcode, qint64 productId)
{
    // MIN picks one name when several products match. With no match it yields NULL, which toString
    // turns into an empty string.
    return m_sdm.DB
        .scalar(QStringLiteral("SELECT MIN(ADI) FROM STOK WHERE STOKID<>? AND (BARKOD=? OR "
                               "STOKID IN (SELECT STOKID FROM BARKOD WHERE BARKOD=?))"),
                {productId, barcode, barcode})
        .toString();
}

bool BarcodeEntry::DefineBarcode(const QString &barcode, int row)
{
    const QString code = barcode.trimmed();
    if (code.isEmpty()) {
        m_sdm.ShowError(QStringLiteral("Önce Ürünün Barkodunu Yazınız"));
        return false;
    }
    // The row must index a line of the loaded check; that line's STOKID is the product that
    // receives the barcode.
    if (!m_fdm.CheckLoaded() || row < 0 || row >= m_fdm.LineCount()) {
        m_sdm.ShowError(QStringLiteral("Barkodun Tanımlanacağı Ürünü Seçiniz"));
        return false;
    }
    const qint64 product = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
    QString error;
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT ADI,BARKOD FROM STOK WHERE STOKID=?"), {product}, &error);
    if (!q.isActive() || !q.next()) {
        m_sdm.ShowInfo(QStringLiteral("Barkod Tanımlanamadı!\r") + error);
        return false;
    }
    const QString name = q.value(0).toString();
    const QString mainBarcode = q.value(1).toString().trimmed();
    // The reading query is finished so that its result is released before productOfOther runs its
    // own query.
    q.finish();
    // This is checked outside the transaction first, so the user is told before being asked
    // anything.
    const QString other = productOfOther(code, product);
    if (!other.isEmpty()) {
        m_sdm.ShowError(QStringLiteral("Bu Barkod Başka Bir Ürün İçin Tanımlı : ") + other);
        return false;
    }
    if (!m_sdm.AskYesNo(name + QStringLiteral(" nın Barkodu <") + code
                        + QStringLiteral("> Olarak Tanımlansın mı?")))
        return false;
    // Only in STOK column mode does a product have a single barcode that can be overwritten, so
    // only there is a different existing barcode confirmed. In table mode the new barcode is added
    // beside the others.
    const bool table = barcodeTableUsed();
    if (!table && !mainBarcode.isEmpty() && mainBarcode != code
        && !m_sdm.AskYesNo(name + QStringLiteral(" nın Mevcut Barkodu <") + mainBarcode
                           + QStringLiteral("> Değiştirilsin mi?")))
        return false;

    // The test is made again inside the transaction, next to the write.
    TVelmoraDB &db = m_sdm.DB;
    bool ok = db.transaction();
    if (ok && !productOfOther(code, product).isEmpty()) {
        db.rollback();
        m_sdm.ShowError(QStringLiteral("Bu Barkod Başka Bir Ürün İçin Tanımlı : ")
                        + productOfOther(code, product));
        return false;
    }
    if (ok) {
        // In table mode the row is inserted only when the same product and barcode pair is absent.
        // Defining a barcode twice therefore leaves one row and still succeeds.
        if (!table)
            ok = db.exec(
                QStringLiteral("UPDATE STOK SET BARKOD=? WHERE STOKID=?"), {code, product}, &error);
        else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM BARKOD WHERE STOKID=? AND "
                                          "BARKOD=?"),
                           {product, code})
                     .toInt()
                 == 0)
            ok = db.exec(QStringLiteral("INSERT INTO BARKOD (STOKID,BARKOD) VALUES (?,?)"),
                         {product, code},
                         &error);
    } else {
        // If the transaction could not begin, its error is what the user sees.
        error = db.lastError();
    }
    if (ok && !db.commit()) {
        error = db.lastError();
        ok = false;
    }
    // Every failure path ends here. A rollback is issued only while a transaction is still open.
    if (!ok) {
        if (db.inTransaction())
            db.rollback();
        m_sdm.ShowInfo(QStringLiteral("Barkod Tanımlanamadı!\r") + error);
        return false;
    }
    return true;
}
