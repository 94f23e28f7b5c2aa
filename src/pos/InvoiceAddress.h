#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TFDM;
class TFSDM;

// The rules of the "Fatura Bilgisi" window: the invoice address of the open check (FUNVANI,
// FADRESI1, FADRESI2, FVD, FVDNO, MUSTERIID, MUSTERIADI) read from a current-account card, from
// its second invoice address, and written back to the card. Card numbers are never read here.
class InvoiceAddress
{
public:
    static inline const QString cardPassword = QStringLiteral("Cari Guncelle Sifresi");

    struct Card
    {
        qint64 id = 0;                                                    // CARIID
        QString code;                                                     // KODU
        QString title, address1, address2, taxOffice, taxNumber, contact; // UNVANI .. YETKILI
        QString group, type;                                              // CGRUBU (GRUP), TIP
        QStringList second; // EK1 .. EK5: title, address 1 and 2, tax number, tax office
        QString listText() const;
    };

    // What storing the check's address on a card did.
    enum class Stored { Updated, Added, Refused };

    InvoiceAddress(TFSDM &sdm, TFDM &fdm);

    // The cards to choose from, by title.
    QList<Card> Cards();
    bool ReadCard(qint64 id, Card *card);

    // "Karttan Oku" and "2. Fatura Bilgilerini Oku": the card's (second) address into the check,
    // and the card as the check's customer unless the check is settled on an account; saved. False,
    // the user told why, when the card is unknown or the save was refused.
    bool CopyFromCard(qint64 cardId, bool secondAddress = false);

    // "2. Fatura Bilgilerini Güncelle": the check's address as the second address of its card
    // (MUSTERIID), behind the card password. No card is added.
    bool WriteSecondAddress();

    // "Karttaki Adresi Güncelle veya Ekle", behind the card password: the card of MUSTERIID gets
    // the check's address; without one a new card is added, numbered as every new card, under
    // the check's customer code or the code given (a code is required and must be free). The
    // check then names the card. message: what the user is told.
    Stored StoreOnCard(const QString &newCode, QString *message);

    // The check is charged to the account it names (a staff or member check, not a sale):
    // its MUSTERIID is the settlement's and is not changed for the invoice.
    bool IsSettledOnAccount() const;

    // "Fatura Ek Bilgileri Butonlari Aktif": the second-address buttons are shown.
    bool SecondAddressButtons();

private:
    qint64 checkCustomer() const;
    QString header(const QString &field) const;
    bool setHeaderFitted(const QString &field, const QString &value);

    TFSDM &m_sdm;
    TFDM &m_fdm;
};
