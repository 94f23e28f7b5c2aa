/*
 * Holds the loaded check in memory as one ADISYON header row and its ADSSATIR line rows, edits and
 * prices them, keeps the totals, and writes them back in a transaction. A check is opened or
 * created (OpenCheck, NewCheck), edited through SetHeader, AddLine, SetLine and DeleteLine, saved
 * by SaveCheck, and forgotten by UnloadCheck. m_loaded guards most public methods. m_version is
 * the header version read at opening or after the last save, and every write tests it in its WHERE
 * clause, so a check another station changed meanwhile is refused rather than overwritten.
 * Settings are read from TFSDM on each call, and a price passes through happy hour, currency and
 * department prices before the maximum unit price test.
 */
#include "TFDM.h"

#include "TableOperations.h"

#include "SqlText.h"
#include "TFSDM.h"

#include <QCryptographicHash>
#include <QSqlQuery>

#include <cmath>

namespace {

// A stored discount or service amount within this of the computed one is kept. setDiscountAmount
// derives the rate from the amount, and rate × net / 100 can then differ from that amount in the
// last bits.
constexpr double totalTolerance = 0.001;

// Text that is not a number gives the fallback, so an unreadable setting acts as its default.
double numberOr(const QString &text, double fallback)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : fallback;
}

// A decimal text such as "10.5" does not read as an int and gives the fallback.
int integerOr(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// Codes compare trimmed and case-insensitively: " usd" equals "USD".
bool sameCode(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// A happy hour from 22:00 to 02:00 runs over midnight.
bool withinHours(const QTime &now, const QTime &start, const QTime &end)
{
    if (!start.isValid() || !end.isValid())
        return false;
    // Both ends are inclusive. For 22:00 to 02:00, 23:30 and 01:00 are inside and 12:00 is not. An
    // invalid start or end never matches.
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
    *text = m_sdm.ReadSetting(
        QStringLiteral("Adisyon"), QStringLiteral("Max Birim Fiyat"), QStringLiteral("1000"));
    // text keeps the setting as written for the refusal message, while the number falls back to
    // 1000 when it does not parse.
    return numberOr(*text, 1000.0);
}

double TFDM::maxDiscountRate()
{
    return numberOr(m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                      QStringLiteral("Max Indirim Orani"),
                                      QStringLiteral("100")),
                    100.0);
}

bool TFDM::happyHourInDepartment()
{
    return m_sdm.ReadHappyHourInDepartment(m_sdm.departmentCode);
}

bool TFDM::departmentPricesOn()
{
    return m_sdm.ReadSetting(QStringLiteral("Fiyat"),
                             QStringLiteral("Departmanlarda Farklı Fiyat Uygula"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool TFDM::recalculateAfterEveryLine()
{
    // Unlike the other switches, this one is on for any value other than "0".
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Her Satırdan Sonra Toplamı Hesapla"),
                             QStringLiteral("0"))
           != QLatin1String("0");
}

bool TFDM::mergeSameProducts()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

bool TFDM::mergeAcrossPersons()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Ayni Urunu Farkli Kiside de Birlestir"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

QString TFDM::defaultRoomNumber()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Açılışta varsayılan OdaNo"),
                             QStringLiteral("T9999"));
}

int TFDM::standardDiscountRate()
{
    // The key carries the login department: department "01" reads "01 Kodlu Departman Standart
    // İndirim Oranı". A value that is not an integer gives 0.
    return integerOr(
        m_sdm.ReadSetting(QStringLiteral("İndirim Oranları"),
                          m_sdm.departmentCode
                              + QStringLiteral(" Kodlu Departman Standart İndirim Oranı"),
                          QStringLiteral("0")),
        0);
}

int TFDM::standardServiceRate()
{
    return integerOr(
        m_sdm.ReadSetting(QStringLiteral("İndirim Oranları"),
                          m_sdm.departmentCode
                              + QStringLiteral(" Kodlu Departman Standart Servis Oranı"),
                          QStringLiteral("0")),
        0);
}

// ---------------------------------------------------------------------------------------------
// Helpers

double TFDM::round(double amount) const
{
    // Every amount of the check rounds to the station's standardDecimals.
    return TFSDM::RoundTo(amount, m_sdm.standardDecimals);
}

void TFDM::refuse(const QString &text)
{
    m_sdm.ShowError(text);
}

void TFDM::showHappyHourLabel(bool visible)
{
    // The flag is set even with no listener attached, so UnloadCheck can tell whether the label
    // must be hidden.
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
    // The column descriptions are read once, at the first open or new check. A failure shows its
    // error and stops that open.
    if (m_header.described() && m_lines.described())
        return true;
    QString error;
    if (!m_header.describe(
            m_sdm.DB, QStringLiteral("ADISYON"), QStringLiteral("FISCOUNTER"), &error)
        || !m_lines.describe(
            m_sdm.DB, QStringLiteral("ADSSATIR"), QStringLiteral("COUNTER"), &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers

qint64 TFDM::NewCheckId()
{
    // The id is the department number times a million plus the next ADISYON counter: department
    // "03" and counter 57 give 3000057. A department code that is not a number counts as 1.
    bool numeric = false;
    qint64 department = m_sdm.departmentCode.trimmed().toLongLong(&numeric);
    if (!numeric)
        department = 1;
    return department * 1000000 + m_sdm.NextCounterValue(QStringLiteral("ADISYON"));
}

qint64 TFDM::NewSplitCheckId()
{
    // Split checks take the bare counter, without the department part.
    return m_sdm.NextCounterValue(QStringLiteral("ADISYON"));
}

QString TFDM::FposTableNumber() const
{
    // Ten characters: five from a hash of the whole waiter code, station and account (so
    // waiters whose codes begin alike, or one waiter at two stations, get checks of their own),
    // then the waiter code's first five for the eye. The hash's letters never make a "Z", which
    // would read as a closed check.
    const QByteArray key
        = (m_sdm.waiterCode + QChar(0x1f) + m_sdm.stationName + QChar(0x1f) + m_sdm.systemUser)
              .toUtf8();
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    // The first four digest bytes, big-endian, give 32 bits, of which the lowest 25 are used, five
    // bits per character, lowest first.
    quint32 bits = (quint8(digest.at(0)) << 24) | (quint8(digest.at(1)) << 16)
                   | (quint8(digest.at(2)) << 8) | quint8(digest.at(3));
    static const char alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    QString tag;
    for (int i = 0; i < 5; ++i) {
        tag += QLatin1Char(alphabet[bits & 31]);
        bits >>= 5;
    }
    // A waiter code shorter than five characters gives a shorter number; code "7" makes a
    // six-character table number.
    return tag + m_sdm.waiterCode.left(5);
}

// ---------------------------------------------------------------------------------------------
// Opening, creating, saving

bool TFDM::readCheck(const QString &where, const QVariantList &values)
{
    // The header columns come from the described select list, and values are bound to the where
    // clause's placeholders.
    const QString sql = QStringLiteral("SELECT ") + m_header.selectList()
                        + QStringLiteral(" FROM ADISYON WHERE ") + where;
    QString error;
    QSqlQuery q = m_sdm.DB.query(sql, values, &error);
    if (!q.isActive()) {
        // A dropped connection: connect again and read once more.
        const ConnectionParams params = m_sdm.DB.params();
        // The parameters are taken before the close so the same connection can be opened again. If
        // the reopen fails, the first query's error is the one shown.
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
    // A where clause that matches several rows keeps only the first, and the read succeeds only
    // when exactly one row remains.
    while (m_header.rowCount() > 1)
        m_header.forgetRow(1);
    return m_header.rowCount() == 1;
}

bool TFDM::readLines()
{
    QString where = QStringLiteral("FISCOUNTER=?");
    // Rows with STOKID -1 are read only while printingCheck is set.
    if (!printingCheck)
        where = QStringLiteral("STOKID<>(-1) AND ") + where;
    QString error;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT ") + m_lines.selectList()
                                     + QStringLiteral(" FROM ADSSATIR WHERE ") + where
                                     + QStringLiteral(" ORDER BY COUNTER"),
                                 {CheckId()},
                                 &error);
    // A failed read empties the lines but leaves the header loaded.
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
    // A non-zero checkId opens that check whatever its table; 0 looks the table up in the login
    // department. A check loaded before is dropped unsaved by UnloadCheck.
    const bool found = checkId != 0 ? readCheck(QStringLiteral("FISCOUNTER=?"), {checkId})
                                    : readCheck(QStringLiteral("DEPKODU=? AND MASANO=?"),
                                                {m_sdm.departmentCode, tableNo});
    if (!found) {
        m_header.clear();
        return false;
    }
    m_loaded = true;
    // The version is kept for the test of every later save, and the total as read.
    m_version = m_header.value(0, versionColumn).toLongLong();
    m_totalAtOpening = headerNumber(QStringLiteral("TOPLAM"));
    readLines();
    return true;
}

bool TFDM::NewCheck(const QString &tableNo)
{
    UnloadCheck();
    if (!describe())
        return false;
    // The header exists only in memory until SaveCheck inserts it. Its id is already drawn from
    // the counter here, so a check that is never saved still uses up a number.
    const QDateTime now = m_sdm.clock.now();
    m_header.appendRow();
    setHeaderValue(QStringLiteral("FISCOUNTER"), NewCheckId());
    setHeaderValue(QStringLiteral("DEPKODU"), m_sdm.departmentCode);
    setHeaderValue(QStringLiteral("TARIH"), m_sdm.ProgramDate());
    setHeaderValue(QStringLiteral("ASAATI"), now);
    setHeaderValue(QStringLiteral("GARSONKODU"), m_sdm.waiterCode);
    setHeaderValue(QStringLiteral("KASIYER"), m_sdm.cashier);
    setHeaderValue(QStringLiteral("YETKILIKODU"), m_sdm.cashier);
    setHeaderValue(QStringLiteral("TUR"), QStringLiteral("SATIS"));
    setHeaderValue(QStringLiteral("FKISINO"), QStringLiteral("1"));
    setHeaderValue(QStringLiteral("KISI"), 0);
    setHeaderValue(QStringLiteral("DIRTY"), 0);
    setHeaderValue(QStringLiteral("FISLI"), 1);
    setHeaderValue(QStringLiteral("MODANO"), defaultRoomNumber());
    setHeaderValue(QStringLiteral("INDORAN"), standardDiscountRate());
    setHeaderValue(QStringLiteral("SERVISORAN"), standardServiceRate());
    setHeaderValue(QStringLiteral("MASANO"), tableNo);
    // Amounts start at zero rather than empty, so totals and reports add them up.
    for (const QString &f : {QStringLiteral("STOPLAM"),
                             QStringLiteral("INDTOPLAM"),
                             QStringLiteral("INDTUTAR"),
                             QStringLiteral("SERVISTUTAR"),
                             QStringLiteral("TOPLAM"),
                             QStringLiteral("YAZCOUNT")})
        setHeaderValue(f, 0);
    // Version 0 here; writeCheck writes 1 into the inserted row.
    setHeaderValue(versionColumn, 0);
    m_version = 0;
    m_totalAtOpening = 0.0;
    m_loaded = true;
    m_lines.clear();
    return true;
}

void TFDM::UnloadCheck()
{
    // Both row sets are cleared without saving.
    m_header.clear();
    m_lines.clear();
    m_loaded = false;
    m_version = 0;
    m_totalAtOpening = 0.0;
    // The label is hidden only when shown, so its listener is called only on a real change.
    if (happyHourLabelVisible)
        showHappyHourLabel(false);
}

bool TFDM::Modified() const
{
    return m_loaded && (m_header.hasChanges() || m_lines.hasChanges());
}

qint64 TFDM::CheckId() const
{
    // -1 when nothing is loaded.
    return m_loaded ? m_header.value(0, QStringLiteral("FISCOUNTER")).toLongLong() : -1;
}

bool TFDM::reportConflict()
{
    // The two cases differ by whether the row still exists: gone means closed or deleted
    // elsewhere, present means another station saved a newer version. The method returns false so
    // a caller can return its result as the save's.
    const QVariant exists = m_sdm.DB.scalar(
        QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=?"), {CheckId()});
    if (exists.toInt() == 0)
        refuse(QStringLiteral("Bu Adisyon Başka Bir Terminalde Kapatılmış veya Silinmiş; "
                              "Değişiklikleriniz Kaydedilmedi."));
    else
        refuse(QStringLiteral("Bu Adisyon Başka Bir Terminalde Değiştirilmiş; Değişiklikleriniz "
                              "Kaydedilmedi. Adisyonu Yeniden Açınız."));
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
        // A new header is written with version 1. The insert must return a row, and an empty reply
        // counts as failure.
        setHeaderValue(versionColumn, 1);
        const QString sql = m_header.insertSql(0, &values);
        QVariantList inserted;
        if (!db.firstRow(sql, values, &inserted, error) || inserted.isEmpty())
            return false;
    } else {
        QStringList sets;
        values.clear();
        // Only the changed columns are written. The version column is skipped and raised in SQL
        // instead, where COALESCE treats a null version as 0.
        for (int c : m_header.changedColumns(0)) {
            const QString name = m_header.columns().at(c).name;
            if (name.compare(versionColumn, Qt::CaseInsensitive) == 0)
                continue;
            sets << SqlDialect::quoteName(name) + QStringLiteral("=?");
            values << m_header.boundValue(0, c);
        }
        sets << versionColumn + QStringLiteral("=COALESCE(") + versionColumn
                    + QStringLiteral(",0)+1");
        // The last two values bind FISCOUNTER and the expected version in the WHERE clause.
        values << CheckId() << m_version;
        QVariantList updated;
        if (!db.firstRow(QStringLiteral("UPDATE ADISYON SET ") + sets.join(u',')
                             + QStringLiteral(" WHERE FISCOUNTER=? AND COALESCE(") + versionColumn
                             + QStringLiteral(",0)=? RETURNING ") + versionColumn,
                         values,
                         &updated,
                         error))
            return false;
        // No row back means the database holds a version other than the one read: another save
        // came in between, and the whole save is refused as a conflict.
        if (updated.isEmpty()) {
            *conflict = true;
            return false;
        }
        // The header takes the version the database now holds; SaveCheck copies it into m_version
        // once the commit succeeds.
        setHeaderValue(versionColumn, updated.first());
    }

    const QList<QVariant> &deleted = m_lines.deletedKeys();
    if (!deleted.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < deleted.size(); ++i)
            marks << QStringLiteral("?");
        values = deleted;
        values << CheckId();
        // The FISCOUNTER condition keeps the delete within this check's lines.
        if (!db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER IN (") + marks.join(u',')
                         + QStringLiteral(") AND FISCOUNTER=?"),
                     values,
                     error))
            return false;
    }
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        if (m_lines.state(row) == CheckRowSet::RowState::Inserted) {
            // Set again at write time so every inserted line carries the header's current id.
            m_lines.setValue(row, QStringLiteral("FISCOUNTER"), CheckId());
            QVariantList inserted;
            if (!db.firstRow(m_lines.insertSql(row, &values), values, &inserted, error)
                || inserted.isEmpty())
                return false;
            // The key returned by the insert is stored on the row, and SaveCheck clears it again
            // when the save fails.
            m_lines.takeInsertedKey(row, inserted.first());
        } else if (m_lines.rowChanged(row)) {
            if (!db.exec(m_lines.updateSql(row, &values), values, error))
                return false;
        }
    }
    return true;
}

bool TFDM::SaveCheck()
{
    // Nothing loaded or nothing changed counts as success, with no database work.
    if (!m_loaded || !Modified())
        return true;
    TVelmoraDB &db = m_sdm.DB;
    // Inside a caller's transaction the save joins it and neither commits nor rolls back.
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction && !db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    QString error;
    bool conflict = false;
    // writeCheck raises or sets the version in memory, so the old value is kept to be put back on
    // failure.
    const qint64 versionBefore = m_header.value(0, versionColumn).toLongLong();
    const bool newHeader = m_header.state(0) == CheckRowSet::RowState::Inserted;
    // tableChanged marks a new header or a changed MASANO; only then can a table taken elsewhere
    // explain the failure.
    bool tableChanged = newHeader;
    for (int c : m_header.changedColumns(0))
        tableChanged = tableChanged
                       || m_header.columns().at(c).name.compare(QStringLiteral("MASANO"),
                                                                Qt::CaseInsensitive)
                              == 0;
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
        // A new check whose table another station opened meanwhile: the open-check index
        // refused the second header.
        if (tableChanged && ownTransaction
            && TableOperations::TableTaken(m_sdm,
                                           m_header.value(0, QStringLiteral("DEPKODU")).toString(),
                                           m_header.value(0, QStringLiteral("MASANO")).toString(),
                                           CheckId())) {
            m_sdm.ShowError(m_sdm.Translate(TableOperations::inUseText));
            return false;
        }
        m_sdm.ShowError(QStringLiteral("Adisyon Kaydedilemedi: ") + error);
        return false;
    }
    // Both row sets now take their current values as saved, so Modified turns false. Inside a
    // caller's transaction this happens before that transaction commits.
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
    // The name is upper-cased, so "indoran" is routed to its setter too. The discount and service
    // fields go through their setters so rate, amount and totals stay in step.
    const QString name = field.toUpper();
    if (name == QLatin1String("INDORAN"))
        return setDiscountRate(value.toDouble());
    if (name == QLatin1String("INDTUTAR"))
        return setDiscountAmount(value.toDouble());
    // The service rate has no limit; the service amount follows in RecalculateTotals.
    if (name == QLatin1String("SERVISORAN")) {
        setHeaderValue(name, value.toDouble());
        RecalculateTotals();
        return true;
    }
    if (name == QLatin1String("SERVISTUTAR"))
        return setServiceAmount(value.toDouble());
    return m_header.setValue(0, name, value);
}

bool TFDM::setDiscountRate(double rate)
{
    const double max = maxDiscountRate();
    if (rate > max) {
        // The rate stops at the limit and the totals follow it; the change itself is refused.
        setHeaderValue(QStringLiteral("INDORAN"), max);
        RecalculateTotals();
        refuse(QStringLiteral("Maximum İndirim Oranı Aşıldı!.."));
        return false;
    }
    setHeaderValue(QStringLiteral("INDORAN"), rate);
    RecalculateTotals();
    return true;
}

bool TFDM::setDiscountAmount(double amount)
{
    setHeaderValue(QStringLiteral("INDTUTAR"), round(amount));
    // The amount becomes a rate over the net after line discounts, and the rate then decides.
    // Amount 15 on STOPLAM 110 and INDTOPLAM 10 gives rate 15. A rate above the limit is cut by
    // setDiscountRate, and the amount is recomputed from the limit.
    const double base
        = headerNumber(QStringLiteral("STOPLAM")) - headerNumber(QStringLiteral("INDTOPLAM"));
    // An empty base gives rate 0.
    double rate = base != 0.0 ? amount / base * 100.0 : 0.0;
    if (!std::isfinite(rate))
        rate = 0.0;
    if (rate != headerNumber(QStringLiteral("INDORAN")))
        return setDiscountRate(rate);
    RecalculateTotals();
    return true;
}

bool TFDM::setServiceAmount(double amount)
{
    setHeaderValue(QStringLiteral("SERVISTUTAR"), round(amount));
    // The base is the net after line and check discounts: amount 9 on a base of 90 gives
    // SERVISORAN 10. Unlike the discount, the rate has no limit, and on a zero base the rate keeps
    // its old value.
    const double base = headerNumber(QStringLiteral("STOPLAM"))
                        - headerNumber(QStringLiteral("INDTOPLAM"))
                        - headerNumber(QStringLiteral("INDTUTAR"));
    if (base != 0.0) {
        const double rate = amount * 100.0 / base;
        if (rate != headerNumber(QStringLiteral("SERVISORAN")))
            setHeaderValue(QStringLiteral("SERVISORAN"), rate);
    }
    RecalculateTotals();
    return true;
}

void TFDM::RecalculateTotals()
{
    if (!m_loaded)
        return;
    // Sums run over the lines in memory, saved or not, and are rounded once at the end.
    double gross = 0.0;
    double lineDiscount = 0.0;
    for (int row = 0; row < m_lines.rowCount(); ++row) {
        gross += LineAmount(row);
        lineDiscount += LineDiscount(row);
    }
    gross = round(gross);
    lineDiscount = round(lineDiscount);
    setHeaderValue(QStringLiteral("STOPLAM"), gross);
    setHeaderValue(QStringLiteral("INDTOPLAM"), lineDiscount);
    const double net = gross - lineDiscount;
    // The check discount is INDORAN percent of the net, the service is SERVISORAN percent of what
    // remains, and TOPLAM is net − discount + service. Example: lines of 100 with 10 of line
    // discount, INDORAN 10 and SERVISORAN 10 give net 90, discount 9, service 8.1 and TOPLAM 89.1.
    const double discount = headerNumber(QStringLiteral("INDORAN")) * net / 100.0;
    if (std::abs(headerNumber(QStringLiteral("INDTUTAR")) - discount) > totalTolerance)
        setHeaderValue(QStringLiteral("INDTUTAR"), round(discount));
    const double discountAmount = headerNumber(QStringLiteral("INDTUTAR"));
    const double service
        = headerNumber(QStringLiteral("SERVISORAN")) * (net - discountAmount) / 100.0;
    if (std::abs(headerNumber(QStringLiteral("SERVISTUTAR")) - service) > totalTolerance)
        setHeaderValue(QStringLiteral("SERVISTUTAR"), round(service));
    setHeaderValue(QStringLiteral("TOPLAM"),
                   round(headerNumber(QStringLiteral("SERVISTUTAR")) + net - discountAmount));
    // KSAATI is stamped on every recalculation, even when the totals did not move.
    setHeaderValue(QStringLiteral("KSAATI"), m_sdm.clock.now());
}

double TFDM::TotalDiscount() const
{
    return headerNumber(QStringLiteral("INDTOPLAM")) + headerNumber(QStringLiteral("INDTUTAR"));
}

double TFDM::UsdTotal() const
{
    // TOPLAM is divided by the rate LoadCheckRates set: 300 at a rate of 30 gives 10.
    return usdRate != 0.0 ? round(headerNumber(QStringLiteral("TOPLAM")) / usdRate) : 0.0;
}

double TFDM::EuroTotal() const
{
    return euroRate != 0.0 ? round(headerNumber(QStringLiteral("TOPLAM")) / euroRate) : 0.0;
}

bool TFDM::ComputeFoodDrinkTotals()
{
    if (!m_loaded)
        return false;
    // The sum runs over the database lines, not those in memory, so unsaved lines are not counted.
    // POSTURU 1 is taken as food and 2 as drink, and line discounts are applied as fractions.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral(
            "SELECT S.POSTURU,SUM(L.ADET*L.BIRIMFIYAT*(1-COALESCE(L.INDORAN,0))) FROM ADSSATIR L "
            "INNER JOIN STOK S ON S.STOKID=L.STOKID WHERE L.FISCOUNTER=? GROUP BY S.POSTURU"),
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
    const double gross = headerNumber(QStringLiteral("STOPLAM"));
    const double total = headerNumber(QStringLiteral("TOPLAM"));
    // Food and drink are scaled by TOPLAM/STOPLAM, so check discount and service are spread over
    // them, and DTOPLAM takes the rest, rounding included. Example: STOPLAM 200, TOPLAM 180, food
    // 120 and drink 80 give share 0.9, YTOPLAM 108, ITOPLAM 72 and DTOPLAM 0.
    const double share = gross != 0.0 ? total / gross : 0.0;
    const double y = round(share * food);
    const double i = round(share * drink);
    setHeaderValue(QStringLiteral("YTOPLAM"), y);
    setHeaderValue(QStringLiteral("ITOPLAM"), i);
    setHeaderValue(QStringLiteral("DTOPLAM"), round(total - i - y));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lines

double TFDM::LineAmount(int row) const
{
    return m_lines.value(row, QStringLiteral("ADET")).toDouble()
           * m_lines.value(row, QStringLiteral("BIRIMFIYAT")).toDouble();
}

double TFDM::LineDiscount(int row) const
{
    // A line's INDORAN is a fraction, not a percent as on the header: 0.1 on an amount of 50 gives
    // 5. LineDiscountText shows it multiplied by 100.
    return LineAmount(row) * m_lines.value(row, QStringLiteral("INDORAN")).toDouble();
}

QString TFDM::LineDiscountText(int row) const
{
    return QStringLiteral("% ")
           + QString::number(m_lines.value(row, QStringLiteral("INDORAN")).toDouble() * 100.0);
}

bool TFDM::prepareLine(int row)
{
    // Every new line starts unsent, unprinted, at price 0, without discount and with quantity 1,
    // under the current waiter and the check's id.
    m_lines.setValue(row, QStringLiteral("FISCOUNTER"), CheckId());
    m_lines.setValue(row, QStringLiteral("GARSONKODU"), m_sdm.waiterCode);
    m_lines.setValue(row, QStringLiteral("H"), 0);
    m_lines.setValue(row, QStringLiteral("YAZ"), 0);
    m_lines.setValue(row, QStringLiteral("SIP"), 0);
    m_lines.setValue(row, QStringLiteral("TUTAR"), 0);
    m_lines.setValue(row, QStringLiteral("BIRIMFIYAT"), 0);
    m_lines.setValue(row, QStringLiteral("INDORAN"), 0);
    m_lines.setValue(row, QStringLiteral("INDID"), QString());
    m_lines.setValue(row, QStringLiteral("ADET"), 1);
    return true;
}

void TFDM::postLine(int row)
{
    // A negative quantity (a void) gets voidNote as its ACIKLAMA, replacing any note it had.
    if (m_lines.value(row, QStringLiteral("ADET")).toDouble() < 0.0)
        m_lines.setValue(row, QStringLiteral("ACIKLAMA"), voidNote);
    // The stored amount is the line's own, so reports over the table add up to the check.
    m_lines.setValue(row, QStringLiteral("TUTAR"), round(LineAmount(row)));
}

int TFDM::AddLine(qint64 productId, double quantity)
{
    if (!m_loaded)
        return -1;
    // The row is appended before pricing and forgotten again when pricing fails, so a refused
    // product leaves no row. The quantity is set after pricing, and the totals are not
    // recalculated here.
    const int row = m_lines.appendRow();
    prepareLine(row);
    if (!priceLine(row, productId)) {
        m_lines.forgetRow(row);
        return -1;
    }
    m_lines.setValue(row, QStringLiteral("ADET"), quantity);
    postLine(row);
    return row;
}

bool TFDM::SetLine(int row, const QString &field, const QVariant &value)
{
    if (!m_loaded || row < 0 || row >= m_lines.rowCount() || !m_lines.hasColumn(field))
        return false;
    const QString name = field.toUpper();
    // The marks of order send and check print are not an edit of the line.
    const bool mark = name == QLatin1String("YAZ") || name == QLatin1String("SIP");
    // A printed line (YAZ non-zero) refuses edits unless linePassFlag is set.
    if (!mark && m_lines.value(row, QStringLiteral("YAZ")).toInt() != 0 && !linePassFlag) {
        refuse(QStringLiteral("Yazılmış Adisyonda Satır Değiştirilemez."));
        return false;
    }
    if (name == QLatin1String("STOKID")) {
        const qint64 product = value.toLongLong();
        // A new product reprices the line. 0 and infoLineProduct are set without pricing, and a
        // pricing failure leaves the line as it was, because PriceProduct fails before applyPrice
        // writes anything.
        if (product != 0 && product != infoLineProduct && !priceLine(row, product))
            return false;
        m_lines.setValue(row, name, product);
    } else if (name == QLatin1String("BIRIMFIYAT")) {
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
    if (m_lines.value(row, QStringLiteral("YAZ")).toInt() != 0 && !linePassFlag) {
        refuse(QStringLiteral("Yazılmış Adisyonda Satır Değiştirilemez."));
        return false;
    }
    m_lines.removeRow(row);
    // The totals follow at once only when the setting asks for it and no dispatch is running.
    if (recalculateAfterEveryLine() && !dispatchRunning)
        RecalculateTotals();
    return true;
}

bool TFDM::SetLineGuestPricing(
    int row, double unitPrice, double rate, const QString &discountId, const QString &revenueGroup)
{
    if (!m_loaded || row < 0 || row >= m_lines.rowCount())
        return false;
    // A value already in place is not set again. Unlike SetLine, this method checks neither the
    // printed mark nor the maximum unit price.
    const auto set = [&](const QString &field, const QVariant &value) {
        if (m_lines.value(row, field) != value)
            m_lines.setValue(row, field, value);
    };
    set(QStringLiteral("BIRIMFIYAT"), unitPrice);
    set(QStringLiteral("INDORAN"), rate);
    set(QStringLiteral("INDID"), discountId);
    set(QStringLiteral("GGRUP"), revenueGroup);
    postLine(row);
    return true;
}

bool TFDM::setLinePrice(int row, double price)
{
    QString limitText;
    const double limit = maxUnitPrice(&limitText);
    // The limit applies to the absolute price, so -1500 is refused under a limit of 1000 just as
    // 1500 is.
    if (std::abs(price) > limit) {
        refuse(QStringLiteral("Birim Fiyat Maximum Tutarı Aştı : ") + limitText);
        return false;
    }
    m_lines.setValue(row, QStringLiteral("BIRIMFIYAT"), round(price));
    return true;
}

double TFDM::currencyFactor(const QString &currency, bool forCardPrice)
{
    double factor = 1.0;
    // USD and Euro use the check's rates; any other code uses its KUR4 rate for the program date.
    if (sameCode(currency, QStringLiteral("USD")))
        factor = usdRate;
    else if (sameCode(currency, QStringLiteral("Euro")))
        factor = euroRate;
    else
        factor
            = m_sdm.CurrencyRate(currency.trimmed(), QStringLiteral("KUR4"), m_sdm.ProgramDate());
    // For a card price, a factor of 1 or below becomes 1, so a missing rate leaves the card price
    // as it is; for a department price, only 0 is replaced by 1.
    if (forCardPrice && factor <= 1.0)
        factor = 1.0;
    if (factor == 0.0)
        factor = 1.0;
    return factor;
}

bool TFDM::PriceProduct(qint64 productId, LinePrice *result)
{
    TVelmoraDB &db = m_sdm.DB;
    QVariantList product;
    if (!db.firstRow(QStringLiteral("SELECT STOKID,SDOVIZ AS DOVIZ,SFIYAT1 AS FIYAT,"
                                    "MALIYET,GGRUP,ACKZORUNLU FROM STOK WHERE STOKID=?"),
                     {productId},
                     &product)
        || product.isEmpty()) {
        refuse(QStringLiteral("Bu Ürün Kodu Bulunmamaktadır. Esc ile Vazgeçiniz."));
        return false;
    }
    const double cardPrice = product.value(2).toDouble();
    const QString currency = product.value(1).toString().trimmed();
    result->revenueGroup = product.value(4).toString();
    result->noteRequired = product.value(5).toInt() == 1;
    double price = cardPrice;
    // The card price may be replaced by a happy-hour price, which is recognized afterwards by
    // differing from the card price.
    if (happyHourInDepartment())
        price = LookupHappyHourPrice(productId, price);
    const bool happyHour = price != cardPrice;

    double factor = 1.0;
    // The card currency converts only when it is set and differs from the main currency. Example:
    // card price 10 in USD at a rate of 30, with department prices off, gives 300.
    if (!currency.isEmpty() && !sameCode(currency, m_sdm.mainCurrency))
        factor = currencyFactor(currency, true);
    // A happy-hour price skips the department price.
    if (!departmentPricesOn() || happyHour) {
        price = factor * price;
    } else {
        QSqlQuery department
            = db.query(QStringLiteral("SELECT FIYAT,DOVIZK FROM UFIYAT WHERE DEPART=? AND "
                                      "STOKID=?"),
                       {m_sdm.departmentCode, productId});
        double departmentPrice = 0.0;
        if (department.isActive() && department.next()) {
            departmentPrice = department.value(0).toDouble();
            const QString departmentCurrency = department.value(1).toString().trimmed();
            // A department row with its own currency replaces the card currency's factor, also for
            // the fallback to the card price.
            if (!departmentCurrency.isEmpty())
                factor = currencyFactor(departmentCurrency, false);
        }
        // A department price of 0, or no row at all, falls back to the card price times the
        // factor.
        price = departmentPrice != 0.0 ? factor * departmentPrice : factor * price;
    }
    QString limitText;
    const double limit = maxUnitPrice(&limitText);
    if (std::abs(price) > limit) {
        refuse(QStringLiteral("Birim Fiyat Maximum Tutarı Aştı : ") + limitText);
        return false;
    }
    // Rounding comes after the limit test.
    result->price = round(price);
    result->happyHour = happyHour;
    return true;
}

void TFDM::applyPrice(int row, qint64 productId, const LinePrice &price)
{
    m_lines.setValue(row, QStringLiteral("BIRIMFIYAT"), price.price);
    m_lines.setValue(row, QStringLiteral("STOKID"), productId);
    // HHOUR 1 marks a line priced at happy hour, and MergeCheckLines keeps such lines apart.
    m_lines.setValue(row, QStringLiteral("HHOUR"), price.happyHour ? 1 : 0);
    m_lines.setValue(row, QStringLiteral("GGRUP"), price.revenueGroup);
}

bool TFDM::priceLine(int row, qint64 productId)
{
    LinePrice price;
    if (!PriceProduct(productId, &price))
        return false;
    applyPrice(row, productId, price);
    return true;
}

int TFDM::AddPricedLine(qint64 productId, const LinePrice &price, double quantity)
{
    // The price comes from an earlier PriceProduct, so the product is not read and the limit not
    // tested again here.
    if (!m_loaded)
        return -1;
    const int row = m_lines.appendRow();
    prepareLine(row);
    applyPrice(row, productId, price);
    m_lines.setValue(row, QStringLiteral("ADET"), quantity);
    postLine(row);
    return row;
}

double TFDM::LookupHappyHourPrice(qint64 productId, double price)
{
    QSqlQuery q
        = m_sdm.DB.query(QStringLiteral("SELECT HFIYAT,HORAN,GUNLER,HBASSAAT,HBITSAAT FROM HHOUR "
                                        "WHERE STOKID=? AND DEPART=? ORDER BY HHOURID"),
                         {productId, m_sdm.departmentCode});
    if (!q.isActive())
        return price;
    const QDateTime now = m_sdm.clock.now();
    // Days are numbered from Monday = 1 to Sunday = 7, as the happy-hour dialog labels them.
    const QChar today = QChar(u'0' + now.date().dayOfWeek());
    // Milliseconds are dropped, so a time within the last second still equals an end time given in
    // whole seconds.
    const QTime time = QTime(now.time().hour(), now.time().minute(), now.time().second());
    // Rows are tried in HHOURID order, and the first that applies wins. manualHappyHour makes
    // every row apply, regardless of days and hours. GUNLER "135" matches Monday, Wednesday and
    // Friday.
    while (q.next()) {
        const bool applies
            = manualHappyHour
              || (q.value(2).toString().contains(today)
                  && withinHours(
                      time, SqlDialect::toTime(q.value(3)), SqlDialect::toTime(q.value(4))));
        if (!applies)
            continue;
        const double fixed = q.value(0).toDouble();
        const double share = q.value(1).toDouble();
        // A fixed HFIYAT wins over the percentage HORAN: HORAN 50 on a price of 40 gives 20. A
        // matching row with both at 0 keeps the price but still shows the label.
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
    // Unlike PriceProduct, no currency applies here, and a department price of 0 is shown as 0.
    if (!departmentPricesOn())
        return cardPrice;
    QSqlQuery q
        = m_sdm.DB.query(QStringLiteral("SELECT FIYAT FROM UFIYAT WHERE STOKID=? AND DEPART=?"),
                         {productId, m_sdm.departmentCode});
    return MenuPriceOf(cardPrice, q.isActive() && q.next() ? q.value(0) : QVariant());
}

double TFDM::MenuPriceOf(double cardPrice, const QVariant &departmentPrice)
{
    // The department price replaces the card price only when the setting is on and a UFIYAT row
    // gave a non-null value.
    if (!departmentPricesOn() || departmentPrice.isNull() || !departmentPrice.isValid())
        return cardPrice;
    return departmentPrice.toDouble();
}

void TFDM::LoadCheckRates()
{
    usdRate = 1.0;
    euroRate = 1.0;
    const QString mode
        = m_sdm.ReadSetting(QStringLiteral("Adison"),
                            QStringLiteral("Adisyon Kuru Gunluk/Ayın1/Konfig (0,1,2)"),
                            QStringLiteral("0"));
    // Mode "0" takes the rates of the program date and "1" those of its month's first day. Column
    // KUR3 replaces KUR4 when its setting is "1".
    if (mode == QLatin1String("0") || mode == QLatin1String("1")) {
        const QString column
            = m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                QStringLiteral("Adisyon Doviz Kuru KUR4 yerine KUR3 Olsun"),
                                QStringLiteral("0"))
                      == QLatin1String("1")
                  ? QStringLiteral("KUR3")
                  : QStringLiteral("KUR4");
        const QString usd = m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                              QStringLiteral("Adisyon USD Doviz Kodu"),
                                              QStringLiteral("USD"));
        const QString euro = m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                                               QStringLiteral("Adisyon EURO Doviz Kodu"),
                                               QStringLiteral("EURO"));
        QDate date = m_sdm.ProgramDate();
        if (mode == QLatin1String("1"))
            date = TFSDM::FirstOfMonth(date);
        usdRate = m_sdm.CurrencyRate(usd, column, date);
        euroRate = m_sdm.CurrencyRate(euro, column, date);
    } else if (mode == QLatin1String("2")) {
        usdRate = numberOr(m_sdm.ReadSetting(QStringLiteral("Adison"),
                                             QStringLiteral("Adisyon USD Kuru"),
                                             QStringLiteral("1.5")),
                           0.0);
        euroRate = numberOr(m_sdm.ReadSetting(QStringLiteral("Adison"),
                                              QStringLiteral("Adisyon Euro Kuru"),
                                              QStringLiteral("2.1")),
                            0.0);
    }
    // A rate of 0, from a missing rate or an unreadable setting, becomes 1, so UsdTotal and
    // EuroTotal stay defined.
    if (usdRate == 0.0)
        usdRate = 1.0;
    if (euroRate == 0.0)
        euroRate = 1.0;
}

bool TFDM::AddInfoLine(const QString &text)
{
    // Only in TPOS with printAndLeave set. The line is saved at once with quantity 0 and no price.
    if (!m_loaded || !tposMode || !printAndLeave)
        return false;
    const int row = m_lines.appendRow();
    prepareLine(row);
    m_lines.setValue(row, QStringLiteral("STOKID"), infoLineProduct);
    m_lines.setValue(row, QStringLiteral("ACIKLAMA"), text);
    m_lines.setValue(row, QStringLiteral("ADET"), 0);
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
    // When merging is off, or during print-and-leave, nothing is done and the call succeeds.
    // Otherwise the check is saved first, so the merge works on saved rows with their database
    // keys.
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
        if (m_lines.value(row, QStringLiteral("STOKID")).toLongLong() == infoLineProduct)
            continue;
        // Lines merge only when product, price to 4 decimals, waiter, discount, discount id,
        // revenue group, happy hour, and the sent and waste marks all match. H joins the key
        // unless merging across persons is on.
        QStringList key{txt(row, QStringLiteral("STOKID")),
                        QString::number(num(row, QStringLiteral("BIRIMFIYAT")), 'f', 4),
                        txt(row, QStringLiteral("GARSONKODU")),
                        QString::number(num(row, QStringLiteral("INDORAN")), 'g', 12),
                        txt(row, QStringLiteral("INDID")),
                        txt(row, QStringLiteral("GGRUP")),
                        QString::number(m_lines.value(row, QStringLiteral("HHOUR")).toInt()),
                        QString::number(m_lines.value(row, QStringLiteral("SIP")).toInt()),
                        QString::number(m_lines.value(row, QStringLiteral("ZAYII")).toInt())};
        if (byPerson)
            key << txt(row, QStringLiteral("H"));
        // Unsent lines keep their own printed mark.
        if (m_lines.value(row, QStringLiteral("SIP")).toInt() == 0)
            key << QString::number(m_lines.value(row, QStringLiteral("YAZ")).toInt());
        const QString k = key.join(QChar(0x1f));
        auto it = groups.find(k);
        if (it == groups.end()) {
            groups.insert(k,
                          {row,
                           num(row, QStringLiteral("ADET")),
                           round(LineAmount(row)),
                           txt(row, QStringLiteral("ACIKLAMA")),
                           false});
            order << k;
            continue;
        }
        // Later lines add their quantity and rounded amount to the first line of their key. The
        // note kept is the greatest string, so a written note wins over an empty one.
        it->quantity += num(row, QStringLiteral("ADET"));
        it->amount += round(LineAmount(row));
        it->note = std::max(it->note, txt(row, QStringLiteral("ACIKLAMA")));
        it->merged = true;
        // The original COUNTER keys of folded rows are collected for one delete.
        deleted << m_lines.original(row, m_lines.columnIndex(QStringLiteral("COUNTER")));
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
        // The header version is raised under the same test as a save, so a merge and another
        // station's save cannot both pass. No row back is a conflict.
        QSqlQuery q = db.query(
            QStringLiteral("UPDATE ADISYON SET ") + versionColumn + QStringLiteral("=COALESCE(")
                + versionColumn + QStringLiteral(",0)+1 WHERE FISCOUNTER=? AND COALESCE(")
                + versionColumn + QStringLiteral(",0)=? RETURNING ") + versionColumn,
            {CheckId(), m_version},
            &error);
        ok = q.isActive();
        if (ok && !q.next())
            conflict = true;
        ok = ok && !conflict;
    }
    const int counterColumn = m_lines.columnIndex(QStringLiteral("COUNTER"));
    // Sent lines that only take the printed mark: one statement for all of them.
    QVariantList onlyMarked;
    for (const QString &k : std::as_const(order)) {
        const Group &g = groups.value(k);
        const bool sent = m_lines.value(g.survivor, QStringLiteral("SIP")).toInt() != 0;
        // A group is skipped when nothing was folded into it and it is either unsent, or sent and
        // already marked printed.
        if (!ok
            || (!g.merged
                && (!sent || m_lines.value(g.survivor, QStringLiteral("YAZ")).toInt() != 0)))
            continue;
        const QVariant storedNote = m_lines.value(g.survivor, QStringLiteral("ACIKLAMA"));
        // A sent, unmerged, unprinted line whose stored TUTAR and note need no writing only takes
        // YAZ=1 in the batch. A stored empty-string note goes the full-update way instead, which
        // writes it as NULL.
        if (!g.merged
            && m_lines.value(g.survivor, QStringLiteral("TUTAR")).toDouble() == round(g.amount)
            && (!g.note.isEmpty() || storedNote.isNull())) {
            onlyMarked << m_lines.original(g.survivor, counterColumn);
            continue;
        }
        // Sent lines are locked against edits once merged, as the merge always did.
        ok = db.exec(
            QStringLiteral("UPDATE ADSSATIR SET ADET=?,TUTAR=?,ACIKLAMA=?,YAZ=? WHERE COUNTER=?"),
            {g.quantity,
             round(g.amount),
             g.note.isEmpty() ? QVariant() : g.note,
             sent ? 1 : m_lines.value(g.survivor, QStringLiteral("YAZ")).toInt(),
             m_lines.original(g.survivor, counterColumn)},
            &error);
    }
    if (ok && !onlyMarked.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < onlyMarked.size(); ++i)
            marks << QStringLiteral("?");
        QVariantList values = onlyMarked;
        values << CheckId();
        ok = db.exec(QStringLiteral("UPDATE ADSSATIR SET YAZ=1 WHERE COUNTER IN (")
                         + marks.join(u',') + QStringLiteral(") AND FISCOUNTER=?"),
                     values,
                     &error);
    }
    if (ok && !deleted.isEmpty()) {
        QStringList marks;
        for (int i = 0; i < deleted.size(); ++i)
            marks << QStringLiteral("?");
        QVariantList values = deleted;
        values << CheckId();
        ok = db.exec(QStringLiteral("DELETE FROM ADSSATIR WHERE COUNTER IN (") + marks.join(u',')
                         + QStringLiteral(") AND FISCOUNTER=?"),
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
        m_sdm.ShowError(QStringLiteral("Adisyon Satırları Birleştirilemedi: ") + error);
        return false;
    }
    // The raised version matches what the database returned, since the test passed on m_version.
    // The lines are read again so memory holds the merged rows.
    ++m_version;
    setHeaderValue(versionColumn, m_version);
    m_header.acceptChanges();
    return readLines();
}

bool TFDM::StampCheckClosed()
{
    if (!m_loaded)
        return false;
    const QString table = m_header.value(0, QStringLiteral("MASANO")).toString();
    // A table number starting with Z marks a check already closed, and closing it again succeeds
    // without changes.
    if (table.startsWith(u'Z'))
        return true;
    TVelmoraDB &db = m_sdm.DB;
    const bool ownTransaction = !db.inTransaction();
    if (ownTransaction && !db.transaction()) {
        m_sdm.ShowError(db.lastError());
        return false;
    }
    const QStringList stamped{QStringLiteral("FISNO"),
                              QStringLiteral("KASIYER"),
                              QStringLiteral("YETKILIKODU"),
                              QStringLiteral("MASANO"),
                              QStringLiteral("KSAATI")};
    QVariantList before;
    // The old values are kept so a failed close restores them in memory.
    for (const QString &f : stamped)
        before << m_header.value(0, f);
    // The receipt number is taken inside the closing transaction: a failed close gives it back.
    const qint64 receipt = m_sdm.NextCounterValue(
        QStringLiteral("ADISYONFISNO") + m_header.value(0, QStringLiteral("DEPKODU")).toString());
    setHeaderValue(QStringLiteral("FISNO"), receipt);
    setHeaderValue(QStringLiteral("KASIYER"), m_sdm.cashier);
    setHeaderValue(QStringLiteral("YETKILIKODU"), m_sdm.cashier);
    // The table number gets the Z prefix: table "12" becomes "Z12".
    setHeaderValue(QStringLiteral("MASANO"), QStringLiteral("Z") + table);
    setHeaderValue(QStringLiteral("KSAATI"), m_sdm.clock.now());
    // SaveCheck joins this transaction, so the commit happens here.
    bool ok = SaveCheck();
    if (ok && ownTransaction && !db.commit()) {
        m_sdm.ShowError(db.lastError());
        ok = false;
    }
    if (!ok) {
        // The rollback runs only while the transaction is still open.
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
    // The text is translated first, and a font size of 0 means 10. The result is 1 for an accepted
    // message and 2 otherwise.
    const bool ok = m_sdm.ui.posMessage(
        m_sdm.Translate(text), showCancel, fontSize == 0 ? 10 : fontSize, colour);
    return ok ? 1 : 2;
}

bool TFDM::CardDataChecksumOk(const QString &text)
{
    const qsizetype n = text.size();
    if (n < 3)
        return false;
    // The XOR of every character but the last two must equal the second-to-last character; the
    // last character takes no part. Texts under three characters fail.
    char16_t sum = 0;
    for (qsizetype i = 0; i < n - 2; ++i)
        sum ^= text.at(i).unicode();
    return sum == text.at(n - 2).unicode();
}

bool TFDM::SeedDepartments()
{
    TVelmoraDB &db = m_sdm.DB;
    // Seeding runs only on an empty DEPART table and adds four outlets of type 'B'.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM DEPART")).toInt() > 0)
        return true;
    bool ok = true;
    const QList<QPair<QString, QString>> departments{
        {QStringLiteral("01"), QStringLiteral("RESTORAN")},
        {QStringLiteral("02"), QStringLiteral("BAR")},
        {QStringLiteral("03"), QStringLiteral("LOBBY BAR")},
        {QStringLiteral("04"), QStringLiteral("HAVUZ")}};
    for (const auto &d : departments) {
        // Every insert is tried even after a failure, and the result is false if any failed. In
        // TPOS, table 01 is added to department 01 when that department has none.
        ok = db.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI) VALUES (?,?,'B',1)"),
                     {d.first, d.second})
             && ok;
        if (d.first == QLatin1String("01") && tposMode
            && !m_sdm.SqlExistsQuiet(QStringLiteral("SELECT * FROM MASALAR WHERE DEPART='01'")))
            ok = m_sdm.RunSql(QStringLiteral(
                     "INSERT INTO MASALAR (MASANO,DEPART,KISIS) VALUES ('01','01',2)"))
                 && ok;
    }
    return ok;
}

bool TFDM::UpdateRecipeCost(qint64 productId)
{
    // Skipped while recipesLoading is set, so loading many lines does not recost the product once
    // per line.
    if (recipesLoading)
        return true;
    TVelmoraDB &db = m_sdm.DB;
    QString error;
    // The cost is the sum of ORAN times the ingredient's SONALIS, a missing value counting 0: 0.2
    // of an item at 50 plus 0.5 of one at 10 gives 15. A product without recipe lines gets MALIYET
    // 0 from the null sum.
    const QVariant cost
        = db.scalar(QStringLiteral("SELECT SUM(R.ORAN*COALESCE(S.SONALIS,0)) FROM RECETE R "
                                   "LEFT JOIN STOK S ON S.STOKID=R.HSTOKID WHERE R.STOKID=?"),
                    {productId},
                    &error);
    if (!error.isEmpty()) {
        m_sdm.ShowError(error);
        return false;
    }
    if (!db.exec(QStringLiteral("UPDATE STOK SET MALIYET=? WHERE STOKID=?"),
                 {round(cost.toDouble()), productId},
                 &error)) {
        m_sdm.ShowError(error);
        return false;
    }
    return true;
}

bool TFDM::RoundTargetPrice()
{
    // On by default; only an explicit value other than "1" turns rounding off.
    return m_sdm.ReadSetting(
               QStringLiteral("Satis"), QStringLiteral("Hedef Fiyati yuvarla"), QStringLiteral("1"))
           == QLatin1String("1");
}

bool TFDM::ProductGroupDeletable(const QString &groupCode)
{
    const QVariant used
        = m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK WHERE GRUP=?"), {groupCode});
    // A group may be deleted only when no STOK row uses it; otherwise the refusal names the group
    // code.
    if (used.toInt() == 0)
        return true;
    refuse(groupCode
           + QStringLiteral(
               " Kodlu Karta Ait Stok Kartları Bulunmaktadır; Grup Kartıni Silemezsiniz"));
    return false;
}
