#pragma once

#include "TableOperations.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFSDM;
class TFDM;

// The rename of the loaded check: its table number, persons and name, edited with a keypad
// and kept in memory until the check's next save.
class TFMasaAdiDegistir : public QDialog
{
    Q_OBJECT
public:
    TFMasaAdiDegistir(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QLineEdit *EMasaNo = nullptr;
    QLineEdit *EKisi = nullptr;
    QLineEdit *EAdi = nullptr;
    QPushButton *BtnAdSil = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnKaydet = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnKaydetClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TableOperations m_ops;
    QLineEdit *m_field = nullptr;
};
