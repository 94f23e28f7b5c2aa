#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QPushButton;
class TFSDM;

// "Program Tarihi": sets the business date by hand. The questions, the change and its trace
// are ProgramDateService::ChangeProgramDate; the window only shows the date picker.
class TFPrgTarih : public QDialog
{
    Q_OBJECT
public:
    explicit TFPrgTarih(TFSDM &sdm, QWidget *parent = nullptr);

    QLabel *LblBaslik = nullptr;
    QDateEdit *DtpTarih = nullptr;
    QPushButton *BtnDegistir = nullptr;

    void BtnDegistirClick();

private:
    TFSDM &m_sdm;
};
