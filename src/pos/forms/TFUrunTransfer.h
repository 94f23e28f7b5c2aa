#pragma once

#include "TableMoves.h"

#include <QDialog>

class LineMovePanel;
class QListWidget;
class QPushButton;
class TFDM;
class TFSDM;

// "Masadan Masaya Ürün Transfer": lines moved between two open checks, held until "&Aktar".
class TFUrunTransfer : public QDialog
{
    Q_OBJECT
public:
    TFUrunTransfer(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent = nullptr);

    QListWidget *ListMasadan = nullptr;
    QListWidget *ListMasaya = nullptr;
    LineMovePanel *Panel = nullptr;
    QPushButton *BtnAktar = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnAktarClick();

private:
    void load();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
    LineMoveModel m_model;
};
