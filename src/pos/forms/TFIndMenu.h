#pragma once

#include "Discounts.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFDM;
class TFSDM;

// The discount menu "İndirim Menüsü" over the loaded check's header: discount and service as
// rates and amounts, the totals following every change, the quick-rate row, a keypad for the
// focused field and the discount note. "&Vazgeç" (and closing the window) puts the header back.
class TFIndMenu : public QDialog
{
    Q_OBJECT
public:
    TFIndMenu(TFSDM &sdm, TFDM &fdm, QWidget *parent = nullptr);

    QComboBox *CBIndOran = nullptr;
    QLineEdit *EIndTutar = nullptr;
    QComboBox *CBServisOran = nullptr;
    QLineEdit *EServisTutar = nullptr;
    QLabel *LNetToplam = nullptr;
    QLabel *LSatirToplam = nullptr;
    QLineEdit *EIndSebep = nullptr;
    QPushButton *BtnUygula = nullptr;
    QPushButton *BtnVazgec = nullptr;

    // The menu's logic (the approving waiter is set by the caller).
    Discounts::DiscountMenu &Menu() { return m_menu; }

    void BtnUygulaClick();
    void BtnVazgecClick();
    void reject() override;

private:
    QLineEdit *fieldEditor(const QString &field) const;
    void edited(const QString &field, const QString &text);
    void keyPressed(const QString &caption);
    void clearFocused();
    void showValues(QLineEdit *keep = nullptr);

    TFSDM &m_sdm;
    TFDM &m_fdm;
    Discounts::DiscountMenu m_menu;
    QLineEdit *m_focused = nullptr;
};
