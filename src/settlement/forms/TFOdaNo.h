#pragma once

#include "Settlement.h"

#include <QDialog>

#include <memory>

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

    // The close button of the main screen: the settlement's start, then this screen in hotel
    // mode. True when the check was settled.
    static bool RunSettlement(TFSDM &sdm, TFDM &fdm, QWidget *parent);
    // The main screen's close button: usable with an open check in hotel mode.
    static void ShowCloseButton(TFSDM &sdm, QPushButton *button, bool checkLoaded);

    Settlement &settlement() { return *m_settlement; }
    RoomCharge &roomCharge() { return *m_room; }
    bool settled() const { return m_settled; }

    // Guest fields and panel.
    QLineEdit *EOdaNo = nullptr;
    QLineEdit *EKartNo = nullptr;
    QLineEdit *EKisiNo = nullptr;
    QPushButton *BtnKisiUp = nullptr;
    QPushButton *BtnKisiDown = nullptr;
    QPushButton *BtnOdaBul = nullptr;
    QPushButton *BtnAra = nullptr;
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
    QLineEdit *m_lastField = nullptr;
    bool m_settled = false;
};
