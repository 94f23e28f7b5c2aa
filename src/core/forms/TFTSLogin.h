#pragma once

#include "PosLogin.h"

#include <QDialog>

#include <functional>

class CardReaderService;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFSDM;

// "Velmora TPOS ": the POS login. The waiter's card (read or typed) and the department; the
// rules are PosLogin's. Any way out but a confirmed login leaves the dialog rejected: at the
// start the program ends; a department change keeps the login it had.
class TFTSLogin : public QDialog
{
    Q_OBJECT
public:
    // departmentChange: opened to change the department (no automatic confirmation).
    explicit TFTSLogin(TFSDM &sdm, bool departmentChange = false, QWidget *parent = nullptr);
    ~TFTSLogin() override;

    QLabel *ImgGiris = nullptr;
    QLineEdit *Kasiyer = nullptr;
    QComboBox *Departman = nullptr;
    QLabel *LblMesaj = nullptr;
    QPushButton *BtnSil = nullptr;
    QPushButton *BtnLogin = nullptr;
    QPushButton *BtnTamam = nullptr;
    QPushButton *BtnVazgec = nullptr;
    QPushButton *BtnDepartmanSec = nullptr;
    QPushButton *BtnTanimlar = nullptr;

    void CardConfirm();
    void BtnTamamClick();
    void BtnDepartmanSecClick();
    void BtnTanimlarClick();
    void DigitClick(const QString &digits);
    void CardRead(const QString &cardNumber);

    // After an accepted login: whether the main menu bar is for this waiter.
    bool showMainMenu() const { return m_showMainMenu; }
    CardReaderService *reader() const { return m_reader; }

    // Opens the hall, table and waiter definitions; absent: the button is disabled.
    std::function<void()> openDefinitions;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Begin();

    TFSDM &m_sdm;
    PosLogin m_login;
    bool m_departmentChange;
    bool m_begun = false;
    bool m_showMainMenu = false;
    CardReaderService *m_reader = nullptr;
};
