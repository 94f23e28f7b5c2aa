#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;
class Voids;

// The void dialog "Satır Sil" of a sent or printed line: the product, the quantity "İade
// Adedi" with "Artır" and "Azalt", the reason with a touch keyboard (when reasons are entered)
// and "&İptal" (not taken from stock), "&Zayii" (taken from stock) and "&Vazgeç". The rules
// are Voids'; the dialog closes once the lines were written or the void was refused for good.
class TFSatirSil : public QDialog
{
    Q_OBJECT
public:
    TFSatirSil(TFSDM &sdm, Voids &voids, int row, QWidget *parent = nullptr);

    QLabel *LUrun = nullptr;
    QLineEdit *EAdet = nullptr;
    QPushButton *BtnArtir = nullptr;
    QPushButton *BtnAzalt = nullptr;
    QLineEdit *ESebep = nullptr;
    QWidget *PKlavye = nullptr;
    QPushButton *BtnIptal = nullptr;
    QPushButton *BtnZayii = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnArtirClick();
    void BtnAzaltClick();
    void BtnIptalClick();
    void BtnZayiiClick();

private:
    QWidget *buildKeyboard();
    void type(const QString &text);
    void finish(bool waste);

    TFSDM &m_sdm;
    Voids &m_voids;
    int m_row;
    QLineEdit *m_target = nullptr; // the field the keyboard types into
};
