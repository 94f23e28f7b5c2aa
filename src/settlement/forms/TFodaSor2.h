#pragma once

#include "GuestSearch.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QTabBar;
class QTableWidget;
class QWidget;
class TFSDM;

// "Oda - Hesap Sor": guests by name or room, staff and member cards by name, typed on an
// on-screen letter keyboard. "Seç ve Çeke Aktar" hands the chosen row to the open check.
class TFodaSor2 : public QDialog
{
    Q_OBJECT

public:
    // chosen: the row taken over to the check; unset when no check is open (the button hides).
    TFodaSor2(TFSDM &sdm,
              std::function<void(const GuestSearch::Row &)> chosen,
              QWidget *parent = nullptr);

    QTabBar *Pages = nullptr;
    QLineEdit *EAra = nullptr;
    QTableWidget *Grid = nullptr;
    QWidget *PKlavye = nullptr;
    QPushButton *BtnAra = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnHarfler = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void Search();
    void BtnSecClick();

private:
    GuestSearch::Page page() const;

    TFSDM &m_sdm;
    GuestSearch m_search;
    QList<GuestSearch::Row> m_rows;
    std::function<void(const GuestSearch::Row &)> m_chosen;
};
