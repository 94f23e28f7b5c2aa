/*
 * Builds the three-button question shown when the chosen table already has a check. Each button
 * ends exec() with its Choice value, so the caller reads the answer from exec(). Vazgec is 0, the
 * same as QDialog::Rejected, so closing the window or pressing Escape also reads as Vazgec.
 */
#include "TFCekBirles.h"

#include "MoveWidgets.h"
#include "TFSDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFCekBirles::TFCekBirles(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FCekBirles"));
    setWindowTitle(sdm.Translate(QStringLiteral("Çek Birleştir")));
    resize(700, 300);
    auto *v = new QVBoxLayout(this);
    // A stretch of 1 gives all the extra height to the question, so the buttons keep their size.
    v->addWidget(MoveWidgets::Heading(
                     sdm.Translate(QStringLiteral("Seçilen Masa Dolu ; Ne Yapılsın ?")), this),
                 1);
    auto *keys = new QHBoxLayout;
    BtnEkAdisyon = MoveWidgets::TouchButton(
        QStringLiteral("BtnEkAdisyon"), sdm.Translate(QStringLiteral("Ek Adisyon Aç")), this);
    BtnBirlestir = MoveWidgets::TouchButton(QStringLiteral("BtnBirlestir"),
                                            sdm.Translate(QStringLiteral("Var Olanla Birleştir")),
                                            this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    for (QPushButton *b : {BtnEkAdisyon, BtnBirlestir, BtnVazgec})
        keys->addWidget(b, 1);
    v->addLayout(keys);
    connect(BtnEkAdisyon, &QPushButton::clicked, this, [this] { done(EkAdisyon); });
    connect(BtnBirlestir, &QPushButton::clicked, this, [this] { done(Birlestir); });
    connect(BtnVazgec, &QPushButton::clicked, this, [this] { done(Vazgec); });
}
