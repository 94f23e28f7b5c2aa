#pragma once

#include "TableMoves.h"

#include <QDialog>

#include <functional>

class LineMovePanel;
class QLabel;
class QPushButton;
class TFDM;
class TFSDM;

// "Çek Bölme İşlemi" of the loaded check: its lines go to part checks named by the table
// number and the next free "/n". A part is written when "&Böl" confirms it; until then the
// moves are held, so leaving puts nothing anywhere.
class TFAdisyonBol : public QDialog
{
    Q_OBJECT
public:
    TFAdisyonBol(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    LineMovePanel *Panel = nullptr;
    QLabel *LKalan = nullptr;
    QPushButton *BtnBol = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // The hand-offs of print-and-leave mode, each on a check id: the payment screen and the
    // order send. False when they failed (the user was told); the split then stops.
    std::function<bool(qint64)> payment;
    std::function<bool(qint64)> sendOrders;

    void BtnBolClick();
    void BtnVazgecClick();
    // The part checks written so far, and the one to load at the end outside print-and-leave.
    const QList<qint64> &Parts() const { return m_parts; }

private:
    void load();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
    LineMoveModel m_model;
    qint64 m_source = 0;
    QString m_table;
    QString m_department;
    QList<qint64> m_parts;
};
