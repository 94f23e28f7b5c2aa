/*
 * A waiter authorisation dialog. The code is entered in a masked field, either typed or built up
 * with the on-screen digit keypad. Return in the field or Ok hands the text to a WaiterCodeCheck
 * made from the shared database, settings and messages of TFSDM. Accepted closes the dialog as
 * accepted. Ignored changes nothing. Any other result clears the entry and shows the check's own
 * message for that result.
 */
#include "TFGYetki.h"

#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"
#include "WaiterCodeCheck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFGYetki::TFGYetki(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FGYetki"));
    setWindowTitle(sdm.Translate(QStringLiteral("Yetki Kontrol")));
    auto *layout = new QVBoxLayout(this);
    LblMesaj = new QLabel(sdm.Translate(QStringLiteral("Lütfen Garson Kartınızı Okutunuz")), this);
    LblMesaj->setObjectName(QStringLiteral("LblMesaj"));
    layout->addWidget(LblMesaj);
    EdKod = new QLineEdit(this);
    EdKod->setObjectName(QStringLiteral("EdKod"));
    EdKod->setEchoMode(QLineEdit::Password);
    layout->addWidget(EdKod);
    // Return runs the same check as Ok.
    connect(EdKod, &QLineEdit::returnPressed, this, &TFGYetki::BtnOkClick);

    auto *keys = new QGridLayout;
    // AddDigitKeypad lays the digits into the grid and returns its delete button; each digit press
    // ends up in DigitClick.
    BtnSil = AddDigitKeypad(this,
                            keys,
                            sdm.Translate(QStringLiteral("Sil")),
                            [this](const QString &d) { DigitClick(d); });
    // Sil empties the whole entry, not just its last digit.
    connect(BtnSil, &QPushButton::clicked, EdKod, &QLineEdit::clear);
    layout->addLayout(keys);

    auto *buttons = new QHBoxLayout;
    BtnOk = new QPushButton(sdm.Translate(QStringLiteral("O&k")), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // With autoDefault off, Return in the field reaches only the returnPressed handler and does
    // not also press a button.
    BtnOk->setAutoDefault(false);
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    MakeTouchTargets({EdKod, BtnOk, BtnVazgec});
    connect(BtnOk, &QPushButton::clicked, this, &TFGYetki::BtnOkClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFGYetki::DigitClick(const QString &digits)
{
    EdKod->setText(EdKod->text() + digits);
}

void TFGYetki::BtnOkClick()
{
    // A fresh check object is built on every press.
    WaiterCodeCheck check(m_sdm.DB, m_sdm.settings, m_sdm.messages, m_sdm);
    const WaiterCodeCheck::Result result = check.Check(EdKod->text());
    // On Ignored, the entry and the current message both stay as they are.
    if (result == WaiterCodeCheck::Result::Ignored)
        return;
    if (result == WaiterCodeCheck::Result::Accepted) {
        accept();
        return;
    }
    // A refusal clears the code, so the next attempt starts empty.
    EdKod->clear();
    LblMesaj->setText(check.MessageFor(result));
}
