/*
 * Builds one of three SQL searches from the page and a folio setting and binds a prefix pattern to
 * it. Every search returns the same 14 columns in the same order, so a single loop can fill each
 * Row. InquireRoom reads the first stay of a room into caption and value pairs, and adds the folio
 * balance when a POS setting asks for it. InquireCard compares the entry to stored card numbers in
 * both keyed-hash and plain form. It tries guests first, then accounts, and for a guest it adds
 * the room inquiry.
 */
#include "GuestSearch.h"

#include "DiscountDefinitions.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

GuestSearch::GuestSearch(TFSDM &sdm)
    : m_sdm(sdm)
{}

QString GuestSearch::prefix(const QString &text) const
{
    // E.g. " a_b% " becomes "ab%": trimmed, wildcards removed, then one trailing % added.
    QString t = text.trimmed();
    // A typed "%" or "_" would widen the search past the prefix the cashier typed.
    t.remove(u'%');
    t.remove(u'_');
    return t + u'%';
}

QString GuestSearch::dateText(const QVariant &v) const
{
    // Null dates give an empty string, and the others are formatted by the regional settings.
    return v.isNull() ? QString() : m_sdm.regional.formatDate(v.toDate());
}

QList<GuestSearch::Row> GuestSearch::Search(Page page, const QString &text)
{
    const SqlDialect &d = m_sdm.DB.dialect();
    // Each of the three searches compares its name or room column to this one placeholder text
    // through the dialect's case-insensitive LIKE.
    const QString pattern = QStringLiteral("CAST(? AS VARCHAR(100))");
    QString sql;
    QVariantList values;
    if (page == Page::Card) {
        // The card page lists accounts that have a card type. Constant columns fill the shared
        // 14-column shape, so person is 1, the stay is 0 and CARIID is read as the account.
        sql = QStringLiteral("SELECT UNVANI,1,'',NULL,NULL,KARTTURU,NULL,'','','','','',0,CARIID "
                             "FROM CARI WHERE TIP='CARI' AND KARTTURU IS NOT NULL AND ")
              + d.likeIgnoreCase(QStringLiteral("UNVANI"), pattern)
              + QStringLiteral(" ORDER BY UNVANI");
        values << prefix(text);
    } else if (m_sdm.ReadSetting(QStringLiteral("Folyo"),
                                 QStringLiteral("Misafir İsimlerini Misafir Kartlarindan Oku"),
                                 QStringLiteral("0"))
               == QLatin1String("1")) {
        // With the setting "1", names come from the guest cards joined to CIN; the room page
        // matches the start of C.ODANO instead of the name.
        const QString column
            = page == Page::Guest ? QStringLiteral("M.ADI") : QStringLiteral("C.ODANO");
        sql = QStringLiteral("SELECT M.ADI,K.SIRA,C.ODANO,C.CITARIHI,C.COUTTARIHI,C.KONAKLAMA,"
                             "C.PAN,C.GRUP,C.ACENTA,C.EK1,C.EK2,C.ODANOTU,C.KNO,0 FROM CIN C "
                             "INNER JOIN REZKISI K ON K.KNO=C.KNO INNER JOIN MISAFIR M ON "
                             "M.MID=K.MID WHERE ")
              + d.likeIgnoreCase(column, pattern) + QStringLiteral(" ORDER BY ") + column;
        values << prefix(text);
    } else {
        // With the setting off, reservations in RES are searched, and the LEFT JOINs keep a stay
        // that has no guest card or agency row.
        const QString column
            = page == Page::Guest ? QStringLiteral("M.AD") : QStringLiteral("R.ODANO");
        // In house, or arriving today with a check-in time; a stay without an agency is listed
        // too.
        sql = QStringLiteral("SELECT M.AD||' '||M.SOYAD,K.SIRA,R.ODANO,R.CITARIHI,R.COUTTARIHI,"
                             "R.KONAKLAMA,R.PAN,R.GRUP,A.KODU,R.EK1,R.EK2,R.ODANOTU,R.KNO,0 FROM "
                             "RES R INNER JOIN REZKISI K ON K.KNO=R.KNO LEFT JOIN MISAFIR M ON "
                             "M.MID=K.MID LEFT JOIN ACENTA A ON A.ACENTAID=R.ACENTAID WHERE "
                             "(R.DURUM='I' OR (R.QSAATI IS NOT NULL AND R.CITARIHI=?)) AND ")
              + d.likeIgnoreCase(column, pattern)
              + (page == Page::Guest ? QStringLiteral(" ORDER BY M.AD,M.SOYAD")
                                     : QStringLiteral(" ORDER BY R.ODANO,K.SIRA"));
        // The values follow the placeholders in order: the program date for CITARIHI first, then
        // the pattern.
        values << d.dateValue(m_sdm.ProgramDate()) << prefix(text);
    }
    QList<Row> rows;
    QSqlQuery q = m_sdm.DB.query(sql, values);
    while (q.isActive() && q.next()) {
        Row r;
        r.name = q.value(0).toString();
        // A missing or zero person number is shown as person 1.
        r.person = qMax(1, q.value(1).toInt());
        r.room = q.value(2).toString();
        r.checkIn = dateText(q.value(3));
        r.checkOut = dateText(q.value(4));
        r.stayType = q.value(5).toString();
        r.board = q.value(6).toString();
        r.group = q.value(7).toString();
        r.agency = q.value(8).toString();
        r.extra1 = q.value(9).toString();
        r.extra2 = q.value(10).toString();
        r.note = q.value(11).toString();
        r.stay = q.value(12).toLongLong();
        // The guest pages select a constant 0 here, so only card-page rows carry an account.
        r.account = q.value(13).toLongLong();
        rows << r;
    }
    return rows;
}

bool GuestSearch::InquireRoom(const QString &room, Info *info, QString *error)
{
    // When several stays share the room, ORDER BY KNO makes the lowest KNO the one shown.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT KNO,ODANO,MADI1,CCTYPE,RGUEST,KONAKLAMA,ACENTA,MUYRUK1,CITARIHI,"
                       "COUTTARIHI,COSAATI,HLIMITI FROM CIN WHERE ODANO=? ORDER BY KNO"),
        {room.trimmed()});
    if (!q.isActive() || !q.next()) {
        *error = QStringLiteral("Oda Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz...");
        return false;
    }
    // Info is cleared only after a match, so on failure the caller's list is left unchanged.
    info->clear();
    *info << qMakePair(QStringLiteral("OdaNo"), q.value(1).toString())
          << qMakePair(QStringLiteral("Rez.Sahibi"), q.value(2).toString())
          << qMakePair(QStringLiteral("VIP Durumu"), q.value(3).toString())
          << qMakePair(QStringLiteral("Repeat"), q.value(4).toString())
          << qMakePair(QStringLiteral("Statu"), q.value(5).toString())
          << qMakePair(QStringLiteral("Acenta"), q.value(6).toString())
          << qMakePair(QStringLiteral("Uyruğu"), q.value(7).toString())
          << qMakePair(QStringLiteral("CIn / Cout "),
                       dateText(q.value(8)) + QStringLiteral(" / ") + dateText(q.value(9)))
          << qMakePair(QStringLiteral("Cout Saati"),
                       DiscountDefinitions::timeOf(q.value(10)).toString(QStringLiteral("HH:mm")))
          << qMakePair(QStringLiteral("Hesap Limiti"),
                       QString::number(q.value(11).toDouble(), 'f', 2));
    // The setting key is used exactly as written. The balance sums BORC of the folio whose number
    // is the stay's KNO and is shown with 2 decimals.
    if (m_sdm.ReadSetting(QStringLiteral("POS"),
                          QStringLiteral("KartGoster de Bakiye Goster "),
                          QStringLiteral("0"))
        == QLatin1String("1"))
        *info << qMakePair(
            QStringLiteral("Bakiye"),
            QString::number(m_sdm.DB
                                .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM "
                                                       "FOLYOISL WHERE FOLYONO=?"),
                                        {q.value(0)})
                                .toDouble(),
                            'f',
                            2));
    return true;
}

bool GuestSearch::InquireCard(const QString &card, Info *info, QString *error)
{
    const QString entry = card.trimmed();
    // Stored card numbers may be in hashed or plain form, so both values are bound, and either one
    // matches.
    const QString hashed = WaiterSecret(m_sdm.DB, m_sdm.settings).keyedHash(entry);
    info->clear();
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT M.ADI,C.ODANO,K.SIRA FROM CIN C INNER JOIN REZKISI K ON "
                       "K.KNO=C.KNO INNER JOIN MISAFIR M ON M.MID=K.MID WHERE K.MKARTNO=? OR "
                       "K.MKARTNO=? ORDER BY C.KNO"),
        {hashed, entry});
    // The guest with the lowest KNO wins, and the account table is not read when a guest matches.
    if (q.isActive() && q.next()) {
        const QString room = q.value(1).toString();
        *info << qMakePair(QStringLiteral("Kart Tipi"), QStringLiteral("MISAFIR"))
              << qMakePair(QStringLiteral("Kişi No"), q.value(2).toString())
              << qMakePair(QStringLiteral("Kart Sahibi"), q.value(0).toString());
        // The query is finished first so its result set is released before InquireRoom and later
        // queries run on the same database.
        q.finish();
        Info stay;
        // A failed room look-up leaves only the card lines, and the method still returns true.
        if (InquireRoom(room, &stay, error))
            *info += stay;
        return true;
    }
    q.finish();
    QSqlQuery c = m_sdm.DB.query(QStringLiteral("SELECT CARIID,KARTTURU,UNVANI,KODU,STDIND FROM "
                                                "CARI WHERE KARTNO=? OR KARTNO=?"),
                                 {hashed, entry});
    if (!c.isActive() || !c.next()) {
        *error = QStringLiteral("Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz");
        return false;
    }
    // The balance is debit minus credit, e.g. BORC 150 and ALACAK 40 show as 110.00.
    const double balance = m_sdm.DB
                               .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0)-COALESCE("
                                                      "SUM(ALACAK),0) FROM CARIISLEM WHERE "
                                                      "CARIID=?"),
                                       {c.value(0)})
                               .toDouble();
    *info << qMakePair(QStringLiteral("Kart Tipi"), c.value(1).toString())
          << qMakePair(QStringLiteral("Statu"), c.value(1).toString())
          << qMakePair(QStringLiteral("Kart Sahibi"), c.value(2).toString())
          << qMakePair(QStringLiteral("Kodu"), c.value(3).toString())
          << qMakePair(QStringLiteral("İndirim Oranı"), QString::number(c.value(4).toDouble()))
          << qMakePair(QStringLiteral("Bakiye"), QString::number(balance, 'f', 2));
    return true;
}
