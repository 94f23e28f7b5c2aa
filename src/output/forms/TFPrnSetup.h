#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TFSDM;

// "Ekran ve Yazici Ayarlari": the preview font, page printing, raw printing and the station's
// standard output kind.
class TFPrnSetup : public QDialog
{
    Q_OBJECT
public:
    explicit TFPrnSetup(TFSDM &sdm, QWidget *parent = nullptr);

    QComboBox *CbEkranFont = nullptr;
    QComboBox *CbEkranBoyut = nullptr;
    QComboBox *CbWinSatir = nullptr;
    QComboBox *CbWinFont = nullptr;
    QComboBox *CbWinBoyut = nullptr;
    QComboBox *CbDosSatir = nullptr;
    QLineEdit *EdDarYazi = nullptr;
    QLineEdit *EdKoyuYazi = nullptr;
    QLineEdit *EdKodSayfasi = nullptr;
    QLineEdit *EdEuro = nullptr;
    QLineEdit *EdAgYazicilari = nullptr;
    QComboBox *CbCiktiTuru = nullptr;
    QPushButton *BtnKaydet = nullptr;

private:
    void BtnKaydetClick();

    TFSDM &m_sdm;
};
