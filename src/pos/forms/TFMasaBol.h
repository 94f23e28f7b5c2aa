#pragma once

#include "TableMoves.h"

#include <QDialog>

class LineMovePanel;
class QLabel;
class QListWidget;
class QPushButton;
class TFDM;
class TFSDM;

// "Çek Bölme İşlemi" of a table: lines of an open check moved to a new check on a free table.
// Every move is held here until "&Böl" writes them all at once.
class TFMasaBol : public QDialog
{
    Q_OBJECT
public:
    TFMasaBol(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent = nullptr);

    QListWidget *ListIlkMasa = nullptr;
    QListWidget *ListSonMasa = nullptr;
    LineMovePanel *Panel = nullptr;
    QLabel *LYeniToplam = nullptr;
    QPushButton *BtnBol = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnBolClick();
    // The check made by the last split; 0 before.
    qint64 NewCheckId() const { return m_model.CheckId(1); }

private:
    void loadSource();
    void showTotal();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
    LineMoveModel m_model;
};
