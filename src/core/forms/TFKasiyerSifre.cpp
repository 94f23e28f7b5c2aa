/*
 * A dialog for a refused operation. It shows the operation's name and takes a masked entry, which
 * it passes to a callback supplied by the caller. It closes accepted only when that callback
 * returns true; İptal rejects.
 */
#include "TFKasiyerSifre.h"

#include "TouchTargets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFKasiyerSifre::TFKasiyerSifre(const QString &operation,
                               std::function<bool(const QString &)> accept,
                               QWidget *parent)
    : QDialog(parent)
    , m_accept(std::move(accept))
{
    setObjectName(QStringLiteral("FKasiyerSifre"));
    setWindowTitle(QStringLiteral("Kasiyer Şifre"));
    auto *layout = new QVBoxLayout(this);
    LblMesaj = new QLabel(QStringLiteral("Yetkiniz Yok Devam Şifresini Giriniz ..."), this);
    LblMesaj->setObjectName(QStringLiteral("LblMesaj"));
    layout->addWidget(LblMesaj);
    LblIslem = new QLabel(operation, this);
    LblIslem->setObjectName(QStringLiteral("LblIslem"));
    layout->addWidget(LblIslem);
    EdSifre = new QLineEdit(this);
    EdSifre->setObjectName(QStringLiteral("EdSifre"));
    EdSifre->setEchoMode(QLineEdit::Password);
    layout->addWidget(EdSifre);
    auto *buttons = new QHBoxLayout;
    BtnDevam = new QPushButton(QStringLiteral("&Devam"), this);
    BtnDevam->setObjectName(QStringLiteral("BtnDevam"));
    // As the default button, Devam is pressed by Return in the field.
    BtnDevam->setDefault(true);
    BtnIptal = new QPushButton(QStringLiteral("&İptal"), this);
    BtnIptal->setObjectName(QStringLiteral("BtnIptal"));
    buttons->addWidget(BtnDevam);
    buttons->addWidget(BtnIptal);
    layout->addLayout(buttons);
    MakeTouchTargets({EdSifre, BtnDevam, BtnIptal});
    connect(BtnDevam, &QPushButton::clicked, this, &TFKasiyerSifre::BtnDevamClick);
    connect(BtnIptal, &QPushButton::clicked, this, &QDialog::reject);
}

void TFKasiyerSifre::BtnDevamClick()
{
    const QString entry = EdSifre->text();
    // An empty entry never reaches the callback. A missing callback or a false answer keeps the
    // dialog open.
    if (!entry.isEmpty() && m_accept && m_accept(entry)) {
        accept();
        return;
    }
    // The field is cleared and given focus again so the next try can be typed at once.
    EdSifre->clear();
    EdSifre->setFocus();
}
