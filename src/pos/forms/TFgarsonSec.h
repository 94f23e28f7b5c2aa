#pragma once

#include "TableOperations.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class TFSDM;
class TFDM;

// "Garson Seç": the waiter of the loaded check, picked from all waiters by name.
class TFgarsonSec : public QDialog
{
    Q_OBJECT
public:
    TFgarsonSec(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QListWidget *LGarsonlar = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // Saved with a new waiter the order send should tell: the caller sends.
    bool sendOrders = false;

    void BtnSecClick();

private:
    TableOperations m_ops;
    QList<TableOperations::Waiter> m_waiters;
};
