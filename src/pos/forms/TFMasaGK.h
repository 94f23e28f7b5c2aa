#pragma once

#include "TableOperations.h"

#include <QDialog>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TFSDM;
class TFDM;

// "Masa Listesi": the person count, the waiter and the table of the loaded check, each picked
// on its own page of tiles or keys and confirmed together.
class TFMasaGK : public QDialog
{
    Q_OBJECT
public:
    TFMasaGK(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QLineEdit *EMasa = nullptr;
    QLineEdit *EGarson = nullptr;
    QLineEdit *EKisi = nullptr;
    QPushButton *BtnOnceki = nullptr;
    QPushButton *BtnSonraki = nullptr;
    QPushButton *BtnOnayla = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // Saved with a change the guest should learn of: the caller sends the orders.
    bool sendOrders = false;

    void BtnOnaylaClick();
    void BtnVazgecClick();
    void TableTileClick(const QString &tableNo);
    void WaiterTileClick(const TableOperations::Waiter &waiter);
    void PersonKeyClick(const QString &key);

private:
    void showTiles();
    void page(bool forward);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableOperations m_ops;
    QStringList m_tables;
    QList<TableOperations::Waiter> m_waiters;
    QString m_waiterCode;
    QString m_waiterName;
    int m_first = 0;
    QWidget *m_tablePage = nullptr;
    QWidget *m_waiterPage = nullptr;
};
