/*
 * Builds the refund-quantity dialog for one line that Voids holds, and maps the outcome of
 * Voids::Refund to how the dialog closes. The constructor shows the row's product name, a large
 * right-aligned quantity field fed by a digit keypad and a comma key, and the refund and cancel
 * buttons. BtnIadeEtClick passes the row and the raw quantity text to Refund. Done accepts, Closed
 * rejects, and Stay keeps the dialog open with focus back on the quantity.
 */
#include "TFIade.h"

#include "DigitKeypad.h"
#include "TFSDM.h"
#include "TouchTargets.h"
#include "Voids.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFIade::TFIade(TFSDM &sdm, Voids &voids, int row, QWidget *parent)
    : QDialog(parent)
    , m_voids(voids)
    , m_row(row)
{
    setObjectName(QStringLiteral("FIade"));
    setWindowTitle(sdm.Translate(QStringLiteral("İade")));
    auto *v = new QVBoxLayout(this);
    // The product name is read once here; the row index is also kept for the Refund call.
    LUrun = new QLabel(voids.ProductName(row), this);
    LUrun->setObjectName(QStringLiteral("LUrun"));
    QFont big = LUrun->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    LUrun->setFont(big);
    v->addWidget(LUrun);
    auto *quantityLabel = new QLabel(sdm.Translate(QStringLiteral("İade Adedi")), this);
    v->addWidget(quantityLabel);
    EAdet = new QLineEdit(this);
    EAdet->setObjectName(QStringLiteral("EAdet"));
    EAdet->setFont(big);
    EAdet->setAlignment(Qt::AlignRight);
    v->addWidget(EAdet);
    auto *keys = new QGridLayout;
    QPushButton *clear = AddDigitKeypad(this,
                                        keys,
                                        sdm.Translate(QStringLiteral("Sil")),
                                        [this](const QString &d) { EAdet->insert(d); });
    connect(clear, &QPushButton::clicked, EAdet, &QLineEdit::clear);
    // The decimal key inserts a comma; parsing the text is left to Refund.
    auto *point = new QPushButton(QStringLiteral(","), this);
    point->setObjectName(QStringLiteral("BtnVirgul"));
    // The key takes no focus, so the comma goes into EAdet at its cursor.
    point->setFocusPolicy(Qt::NoFocus);
    point->setAutoDefault(false);
    connect(point, &QPushButton::clicked, this, [this] { EAdet->insert(QStringLiteral(",")); });
    keys->addWidget(point, 4, 0);
    v->addLayout(keys);
    auto *row2 = new QHBoxLayout;
    BtnIadeEt = new QPushButton(sdm.Translate(QStringLiteral("&İade Et")), this);
    BtnIadeEt->setObjectName(QStringLiteral("BtnIadeEt"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    row2->addWidget(BtnIadeEt);
    row2->addWidget(BtnVazgec);
    v->addLayout(row2);
    MakeTouchTargets({EAdet, point, BtnIadeEt, BtnVazgec});
    // Enter presses "&İade Et", never "&Vazgeç".
    BtnVazgec->setAutoDefault(false);
    BtnIadeEt->setDefault(true);
    connect(BtnIadeEt, &QPushButton::clicked, this, &TFIade::BtnIadeEtClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // Focus starts in the quantity, so physical typing goes there at once.
    EAdet->setFocus();
}

void TFIade::BtnIadeEtClick()
{
    switch (m_voids.Refund(m_row, EAdet->text())) {
    case Voids::Outcome::Done:
        accept();
        break;
    // Closed ends the dialog as rejected, so the caller sees the same result as a cancel.
    case Voids::Outcome::Closed:
        reject();
        break;
    case Voids::Outcome::Stay:
        EAdet->setFocus();
        break;
    }
}
