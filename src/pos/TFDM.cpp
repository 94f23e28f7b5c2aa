#include "TFDM.h"

#include "SqlText.h"
#include "TFSDM.h"

#include <QSqlQuery>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double totalTolerance = 0.001;

double numberOr(const QString &text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A happy hour from 22:00 to 02:00 runs over midnight.
bool withinHours(const QTime &now, const QTime &start, const QTime &end)
{
    if (!start.isValid() || !end.isValid())
        return false;
    if (start <= end)
        return now >= start && now <= end;
    return now >= start || now <= end;
}

} // namespace

TFDM::TFDM(TFSDM &sdm)
    : m_sdm(sdm)
{}

// ---------------------------------------------------------------------------------------------
// Settings

double TFDM::maxUnitPrice(QString *text)
{
    *text = m_sdm.ReadSetting(u"Adisyon"_s, u"Max Birim Fiyat"_s, u"1000"_s);
    return numberOr(*text, 1000.0);
}

double TFDM::maxDiscountRate()
{
    return numberOr(m_sdm.ReadSetting(u"Adisyon"_s, u"Max Indirim Orani"_s, u"100"_s), 100.0);
}

bool TFDM::happyHourInDepartment()
{
    return m_sdm.ReadHappyHourInDepartment(m_sdm.departmentCode);
}

bool TFDM::departmentPricesOn()
{
    return m_sdm.ReadSetting(u"Fiyat"_s, u"Departmanlarda Farklı Fiyat Uygula"_s, u"0"_s)
           == "1"_L1;
}

bool TFDM::recalculateAfterEveryLine()
{
    return m_sdm.ReadSetting(u"Adisyon"_s, u"Her Satırdan Sonra Toplamı Hesapla"_s, u"0"_s)
           != "0"_L1;
}

bool TFDM::mergeSameProducts()
{
    return m_sdm.ReadSetting(u"Adisyon"_s, u"Aynı Ürünleri Tek Satırda Birlestir"_s, u"1"_s)
           == "1"_L1;
}

bool TFDM::mergeAcrossPersons()
{
    return m_sdm.ReadSetting(u"Adisyon"_s, u"Ayni Urunu Farkli Kiside de Birlestir"_s, u"0"_s)
           == "1"_L1;
}

QString TFDM::defaultRoomNumber()
{
    return m_sdm.ReadSetting(u"Adisyon"_s, u"Açılışta varsayılan OdaNo"_s, u"T9999"_s);
}

int TFDM::standardDiscountRate()
{
    return integerOr(m_sdm.ReadSetting(u"İndirim Oranları"_s,
                                       m_sdm.departmentCode
                                           + u" Kodlu Departman Standart İndirim Oranı"_s,
                                       u"0"_s),
                     0);
}

int TFDM::standardServiceRate()
{
    return integerOr(m_sdm.ReadSetting(u"İndirim Oranları"_s,
                                       m_sdm.departmentCode
                                           + u" Kodlu Departman Standart Servis Oranı"_s,
                                       u"0"_s),
                     0);
}

// ---------------------------------------------------------------------------------------------
// Helpers

double TFDM::round(double amount) const
{
    return TFSDM::RoundTo(amount, m_sdm.standardDecimals);
}

void TFDM::refuse(const QString &text)
{
    m_sdm.ShowError(text);
}

void TFDM::showHappyHourLabel(bool visible)
{
    happyHourLabelVisible = visible;
    if (happyHourLabelChanged)
        happyHourLabelChanged(visible);
}

double TFDM::headerNumber(const QString &field) const
{
    return m_header.value(0, field).toDouble();
}

void TFDM::setHeaderValue(const QString &field, const QVariant &value)
{
    m_header.setValue(0, field, value);
}

bool TFDM::describe()
{
    if (m_header.described() && m_lines.described())
        return true;
    QString error;
    if (!m_header.describe(m_sdm.DB, u"ADISYON"_s, u"FISCOUNTER"_s, &error)
        || !m_lines.describe(m_sdm.DB, u"ADSSATIR"_s, u"COUNTER"_s, &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers

qint64 TFDM::NewCheckId()
{
    bool numeric = false;
    qint64 department = m_sdm.departmentCode.trimmed().toLongLong(&numeric);
    if (!numeric)
        department = 1;
    return department * 1000000 + m_sdm.NextCounterValue(u"ADISYON"_s);
}

qint64 TFDM::NewSplitCheckId()
{
    return m_sdm.NextCounterValue(u"ADISYON"_s);
}

QString TFDM::FposTableNumber() const
{
    return m_sdm.waiterCode.left(5) + m_sdm.systemUser.left(5);
}

// ---------------------------------------------------------------------------------------------
// Opening, creating, saving

bool TFDM::readCheck(const QString &where, const QVariantList &values)
{
    const QString sql = u"SELECT "_s + m_header.selectList() + u" FROM ADISYON WHERE "_s + where;
    QString error;
    QSqlQuery q = m_sdm.DB.query(sql, values, &error);
    if (!q.isActive()) {
        // A dropped connection: connect again and read once more.
        const ConnectionParams params = m_sdm.DB.params();
        m_sdm.DB.close();
        QString reopenError;
        if (m_sdm.DB.open(params, &reopenError))
            q = m_sdm.DB.query(sql, values, &error);
        if (!q.isActive()) {
            m_sdm.ShowError(error);
            return false;
        }
    }
    m_header.load(q);
    while (m_header.rowCount() > 1)
        m_header.forgetRow(1);
    return m_header.rowCount() == 1;
}

bool TFDM::readLines()
{
    QString where = u"FISCOUNTER=?"_s;
    if (!printingCheck)
        where = u"STOKID<>(-1) AND "_s + where;
    QString error;
    QSqlQuery q = m_sdm.DB.query(u"SELECT "_s + m_lines.selectList() + u" FROM ADSSATIR WHERE "_s
                                     + where + u" ORDER BY COUNTER"_s,
                                 {CheckId()},
                                 &error);
    if (!q.isActive()) {
        m_lines.clear();
        m_sdm.ShowError(error);
        return false;
    }
    m_lines.load(q);
    return true;
}

bool TFDM::OpenCheck(const QString &tableNo, qint64 checkId)
{
    UnloadCheck();
    if (!describe())
        return false;
    const bool found = checkId != 0
                           ? readCheck(u"FISCOUNTER=?"_s, {checkId})
                           : readCheck(u"DEPKODU=? AND MASANO=?"_s,
                                       {m_sdm.departmentCode, tableNo});
    if (!found) {
        m_header.clear();
        return false;
    }
    m_loaded = true;
    m_version = m_header.value(0, versionColumn).toLongLong();
    m_totalAtOpening = headerNumber(u"TOPLAM"_s);
    readLines();
    return true;
}

bool TFDM::NewCheck(const QString &tableNo)
{
    UnloadCheck();
    if (!describe())
        return false;
    const QDateTime now = m_sdm.clock.now();
    m_header.appendRow();
    setHeaderValue(u"FISCOUNTER"_s, NewCheckId());
    setHeaderValue(u"DEPKODU"_s, m_sdm.departmentCode);
    setHeaderValue(u"TARIH"_s, m_sdm.ProgramDate());
    setHeaderValue(u"ASAATI"_s, now);
    setHeaderValue(u"GARSONKODU"_s, m_sdm.waiterCode);
    setHeaderValue(u"KASIYER"_s, m_sdm.cashier);
    setHeaderValue(u"YETKILIKODU"_s, m_sdm.cashier);
    setHeaderValue(u"TUR"_s, u"SATIS"_s);
    setHeaderValue(u"FKISINO"_s, u"1"_s);
    setHeaderValue(u"KISI"_s, 0);
    setHeaderValue(u"DIRTY"_s, 0);
    setHeaderValue(u"FISLI"_s, 1);
    setHeaderValue(u"MODANO"_s, defaultRoomNumber());
    setHeaderValue(u"INDORAN"_s, standardDiscountRate());
    setHeaderValue(u"SERVISORAN"_s, standardServiceRate());
    setHeaderValue(u"MASANO"_s, tableNo);
    // Amounts start at zero rather than empty, so totals and reports add them up.
    for (const QString &f : {u"STOPLAM"_s, u"INDTOPLAM"_s, u"INDTUTAR"_s, u"SERVISTUTAR"_s,
                             u"TOPLAM"_s, u"YAZCOUNT"_s})
        setHeaderValue(f, 0);
    setHeaderValue(versionColumn, 0);
    m_version = 0;
    m_totalAtOpening = 0.0;
    m_loaded = true;
    m_lines.clear();
    return true;
}

void TFDM::UnloadCheck()
{
    m_header.clear();
    m_lines.clear();
    m_loaded = false;
    m_version = 0;
    m_totalAtOpening = 0.0;
    if (happyHourLabelVisible)
        showHappyHourLabel(false);
}

bool TFDM::Modified() const
{
    return m_loaded && (m_header.hasChanges() || m_lines.hasChanges());
}

qint64 TFDM::CheckId() const
{
    return m_loaded ? m_header.value(0, u"FISCOUNTER"_s).toLongLong() : -1;
}

bool TFDM::reportConflict()
{
    const QVariant exists = m_sdm.DB.scalar(u"SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?"_s,
                                            {CheckId()});
    if (exists.toInt() == 0)
        refuse(u"Bu Adisyon Başka Bir Terminalde Kapatılmış veya Silinmiş; "
               "Değişiklikleriniz Kaydedilmedi."_s);
    else
        refuse(u"Bu Adisyon Başka Bir Terminalde Değiştirilmiş; Değişiklikleriniz "
               "Kaydedilmedi. Adisyonu Yeniden Açınız."_s);
    return false;
}

bool TFDM::writeCheck(QString *error, bool *conflict)
{
    TVelmoraDB &db = m_sdm.DB;
    QVariantList values;
    *conflict = false;
    // The header goes first: its version test is also the lock that keeps a second station
    // out until this transaction ends.
    if (m_header.state(0) == CheckRowSet::RowState::Inserted) {
        setHeaderValue(versionColumn, 1);
        const QString sql = m_header.insertSql(0, &values);
        QSqlQuery q = db.query(sql, values, error);
        if (!q.isActive() || !q.next())
            return false;
    } else {
        QStringList sets;
        values.clear();
        for (int c : m_header.changedColumns(0)) {
            const QString name = m_header.columns().at(c).name;
            if (name.compare(versionColumn, Qt::CaseInsensitive) == 0)
                continue;
            sets << SqlDialect::quoteName(name) + u"=?"_s;
            values << m_header.boundValue(0, c);
        }
        sets << versionColumn + u"=COALESCE("_s + versionColumn + u",0)+1"_s;
        values << CheckId() << m_version;
        QSqlQuery q = db.query(u"UPDATE ADISYON SET "_s + sets.join(u',')
                                   + u" WHERE FISCOUNTER=? AND COALESCE("_s + versionColumn
                                   + u",0)=? RETURNING "_s + versionColumn,
                               values,
                               error);
        if (!q.isActive())
            return false;
        if (!q.next()) {
            *conflict = true;
            return false;
        }
        setHeaderValue(versionColumn, q.value(0));
    }

    const QList<QVariant> &deleted = m_lines.deletedKeys();
    if (!deleted.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < deleted.size(); ++i)
            marks << u"?"_s;
        values = deleted;
        values << CheckId();
        if (!db.exec(u"DELETE FROM ADSSATIR WHERE COUNTER IN ("_s + marks.join(u',')
                         + u") AND FISCOUNTER=?"_s,
                     values,
                     error))
            return false;
    }
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        if (m_lines.state(row) == CheckRowSet::RowState::Inserted) {
            m_lines.setValue(row, u"FISCOUNTER"_s, CheckId());
            QSqlQuery q = db.query(m_lines.insertSql(row, &values), values, error);
            if (!q.isActive() || !q.next())
                return false;
            m_lines.takeInsertedKey(row, q.value(0));
        } else if (m_lines.rowChanged(row)) {
            if (!db.exec(m_lines.updateSql(row, &values), values, error))
                return false;
        }
    }
    return true;
}

bool TFDM::SaveCheck()
{
    if (!m_loaded || !Modified())
        return true;
    TVelmoraDB &db = m_sdm.DB;
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction && !db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    QString error;
    bool conflict = false;
    const qint64 versionBefore = m_header.value(0, versionColumn).toLongLong();
    bool ok = writeCheck(&error, &conflict);
    if (ok && ownTransaction && !db.commit()) {
        error = db.lastError();
        ok = false;
    }
    if (!ok) {
        if (ownTransaction)
            db.rollback();
        // Nothing of this save reached the database: the numbers the inserts were given and
        // the raised version go back, so the check can be saved again.
        for (int row = 0; row < m_lines.rowCount(); ++row)
            if (m_lines.state(row) == CheckRowSet::RowState::Inserted)
                m_lines.takeInsertedKey(row, QVariant());
        setHeaderValue(versionColumn, versionBefore);
        if (conflict)
            return reportConflict();
        m_sdm.ShowError(u"Adisyon Kaydedilemedi: "_s + error);
        return false;
    }
    m_version = m_header.value(0, versionColumn).toLongLong();
    m_header.acceptChanges();
    m_lines.acceptChanges();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Header fields and totals

QVariant TFDM::Header(const QString &field) const
{
    return m_loaded ? m_header.value(0, field) : QVariant();
}

bool TFDM::SetHeader(const QString &field, const QVariant &value)
{
    if (!m_loaded || !m_header.hasColumn(field))
        return false;
    const QString name = field.toUpper();
    if (name == "INDORAN"_L1)
        return setDiscountRate(value.toDouble());
    if (name == "INDTUTAR"_L1)
        return setDiscountAmount(value.toDouble());
    if (name == "SERVISORAN"_L1) {
        setHeaderValue(name, value.toDouble());
        RecalculateTotals();
        return true;
    }
    if (name == "SERVISTUTAR"_L1)
        return setServiceAmount(value.toDouble());
    return m_header.setValue(0, name, value);
}

bool TFDM::setDiscountRate(double rate)
{
    const double max = maxDiscountRate();
    if (rate > max) {
        // The rate stops at the limit and the totals follow it; the change itself is refused.
        setHeaderValue(u"INDORAN"_s, max);
        RecalculateTotals();
        refuse(u"Maximum İndirim Oranı Aşıldı!.."_s);
        return false;
    }
    setHeaderValue(u"INDORAN"_s, rate);
    RecalculateTotals();
    return true;
}

bool TFDM::setDiscountAmount(double amount)
{
    setHeaderValue(u"INDTUTAR"_s, round(amount));
    const double base = headerNumber(u"STOPLAM"_s) - headerNumber(u"INDTOPLAM"_s);
    double rate = base != 0.0 ? amount / base * 100.0 : 0.0;
    if (!std::isfinite(rate))
        rate = 0.0;
    if (rate != headerNumber(u"INDORAN"_s))
        return setDiscountRate(rate);
    RecalculateTotals();
    return true;
}

bool TFDM::setServiceAmount(double amount)
{
    setHeaderValue(u"SERVISTUTAR"_s, round(amount));
    const double base = headerNumber(u"STOPLAM"_s) - headerNumber(u"INDTOPLAM"_s)
                        - headerNumber(u"INDTUTAR"_s);
    if (base != 0.0) {
        const double rate = amount * 100.0 / base;
        if (rate != headerNumber(u"SERVISORAN"_s))
            setHeaderValue(u"SERVISORAN"_s, rate);
    }
    RecalculateTotals();
    return true;
}

void TFDM::RecalculateTotals()
{
    if (!m_loaded)
        return;
    double gross = 0.0;
    double lineDiscount = 0.0;
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        gross += LineAmount(row);
        lineDiscount += LineDiscount(row);
    }
    gross = round(gross);
    lineDiscount = round(lineDiscount);
    setHeaderValue(u"STOPLAM"_s, gross);
    setHeaderValue(u"INDTOPLAM"_s, lineDiscount);
    const double net = gross - lineDiscount;
    const double discount = headerNumber(u"INDORAN"_s) * net / 100.0;
    if (std::abs(headerNumber(u"INDTUTAR"_s) - discount) > totalTolerance)
        setHeaderValue(u"INDTUTAR"_s, round(discount));
    const double discountAmount = headerNumber(u"INDTUTAR"_s);
    const double service = headerNumber(u"SERVISORAN"_s) * (net - discountAmount) / 100.0;
    if (std::abs(headerNumber(u"SERVISTUTAR"_s) - service) > totalTolerance)
        setHeaderValue(u"SERVISTUTAR"_s, round(service));
    setHeaderValue(u"TOPLAM"_s,
                   round(headerNumber(u"SERVISTUTAR"_s) + net - discountAmount));
    setHeaderValue(u"KSAATI"_s, m_sdm.clock.now());
}

double TFDM::TotalDiscount() const
{
    return headerNumber(u"INDTOPLAM"_s) + headerNumber(u"INDTUTAR"_s);
}

double TFDM::UsdTotal() const
{
    return usdRate != 0.0 ? round(headerNumber(u"TOPLAM"_s) / usdRate) : 0.0;
}

double TFDM::EuroTotal() const
{
    return euroRate != 0.0 ? round(headerNumber(u"TOPLAM"_s) / euroRate) : 0.0;
}

bool TFDM::ComputeFoodDrinkTotals()
{
    if (!m_loaded)
        return false;
    QSqlQuery q = m_sdm.DB.query(
        u"SELECT S.POSTURU,SUM(L.ADET*L.BIRIMFIYAT*(1-COALESCE(L.INDORAN,0))) FROM ADSSATIR L "
        "INNER JOIN STOK S ON S.STOKID=L.STOKID WHERE L.FISCOUNTER=? GROUP BY S.POSTURU"_s,
        {CheckId()});
    if (!q.isActive())
        return false;
    double food = 0.0;
    double drink = 0.0;
    while (q.next()) {
        if (q.value(0).toInt() == 1)
            food = q.value(1).toDouble();
        else if (q.value(0).toInt() == 2)
            drink = q.value(1).toDouble();
    }
    const double gross = headerNumber(u"STOPLAM"_s);
    const double total = headerNumber(u"TOPLAM"_s);
    const double share = gross != 0.0 ? total / gross : 0.0;
    const double y = round(share * food);
    const double i = round(share * drink);
    setHeaderValue(u"YTOPLAM"_s, y);
    setHeaderValue(u"ITOPLAM"_s, i);
    setHeaderValue(u"DTOPLAM"_s, round(total - i - y));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lines

double TFDM::LineAmount(int row) const
{
    return m_lines.value(row, u"ADET"_s).toDouble() * m_lines.value(row, u"BIRIMFIYAT"_s).toDouble();
}

double TFDM::LineDiscount(int row) const
{
    return LineAmount(row) * m_lines.value(row, u"INDORAN"_s).toDouble();
}

QString TFDM::LineDiscountText(int row) const
{
    return u"% "_s + QString::number(m_lines.value(row, u"INDORAN"_s).toDouble() * 100.0);
}

bool TFDM::prepareLine(int row)
{
    m_lines.setValue(row, u"FISCOUNTER"_s, CheckId());
    m_lines.setValue(row, u"GARSONKODU"_s, m_sdm.waiterCode);
    m_lines.setValue(row, u"H"_s, 0);
    m_lines.setValue(row, u"YAZ"_s, 0);
    m_lines.setValue(row, u"SIP"_s, 0);
    m_lines.setValue(row, u"TUTAR"_s, 0);
    m_lines.setValue(row, u"BIRIMFIYAT"_s, 0);
    m_lines.setValue(row, u"INDORAN"_s, 0);
    m_lines.setValue(row, u"INDID"_s, QString());
    m_lines.setValue(row, u"ADET"_s, 1);
    return true;
}

void TFDM::postLine(int row)
{
    if (m_lines.value(row, u"ADET"_s).toDouble() < 0.0)
        m_lines.setValue(row, u"ACIKLAMA"_s, voidNote);
    // The stored amount is the line's own, so reports over the table add up to the check.
    m_lines.setValue(row, u"TUTAR"_s, round(LineAmount(row)));
}

int TFDM::AddLine(qint64 productId, double quantity)
{
    if (!m_loaded)
        return -1;
    const int row = m_lines.appendRow();
    prepareLine(row);
    if (!priceLine(row, productId)) {
        m_lines.forgetRow(row);
        return -1;
    }
    m_lines.setValue(row, u"ADET"_s, quantity);
    postLine(row);
    return row;
}

bool TFDM::SetLine(int row, const QString &field, const QVariant &value)
{
    if (!m_loaded || row < 0 || row >= m_lines.rowCount() || !m_lines.hasColumn(field))
        return false;
    const QString name = field.toUpper();
    // The marks of order send and check print are not an edit of the line.
    const bool mark = name == "YAZ"_L1 || name == "SIP"_L1;
    if (!mark && m_lines.value(row, u"YAZ"_s).toInt() != 0 && !linePassFlag) {
        refuse(u"Yazılmış Adisyonda Satır Değiştirilemez."_s);
        return false;
    }
    if (name == "STOKID"_L1) {
        const qint64 product = value.toLongLong();
        if (product != 0 && product != infoLineProduct && !priceLine(row, product))
            return false;
        m_lines.setValue(row, name, product);
    } else if (name == "BIRIMFIYAT"_L1) {
        if (!setLinePrice(row, value.toDouble()))
            return false;
    } else if (!m_lines.setValue(row, name, value)) {
        return false;
    }
    postLine(row);
    return true;
}

bool TFDM::DeleteLine(int row)
{
    if (!m_loaded || row < 0 || row >= m_lines.rowCount())
        return false;
    if (m_lines.value(row, u"YAZ"_s).toInt() != 0 && !linePassFlag) {
        refuse(u"Yazılmış Adisyonda Satır Değiştirilemez."_s);
        return false;
    }
    m_lines.removeRow(row);
    if (recalculateAfterEveryLine() && !dispatchRunning)
        RecalculateTotals();
    return true;
}

bool TFDM::setLinePrice(int row, double price)
{
    QString limitText;
    const double limit = maxUnitPrice(&limitText);
    if (std::abs(price) > limit) {
        refuse(u"Birim Fiyat Maximum Tutarı Aştı : "_s + limitText);
        return false;
    }
    m_lines.setValue(row, u"BIRIMFIYAT"_s, round(price));
    return true;
}

double TFDM::currencyFactor(const QString &currency, bool forCardPrice)
{
    double factor = 1.0;
    if (sameCode(currency, u"USD"_s))
        factor = usdRate;
    else if (sameCode(currency, u"Euro"_s))
        factor = euroRate;
    else
        factor = m_sdm.CurrencyRate(currency.trimmed(), u"KUR4"_s, m_sdm.ProgramDate());
    if (forCardPrice && factor <= 1.0)
        factor = 1.0;
    if (factor == 0.0)
        factor = 1.0;
    return factor;
}

bool TFDM::priceLine(int row, qint64 productId)
{
    TVelmoraDB &db = m_sdm.DB;
    QSqlQuery product = db.query(u"SELECT STOKID,SDOVIZ AS DOVIZ,SFIYAT1 AS FIYAT,MALIYET,GGRUP "
                                 "FROM STOK WHERE STOKID=?"_s,
                                 {productId});
    if (!product.isActive() || !product.next()) {
        refuse(u"Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."_s);
        return false;
    }
    const double cardPrice = product.value(2).toDouble();
    const QString currency = product.value(1).toString().trimmed();
    const QString revenueGroup = product.value(4).toString();
    double price = cardPrice;
    if (happyHourInDepartment())
        price = LookupHappyHourPrice(productId, price);
    const bool happyHour = price != cardPrice;

    double factor = 1.0;
    if (!currency.isEmpty() && !sameCode(currency, m_sdm.mainCurrency))
        factor = currencyFactor(currency, true);
    if (!departmentPricesOn() || happyHour) {
        price = factor * price;
    } else {
        QSqlQuery department = db.query(u"SELECT FIYAT,DOVIZK FROM UFIYAT WHERE DEPART=? AND "
                                        "STOKID=?"_s,
                                        {m_sdm.departmentCode, productId});
        double departmentPrice = 0.0;
        if (department.isActive() && department.next()) {
            departmentPrice = department.value(0).toDouble();
            const QString departmentCurrency = department.value(1).toString().trimmed();
            if (!departmentCurrency.isEmpty())
                factor = currencyFactor(departmentCurrency, false);
        }
        price = departmentPrice != 0.0 ? factor * departmentPrice : factor * price;
    }
    if (!setLinePrice(row, price))
        return false;
    m_lines.setValue(row, u"STOKID"_s, productId);
    m_lines.setValue(row, u"HHOUR"_s, happyHour ? 1 : 0);
    m_lines.setValue(row, u"GGRUP"_s, revenueGroup);
    return true;
}

double TFDM::LookupHappyHourPrice(qint64 productId, double price)
{
    QSqlQuery q = m_sdm.DB.query(u"SELECT HFIYAT,HORAN,GUNLER,HBASSAAT,HBITSAAT FROM HHOUR "
                                 "WHERE STOKID=? AND DEPART=? ORDER BY HHOURID"_s,
                                 {productId, m_sdm.departmentCode});
    if (!q.isActive())
        return price;
    const QDateTime now = m_sdm.clock.now();
    // Days are numbered from Monday = 1 to Sunday = 7, as the happy-hour dialog labels them.
    const QChar today = QChar(u'0' + now.date().dayOfWeek());
    const QTime time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    while (q.next()) {
        const bool applies = manualHappyHour
                             || (q.value(2).toString().contains(today)
                                 && withinHours(time,
                                                SqlDialect::toTime(q.value(3)),
                                                SqlDialect::toTime(q.value(4))));
        if (!applies)
            continue;
        const double fixed = q.value(0).toDouble();
        const double share = q.value(1).toDouble();
        if (fixed != 0.0)
            price = fixed;
        else if (share != 0.0)
            price = share * price / 100.0;
        showHappyHourLabel(true);
        break;
    }
    return price;
}

double TFDM::MenuPrice(qint64 productId, double cardPrice)
{
    if (!departmentPricesOn())
        return cardPrice;
    QSqlQuery q = m_sdm.DB.query(u"SELECT FIYAT FROM UFIYAT WHERE STOKID=? AND DEPART=?"_s,
                                 {productId, m_sdm.departmentCode});
    if (q.isActive() && q.next())
        return q.value(0).toDouble();
    return cardPrice;
}

void TFDM::LoadCheckRates()
{
    usdRate = 1.0;
    euroRate = 1.0;
    const QString mode = m_sdm.ReadSetting(u"Adison"_s,
                                           u"Adisyon Kuru Gunluk/Ayın1/Konfig (0,1,2)"_s,
                                           u"0"_s);
    if (mode == "0"_L1 || mode == "1"_L1) {
        const QString column = m_sdm.ReadSetting(u"Adisyon"_s,
                                                 u"Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"_s,
                                                 u"0"_s)
                                       == "1"_L1
                                   ? u"KUR3"_s
                                   : u"KUR4"_s;
        const QString usd = m_sdm.ReadSetting(u"Adisyon"_s, u"Adisyon USD Doviz Kodu"_s,
                                              u"USD"_s);
        const QString euro = m_sdm.ReadSetting(u"Adisyon"_s, u"Adisyon EURO Doviz Kodu"_s,
                                               u"EURO"_s);
        QDate date = m_sdm.ProgramDate();
        if (mode == "1"_L1)
            date = TFSDM::FirstOfMonth(date);
        usdRate = m_sdm.CurrencyRate(usd, column, date);
        euroRate = m_sdm.CurrencyRate(euro, column, date);
    } else if (mode == "2"_L1) {
        usdRate = numberOr(m_sdm.ReadSetting(u"Adison"_s, u"Adisyon USD Kuru"_s, u"1.5"_s), 0.0);
        euroRate = numberOr(m_sdm.ReadSetting(u"Adison"_s, u"Adisyon Euro Kuru"_s, u"2.1"_s),
                            0.0);
    }
    if (usdRate == 0.0)
        usdRate = 1.0;
    if (euroRate == 0.0)
        euroRate = 1.0;
}

bool TFDM::AddInfoLine(const QString &text)
{
    if (!m_loaded || !tposMode || !printAndLeave)
        return false;
    const int row = m_lines.appendRow();
    prepareLine(row);
    m_lines.setValue(row, u"STOKID"_s, infoLineProduct);
    m_lines.setValue(row, u"ACIKLAMA"_s, text);
    m_lines.setValue(row, u"ADET"_s, 0);
    if (!SaveCheck())
        return false;
    // Info lines are printed, never shown or priced.
    if (!printingCheck)
        m_lines.forgetRow(row);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Merging and closing

bool TFDM::MergeCheckLines()
{
    if (!m_loaded || !mergeSameProducts() || printAndLeave)
        return true;
    if (!SaveCheck())
        return false;
    const bool byPerson = !mergeAcrossPersons();
    // One survivor per key; the others are added into it and deleted. Info lines and lines of
    // a different sent or waste state are never folded together.
    struct Group
    {
        int survivor;
        double quantity;
        double amount;
        QString note;
        bool merged;
    };
    QHash<QString, Group> groups;
    QStringList order;
    QList<QVariant> deleted;
    auto num = [this](int row, const QString &f) { return m_lines.value(row, f).toDouble(); };
    auto txt = [this](int row, const QString &f) { return m_lines.value(row, f).toString(); };
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        if (m_lines.value(row, u"STOKID"_s).toLongLong() == infoLineProduct)
            continue;
        QStringList key{txt(row, u"STOKID"_s),
                        QString::number(num(row, u"BIRIMFIYAT"_s), 'f', 4),
                        txt(row, u"GARSONKODU"_s),
                        QString::number(num(row, u"INDORAN"_s), 'g', 12),
                        txt(row, u"INDID"_s),
                        txt(row, u"GGRUP"_s),
                        QString::number(m_lines.value(row, u"HHOUR"_s).toInt()),
                        QString::number(m_lines.value(row, u"SIP"_s).toInt()),
                        QString::number(m_lines.value(row, u"ZAYII"_s).toInt())};
        if (byPerson)
            key << txt(row, u"H"_s);
        // Unsent lines keep their own printed mark.
        if (m_lines.value(row, u"SIP"_s).toInt() == 0)
            key << QString::number(m_lines.value(row, u"YAZ"_s).toInt());
        const QString k = key.join(QChar(0x1f));
        auto it = groups.find(k);
        if (it == groups.end()) {
            groups.insert(k, {row, num(row, u"ADET"_s), round(LineAmount(row)),
                              txt(row, u"ACIKLAMA"_s), false});
            order << k;
            continue;
        }
        it->quantity += num(row, u"ADET"_s);
        it->amount += round(LineAmount(row));
        it->note = std::max(it->note, txt(row, u"ACIKLAMA"_s));
        it->merged = true;
        deleted << m_lines.original(row, m_lines.columnIndex(u"COUNTER"_s));
    }

    TVelmoraDB &db = m_sdm.DB;
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction && !db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    QString error;
    bool conflict = false;
    bool ok = true;
    {
        QSqlQuery q = db.query(u"UPDATE ADISYON SET "_s + versionColumn + u"=COALESCE("_s
                                   + versionColumn + u",0)+1 WHERE FISCOUNTER=? AND COALESCE("_s
                                   + versionColumn + u",0)=? RETURNING "_s + versionColumn,
                               {CheckId(), m_version},
                               &error);
        ok = q.isActive();
        if (ok && !q.next())
            conflict = true;
        ok = ok && !conflict;
    }
    for (const QString &k : std::as_const(order)) {
        const Group &g = groups.value(k);
        const bool sent = m_lines.value(g.survivor, u"SIP"_s).toInt() != 0;
        if (!ok || (!g.merged && (!sent || m_lines.value(g.survivor, u"YAZ"_s).toInt() != 0)))
            continue;
        // Sent lines are locked against edits once merged, as the merge always did.
        ok = db.exec(u"UPDATE ADSSATIR SET ADET=?,TUTAR=?,ACIKLAMA=?,YAZ=? WHERE COUNTER=?"_s,
                     {g.quantity, round(g.amount), g.note.isEmpty() ? QVariant() : g.note,
                      sent ? 1 : m_lines.value(g.survivor, u"YAZ"_s).toInt(),
                      m_lines.original(g.survivor, m_lines.columnIndex(u"COUNTER"_s))},
                     &error);
    }
    if (ok && !deleted.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < deleted.size(); ++i)
            marks << u"?"_s;
        QVariantList values = deleted;
        values << CheckId();
        ok = db.exec(u"DELETE FROM ADSSATIR WHERE COUNTER IN ("_s + marks.join(u',')
                         + u") AND FISCOUNTER=?"_s,
                     values,
                     &error);
    }
    if (ok && ownTransaction && !db.commit()) {
        error = db.lastError();
        ok = false;
    }
    if (!ok) {
        if (ownTransaction)
            db.rollback();
        if (conflict)
            return reportConflict();
        m_sdm.ShowError(u"Adisyon Satırları Birleştirilemedi: "_s + error);
        return false;
    }
    ++m_version;
    setHeaderValue(versionColumn, m_version);
    m_header.acceptChanges();
    return readLines();
}

bool TFDM::StampCheckClosed()
{
    if (!m_loaded)
        return false;
    const QString table = m_header.value(0, u"MASANO"_s).toString();
    if (table.startsWith(u'Z'))
        return true;
    TVelmoraDB &db = m_sdm.DB;
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction && !db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    const QStringList stamped{u"FISNO"_s, u"KASIYER"_s, u"YETKILIKODU"_s, u"MASANO"_s,
                              u"KSAATI"_s};
    QVariantList before;
    for (const QString &f : stamped)
        before << m_header.value(0, f);
    // The receipt number is taken inside the closing transaction: a failed close gives it back.
    const qint64 receipt = m_sdm.NextCounterValue(u"ADISYONFISNO"_s
                                                  + m_header.value(0, u"DEPKODU"_s).toString());
    setHeaderValue(u"FISNO"_s, receipt);
    setHeaderValue(u"KASIYER"_s, m_sdm.cashier);
    setHeaderValue(u"YETKILIKODU"_s, m_sdm.cashier);
    setHeaderValue(u"MASANO"_s, u"Z"_s + table);
    setHeaderValue(u"KSAATI"_s, m_sdm.clock.now());
    bool ok = SaveCheck();
    if (ok && ownTransaction && !db.commit()) {
        m_sdm.ShowError(db.lastError());
        ok = false;
    }
    if (!ok) {
        if (ownTransaction && db.inTransaction())
            db.rollback();
        for (int i = 0; i < stamped.size(); ++i)
            setHeaderValue(stamped.at(i), before.at(i));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Small services

int TFDM::PosMessage(const QString &text, bool showCancel, int fontSize, const QString &colour)
{
    const bool ok = m_sdm.ui.posMessage(m_sdm.Translate(text),
                                        showCancel,
                                        fontSize == 0 ? 10 : fontSize,
                                        colour);
    return ok ? 1 : 2;
}

bool TFDM::CardDataChecksumOk(const QString &text)
{
    const qsizetype n = text.size();
    if (n < 3)
        return false;
    char16_t sum = 0;
    for (qsizetype i = 0; i < n - 2; ++i)
        sum ^= text.at(i).unicode();
    return sum == text.at(n - 2).unicode();
}

bool TFDM::SeedDepartments()
{
    TVelmoraDB &db = m_sdm.DB;
    if (db.scalar(u"SELECT COUNT(*) FROM DEPART"_s).toInt() > 0)
        return true;
    bool ok = true;
    const QList<QPair<QString, QString>> departments{{u"01"_s, u"RESTORAN"_s},
                                                     {u"02"_s, u"BAR"_s},
                                                     {u"03"_s, u"LOBBY BAR"_s},
                                                     {u"04"_s, u"HAVUZ"_s}};
    for (const auto &d : departments) {
        ok = db.exec(u"INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES (?,?,'B',1)"_s,
                     {d.first, d.second})
             && ok;
        if (d.first == "01"_L1 && tposMode
            && !m_sdm.SqlExistsQuiet(u"SELECT * FROM MASALAR WHERE DEPART='01'"_s))
            ok = m_sdm.RunSql(u"INSERT INTO MASALAR (MASANO,DEPART,KISI) VALUES ('01','01',2)"_s)
                 && ok;
    }
    return ok;
}

bool TFDM::UpdateRecipeCost(qint64 productId)
{
    if (recipesLoading)
        return true;
    TVelmoraDB &db = m_sdm.DB;
    QString error;
    const QVariant cost = db.scalar(u"SELECT SUM(R.ORAN*COALESCE(S.SONALIS,0)) FROM RECETE R "
                                    "LEFT JOIN STOK S ON S.STOKID=R.HSTOKID WHERE R.STOKID=?"_s,
                                    {productId},
                                    &error);
    if (!error.isEmpty()) {
        m_sdm.ShowError(error);
        return false;
    }
    if (!db.exec(u"UPDATE STOK SET MALIYET=? WHERE STOKID=?"_s,
                 {round(cost.toDouble()), productId},
                 &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    return true;
}

bool TFDM::RoundTargetPrice()
{
    return m_sdm.ReadSetting(u"Satis"_s, u"Hedef Fiyati yuvarla"_s, u"1"_s) == "1"_L1;
}

bool TFDM::ProductGroupDeletable(const QString &groupCode)
{
    const QVariant used = m_sdm.DB.scalar(u"SELECT COUNT(*) FROM STOK WHERE GRUP=?"_s,
                                          {groupCode});
    if (used.toInt() == 0)
        return true;
    refuse(groupCode + u" Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup Kartıni Silemezsiniz"_s);
    return false;
}
