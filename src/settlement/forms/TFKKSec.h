#pragma once

#include <QDialog>

class QTableWidget;
class TFSDM;

// "Kredi Kartını Seçiniz": the card departments (DEPART GRUBU 'KK'); "&Kaydet" asks the
// cashier to confirm and makes the chosen code the card kind of this settlement.
class TFKKSec : public QDialog
{
    Q_OBJECT

public:
    explicit TFKKSec(TFSDM &sdm, QWidget *parent = nullptr);
    QString chosenCode() const { return m_code; }
    // Opens the dialog; the chosen code, empty when none.
    static QString Choose(TFSDM &sdm, QWidget *parent);

    QTableWidget *Grid = nullptr;

private:
    void BtnKaydetClick();

    TFSDM &m_sdm;
    QString m_code;
};
