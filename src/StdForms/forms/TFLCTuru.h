#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;
class TFSDM;

// "Çıktı Türünü Seçiniz": the output kind of a list print, preset from the station's output
// kind and written back to it on "&Raporla".
class TFLCTuru : public QDialog
{
    Q_OBJECT
public:
    explicit TFLCTuru(TFSDM &sdm, QWidget *parent = nullptr);

    QButtonGroup *RGCiktiTuru = nullptr;
    QPushButton *BtnRaporla = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnRaporlaClick();

private:
    TFSDM &m_sdm;
};
