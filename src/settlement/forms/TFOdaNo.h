#pragma once

#include "Settlement.h"

#include <QDialog>

#include <functional>
#include <memory>

class MifareReader;
class PaymentCardReader;
class QLabel;
class QLineEdit;
class QPushButton;
class RoomCharge;
class TFDM;
class TFSDM;

// "Oda No ": the room payment screen. The guest by room or card, the split of the total
// between cash, card and the folio, and "&Yazdır+Kapat". The rules live in Settlement and
// RoomCharge; this window reads its fields and shows what they say.
class TFOdaNo : public QDialog
{
    Q_OBJECT

public:
    TFOdaNo(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);
    ~TFOdaNo() override;

    // Prints the loaded check: at payment (after the settlement's commit) or as an interim
    // print ("&Ara Çıktı"); a failure's text names the printer.
    using CheckPrint = std::function<Settlement::PrintResult(bool atPayment, QString *error)>;
    // Runs after a settlement has committed, with the closed check's id.
    using AfterClose = std::function<void(qint64 closedCheckId)>;

    // The close button of the main screen: the settlement's start, then this screen in hotel
    // mode. True when the check was settled.
    static bool RunSettlement(TFSDM &sdm,
                              TFDM &fdm,
                              QWidget *parent,
                              const CheckPrint &print = {},
                              const AfterClose &invoice = {});
    // The main screen's close button: usable with an open check in hotel mode.
    static void ShowCloseButton(TFSDM &sdm, QPushButton *button, bool checkLoaded);

    Settlement &settlement() { return *m_settlement; }
    PaymentCardReader &reader() { return *m_reader; }
    // Installs the check print (enables "&Ara Çıktı" and the print after closing).
    void setCheckPrint(const CheckPrint &print);
    RoomCharge &roomCharge() { return *m_room; }
    bool settled() const { return m_settled; }
    // "&Ara Çıktı" printed the check and closed the screen.
    bool interimPrinted() const { return m_interimPrinted; }

    // Guest fields and panel.
    QLineEdit *EOdaNo = nullptr;
    QLineEdit *EKartNo = nullptr;
    QLineEdit *EKisiNo = nullptr;
    QPushButton *BtnKisiUp = nullptr;
    QPushButton *BtnKisiDown = nullptr;
    QPushButton *BtnOdaBul = nullptr;
    QPushButton *BtnAra = nullptr;
    // The card reader: "Kart Oku" (RfID), the reader panel with its port label, and the
    // Mifare reader window.
    QPushButton *BtnKartOku = nullptr;
    QWidget *POkuyucu = nullptr;
    QLabel *LOkuyucu = nullptr;
    QPushButton *BtnSeriOku = nullptr;
    QLabel *LMisafir = nullptr;
    QLabel *LDetay = nullptr;
    // Totals and split.
    QLabel *LToplam = nullptr;
    QLabel *LInd = nullptr;
    QLabel *LNet = nullptr;
    QLineEdit *ENakit = nullptr;
    QLineEdit *EKK = nullptr;
    QLineEdit *EFolyo = nullptr;
    QPushButton *BtnNakit = nullptr;
    QPushButton *BtnKK = nullptr;
    QPushButton *BtnFolyo = nullptr;
    QPushButton *BtnKalanNakit = nullptr;
    QPushButton *BtnKalanKK = nullptr;
    QPushButton *BtnKalanFolyo = nullptr;
    QLineEdit *EVerilen = nullptr;
    QLabel *LParaUstu = nullptr;
    QLineEdit *EAdisyonNo = nullptr;
    QLineEdit *EFaturaUnvani = nullptr;
    // Buttons.
    QPushButton *BtnVazgec = nullptr;
    QPushButton *BtnYazdirKapat = nullptr;
    QPushButton *BtnYazdirCik = nullptr;
    QPushButton *BtnAraCikti = nullptr;
    QPushButton *BtnPesinAl = nullptr;
    QPushButton *BtnIndirim = nullptr;

    // Handlers.
    void BtnOdaBulClick();
    void EKartNoEnter();
    void BtnYazdirKapatClick();
    void BtnPesinAlClick();
    void BtnVazgecClick();
    void BtnAraCiktiClick();
    // A card number from the reader: into the card field, then the guest look-up.
    void CardRead(const QString &cardNumber);

    // Closing the screen releases its card readers first.
    void done(int result) override;

signals:
    void loginRequested();

private:
    QPushButton *button(const QString &name, const QString &caption);
    QLineEdit *field(const QString &name);
    void keypad(const QString &key);
    // Shows the check; the field keep is being typed into and keeps its text.
    void refresh(QLineEdit *keep = nullptr);
    Settlement::Share shareOf(QLineEdit *edit) const;
    void commitEdits();
    void shareEdited(QLineEdit *edit);
    void afterLookup(bool found);
    double number(const QString &text) const;
    QString money(double value) const;
    QString setting(const QString &section, const QString &key, const QString &def);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    std::unique_ptr<RoomCharge> m_room;
    std::unique_ptr<Settlement> m_settlement;
    PaymentCardReader *m_reader = nullptr;
    CheckPrint m_print;
    QLineEdit *m_lastField = nullptr;
    bool m_settled = false;
    bool m_interimPrinted = false;
};
