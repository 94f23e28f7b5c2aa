#pragma once

#include "TableMoves.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TFDM;
class TFSDM;

// Check transfer, "Masa Listesi": a check of any sales department gets a new table of the
// current department and a new waiter, or joins the check already on that table. Four pages:
// "Çek Seç", "Yeni Masa", "Yeni Garson", "Onayla".
class TFCekTransfer : public QDialog
{
    Q_OBJECT
public:
    TFCekTransfer(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent = nullptr);

    QStackedWidget *Pages = nullptr;
    QListWidget *ListDepart = nullptr;
    QListWidget *ListCek = nullptr;
    QListWidget *ListMasa = nullptr;
    QListWidget *ListGarson = nullptr;
    QLabel *LOzet = nullptr;
    QPushButton *BtnOnceki = nullptr;
    QPushButton *BtnSonraki = nullptr;
    QPushButton *BtnOnayla = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // How the merge choice is asked; the window by default (tests answer it).
    std::function<int()> askOccupied;

    void BtnOnaylaClick();
    // The check the transfer ended on, and the change summary.
    qint64 ResultCheck() const { return m_result; }
    QString Summary() const { return m_summary; }

private:
    void go(int page);
    void fillChecks();
    void showSummary();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    TableMoves m_moves;
    qint64 m_result = 0;
    QString m_summary;
};
