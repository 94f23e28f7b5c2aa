#pragma once

#include "TableMoves.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TFDM;
class TFSDM;

// "Masa Birleştir": the first table's check goes into the second's (info lines with it) and
// the first header is removed.
class TFMASABIRLESTIR : public QDialog
{
    Q_OBJECT
public:
    TFMASABIRLESTIR(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent = nullptr);

    QListWidget *ListIlkMasa = nullptr;
    QListWidget *ListSonMasa = nullptr;
    QPushButton *BtnBirlestir = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnBirlestirClick();

private:
    void fill(qint64 select);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
};
