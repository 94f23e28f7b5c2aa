#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFDM;
class TFSDM;

// "Adisyonu Tekrar Yazdir": a guest's key card or a member card, read by the card reader's
// keyboard input or typed on the keypad, finds the guest's last check in this department. It
// ends with the OK result and the check's id when that check is closed and can be printed again;
// the card number itself is shown masked and kept nowhere.
class TFAdsYazdir : public QDialog
{
    Q_OBJECT
public:
    TFAdsYazdir(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLineEdit *EKartNo = nullptr;
    QLabel *LSonuc = nullptr;
    QPushButton *BtnTekrarYazdir = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnTekrarYazdirClick();
    // The closed check found; 0 until one was.
    qint64 CheckId() const { return m_checkId; }

private:
    void key(const QString &text);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    qint64 m_checkId = 0;
};
