/*
 * Finds whom the open check is charged to and posts its settlement. A hotel stay is found by room
 * or key card, or a member or staff account by card or id. FindGuest and FindChosen share one
 * sequence. They snapshot the check's line pricing once, restore it, clear the guest header, set
 * TUR, MKNO, FKISINO and MUSTERIID, and fill the guest through fillStay or fillCardHolder. They
 * may then apply discount definitions, recalculate totals and compute the remaining credit. The
 * panel, limits and guest members hold what the last look-up found. Posting spreads amounts over
 * revenue groups with RevenueLines and writes folio or account rows.
 */
#include "RoomCharge.h"

#include "HotelStays.h"
#include "RevenueLines.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "WaiterSecret.h"

#include <QSqlQuery>

RoomCharge::RoomCharge(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

// Every switch in this file is this text compared with "0" or "1", so a stored value like "yes"
// counts as neither.
QString RoomCharge::setting(const QString &section, const QString &key, const QString &def)
{
    return m_sdm.ReadSetting(section, key, def);
}

double RoomCharge::round(double v) const
{
    return RevenueLines::roundTo(v, m_sdm.standardDecimals);
}

// Returns false so callers can write "return refuse(...)". The text is translated here, so callers
// pass untranslated texts, including errors from FillGuest.
bool RoomCharge::refuse(const QString &text)
{
    m_fdm.PosMessage(QStringLiteral("İşlem Durduruldu.\r") + m_sdm.Translate(text),
                     false,
                     20,
                     QStringLiteral("red"));
    return false;
}

// Keeps, per row and in row order, the price, discount rate, discount id and revenue group as they
// stand now. Callers run this only while m_remembered is false, so the snapshot holds the check's
// prices from before any guest pricing.
void RoomCharge::RememberLines()
{
    m_base.clear();
    for (int row = 0; row < m_fdm.LineCount(); ++row)
        m_base << LineBase{m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")),
                           m_fdm.Line(row, QStringLiteral("INDORAN")),
                           m_fdm.Line(row, QStringLiteral("INDID")),
                           m_fdm.Line(row, QStringLiteral("GGRUP"))};
    m_remembered = true;
}

void RoomCharge::Forget()
{
    // Does nothing until a snapshot exists. The loop stops at whichever of the row count and the
    // snapshot size is smaller, so rows added after the snapshot keep their current pricing.
    if (!m_remembered)
        return;
    for (int row = 0; row < m_fdm.LineCount() && row < m_base.size(); ++row) {
        const LineBase &b = m_base.at(row);
        m_fdm.SetLineGuestPricing(
            row, b.price.toDouble(), b.rate.toDouble(), b.id.toString(), b.group.toString());
    }
    m_fdm.RecalculateTotals();
}

// A SQL condition on alias R with one placeholder, the program date. Callers bind it after their
// own parameters. It matches a stay in house, or a stay with a QSAATI whose CITARIHI is that date.
QString RoomCharge::chargeableStay()
{
    return QStringLiteral("(R.DURUM='I' OR (R.QSAATI IS NOT NULL AND R.CITARIHI=?))");
}

// For example " zayi" gives "ZAYII", "ikram" gives "IKRAM", and anything unknown, including an
// empty type, gives "PERSONEL".
QString RoomCharge::CheckTypeOfCard(const QString &cardType)
{
    const QString t = cardType.trimmed().toUpper();
    if (t == QLatin1String("ZAYI") || t == QLatin1String("ZAYII"))
        return QStringLiteral("ZAYII");
    if (t == QLatin1String("PERSONEL") || t == QLatin1String("ODENMEZ")
        || t == QLatin1String("IKRAM"))
        return t;
    return QStringLiteral("PERSONEL");
}

// Clears TUR and the customer fields and zeroes MKNO and MUSTERIID. It leaves FKISINO, so a person
// number set before a look-up survives into fillStay.
void RoomCharge::clearGuest()
{
    for (const QString &f : {QStringLiteral("TUR"),
                             QStringLiteral("MUSTERIKODU"),
                             QStringLiteral("MODANO"),
                             QStringLiteral("MODAADI"),
                             QStringLiteral("MUSTERIADI")})
        m_fdm.SetHeader(f, QString());
    m_fdm.SetHeader(QStringLiteral("MKNO"), 0);
    m_fdm.SetHeader(QStringLiteral("MUSTERIID"), 0);
    panel = Panel();
    limits = Limits();
    guest = DiscountDefinitions::Guest();
}

// Returns false with no message when no check is loaded or the cashier cancels a pick. In both
// cases Forget and clearGuest have already left the check at its original prices with no guest.
bool RoomCharge::FindGuest(const QString &roomEntry, const QString &cardEntry)
{
    if (!m_fdm.CheckLoaded())
        return false;
    if (!m_remembered)
        RememberLines();
    // Read before clearGuest zeroes MKNO. When the room has two stays, a repeat look-up keeps the
    // stay chosen before without asking again.
    const qint64 chosenBefore = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    // Every look-up starts from the prices the check had: an earlier guest's rules go.
    Forget();
    clearGuest();
    const QString card = cardEntry.trimmed();
    QString room = roomEntry.trimmed();
    bool found = false;
    // A card entry wins over the room entry. When the card matches nothing, its text is tried as a
    // room number instead.
    if (!card.isEmpty()) {
        room.clear();
        if (!findByCard(card, &found))
            return false;
        if (!found)
            room = card;
    }
    if (!found) {
        if (room.isEmpty())
            return refuse(QStringLiteral("Lütfen Oda veya Kart Numarasını Giriniz."));
        const QList<HotelStays::Stay> stays
            = HotelStays(m_sdm.DB, m_sdm.settings).StaysOnRoom(room);
        if (stays.isEmpty())
            return refuse(room
                          + m_sdm.Translate(
                              QStringLiteral(" nolu oda Konaklayanlar listesinde bulunamadı.")));
        // With a single stay it is taken without a prompt. With several, the list shows "KNO -
        // holder" and the old choice is preselected by skipping the prompt.
        int chosen = 0;
        if (stays.size() > 1) {
            // Two stays on one room: the cashier says which one is charged.
            chosen = -1;
            QStringList items;
            for (int i = 0; i < stays.size(); ++i) {
                items << QString::number(stays.at(i).kno) + QStringLiteral(" - ")
                             + stays.at(i).holder;
                if (stays.at(i).kno == chosenBefore)
                    chosen = i;
            }
            if (chosen < 0)
                chosen = m_sdm.ui.pickFromList(
                    m_sdm.Translate(QStringLiteral("Konaklama Seç")), items, 0);
            if (chosen < 0 || chosen >= stays.size())
                return false;
        }
        // FKISINO is not set here, so fillStay uses whatever person number the header already
        // holds.
        m_fdm.SetHeader(QStringLiteral("TUR"), saleType);
        m_fdm.SetHeader(QStringLiteral("MKNO"), stays.at(chosen).kno);
        m_fdm.SetHeader(QStringLiteral("MUSTERIID"), 0);
    }
    QString error;
    // A failed fill leaves no half-filled guest. The header is cleared again before the refusal is
    // shown.
    if (!FillGuest(&error)) {
        clearGuest();
        return refuse(error);
    }
    // The setting defaults to "1", so discount definitions apply unless it is explicitly switched
    // off.
    if (setting(QStringLiteral("Adisyon"),
                QStringLiteral("Indirim Tanimlarini Kullan"),
                QStringLiteral("1"))
        == QLatin1String("1"))
        ApplyDiscountDefinitions();
    m_fdm.RecalculateTotals();
    ComputeCreditFigures();
    return true;
}

// The return value is false only when the cashier cancels the account pick. *found tells the
// caller whether the card matched anything.
bool RoomCharge::findByCard(const QString &card, bool *found)
{
    *found = false;
    WaiterSecret secrets(m_sdm.DB, m_sdm.settings);
    // Each query compares the stored card number with both the keyed hash and the plain text, so
    // rows stored either way match.
    const QString hashed = secrets.keyedHash(card);
    // A hotel key card of a stay in house, or of one arriving today that has checked in.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT K.KNO,K.SIRA FROM REZKISI K INNER JOIN RES R ON R.KNO=K.KNO "
                       "WHERE (R.DURUM='I' OR (R.QSAATI IS NOT NULL AND R.CITARIHI=?)) AND "
                       "(K.MKARTNO=? OR K.MKARTNO=?) ORDER BY K.KNO,K.SIRA"),
        {m_sdm.DB.dialect().dateValue(m_sdm.ProgramDate()), hashed, card});
    // Only the first row is used. The ordering makes it the lowest stay number, then that stay's
    // lowest person, whose SIRA goes into FKISINO.
    if (q.isActive() && q.next()) {
        m_fdm.SetHeader(QStringLiteral("TUR"), saleType);
        m_fdm.SetHeader(QStringLiteral("MKNO"), q.value(0).toLongLong());
        m_fdm.SetHeader(QStringLiteral("FKISINO"), q.value(1).toString());
        m_fdm.SetHeader(QStringLiteral("MUSTERIID"), 0);
        *found = true;
        return true;
    }
    // Releases the first query before the account query is opened.
    q.finish();
    // A member or staff card.
    QSqlQuery c = m_sdm.DB.query(QStringLiteral("SELECT CARIID,UNVANI,KODU,KARTTURU FROM CARI "
                                                "WHERE KARTNO=? OR KARTNO=? ORDER BY UNVANI"),
                                 {hashed, card});
    QList<QVariantList> cards;
    while (c.isActive() && c.next())
        cards << QVariantList{c.value(0), c.value(1), c.value(2), c.value(3)};
    // No stay and no account: success with *found false, so FindGuest falls back to treating the
    // card text as a room.
    if (cards.isEmpty())
        return true;
    int chosen = 0;
    // Several accounts share the card: the cashier picks from "UNVANI (KODU)" items, listed in
    // UNVANI order.
    if (cards.size() > 1) {
        QStringList items;
        for (const QVariantList &r : cards)
            items << r.at(1).toString() + QStringLiteral(" (") + r.at(2).toString() + u')';
        chosen = m_sdm.ui.pickFromList(m_sdm.Translate(QStringLiteral("Hesap Seç")), items, 0);
        if (chosen < 0 || chosen >= cards.size())
            return false;
    }
    const QVariantList &r = cards.at(chosen);
    // An account holder has no stay: MKNO 0, person "1", and TUR from the card type. FillGuest
    // compares TUR with saleType to choose the filler.
    m_fdm.SetHeader(QStringLiteral("MKNO"), 0);
    m_fdm.SetHeader(QStringLiteral("FKISINO"), QStringLiteral("1"));
    m_fdm.SetHeader(QStringLiteral("MUSTERIID"), r.at(0).toLongLong());
    m_fdm.SetHeader(QStringLiteral("TUR"), CheckTypeOfCard(r.at(3).toString()));
    *found = true;
    return true;
}

// The same sequence as FindGuest, but with the stay, person or account already chosen. An account
// above zero takes precedence and the stay and person are ignored.
bool RoomCharge::FindChosen(qint64 stay, int person, qint64 account)
{
    if (!m_fdm.CheckLoaded())
        return false;
    if (!m_remembered)
        RememberLines();
    Forget();
    clearGuest();
    if (account > 0) {
        // A type read as empty maps to "PERSONEL" through CheckTypeOfCard.
        const QString type
            = m_sdm.DB.scalar(QStringLiteral("SELECT KARTTURU FROM CARI WHERE CARIID=?"), {account})
                  .toString();
        m_fdm.SetHeader(QStringLiteral("MKNO"), 0);
        m_fdm.SetHeader(QStringLiteral("FKISINO"), QStringLiteral("1"));
        m_fdm.SetHeader(QStringLiteral("MUSTERIID"), account);
        m_fdm.SetHeader(QStringLiteral("TUR"), CheckTypeOfCard(type));
    } else {
        m_fdm.SetHeader(QStringLiteral("TUR"), saleType);
        m_fdm.SetHeader(QStringLiteral("MKNO"), stay);
        m_fdm.SetHeader(QStringLiteral("FKISINO"), QString::number(person));
        m_fdm.SetHeader(QStringLiteral("MUSTERIID"), 0);
    }
    QString error;
    if (!FillGuest(&error)) {
        clearGuest();
        return refuse(error);
    }
    if (setting(QStringLiteral("Adisyon"),
                QStringLiteral("Indirim Tanimlarini Kullan"),
                QStringLiteral("1"))
        == QLatin1String("1"))
        ApplyDiscountDefinitions();
    m_fdm.RecalculateTotals();
    ComputeCreditFigures();
    return true;
}

// Removes every occurrence of up to two station-set strings, then trims. For example, with ";" and
// "?" set, ";1234? " becomes "1234". An empty setting removes nothing.
QString RoomCharge::CleanTypedCard(const QString &typed)
{
    QString card = typed;
    for (const QString &key : {QStringLiteral(" 1. Temizlenecek Karakter"),
                               QStringLiteral(" 2. Temizlenecek Karakter")}) {
        const QString remove
            = m_sdm.ReadStationSetting(QStringLiteral("Kart Okuyucu"), key, QString());
        if (!remove.isEmpty())
            card.remove(remove);
    }
    return card.trimmed();
}

// Moves the person number by delta and repeats the room look-up. The count comes from the room's
// lowest-numbered CIN stay. For example, FKISINO "2" with delta +1 on a two-person stay gives 3,
// clamped to 2. "A" counts as 1 and gives 2.
bool RoomCharge::StepPerson(const QString &room, int delta)
{
    if (room.trimmed().isEmpty())
        return false;
    const int persons = m_sdm.DB
                            .scalar(QStringLiteral("SELECT COUNT(*) FROM REZKISI WHERE KNO=(SELECT "
                                                   "MIN(KNO) FROM CIN WHERE ODANO=?)"),
                                    {room.trimmed()})
                            .toInt();
    bool number = false;
    int person = m_fdm.Header(QStringLiteral("FKISINO")).toString().trimmed().toInt(&number);
    if (!number)
        person = 1;
    person += delta;
    // Clamped to 1..9 first, then to the person count when the count is known. A count of 0 leaves
    // only the 1..9 clamp.
    if (person <= 0)
        person = 1;
    if (person >= 10)
        person = 9;
    if (persons > 0 && person > persons)
        person = persons;
    m_fdm.SetHeader(QStringLiteral("FKISINO"), QString::number(person));
    // The new FKISINO survives the clearGuest inside FindGuest, because clearGuest does not touch
    // it.
    return FindGuest(room, QString());
}

bool RoomCharge::FillGuest(QString *error)
{
    return m_fdm.Header(QStringLiteral("TUR")).toString() != saleType ? fillCardHolder(error)
                                                                      : fillStay(error);
}

// Reads the account named by MUSTERIID. The folio ceiling is the limit raised by ASIMORAN percent,
// e.g. KLIMITI 1000 and ASIMORAN 20 give 1200. The header discount rate comes from STDIND.
bool RoomCharge::fillCardHolder(QString *error)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT CARIID,UNVANI,KLIMITI,ASIMORAN,STDIND,"
                                                "KARTTURU FROM CARI WHERE CARIID=?"),
                                 {m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong()});
    if (!q.isActive() || !q.next()) {
        *error = QStringLiteral("Personel bulunamadı.");
        return false;
    }
    panel.name = q.value(1).toString();
    limits.account = q.value(2).toDouble();
    limits.folioCeiling = (q.value(3).toDouble() / 100.0 + 1.0) * q.value(2).toDouble();
    m_fdm.SetHeader(QStringLiteral("MUSTERIKODU"), q.value(0).toString());
    m_fdm.SetHeader(QStringLiteral("MODANO"), QString());
    m_fdm.SetHeader(QStringLiteral("MODAADI"), QString());
    m_fdm.SetHeader(QStringLiteral("MUSTERIADI"), q.value(1).toString());
    m_fdm.SetHeader(QStringLiteral("INDORAN"), q.value(4).toDouble());
    const QString type = m_fdm.Header(QStringLiteral("TUR")).toString();
    // The group used for discount definitions: an IKRAM check forces "IKRAM", an empty or
    // "ODENMEZ" card type becomes "PERSONEL", and any other card type is kept upper-cased.
    QString group = q.value(5).toString().trimmed().toUpper();
    if (type == QLatin1String("IKRAM"))
        group = QStringLiteral("IKRAM");
    else if (group.isEmpty() || group == QLatin1String("ODENMEZ"))
        group = QStringLiteral("PERSONEL");
    guest.reservationGroup = group;
    return true;
}

// An empty result means the stay may be charged. Otherwise it returns the first reason found.
// FCOMP and H/USE boards are refused while their setting is "0" (the default). A LOCKED
// authorisation code is refused. The cash room is refused only when its setting is explicitly "0".
QString RoomCharge::StayRefusal(qint64 stay)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT R.KONAKLAMA,R.AUTHCODE,R.ODANO FROM RES R "
                                                "WHERE R.KNO=? AND ")
                                     + chargeableStay(),
                                 {stay, m_sdm.DB.dialect().dateValue(m_sdm.ProgramDate())});
    if (!q.isActive() || !q.next())
        return QStringLiteral("Seçilen Oda Bulunamadı veya CheckOut Olmuş.");
    const QString type = q.value(0).toString().trimmed().toUpper();
    if (type == QLatin1String("FCOMP")
        && setting(QStringLiteral("Adisyon"),
                   QStringLiteral("FCOMP Odaya Adisyon Kesilebilir"),
                   QStringLiteral("0"))
               == QLatin1String("0"))
        return QStringLiteral("Çalışma Parametrelerinize Göre FCOMP Odaya Adisyon Kesemezsiniz");
    if (type == QLatin1String("H/USE")
        && setting(QStringLiteral("Adisyon"),
                   QStringLiteral("HUSE Odaya Adisyon Kesilebilir"),
                   QStringLiteral("0"))
               == QLatin1String("0"))
        return QStringLiteral("Çalışma Parametrelerinize Göre HUSE Odaya Adisyon Kesemezsiniz");
    if (q.value(1).toString().trimmed().toUpper() == QLatin1String("LOCKED"))
        return QStringLiteral("Kilitlenmiş Folyoya İşlem Girilemez");
    if (q.value(2).toString() == cashRoom
        && setting(QStringLiteral("Folyo"),
                   QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"),
                   QStringLiteral("1"))
               == QLatin1String("0"))
        return QStringLiteral("Peşin Hesaba Adisyon Kesilemez");
    return QString();
}

bool RoomCharge::PerPersonLimit()
{
    return setting(QStringLiteral("Adisyon"),
                   QStringLiteral("Hesap Limiti Oda Yerine Kisi Limitine Gore Olsun"),
                   QStringLiteral("0"))
           == QLatin1String("1");
}

// Defaults to 20. Text that is not a number reads as 0, which makes the maximum equal the limit.
double RoomCharge::ExcessPercent()
{
    return setting(QStringLiteral("Adisyon"),
                   QStringLiteral("Misafir Limiti Asma Yuzde Orani"),
                   QStringLiteral("20"))
        .toDouble();
}

// Fills the panel, limits, discount guest and customer header from the stay in MKNO. The stay is
// queried with the same chargeable condition StayRefusal uses, and StayRefusal then applies the
// board, lock and cash-room rules.
bool RoomCharge::fillStay(QString *error)
{
    const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    // In house, or arriving today with its check-in time (a key card may already open it).
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT R.KNO,R.ODANO,R.MADI1,R.CCTYPE,R.PAN,A.KODU,R.RGUEST,R.KONAKLAMA,"
                       "R.COSAATI,R.CITARIHI,R.COUTTARIHI,R.MUYRUK1,R.HLIMITI,R.EK2,R.GRUP FROM "
                       "RES R LEFT JOIN ACENTA A ON A.ACENTAID=R.ACENTAID WHERE R.KNO=? AND ")
            + chargeableStay(),
        {stay, m_sdm.DB.dialect().dateValue(m_sdm.ProgramDate())});
    if (!q.isActive() || !q.next()) {
        *error = QStringLiteral("Oda Bulunamadı.");
        return false;
    }
    const QString refusal = StayRefusal(stay);
    if (!refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // The person: the one asked for, else the first of the stay ("A": the whole stay).
    QString person = m_fdm.Header(QStringLiteral("FKISINO")).toString().trimmed();
    QVariantList personRow;
    const auto readPerson = [&](const QString &sql, const QVariantList &values) {
        QSqlQuery p = m_sdm.DB.query(sql, values);
        if (p.isActive() && p.next()) {
            personRow = {p.value(0), p.value(1), p.value(2)};
            return true;
        }
        return false;
    };
    // "A" means the whole stay. The first person is still read for the name and limit, but the
    // header keeps "A". A numeric person that exists on the stay is used as it is. Otherwise the
    // first person by SIRA is taken and written to the header. For example, "3" on a stay with
    // persons 1 and 2 becomes "1".
    bool number = false;
    const int asked = person.toInt(&number);
    const bool wholeStay = person.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    if (wholeStay || !number
        || !readPerson(
            QStringLiteral("SELECT SIRA,MID,KLIMITI FROM REZKISI WHERE KNO=? AND SIRA=?"),
            {stay, asked})) {
        if (readPerson(
                QStringLiteral("SELECT SIRA,MID,KLIMITI FROM REZKISI WHERE KNO=? ORDER BY SIRA"),
                {stay})) {
            if (!wholeStay)
                person = personRow.at(0).toString();
        } else if (!wholeStay) {
            person = QStringLiteral("1");
        }
        m_fdm.SetHeader(QStringLiteral("FKISINO"), person);
    }
    const QString personName
        = personRow.isEmpty()
              ? QString()
              : m_sdm.DB
                    .scalar(QStringLiteral("SELECT AD||' '||SOYAD FROM MISAFIR WHERE MID=?"),
                            {personRow.at(1)})
                    .toString();
    const auto dateText = [&](const QVariant &v) {
        return v.isNull() ? QString() : m_sdm.regional.formatDate(v.toDate());
    };
    panel.name = personName;
    panel.vip = q.value(3).toString();
    panel.board = q.value(4).toString();
    panel.agency = q.value(5).toString();
    panel.repeat = q.value(6).toString();
    panel.status = q.value(7).toString();
    panel.checkOutTime = DiscountDefinitions::timeOf(q.value(8)).toString(QStringLiteral("HH:mm"));
    panel.stayDates = dateText(q.value(9)) + QStringLiteral(" / ") + dateText(q.value(10));
    panel.nationality = q.value(11).toString();
    // The per-person KLIMITI is used only when the setting is on and a person row was found.
    // Otherwise RES.HLIMITI is used. The maximum adds ExcessPercent, e.g. 500 with 20 gives 600.
    limits.account = PerPersonLimit() && !personRow.isEmpty() ? personRow.at(2).toDouble()
                                                              : q.value(12).toDouble();
    limits.maximum = limits.account * (1.0 + ExcessPercent() / 100.0);
    guest.guestGroup = q.value(13).toString();
    guest.reservationGroup = q.value(14).toString();
    guest.agency = q.value(5).toString();
    guest.source = q.value(3).toString();
    // RGUEST text that is not a number counts as 0 visits.
    guest.visits = q.value(6).toString().trimmed().toInt();
    m_fdm.SetHeader(QStringLiteral("MUSTERIKODU"), q.value(0).toString());
    m_fdm.SetHeader(QStringLiteral("MODANO"), q.value(1).toString());
    m_fdm.SetHeader(QStringLiteral("MODAADI"), q.value(2).toString());
    m_fdm.SetHeader(QStringLiteral("MUSTERIID"), 0);
    m_fdm.SetHeader(QStringLiteral("MUSTERIADI"), personName);
    return true;
}

// Reprices every line for the found guest. The date and time come from the check header, or else
// from the program date and the clock. Each line gets its revenue group and any discount
// definition for that group. All-inclusive products may be zeroed, and a hand-chosen discount is
// then kept or dropped.
void RoomCharge::ApplyDiscountDefinitions()
{
    const DiscountDefinitions definitions(DiscountDefinitions::load(m_sdm.DB));
    const QDateTime opened = m_fdm.Header(QStringLiteral("ASAATI")).toDateTime();
    guest.date = m_fdm.Header(QStringLiteral("TARIH")).toDate();
    if (!guest.date.isValid())
        guest.date = m_sdm.ProgramDate();
    guest.time = opened.isValid() ? opened.time() : m_sdm.clock.now().time();
    guest.department = m_fdm.Header(QStringLiteral("DEPKODU")).toString();

    // The lines' revenue groups come from their products.
    QHash<qint64, QPair<QString, bool>> products; // group, all-inclusive
    {
        // Products of the lines already saved under this check, in one query. The loop after it
        // fetches, one at a time, the products of lines not yet saved.
        QSqlQuery q = m_sdm.DB.query(
            QStringLiteral("SELECT DISTINCT S.STOKID,S.GGRUP,S.AI FROM STOK S INNER JOIN ADSSATIR "
                           "L ON L.STOKID=S.STOKID WHERE L.FISCOUNTER=?"),
            {m_fdm.CheckId()});
        while (q.isActive() && q.next())
            products.insert(q.value(0).toLongLong(),
                            {q.value(1).toString(), q.value(2).toString().trimmed() == u'1'});
    }
    // Lines added since the check was saved.
    for (int row = 0; row < m_fdm.LineCount(); ++row) {
        const qint64 id = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
        if (!products.contains(id)) {
            QSqlQuery q
                = m_sdm.DB.query(QStringLiteral("SELECT GGRUP,AI FROM STOK WHERE STOKID=?"), {id});
            if (q.isActive() && q.next())
                products.insert(id,
                                {q.value(0).toString(), q.value(1).toString().trimmed() == u'1'});
        }
    }
    // All-inclusive: the stay's board is "AI" and the check was opened inside the window.
    bool zeroPrices = false;
    const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    // Zero pricing needs an "AI" board and an opening time inside the window, ends included. The
    // defaults are 18:00:00 and 23:59:00. An unparsable setting turns it off, and the window does
    // not wrap past midnight: a start after the end never matches.
    if (stay > 0
        && m_sdm.DB.scalar(QStringLiteral("SELECT PAN FROM RES WHERE KNO=?"), {stay})
                   .toString()
                   .trimmed()
                   .toUpper()
               == QLatin1String("AI")) {
        const QTime start
            = QTime::fromString(setting(QStringLiteral("Adisyon"),
                                        QStringLiteral("AI Sifir Fiyat Bas. Zamani (15:00:00)"),
                                        QStringLiteral("18:00:00")),
                                QStringLiteral("HH:mm:ss"));
        const QTime end
            = QTime::fromString(setting(QStringLiteral("Adisyon"),
                                        QStringLiteral("AI Sifir Fiyat Bitis Zamani (23:59:00)"),
                                        QStringLiteral("23:59:00")),
                                QStringLiteral("HH:mm:ss"));
        const QTime at = guest.time;
        zeroPrices = start.isValid() && end.isValid() && at >= start && at <= end;
    }
    QHash<QString, DiscountDefinitions::Result> byGroup;
    bool discounted = false;
    for (int row = 0; row < m_fdm.LineCount(); ++row) {
        const qint64 id = m_fdm.Line(row, QStringLiteral("STOKID")).toLongLong();
        // A product with no STOK row gives an empty group and no all-inclusive flag, so its line
        // gets no discount.
        const auto product = products.value(id);
        const QString group = product.first;
        double price = m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")).toDouble();
        if (zeroPrices && product.second)
            price = 0.0;
        double rate = 0.0;
        QString ids;
        // Only lines with HHOUR 0 and a known group are discounted. The definition result is
        // cached per group, so each group is evaluated once.
        if (m_fdm.Line(row, QStringLiteral("HHOUR")).toInt() == 0 && !group.isEmpty()) {
            if (!byGroup.contains(group))
                byGroup.insert(group, definitions.forRevenueGroup(guest, group));
            const DiscountDefinitions::Result r = byGroup.value(group);
            if (r.rate != 0.0) {
                rate = r.rate;
                ids = r.id;
                discounted = true;
            }
        }
        // Each row is rewritten, including rows with no discount (rate 0, empty ids), so no rate
        // from an earlier look-up remains.
        m_fdm.SetLineGuestPricing(row, price, rate, ids, group);
    }
    // A discount chosen by hand gives way to the stay's own.
    const qint64 manual = m_fdm.Header(QStringLiteral("SECINDID")).toLongLong();
    // When any line got a definition from the stay, the hand-chosen SECINDID is cleared and a
    // message is shown. Otherwise the chosen definition's percentage, e.g. 15 becoming 0.15, goes
    // on the HHOUR 0 lines whose GGRUP it lists.
    if (manual > 0 && discounted) {
        m_fdm.SetHeader(QStringLiteral("SECINDID"), QVariant());
        m_fdm.PosMessage(
            QStringLiteral("Manual İndirim Uygulanmaz Rezervasyondan Gelen Kullanılacak..."),
            false,
            20,
            QStringLiteral("red"));
    } else if (manual > 0) {
        if (const DiscountDefinitions::Definition *d = definitions.byId(manual)) {
            for (int row = 0; row < m_fdm.LineCount(); ++row) {
                const QString group = m_fdm.Line(row, QStringLiteral("GGRUP")).toString();
                if (m_fdm.Line(row, QStringLiteral("HHOUR")).toInt() == 0
                    && DiscountDefinitions::listHas(d->revenueGroups, group, false))
                    m_fdm.SetLineGuestPricing(
                        row,
                        m_fdm.Line(row, QStringLiteral("BIRIMFIYAT")).toDouble(),
                        d->rate / 100.0,
                        QString::number(manual),
                        group);
            }
        }
    }
}

// The folio's total debits (BORC), per person when the per-person setting is on. A person that is
// not a number, such as "A", counts as person 1.
double RoomCharge::Spending(qint64 stay, const QString &person)
{
    if (PerPersonLimit()) {
        bool number = false;
        const int p = person.trimmed().toInt(&number);
        return m_sdm.DB
            .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL WHERE FOLYONO=? AND "
                                   "KISINO=?"),
                    {stay, number ? p : 1})
            .toDouble();
    }
    return m_sdm.DB
        .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL WHERE FOLYONO=?"),
                {stay})
        .toDouble();
}

// The matching limit: REZKISI.KLIMITI per person, with the same person-1 rule, or else
// RES.HLIMITI.
double RoomCharge::GuestLimit(qint64 stay, const QString &person)
{
    if (PerPersonLimit()) {
        bool number = false;
        const int p = person.trimmed().toInt(&number);
        return m_sdm.DB
            .scalar(QStringLiteral("SELECT KLIMITI FROM REZKISI WHERE KNO=? AND SIRA=?"),
                    {stay, number ? p : 1})
            .toDouble();
    }
    return m_sdm.DB.scalar(QStringLiteral("SELECT HLIMITI FROM RES WHERE KNO=?"), {stay})
        .toDouble();
}

// The new total is rounded to cents. The 0.004 margin lets a total equal to a bound pass. Stop is
// tested before Warn. With spending 450, limit 500 and maximum 600, an amount of 80 gives 530, so
// Warn with "30.00 Hesap Limiti Aşıldı ". An amount of 170 gives 620, so Stop.
RoomCharge::LimitVerdict
RoomCharge::JudgeLimit(double spending, double amount, double limit, double maximum, QString *text)
{
    const double n = RevenueLines::roundTo(spending + amount, 2);
    if (n > maximum + 0.004) {
        *text = QStringLiteral("Harcama Limitiniz Max Sınırını Aştı; İşlem Iptal Edildi...");
        return LimitVerdict::Stop;
    }
    if (n > limit + 0.004) {
        *text = QString::number(RevenueLines::roundTo(n - limit, 2), 'f', 2)
                + QStringLiteral(" Hesap Limiti Aşıldı ");
        return LimitVerdict::Warn;
    }
    return LimitVerdict::Pass;
}

// All four must hold: hotel integration ("0"), limit checking switched on, a check total not below
// zero, and a room other than cashRoom.
bool RoomCharge::GuestLimitApplies()
{
    return setting(QStringLiteral("Entegrasyon"),
                   QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                   QStringLiteral("0"))
               == QLatin1String("0")
           && setting(QStringLiteral("Adisyon"),
                      QStringLiteral("Misafir Limit Kontrolu Devrede"),
                      QStringLiteral("0"))
                  != QLatin1String("0")
           && m_fdm.Header(QStringLiteral("TOPLAM")).toDouble() >= 0.0
           && m_fdm.Header(QStringLiteral("MODANO")).toString() != cashRoom;
}

// Sets KALANKREDI, the credit left. For a card holder, or outside hotel integration, it is the
// account limit minus the CARIISLEM balance: limit 1000, debits 700 and credits 200 leave 500. For
// a stay it is GuestLimit minus Spending.
bool RoomCharge::ComputeCreditFigures()
{
    if (!m_fdm.CheckLoaded())
        return false;
    const bool hotel = setting(QStringLiteral("Entegrasyon"),
                               QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                               QStringLiteral("0"))
                       == QLatin1String("0");
    const QString type = m_fdm.Header(QStringLiteral("TUR")).toString();
    const qint64 account = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    if (type != saleType || !hotel) {
        const double limit
            = m_sdm.DB.scalar(QStringLiteral("SELECT KLIMITI FROM CARI WHERE CARIID=?"), {account})
                  .toDouble();
        const double balance
            = m_sdm.DB
                  .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0)-COALESCE(SUM(ALACAK),0) "
                                         "FROM CARIISLEM WHERE CARIID=?"),
                          {account})
                  .toDouble();
        m_fdm.SetHeader(QStringLiteral("KALANKREDI"), round(limit - balance));
    } else {
        const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
        const QString person = m_fdm.Header(QStringLiteral("FKISINO")).toString();
        m_fdm.SetHeader(QStringLiteral("KALANKREDI"),
                        round(GuestLimit(stay, person) - Spending(stay, person)));
    }
    // For card holders only, ODENMEZTOPLAM is the undiscounted quantity times price of the saved
    // lines of allowance products.
    if (type != saleType) {
        const double allowance
            = m_sdm.DB
                  .scalar(QStringLiteral("SELECT COALESCE(SUM(L.ADET*L.BIRIMFIYAT),0) FROM "
                                         "ADSSATIR L INNER JOIN STOK S ON S.STOKID=L.STOKID WHERE "
                                         "S.ODENMEZ=1 AND L.FISCOUNTER=?"),
                          {m_fdm.CheckId()})
                  .toDouble();
        m_fdm.SetHeader(QStringLiteral("ODENMEZTOPLAM"), round(allowance));
    }
    return true;
}

// *error must be empty on entry, because a failed read is detected by error text. The amount is
// spread over the groups of all lines in the ratio amount to TOPLAM. For example, with groups of
// net 80 and 20 and an amount of 50, the lines are 40 and 10.
bool RoomCharge::PostRoomCharge(double amount, QString *error)
{
    const qint64 stay = m_fdm.Header(QStringLiteral("MKNO")).toLongLong();
    const QList<RevenueLines::Group> groups = RevenueLines::read(m_sdm.DB, m_fdm, -1, error);
    if (!error->isEmpty())
        return false;
    RevenueLines::Posting p = RevenueLines::postingOf(m_sdm, m_fdm, stay);
    p.note = m_fdm.Header(QStringLiteral("FUNVANI")).toString();
    const double total = m_fdm.Header(QStringLiteral("TOPLAM")).toDouble();
    // Stops at the first insert that fails and returns its error.
    for (const RevenueLines::Line &l :
         RevenueLines::spread(groups, amount, total, m_sdm.standardDecimals))
        if (!RevenueLines::insertFolioLine(
                m_sdm.DB, p, l.group, l.amount, l.discount, l.refund, error))
            return false;
    return true;
}

// PostStaffCheck treats a result of zero or below as failure.
qint64 RoomCharge::EnsureStaffFolio()
{
    return HotelStays(m_sdm.DB, m_sdm.settings).EnsureStaffFolio(m_sdm.ProgramDate());
}

// Splits TOPLAM between payable and allowance products in the ratio of their line nets, and reads
// the account's balance, limit and folio ceiling. Read errors are not reported; a failed read
// contributes nothing. For example, TOPLAM 90 with allowance net 60 and payable net 40 gives
// payable 36 and allowance 54.
RoomCharge::StaffAmounts RoomCharge::StaffFigures(qint64 checkId)
{
    StaffAmounts a;
    QString error;
    const double total = m_fdm.Header(QStringLiteral("TOPLAM")).toDouble();
    double allowanceNet = 0.0;
    double payableNet = 0.0;
    for (const RevenueLines::Group &g : RevenueLines::read(m_sdm.DB, m_fdm, 1, &error))
        allowanceNet += g.net;
    for (const RevenueLines::Group &g : RevenueLines::read(m_sdm.DB, m_fdm, 0, &error))
        payableNet += g.net;
    const double net = allowanceNet + payableNet;
    // The header's discount and service fall on both parts alike; the parts add up to TOPLAM.
    a.payable = net != 0.0 ? round(total * payableNet / net) : 0.0;
    a.allowance = round(total - a.payable);
    const qint64 account = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    // The balance and folio use leave out this check's own rows, so running the settlement again
    // does not count it twice.
    a.balance = m_sdm.DB
                    .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0)-COALESCE(SUM(ALACAK),0) "
                                           "FROM CARIISLEM WHERE CARIID=? AND "
                                           "COALESCE(ADISYONID,0)<>?"),
                            {account, checkId})
                    .toDouble();
    a.folioUse = m_sdm.DB
                     .scalar(QStringLiteral("SELECT COALESCE(SUM(BORC),0) FROM FOLYOISL WHERE "
                                            "CARIID=? AND ADISYON<>?"),
                             {account, checkId})
                     .toDouble()
                 + a.allowance;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT KLIMITI,ASIMORAN FROM CARI WHERE CARIID=?"),
                                 {account});
    if (q.isActive() && q.next()) {
        a.limit = q.value(0).toDouble();
        a.ceiling = (q.value(1).toDouble() / 100.0 + 1.0) * a.limit;
    }
    const bool accountOnly = setting(QStringLiteral("Personel"),
                                     QStringLiteral("Personeli Sadece Cariye Isle"),
                                     QStringLiteral("0"))
                             == QLatin1String("1");
    // In account-only mode the only test is balance plus payable against the limit. Otherwise the
    // folio ceiling is tested first.
    const double over = a.balance + a.payable;
    if (accountOnly) {
        if (over > a.limit + 0.004)
            a.refusal = QStringLiteral("Limit  Geçildi! Bakiye :")
                        + QString::number(a.balance, 'f', 2) + QStringLiteral(" Limit : ")
                        + QString::number(a.limit, 'f', 2);
        return a;
    }
    if (a.folioUse > a.ceiling + 0.004) {
        a.refusal = QStringLiteral("Folyo Üst Sınırı Geçildi : ")
                    + QString::number(a.folioUse, 'f', 2) + u'>'
                    + QString::number(a.ceiling, 'f', 2);
        return a;
    }
    // Over the limit, with OACIK above zero: if moving the payable part to the folio too still
    // fits under the ceiling, the cashier is asked. For example, limit 100, balance 80 and payable
    // 36 give a shortfall of 16.00.
    if (over > a.limit + 0.004 && m_fdm.Header(QStringLiteral("OACIK")).toDouble() > 0.0) {
        const double whole = a.folioUse + a.payable;
        if (whole <= a.ceiling + 0.004) {
            a.askWhole = true;
            a.question = QStringLiteral("Ödenmez Limiti ") + QString::number(over - a.limit, 'f', 2)
                         + QStringLiteral(" Kadar Eksik ; Hepsi Folyoya İşlensin mi ?");
        }
    }
    return a;
}

// Writes a staff or member check. It first removes this check's earlier rows: account rows, and
// folio rows on in-house stays. Then it checks StaffFigures, so a refusal returns after those rows
// are already gone.
bool RoomCharge::PostStaffCheck(bool wholeToFolio, QString *error)
{
    TVelmoraDB &db = m_sdm.DB;
    const qint64 checkId = m_fdm.CheckId();
    const qint64 account = m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
    // This check's earlier rows go first: a settlement run again leaves one set.
    if (!db.exec(QStringLiteral("DELETE FROM CARIISL WHERE ADISYONID=?"), {checkId}, error)
        || !db.exec(QStringLiteral("DELETE FROM FOLYOISL WHERE ADISYON=? AND FOLYONO IN (SELECT "
                                   "KNO FROM RES WHERE DURUM='I')"),
                    {checkId},
                    error))
        return false;
    const StaffAmounts a = StaffFigures(checkId);
    if (!a.refusal.isEmpty()) {
        *error = a.refusal;
        return false;
    }
    // When StaffFigures asks the question, the caller passes the cashier's answer. A "no" stops
    // the posting with a message.
    if (a.askWhole && !wholeToFolio) {
        *error = QStringLiteral(" Tümü Folyoya İşlenmesin İstendi");
        return false;
    }
    const bool accountOnly = setting(QStringLiteral("Personel"),
                                     QStringLiteral("Personeli Sadece Cariye Isle"),
                                     QStringLiteral("0"))
                             == QLatin1String("1");
    const double total = m_fdm.Header(QStringLiteral("TOPLAM")).toDouble();
    // Writes one CARIISL debit per group line of the payable products, with BORC and DBORC both
    // set to the line amount. A non-numeric branch setting becomes branch 0.
    const auto postAccount = [&](double amount) {
        const QList<RevenueLines::Group> groups = RevenueLines::read(db, m_fdm, 0, error);
        const QString branch = setting(
            QStringLiteral("Cari"), QStringLiteral("Default SubeId"), QStringLiteral("1"));
        for (const RevenueLines::Line &l :
             RevenueLines::spread(groups, amount, total, m_sdm.standardDecimals))
            if (!db.exec(QStringLiteral("INSERT INTO CARIISL (GGRUBU,CARIID,CARIID2,DEPT,ALACAK,"
                                        "DALACAK,BORC,DBORC,TARIH,ADISYONID,ADISYON,KYAPAN,EVRAKNO,"
                                        "GERCEKLESTI,SUBEID,DURUM,ISLTUR) "
                                        "VALUES (?,?,-3,?,0,0,?,?,?,?,?,?,?,1,?,0,'ADISYON')"),
                         {l.group,
                          account,
                          m_sdm.departmentCode,
                          l.amount,
                          l.amount,
                          db.dialect().dateValue(m_sdm.ProgramDate()),
                          checkId,
                          checkId,
                          m_sdm.waiterCode,
                          m_fdm.Header(QStringLiteral("FISNO")).toString(),
                          branch.toInt()},
                         error)) {
                *error = QStringLiteral(" Ödenmez Hesabına İşlem Kaydedilemedi") + u' ' + *error;
                return false;
            }
        return true;
    };
    // The whole check goes to the account, spread over the payable products' groups.
    if (accountOnly)
        return postAccount(a.payable + a.allowance);
    const qint64 folio = EnsureStaffFolio();
    if (folio <= 0) {
        *error = QStringLiteral(" Personel Folyosuna İşlem Kaydedilemedi");
        return false;
    }
    RevenueLines::Posting p = RevenueLines::postingOf(m_sdm, m_fdm, folio);
    // The card holder's id is put on the folio rows, which is what StaffFigures sums as folio use.
    p.accountId = account;
    const auto postFolio = [&](int allowance, double amount) {
        const QList<RevenueLines::Group> groups = RevenueLines::read(db, m_fdm, allowance, error);
        for (const RevenueLines::Line &l :
             RevenueLines::spread(groups, amount, total, m_sdm.standardDecimals))
            if (!RevenueLines::insertFolioLine(
                    db, p, l.group, l.amount, l.discount, l.refund, error)) {
                *error = QStringLiteral(" Personel Folyosuna İşlem Kaydedilemedi") + u' ' + *error;
                return false;
            }
        return true;
    };
    // With the cashier's consent both parts go to the staff folio. Otherwise the payable part goes
    // to the account and the allowance part to the folio. Because of &&, the second posting is
    // skipped when the first fails.
    if (a.askWhole && wholeToFolio)
        return postFolio(0, a.payable) && postFolio(1, a.allowance);
    return postAccount(a.payable) && postFolio(1, a.allowance);
}
