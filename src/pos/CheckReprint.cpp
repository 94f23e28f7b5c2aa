#include "CheckReprint.h"

#include "HotelStays.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

CheckReprint::CheckReprint(TFSDM &sdm)
    : m_sdm(sdm)
{}

CheckReprint::Found CheckReprint::FindLastCheck(const QString &cardNumber,
                                                const QString &department)
{
    Found found;
    const QString entry = cardNumber.trimmed();
    QString holderCondition;
    qint64 holder = 0;
    // A guest's key card of an in-house stay first, then a member card; both are stored as
    // their keyed hash (a number still in clear from an older database matches as well). A
    // stored hash typed in as it stands matches nothing.
    qint64 stay = 0;
    int person = 0;
    if (HotelStays(m_sdm.DB, m_sdm.settings).FindKeyCard(entry, &stay, &person)) {
        holderCondition = QStringLiteral("MKNO=?");
        holder = stay;
    } else if (!entry.isEmpty() && !WaiterSecret::isKeyedHash(entry)) {
        const QString hashed = WaiterSecret(m_sdm.DB, m_sdm.settings).keyedHash(entry);
        if (!hashed.isEmpty()) {
            QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT CARIID FROM KRM_CARI WHERE "
                                                        "KARTNO=? OR KARTNO=? ORDER BY CARIID"),
                                         {hashed, entry});
            if (q.isActive() && q.next()) {
                holderCondition = QStringLiteral("MUSTERIID=?");
                holder = q.value(0).toLongLong();
            }
        }
    }
    if (holderCondition.isEmpty()) {
        found.kind = Found::Kind::UnknownCard;
        found.message = QStringLiteral("Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz");
        return found;
    }
    // The holder's latest check in the department, open ones included: a check still open is
    // the one the guest is sitting at, and is not reprinted as if it were settled.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT MASANO,FISCOUNTER FROM ADISYON WHERE ")
                                     + holderCondition
                                     + QStringLiteral(" AND DEPKODU=? ORDER BY ASAATI DESC,"
                                                      "FISCOUNTER DESC LIMIT 1"),
                                 {holder, department});
    if (!q.isActive() || !q.next()) {
        found.kind = Found::Kind::NoCheck;
        return found;
    }
    found.checkId = q.value(1).toLongLong();
    if (!q.value(0).toString().startsWith(u'Z')) {
        found.kind = Found::Kind::OpenCheck;
        found.message = QStringLiteral("Kapanmamış Adisyon. İşlem İptal Edildi...");
        return found;
    }
    found.kind = Found::Kind::Check;
    return found;
}
