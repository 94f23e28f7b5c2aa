/*
 * Builds a modal price-entry dialog and leaves the decision to a predicate supplied by the caller.
 * The constructor lays out the price field, already filled and selected. Below it go a digit
 * keypad and a point key that insert into that field, then the change and cancel buttons.
 * BtnDegistirClick passes the field's raw text to the predicate. It accepts only when the
 * predicate returns true; otherwise the dialog stays open with focus back on the field.
 */
#include "TFFiyat.h"

#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFFiyat::TFFiyat(TFSDM &sdm,
                 const QString &price,
                 std::function<bool(const QString &)> change,
                 QWidget *parent)
    : QDialog(parent)
    , m_change(std::move(change))
{
    setObjectName(QStringLiteral("FFiyat"));
    setWindowTitle(sdm.Translate(QStringLiteral("Fiyat")));
    auto *v = new QVBoxLayout(this);
    EFiyat = new QLineEdit(price, this);
    EFiyat->setObjectName(QStringLiteral("EFiyat"));
    QFont f = EFiyat->font();
    f.setPointSize(f.pointSize() + 8);
    EFiyat->setFont(f);
    // With the old price selected, the first inserted character replaces it whole, since
    // QLineEdit::insert overwrites a selection.
    EFiyat->selectAll();
    v->addWidget(EFiyat);
    auto *keys = new QGridLayout;
    QPushButton *clear = AddDigitKeypad(this,
                                        keys,
                                        sdm.Translate(QStringLiteral("Sil")),
                                        [this](const QString &d) { EFiyat->insert(d); });
    // "Sil" empties the whole field rather than removing one character.
    connect(clear, &QPushButton::clicked, EFiyat, &QLineEdit::clear);
    auto *point = new QPushButton(QStringLiteral("."), this);
    point->setObjectName(QStringLiteral("BtnNokta"));
    // With no focus policy, clicking the key leaves focus and cursor in EFiyat, where the insert
    // lands.
    point->setFocusPolicy(Qt::NoFocus);
    point->setAutoDefault(false);
    connect(point, &QPushButton::clicked, this, [this] { EFiyat->insert(QStringLiteral(".")); });
    keys->addWidget(point, 4, 0);
    v->addLayout(keys);
    auto *row = new QHBoxLayout;
    BtnDegistir = new QPushButton(sdm.Translate(QStringLiteral("Fiyati &Değiştir")), this);
    BtnDegistir->setObjectName(QStringLiteral("BtnDegistir"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    row->addWidget(BtnDegistir);
    row->addWidget(BtnVazgec);
    v->addLayout(row);
    MakeTouchTargets({EFiyat, point, BtnDegistir, BtnVazgec});
    BtnVazgec->setAutoDefault(false);
    // Enter in the field presses the change button; the cancel button is taken out of auto-default
    // so Enter never lands on it.
    BtnDegistir->setDefault(true);
    connect(BtnDegistir, &QPushButton::clicked, this, &TFFiyat::BtnDegistirClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void TFFiyat::BtnDegistirClick()
{
    // A false answer keeps the dialog open, so the caller can refuse a price and let the user
    // correct it in place.
    if (m_change(EFiyat->text()))
        accept();
    else
        EFiyat->setFocus();
}
