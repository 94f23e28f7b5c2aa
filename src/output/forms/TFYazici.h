#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QPushButton;
class TFSDM;

// "Yazıcı Ayarları": the check, invoice and order printers of a department, each with an
// alternate printer.
class TFYazici : public QDialog
{
    Q_OBJECT
public:
    TFYazici(TFSDM &sdm, const QStringList &printers, QWidget *parent = nullptr);

    QComboBox *CbDepartman = nullptr;
    QLabel *LblMod = nullptr;
    QList<QComboBox *> CbYazici; // one per slot
    QList<QComboBox *> CbYedek;  // the alternates
    QPushButton *BtnKaydet = nullptr;

private:
    void CbDepartmanChange();
    void BtnKaydetClick();

    TFSDM &m_sdm;
};

// The main menu's "Yazıcı Tanımları": behind the system password.
void OpenPrinterAssignments(TFSDM &sdm, QWidget *parent);
