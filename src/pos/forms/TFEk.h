#pragma once

#include "ExtrasRules.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class QTabWidget;
class TFSDM;
class TFDM;

// The extras form "Ek" of one line: the product's extras to add or take off ("Listeden Seç",
// the list itself editable), and the note typed on a large keyboard ("Manuel Giriş"). It
// stays open while a product that asks for a note has none.
class TFEk : public QDialog
{
    Q_OBJECT
public:
    TFEk(TFSDM &sdm, TFDM &fdm, int row, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    QTableWidget *GridOzellik = nullptr;
    QLabel *LSatir = nullptr;
    QPushButton *BtnEkle = nullptr;
    QPushButton *BtnCikar = nullptr;
    QPushButton *BtnSifirla = nullptr;
    QPushButton *BtnYeni = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnEkleClick();
    void BtnCikarClick();
    void BtnSifirlaClick();
    void BtnYeniClick();
    void BtnKapatClick();
    void reject() override;

private:
    void showExtras();
    void showLine();
    QWidget *buildListPage();
    QWidget *buildKeyboardPage();

    TFSDM &m_sdm;
    TFDM &m_fdm;
    ExtrasRules m_rules;
    bool m_filling = false;
};
