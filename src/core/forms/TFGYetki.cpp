#include "TFGYetki.h"

#include "TFSDM.h"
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
    connect(EdKod, &QLineEdit::returnPressed, this, &TFGYetki::BtnOkClick);

    auto *keys = new QGridLayout;
    const QStringList digits = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                QStringLiteral("0"), QStringLiteral("00")};
    for (int i = 0; i < digits.size(); ++i) {
        auto *b = new QPushButton(digits[i], this);
        b->setObjectName(QStringLiteral("Btn") + digits[i]);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        const QString d = digits[i];
        connect(b, &QPushButton::clicked, this, [this, d]() { DigitClick(d); });
        keys->addWidget(b, i / 3, i % 3);
    }
    BtnSil = new QPushButton(sdm.Translate(QStringLiteral("Sil")), this);
    BtnSil->setObjectName(QStringLiteral("BtnSil"));
    BtnSil->setAutoDefault(false);
    BtnSil->setFocusPolicy(Qt::NoFocus);
    keys->addWidget(BtnSil, 3, 2);
    connect(BtnSil, &QPushButton::clicked, EdKod, &QLineEdit::clear);
    layout->addLayout(keys);

    auto *buttons = new QHBoxLayout;
    BtnOk = new QPushButton(sdm.Translate(QStringLiteral("O&k")), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAutoDefault(false);
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    BtnVazgec->setAutoDefault(false);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnVazgec);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &TFGYetki::BtnOkClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFGYetki::DigitClick(const QString &digits)
{
    EdKod->setText(EdKod->text() + digits);
}

void TFGYetki::BtnOkClick()
{
    WaiterCodeCheck check(m_sdm);
    const WaiterCodeCheck::Result result = check.Check(EdKod->text());
    if (result == WaiterCodeCheck::Result::Ignored)
        return;
    if (result == WaiterCodeCheck::Result::Accepted) {
        accept();
        return;
    }
    EdKod->clear();
    LblMesaj->setText(check.MessageFor(result));
}
