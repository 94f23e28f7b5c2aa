#pragma once

#include <QDialog>

class QPushButton;
class TFSDM;

// "Çek Birleştir": the chosen table already has a check; a further check on it, the lines
// into the one there, or nothing.
class TFCekBirles : public QDialog
{
    Q_OBJECT
public:
    enum Choice { Vazgec = 0, EkAdisyon = 1, Birlestir = 2 };

    explicit TFCekBirles(TFSDM &sdm, QWidget *parent = nullptr);

    QPushButton *BtnEkAdisyon = nullptr;
    QPushButton *BtnBirlestir = nullptr;
    QPushButton *BtnVazgec = nullptr;
};
