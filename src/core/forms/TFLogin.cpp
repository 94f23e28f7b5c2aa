/*
 * A login dialog around UserLogin. On first show, the code field is filled from Begin. Ok, or
 * Return in the password field, passes the trimmed code and the raw password to Confirm. Success
 * clears the password and accepts; failure shows the error and moves focus to the field at fault.
 * The Cancel button, Escape and the window frame all funnel through BtnCancelClick, m_leaving and
 * closeEvent, so only a confirmed cancel ends the dialog rejected.
 */
#include "TFLogin.h"

#include "TFSDM.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFLogin::TFLogin(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_login(sdm)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Velmora Login"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    EdKodu = new QLineEdit(this);
    EdKodu->setObjectName(QStringLiteral("EdKodu"));
    EdSifresi = new QLineEdit(this);
    EdSifresi->setObjectName(QStringLiteral("EdSifresi"));
    EdSifresi->setEchoMode(QLineEdit::Password);
    form->addRow(sdm.Translate(QStringLiteral("Kodu")), EdKodu);
    form->addRow(sdm.Translate(QStringLiteral("Şifresi")), EdSifresi);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    // Return in the code field moves on to the password field, while Return in the password field
    // logs in.
    connect(EdKodu, &QLineEdit::returnPressed, EdSifresi, qOverload<>(&QWidget::setFocus));
    connect(EdSifresi, &QLineEdit::returnPressed, this, &TFLogin::BtnOkClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFLogin::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &TFLogin::BtnCancelClick);
}

void TFLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // m_begun makes Begin run only on the first show, not again after the dialog is hidden and
    // shown.
    if (m_begun)
        return;
    m_begun = true;
    // The code field gets whatever Begin returns; the password always starts blank.
    EdKodu->setText(m_login.Begin());
    EdSifresi->clear();
    EdKodu->setFocus();
}

void TFLogin::BtnOkClick()
{
    QString error;
    bool wrongPassword = false;
    // Only the code is trimmed, so spaces in a password still count.
    if (m_login.Confirm(EdKodu->text().trimmed(), EdSifresi->text(), &error, &wrongPassword)) {
        EdSifresi->clear();
        accept();
        return;
    }
    m_sdm.ShowError(error);
    // A wrong password is selected, so the next typing replaces it; any other failure sends focus
    // back to the code.
    if (wrongPassword) {
        EdSifresi->setFocus();
        EdSifresi->selectAll();
    } else {
        EdKodu->setFocus();
    }
}

void TFLogin::BtnCancelClick()
{
    // When UserLogin::Cancel returns false, the dialog stays.
    if (!m_login.Cancel())
        return;
    // m_leaving has to be set before QDialog::reject, so that the reject override and closeEvent
    // let the close through.
    m_leaving = true;
    QDialog::reject();
}

void TFLogin::reject()
{
    // Escape asks like "&Cancel".
    if (m_leaving)
        QDialog::reject();
    else
        BtnCancelClick();
}

void TFLogin::closeEvent(QCloseEvent *event)
{
    // A frame close is ignored unless the dialog is leaving or already accepted.
    if (m_leaving || result() == QDialog::Accepted) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
}
