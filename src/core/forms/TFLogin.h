#pragma once

#include "UserLogin.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class TFSDM;

// "Velmora Login": the back office's user login; UserLogin holds the rules. The dialog ends
// accepted only after a successful login; "&Cancel" with a confirmation ends it rejected (the
// program ends). Closing it from the window frame is not offered.
class TFLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFLogin(TFSDM &sdm, QWidget *parent = nullptr);

    QLineEdit *EdKodu = nullptr;
    QLineEdit *EdSifresi = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnCancel = nullptr;

    void BtnOkClick();
    void BtnCancelClick();
    UserLogin &login() { return m_login; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    TFSDM &m_sdm;
    UserLogin m_login;
    bool m_begun = false;
    bool m_leaving = false;
};
