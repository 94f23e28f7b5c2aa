#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFSDM;
class TFDM;

// "Adisyon No Ver": the name of the loaded check typed on a letter keyboard; kept in memory
// and written with the check's next save.
class TFANoVer : public QDialog
{
    Q_OBJECT
public:
    TFANoVer(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QLineEdit *EAdisyonNo = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnYaz = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnYazClick();

private:
    TFDM &m_fdm;
};
