#pragma once

#include "TableMoves.h"

#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class QWidget;
class TFDM;
class TFSDM;

// "Masa Transfer": an open check of one department to a table without a check, in the same or
// another sales department.
class TFMASATRANSFER : public QDialog
{
    Q_OBJECT
public:
    TFMASATRANSFER(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent = nullptr);

    QWidget *PnlDepart = nullptr;
    QComboBox *CmbIlkDepart = nullptr;
    QComboBox *CmbSonDepart = nullptr;
    QListWidget *ListIlkMasa = nullptr;
    QListWidget *ListSonMasa = nullptr;
    QPushButton *BtnOnayla = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnOnaylaClick();

private:
    void fillSource(qint64 select = 0);
    void fillTarget();
    QString department(QComboBox *combo) const;

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
};
