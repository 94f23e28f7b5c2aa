/*
 * Moves invoice addresses between the loaded check's header (FUNVANI, FADRESI1, FADRESI2, FVDNO,
 * FVD, MUSTERIADI, MUSTERIID) and customer cards in KRM_CARI. Cards and ReadCard build Card values
 * from the fixed column list through cardOf. CopyFromCard fills the header from a card's main or
 * second address and saves the check. WriteSecondAddress copies the header back into the named
 * card's EK1 to EK5 and YETKILI, and StoreOnCard updates the named card's main fields or appends a
 * new card with TDDSet. Every write method first needs a loaded check, and the two that change
 * cards also ask for the cardPassword.
 */
#include "InvoiceAddress.h"

#include "SchemaCatalog.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QSqlQuery>

namespace {

// cardOf reads by position, so this list and cardOf must change together; EK1 to EK5 sit at
// indexes 10 to 14.
const QString cardColumns = QStringLiteral(
    "CARIID,KODU,UNVANI,ADRES1,ADRES2,VD,VDNO,YETKILI,GRUP,TIP,EK1,EK2,EK3,EK4,EK5");

InvoiceAddress::Card cardOf(const QSqlQuery &q)
{
    InvoiceAddress::Card c;
    c.id = q.value(0).toLongLong();
    c.code = q.value(1).toString();
    c.title = q.value(2).toString();
    c.address1 = q.value(3).toString();
    c.address2 = q.value(4).toString();
    c.taxOffice = q.value(5).toString();
    c.taxNumber = q.value(6).toString();
    c.contact = q.value(7).toString();
    c.group = q.value(8).toString();
    c.type = q.value(9).toString();
    // second always holds exactly five entries, EK1 to EK5, which CopyFromCard maps in order to
    // FUNVANI, FADRESI1, FADRESI2, FVDNO and FVD.
    for (int i = 10; i < 15; ++i)
        c.second << q.value(i).toString();
    return c;
}

} // namespace

QString InvoiceAddress::Card::listText() const
{
    // Example: title "Deniz" with code "C1" gives "Deniz  (C1)"; with an empty code the result is
    // just "Deniz".
    return code.isEmpty() ? title : title + QStringLiteral("  (") + code + u')';
}

InvoiceAddress::InvoiceAddress(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

bool InvoiceAddress::SecondAddressButtons()
{
    // Only the value "1", after trimming, turns the buttons on; a missing setting falls back to
    // "0".
    return m_sdm
               .ReadSetting(QStringLiteral("Fatura"),
                            QStringLiteral("Fatura Ek Bilgileri Butonlari Aktif"),
                            QStringLiteral("0"))
               .trimmed()
           == QLatin1String("1");
}

QList<InvoiceAddress::Card> InvoiceAddress::Cards()
{
    QList<Card> cards;
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT ") + cardColumns
                                 + QStringLiteral(" FROM KRM_CARI WHERE CARIID>0 ORDER BY UNVANI"));
    while (q.isActive() && q.next())
        cards << cardOf(q);
    return cards;
}

bool InvoiceAddress::ReadCard(qint64 id, Card *card)
{
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("SELECT ") + cardColumns
                                     + QStringLiteral(" FROM KRM_CARI WHERE CARIID=?"),
                                 {id});
    // A failed query and a missing id both return false and leave *card untouched.
    if (!q.isActive() || !q.next())
        return false;
    *card = cardOf(q);
    return true;
}

bool InvoiceAddress::IsSettledOnAccount() const
{
    // A check counts as settled on account when it names a customer id above 0 and its TUR is
    // anything other than SATIS.
    return m_fdm.CheckLoaded() && checkCustomer() > 0
           && header(QStringLiteral("TUR")) != QLatin1String("SATIS");
}

qint64 InvoiceAddress::checkCustomer() const
{
    return m_fdm.Header(QStringLiteral("MUSTERIID")).toLongLong();
}

QString InvoiceAddress::header(const QString &field) const
{
    return m_fdm.Header(field).toString().trimmed();
}

bool InvoiceAddress::setHeaderFitted(const QString &field, const QString &value)
{
    // A card's fields are wider than the check's: what is kept is what the check can hold.
    const TableDef *table = SchemaCatalog::table(QStringLiteral("ADISYON"));
    const ColumnDef *column = table ? table->column(field) : nullptr;
    const int width = column ? column->size : 0;
    return m_fdm.SetHeader(field, width > 0 ? value.left(width) : value);
}

bool InvoiceAddress::CopyFromCard(qint64 cardId, bool secondAddress)
{
    if (!m_fdm.CheckLoaded())
        return false;
    Card card;
    // A non-positive id and an unreadable card give the same warning.
    if (cardId <= 0 || !ReadCard(cardId, &card)) {
        m_sdm.ShowWarning(m_sdm.Translate(QStringLiteral("Lütfen listeden bir cari kart seçiniz")));
        return false;
    }
    // The main address lists VDNO before VD to line up with fields. values.value(i) gives an empty
    // string if the list is shorter.
    const QStringList values
        = secondAddress
              ? card.second
              : QStringList{
                  card.title, card.address1, card.address2, card.taxNumber, card.taxOffice};
    const QStringList fields{QStringLiteral("FUNVANI"),
                             QStringLiteral("FADRESI1"),
                             QStringLiteral("FADRESI2"),
                             QStringLiteral("FVDNO"),
                             QStringLiteral("FVD")};
    // A staff or member check is settled on the account it names: the invoice's card gives
    // the address only, and the check keeps its account and holder.
    const bool settledOnAccount = IsSettledOnAccount();
    // Otherwise MUSTERIID and MUSTERIADI (from the card's contact) are set first. The first
    // failing SetHeader stops the remaining writes and the save.
    bool ok = settledOnAccount
              || (m_fdm.SetHeader(QStringLiteral("MUSTERIID"), card.id)
                  && setHeaderFitted(QStringLiteral("MUSTERIADI"), card.contact));
    for (int i = 0; ok && i < fields.size(); ++i)
        ok = setHeaderFitted(fields.at(i), values.value(i));
    // The check is saved only when every header write succeeded.
    return ok && m_fdm.SaveCheck();
}

bool InvoiceAddress::WriteSecondAddress()
{
    if (!m_fdm.CheckLoaded())
        return false;
    const qint64 id = checkCustomer();
    if (id <= 0) {
        m_sdm.ShowWarning(m_sdm.Translate(
            QStringLiteral("Adisyonda cari kart yok; önce listeden bir cari kart seçiniz")));
        return false;
    }
    // The password is asked for only once the check is known to name a card.
    if (!m_sdm.AskNamedPassword(cardPassword))
        return false;
    QString error;
    // This is the reverse of CopyFromCard's second address, plus MUSTERIADI into YETKILI; zero
    // affected rows means the named card no longer exists.
    QSqlQuery q = m_sdm.DB.query(QStringLiteral("UPDATE KRM_CARI SET EK1=?,EK2=?,EK3=?,EK4=?,"
                                                "EK5=?,YETKILI=? WHERE CARIID=?"),
                                 {header(QStringLiteral("FUNVANI")),
                                  header(QStringLiteral("FADRESI1")),
                                  header(QStringLiteral("FADRESI2")),
                                  header(QStringLiteral("FVDNO")),
                                  header(QStringLiteral("FVD")),
                                  header(QStringLiteral("MUSTERIADI")),
                                  id},
                                 &error);
    if (!q.isActive()) {
        m_sdm.ShowError(error);
        return false;
    }
    if (q.numRowsAffected() < 1) {
        m_sdm.ShowWarning(m_sdm.Translate(QStringLiteral("Adisyondaki cari kart bulunamadı")));
        return false;
    }
    return true;
}

InvoiceAddress::Stored InvoiceAddress::StoreOnCard(const QString &newCode, QString *message)
{
    // The message is cleared first, so the two early refusals return with it empty.
    message->clear();
    if (!m_fdm.CheckLoaded())
        return Stored::Refused;
    if (!m_sdm.AskNamedPassword(cardPassword))
        return Stored::Refused;
    const QVariantList address{header(QStringLiteral("FUNVANI")),
                               header(QStringLiteral("MUSTERIADI")),
                               header(QStringLiteral("FADRESI1")),
                               header(QStringLiteral("FADRESI2")),
                               header(QStringLiteral("FVDNO")),
                               header(QStringLiteral("FVD"))};
    const qint64 id = checkCustomer();
    QString error;
    if (id > 0) {
        QVariantList values = address;
        values << id;
        QSqlQuery q = m_sdm.DB.query(QStringLiteral("UPDATE KRM_CARI SET UNVANI=?,YETKILI=?,"
                                                    "ADRES1=?,ADRES2=?,VDNO=?,VD=? "
                                                    "WHERE CARIID=?"),
                                     values,
                                     &error);
        if (!q.isActive()) {
            *message = error;
            return Stored::Refused;
        }
        // When the update touches no row, because the named card is gone, the code falls through
        // and creates a new card.
        if (q.numRowsAffected() > 0) {
            *message = m_sdm.Translate(QStringLiteral("Cari kartın fatura bilgileri güncellendi"));
            return Stored::Updated;
        }
    }
    // A new card: it needs a code of its own and a title to be found by.
    QString code = header(QStringLiteral("MUSTERIKODU"));
    if (code.isEmpty())
        code = newCode.trimmed();
    if (code.isEmpty()) {
        *message = m_sdm.Translate(QStringLiteral("Yeni cari kart için kod giriniz"));
        return Stored::Refused;
    }
    // address.at(0) is FUNVANI, which becomes the new card's UNVANI.
    if (address.at(0).toString().isEmpty()) {
        *message = m_sdm.Translate(QStringLiteral("Ünvanı boş bir cari kart eklenemez"));
        return Stored::Refused;
    }
    if (m_sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM KRM_CARI WHERE KODU=?"), {code})
            .toInt()
        > 0) {
        *message = m_sdm.Translate(QStringLiteral("Bu kodla bir cari kart zaten var"))
                   + QStringLiteral(" : ") + code;
        return Stored::Refused;
    }
    // The 1=0 filter opens the table without loading any rows, ready only for Append; errors are
    // not shown here and are read through LastError instead.
    TDDSet card(m_sdm);
    card.eTableName = QStringLiteral("KRM_CARI");
    card.eFilter = QStringLiteral("1=0");
    card.SetShowErrors(false);
    if (!card.Open() || !card.Append()) {
        *message = card.LastError();
        return Stored::Refused;
    }
    // These follow the order of address one to one: FUNVANI to UNVANI, MUSTERIADI to YETKILI, and
    // so on.
    const QStringList columns{QStringLiteral("UNVANI"),
                              QStringLiteral("YETKILI"),
                              QStringLiteral("ADRES1"),
                              QStringLiteral("ADRES2"),
                              QStringLiteral("VDNO"),
                              QStringLiteral("VD")};
    card.FieldByName(QStringLiteral("KODU")).SetValue(code);
    for (int i = 0; i < columns.size(); ++i)
        card.FieldByName(columns.at(i)).SetValue(address.at(i));
    card.FieldByName(QStringLiteral("TIP")).SetValue(QStringLiteral("CARI"));
    card.FieldByName(QStringLiteral("GRUP")).SetValue(QStringLiteral("DIGER"));
    if (!card.Post()) {
        *message = card.LastError();
        card.Cancel();
        return Stored::Refused;
    }
    // CARIID is read after Post. When it is not positive or SetHeader fails, the check is left
    // unchanged, but Added and the message are returned in either case.
    const qint64 added = card.FieldByName(QStringLiteral("CARIID")).AsInteger();
    // The check names its new card, so the next update goes to it.
    if (added > 0 && m_fdm.SetHeader(QStringLiteral("MUSTERIID"), added))
        m_fdm.SaveCheck();
    *message
        = m_sdm.Translate(QStringLiteral("Yeni cari kart eklendi")) + QStringLiteral(" : ") + code;
    return Stored::Added;
}
