/*
 * A masked password entry with a single Tamam button that accepts. Ask builds a dialog on the
 * stack and replaces the title and prompt only when they are given. After acceptance it copies out
 * the entry.
 */
#include "TFSifreGir.h"

#include "TouchTargets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFSifreGir::TFSifreGir(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FSifreGir"));
    setWindowTitle(QStringLiteral("Şifre Giriş"));
    auto *layout = new QVBoxLayout(this);
    LblMesaj = new QLabel(QStringLiteral("Sistem Şifrenizi Giriniz."), this);
    LblMesaj->setObjectName(QStringLiteral("LblMesaj"));
    layout->addWidget(LblMesaj);
    EdSifre = new QLineEdit(this);
    EdSifre->setObjectName(QStringLiteral("EdSifre"));
    EdSifre->setEchoMode(QLineEdit::Password);
    layout->addWidget(EdSifre);
    BtnTamam = new QPushButton(QStringLiteral("&Tamam"), this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnTamam->setDefault(true);
    layout->addWidget(BtnTamam);
    MakeTouchTargets({EdSifre, BtnTamam});
    connect(BtnTamam, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFSifreGir::Ask(QWidget *parent, const QString &title, const QString &prompt, QString *value)
{
    TFSifreGir dialog(parent);
    // An empty title keeps "Şifre Giriş", and an empty prompt keeps the default message.
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (!prompt.isEmpty())
        dialog.LblMesaj->setText(prompt);
    // When the dialog is closed without Tamam, *value is left untouched and false is returned. An
    // accepted empty field gives true with an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = dialog.EdSifre->text();
    return true;
}
