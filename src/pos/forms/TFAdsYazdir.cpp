/*
 * Builds the reprint dialog: a masked card field, filled by the card reader's key input or by a
 * keypad, plus a red result label and two buttons. BtnTekrarYazdirClick, reached by the button or
 * by Enter in the field, empties the field and asks CheckReprint for the card's last check in
 * sdm's department. It then either accepts with that check's id, shows a not-found line, or shows
 * the lookup's own message as a POS message.
 */
#include "TFAdsYazdir.h"

#include "CheckReprint.h"
#include "DigitKeypad.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFAdsYazdir::TFAdsYazdir(TFSDM &sdm, TFDM &fdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
{
    setObjectName(QStringLiteral("FAdsYazdir"));
    setWindowTitle(sdm.Translate(QStringLiteral("Adisyonu Tekrar Yazdir")));
    auto *v = new QVBoxLayout(this);
    Label1 = new QLabel(sdm.Translate(QStringLiteral("Kartı Okutunuz....")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont big = Label1->font();
    // The font is six points larger than the label's default, for touch use.
    big.setPointSize(big.pointSize() + 6);
    Label1->setFont(big);
    v->addWidget(Label1);
    EKartNo = new QLineEdit(this);
    EKartNo->setObjectName(QStringLiteral("EKartNo"));
    // A card number is a key: shown masked, never echoed.
    EKartNo->setEchoMode(QLineEdit::Password);
    EKartNo->setFont(big);
    MakeTouchTargets({EKartNo});
    connect(EKartNo, &QLineEdit::returnPressed, this, &TFAdsYazdir::BtnTekrarYazdirClick);
    v->addWidget(EKartNo);

    auto *pad = new QGridLayout;
    const QStringList keys
        = CalculatorKeyCaptions({QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("Sil")});
    for (int i = 0; i < keys.size(); ++i) {
        const QString k = keys.at(i);
        auto *b = new QPushButton(sdm.Translate(k), this);
        // "Sil" gets BtnSil, and every other key gets BtnKey followed by its caption, for example
        // BtnKey7.
        b->setObjectName(k == QLatin1String("Sil") ? QStringLiteral("BtnSil")
                                                   : QStringLiteral("BtnKey") + k);
        b->setFont(big);
        b->setAutoDefault(false);
        // With no focus, a tap leaves focus in EKartNo, so the card reader's input still lands
        // there; without autoDefault, Enter does not press a key of the pad.
        b->setFocusPolicy(Qt::NoFocus);
        MakeTouchTargets({b});
        // The translated caption is shown, but the untranslated k is passed on, so the "Sil" test
        // in key works in any language.
        connect(b, &QPushButton::clicked, this, [this, k] { key(k); });
        // Keys fill three per row; key 4 goes to row 1, column 1.
        pad->addWidget(b, i / 3, i % 3);
    }
    v->addLayout(pad);

    LSonuc = new QLabel(this);
    LSonuc->setObjectName(QStringLiteral("LSonuc"));
    LSonuc->setStyleSheet(QStringLiteral("color: red"));
    LSonuc->setWordWrap(true);
    v->addWidget(LSonuc);

    auto *buttons = new QHBoxLayout;
    BtnTekrarYazdir = new QPushButton(sdm.Translate(QStringLiteral("&Tekrar Yazdır")), this);
    BtnTekrarYazdir->setObjectName(QStringLiteral("BtnTekrarYazdir"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {BtnTekrarYazdir, BtnVazgec})
        b->setAutoDefault(false);
    MakeTouchTargets({BtnTekrarYazdir, BtnVazgec});
    buttons->addWidget(BtnTekrarYazdir);
    buttons->addWidget(BtnVazgec);
    v->addLayout(buttons);
    connect(BtnTekrarYazdir, &QPushButton::clicked, this, &TFAdsYazdir::BtnTekrarYazdirClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    EKartNo->setFocus();
}

void TFAdsYazdir::key(const QString &text)
{
    // "Sil" empties the whole field rather than the last character; other keys are inserted at the
    // cursor.
    if (text == QLatin1String("Sil"))
        EKartNo->clear();
    else
        EKartNo->insert(text);
}

void TFAdsYazdir::BtnTekrarYazdirClick()
{
    const QString card = EKartNo->text();
    // The number is not kept on the screen after its look-up.
    EKartNo->clear();
    LSonuc->clear();
    // A field that is blank or holds only spaces looks nothing up; a number that is not blank is
    // passed on untrimmed.
    if (card.trimmed().isEmpty())
        return;
    const CheckReprint::Found found = CheckReprint(m_sdm).FindLastCheck(card, m_sdm.departmentCode);
    switch (found.kind) {
    case CheckReprint::Found::Kind::Check:
        m_checkId = found.checkId;
        accept();
        return;
    case CheckReprint::Found::Kind::NoCheck:
        LSonuc->setText(m_sdm.Translate(QStringLiteral("Bu karta ait adisyon yok")));
        return;
    // An unknown card or a check still open gets the message returned by the lookup, and the
    // dialog stays open for another card.
    case CheckReprint::Found::Kind::UnknownCard:
    case CheckReprint::Found::Kind::OpenCheck:
        m_fdm.PosMessage(found.message, false, 20, QStringLiteral("red"));
        return;
    }
}
