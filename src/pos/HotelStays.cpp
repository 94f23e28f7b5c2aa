#include "HotelStays.h"

#include "SettingsStore.h"
#include "SqlDialect.h"
#include "TVelmoraDB.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

HotelStays::HotelStays(TVelmoraDB &db, SettingsStore &settings)
    : m_db(db)
    , m_settings(settings)
{}

qint64 HotelStays::NextStayNumber()
{
    // The write comes first: it waits for a station holding the counter, where a read first
    // would leave an SQLite transaction unable to write once that station commits.
    const auto take = [this] {
        QSqlQuery q = m_db.query(
            QStringLiteral("UPDATE KNO SET SONNO=COALESCE(SONNO,0)+1 RETURNING SONNO"));
        qint64 number = 0;
        while (q.isActive() && q.next())
            number = qMax(number, q.value(0).toLongLong());
        return number;
    };
    qint64 number = take();
    // A database without its counter row starts from the highest stay it holds.
    if (number == 0 && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM KNO")).toInt() == 0
        && m_db.exec(
            QStringLiteral("INSERT INTO KNO (SONNO) SELECT COALESCE(MAX(KNO),0) FROM RES")))
        number = take();
    return number;
}

QList<HotelStays::Stay> HotelStays::StaysOnRoom(const QString &room)
{
    QList<Stay> stays;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT KNO,ODANO,MADI1,KONAKLAMA,HLIMITI FROM CIN "
                                            "WHERE ODANO=? ORDER BY CITARIHI,KNO"),
                             {room});
    while (q.isActive() && q.next())
        stays << Stay{q.value(0).toLongLong(),
                      q.value(1).toString(),
                      q.value(2).toString(),
                      q.value(3).toString(),
                      q.value(4).toDouble()};
    return stays;
}

QString HotelStays::StaffFolioRoom()
{
    return m_settings.ReadSetting(
        QStringLiteral("Folyo"), QStringLiteral("Personel Folyosu"), QStringLiteral("TPERSONEL"));
}

qint64 HotelStays::inHouseStay(const QString &room)
{
    return m_db
        .scalar(QStringLiteral("SELECT MIN(KNO) FROM RES WHERE DURUM='I' AND ODANO=?"), {room})
        .toLongLong();
}

qint64 HotelStays::EnsureStaffFolio(const QDate &programDate)
{
    return EnsureStayOfRoom(programDate, StaffFolioRoom());
}

qint64 HotelStays::EnsureStayOfRoom(const QDate &programDate, const QString &room)
{
    if (const qint64 kno = inHouseStay(room))
        return kno;
    // The counter row is locked by the number taken: a second station waits here, and then
    // finds the stay the first one made, so the folio is made once.
    const bool own = !m_db.inTransaction();
    if (own)
        m_db.transaction();
    const qint64 number = NextStayNumber();
    bool ok = number > 0;
    if (ok) {
        ok = m_db.exec(
            QStringLiteral("INSERT INTO RES (DURUM,KONAKLAMA,KNO,ODANO,CITARIHI,COUTTARIHI,MADI1,"
                           "ODEMESEKLI) SELECT 'I','SOLD',?,?,?,?,'Personel Islemleri','KREDI' "
                           "WHERE NOT EXISTS (SELECT 1 FROM RES WHERE DURUM='I' AND ODANO=?)"),
            {number,
             room,
             m_db.dialect().dateValue(programDate),
             m_db.dialect().dateValue(programDate.addDays(30)),
             room});
    }
    const qint64 kno = ok ? inHouseStay(room) : 0;
    // The number goes back when another station made the folio meanwhile.
    if (own) {
        if (kno == number)
            m_db.commit();
        else
            m_db.rollback();
    }
    return kno > 0 ? kno : inHouseStay(room);
}

bool HotelStays::SetKeyCard(qint64 kno, int person, const QString &cardNumber)
{
    WaiterSecret secrets(m_db, m_settings);
    const QString hashed = secrets.keyedHash(cardNumber.trimmed());
    if (hashed.isEmpty() && !cardNumber.trimmed().isEmpty())
        return false;
    return m_db.exec(QStringLiteral("UPDATE REZKISI SET MKARTNO=? WHERE KNO=? AND SIRA=?"),
                     {hashed, kno, person});
}

bool HotelStays::FindKeyCard(const QString &cardNumber, qint64 *kno, int *person)
{
    const QString entry = cardNumber.trimmed();
    WaiterSecret secrets(m_db, m_settings);
    if (entry.isEmpty() || WaiterSecret::isKeyedHash(entry))
        return false;
    const QString hashed = secrets.keyedHash(entry);
    if (hashed.isEmpty())
        return false;
    QSqlQuery q = m_db.query(QStringLiteral("SELECT K.KNO,K.SIRA FROM REZKISI K INNER JOIN RES R "
                                            "ON R.KNO=K.KNO WHERE R.DURUM='I' AND (K.MKARTNO=? "
                                            "OR K.MKARTNO=?) ORDER BY K.KNO"),
                             {hashed, entry});
    if (!q.isActive() || !q.next())
        return false;
    *kno = q.value(0).toLongLong();
    *person = q.value(1).toInt();
    q.finish();
    // A number still in clear from an older database is replaced by its hash once it matched.
    m_db.exec(QStringLiteral("UPDATE REZKISI SET MKARTNO=? WHERE MKARTNO=?"), {hashed, entry});
    return true;
}
