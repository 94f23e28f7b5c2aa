/*
 * Backs the product entry form with queries on STOK, DEPART and UFIYAT over TFSDM's connection.
 * Most database errors are shown through TFSDM::ShowError and reported to the caller as an empty
 * string, an empty list or -1. The department pick takes three steps: SalesDepartments lists the
 * outlets, Ticks maps the stored SDEPART text to one flag per outlet for the check list, and
 * JoinTicked turns the flags back into the comma list.
 */
#include "ProductEntry.h"

#include "TFSDM.h"

#include <QSqlQuery>

ProductEntry::ProductEntry(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString ProductEntry::NewProductCode(const QString &group)
{
    QString error;
    QSqlQuery q
        = m_sdm.DB.query(QStringLiteral("SELECT KODU FROM STOK WHERE GRUP=?"), {group}, &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return QString();
    }
    // Codes are text: only those made of digits count, compared as numbers.
    qulonglong highest = 0;
    bool any = false;
    int width = 0;
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        // Only codes of at most 18 ASCII digits count, so every value fits in qulonglong. Codes
        // with letters, inner spaces or non-ASCII digits are skipped.
        bool numeric = !code.isEmpty() && code.size() <= 18;
        for (const QChar c : code)
            numeric = numeric && c.isDigit() && c.unicode() < 128;
        if (!numeric)
            continue;
        const qulonglong value = code.toULongLong();
        // The width follows the highest value, and when that value occurs with several widths the
        // widest is kept. Example: codes "12", "0099" and "099" give highest 99 and width 4, so
        // the new code is "0100".
        if (!any || value >= highest) {
            width = value == highest ? qMax(width, int(code.size())) : int(code.size());
            highest = value;
        }
        any = true;
    }
    // With no numeric code the group code starts the series: group "10" gives "1001".
    if (!any)
        return group.trimmed() + QStringLiteral("01");
    // Leading zeros are kept: "0099" is followed by "0100".
    return QStringLiteral("%1").arg(highest + 1, width, 10, QLatin1Char('0'));
}

bool ProductEntry::CodeTaken(const QString &code, qint64 productId)
{
    // The product's own STOKID is excluded, so keeping its current code passes. MIN(ADI) names one
    // of the other products when several share the code.
    const QString other = m_sdm.DB
                              .scalar(QStringLiteral("SELECT MIN(ADI) FROM STOK WHERE STOKID<>? "
                                                     "AND KODU=?"),
                                      {productId, code.trimmed()})
                              .toString();
    // A null result, meaning no other product has the code, reads as an empty name and gives
    // false.
    if (other.isEmpty())
        return false;
    m_sdm.ShowError(QStringLiteral("Bu Kod Başka Bir Ürüne Ait : ") + other);
    return true;
}

QList<ProductEntry::Department> ProductEntry::SalesDepartments()
{
    QList<Department> out;
    QString error;
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE TUR='B' ORDER BY KODU,ADI"), {}, &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return out;
    }
    while (q.next())
        out << Department{q.value(0).toString().trimmed(), q.value(1).toString()};
    return out;
}

QList<bool> ProductEntry::Ticks(const QList<Department> &departments, const QString &list)
{
    QStringList items;
    // Items are trimmed and upper-cased and compared whole. Example: "01, 2" ticks outlets "01"
    // and "2" but not "02" or "012".
    for (const QString &item : list.split(u','))
        items << item.trimmed().toUpper();
    QList<bool> ticks;
    // The result has one flag per department, in the departments' order.
    for (const Department &d : departments)
        ticks << items.contains(d.code.toUpper());
    return ticks;
}

QString ProductEntry::JoinTicked(const QList<Department> &departments, const QList<bool> &ticks)
{
    QStringList codes;
    // Stops at the shorter list, so a department without a flag counts as unticked.
    for (int i = 0; i < departments.size() && i < ticks.size(); ++i)
        if (ticks.at(i))
            codes << departments.at(i).code;
    return codes.join(u',');
}

bool ProductEntry::PickSalesDepartments(QString *list)
{
    const QList<Department> departments = SalesDepartments();
    QStringList items;
    for (const Department &d : departments)
        items << d.code + QStringLiteral(" : ") + d.name;
    QList<bool> ticks = Ticks(departments, *list);
    // The list is changed only when the check list was accepted.
    if (!m_sdm.ui.pickChecked(m_sdm.Translate(QStringLiteral("Satış Departmanlar")), items, &ticks))
        return false;
    *list = JoinTicked(departments, ticks);
    return true;
}

int ProductEntry::ApplySalesDepartmentsToGroup(const QString &group, const QString &list)
{
    if (!m_sdm.AskYesNo(QStringLiteral("Satış Departmanları <") + list
                        + QStringLiteral("> Gruptaki Tüm Ürünlere Uygulansın mı?")))
        return -1;
    TVelmoraDB &db = m_sdm.DB;
    QString error;
    // The update and the activity log share one transaction, so a failed log write undoes the
    // update. A declined question, a failed begin, update, log or commit all give -1.
    bool ok = db.transaction();
    int changed = 0;
    if (ok) {
        // Only products of type 'Mamul' in the group change; other types keep their SDEPART.
        QSqlQuery q = db.query(QStringLiteral("UPDATE STOK SET SDEPART=? WHERE GRUP=? AND "
                                              "TURU='Mamul'"),
                               {list, group},
                               &error);
        ok = q.isActive();
        changed = ok ? q.numRowsAffected() : 0;
    } else {
        error = db.lastError();
    }
    ok = ok
         && m_sdm.WriteActivityLog(QStringLiteral("STOK"),
                                   group,
                                   QStringLiteral("SDEPART"),
                                   QStringLiteral("Grup ") + group + QStringLiteral(": ") + list);
    if (ok && !db.commit()) {
        error = db.lastError();
        ok = false;
    }
    if (!ok) {
        // The rollback runs only while a transaction is open; a failed begin opened none.
        if (db.inTransaction())
            db.rollback();
        // Nothing is shown when error stayed empty, as after a failed log write.
        if (!error.isEmpty())
            m_sdm.ShowError(error);
        return -1;
    }
    return changed;
}

int ProductEntry::AddAllDepartmentPrices(qint64 productId)
{
    QString error;
    // One INSERT ... SELECT pairs the product with every department whose ISLEMTURU is 1 to 3 and
    // that has no UFIYAT row for it yet, so a second run adds 0 rows. New rows copy the card price
    // SFIYAT1 and currency SDOVIZ. An unknown productId adds 0 rows.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("INSERT INTO UFIYAT (STOKID,DEPART,FIYAT,DOVIZK) SELECT S.STOKID,D.KODU,"
                       "S.SFIYAT1,S.SDOVIZ FROM DEPART D, STOK S WHERE S.STOKID=? AND "
                       "D.ISLEMTURU<=3 AND D.ISLEMTURU>0 AND D.KODU NOT IN (SELECT DEPART FROM "
                       "UFIYAT WHERE STOKID=? AND DEPART IS NOT NULL)"),
        {productId, productId},
        &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return -1;
    }
    return q.numRowsAffected();
}
