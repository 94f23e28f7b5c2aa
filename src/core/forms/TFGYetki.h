#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;

// "Yetki Kontrol": the waiter identifies himself by card or code before a table opens.
// WaiterCodeCheck decides; the window has the keypad and shows the refusals.
class TFGYetki : public QDialog
{
    Q_OBJECT
public:
    explicit TFGYetki(TFSDM &sdm, QWidget *parent = nullptr);

    QLabel *LblMesaj = nullptr;
    QLineEdit *EdKod = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnOkClick();
    void DigitClick(const QString &digits);

private:
    TFSDM &m_sdm;
};
