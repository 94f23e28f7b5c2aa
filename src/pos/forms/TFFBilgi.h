#pragma once

#include "InvoiceAddress.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFDM;
class TFSDM;

// "Fatura Bilgisi": the invoice address of the open check, typed or read from a current-account
// card, and written back to the card. "&Fatura Kes" ends it with the OK result (the address
// saved); "&Vazgeç" leaves without an invoice.
class TFFBilgi : public QDialog
{
    Q_OBJECT
public:
    TFFBilgi(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QComboBox *CBCari = nullptr;
    QLineEdit *EUnvani = nullptr;
    QLineEdit *EAdresi1 = nullptr;
    QLineEdit *EAdresi2 = nullptr;
    QLineEdit *EVD = nullptr;
    QLineEdit *EVDNo = nullptr;
    QLineEdit *EKodu = nullptr;
    QLineEdit *EYetkili = nullptr;
    QPushButton *BtnKarttanOku = nullptr;
    QPushButton *Btn2Oku = nullptr;
    QPushButton *Btn2Guncelle = nullptr;
    QPushButton *BtnKartGuncelle = nullptr;
    QPushButton *BtnKaydet = nullptr;
    QPushButton *BtnFaturaKes = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnKarttanOkuClick();
    void Btn2OkuClick();
    void Btn2GuncelleClick();
    void BtnKartGuncelleClick();
    void BtnKaydetClick();
    void BtnFaturaKesClick();

private:
    QLineEdit *field(const QString &name, const QString &column);
    void loadCards();
    void showHeader();
    // The typed fields into the check, saved; false when the save was refused.
    bool saveFields();
    qint64 chosenCard() const;

    TFSDM &m_sdm;
    TFDM &m_fdm;
    InvoiceAddress m_rules;
};
