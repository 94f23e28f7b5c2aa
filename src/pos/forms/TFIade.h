#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;
class Voids;

// The refund dialog "İade": the refund quantity of the current line typed with digit keys
// ("Sil" empties it, fractions allowed), "&İade Et" and "&Vazgeç". The rules are Voids'.
class TFIade : public QDialog
{
    Q_OBJECT
public:
    TFIade(TFSDM &sdm, Voids &voids, int row, QWidget *parent = nullptr);

    QLabel *LUrun = nullptr;
    QLineEdit *EAdet = nullptr;
    QPushButton *BtnIadeEt = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnIadeEtClick();

private:
    Voids &m_voids;
    int m_row;
};
