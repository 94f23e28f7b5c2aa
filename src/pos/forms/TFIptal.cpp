/*
 * Builds a modal reason picker in which each reason becomes a checkable tile in an exclusive
 * button group, three to a row, with the first tile checked. Each tile's group id is its index in
 * the reasons list, so Chosen maps the checked id back to the dialog's own copy of that list.
 * Choose runs the window and returns that text only when it was accepted.
 */
#include "TFIptal.h"

#include "TFSDM.h"
#include "TouchTargets.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFIptal::TFIptal(TFSDM &sdm, const QStringList &reasons, QWidget *parent)
    : QDialog(parent)
    , m_reasons(reasons)
{
    setObjectName(QStringLiteral("FIptal"));
    setWindowTitle(sdm.Translate(QStringLiteral("İptal Sebebi")));
    auto *v = new QVBoxLayout(this);
    auto *tiles = new QGridLayout;
    tiles->setSpacing(6);
    Sebepler = new QButtonGroup(this);
    Sebepler->setExclusive(true);
    constexpr int columns = 3;
    // The loop index serves as the tile's id, its object-name suffix and its position, so Chosen
    // can read the reason straight from m_reasons.
    for (int i = 0; i < reasons.size(); ++i) {
        auto *tile = new QPushButton(reasons.at(i), this);
        tile->setObjectName(QStringLiteral("Sebep%1").arg(i));
        tile->setCheckable(true);
        tile->setAutoDefault(false);
        tile->setMinimumSize(200, 80);
        tile->setStyleSheet(QStringLiteral(
            "QPushButton { font-size: 14pt; } QPushButton:checked { background: #f0c040; "
            "font-weight: bold; }"));
        Sebepler->addButton(tile, i);
        // Three tiles per row: for example, reason 4 goes to row 4 / 3 = 1, column 4 % 3 = 1.
        tiles->addWidget(tile, i / columns, i % columns);
    }
    // With an empty reasons list there is no button 0, so no tile is checked.
    if (auto *first = Sebepler->button(0))
        first->setChecked(true);
    v->addLayout(tiles);
    auto *row = new QHBoxLayout;
    BtnTamam = new QPushButton(sdm.Translate(QStringLiteral("&Tamam")), this);
    BtnTamam->setObjectName(QStringLiteral("BtnTamam"));
    BtnVazgec = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    BtnVazgec->setObjectName(QStringLiteral("BtnVazgec"));
    row->addWidget(BtnTamam);
    row->addWidget(BtnVazgec);
    v->addLayout(row);
    MakeTouchTargets({BtnTamam, BtnVazgec});
    BtnVazgec->setAutoDefault(false);
    BtnTamam->setDefault(true);
    // A double tap is never needed: the tile chooses, "&Tamam" confirms.
    connect(BtnTamam, &QPushButton::clicked, this, [this] {
        // checkedId is -1 while no tile is checked, which happens only with an empty reasons list;
        // "&Tamam" then leaves the window open.
        if (Sebepler->checkedId() >= 0)
            accept();
    });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFIptal::Chosen() const
{
    // QStringList::value returns an empty string for an index out of range, so an id of -1 gives
    // an empty reason instead of failing.
    return m_reasons.value(Sebepler->checkedId());
}

std::optional<QString> TFIptal::Choose(TFSDM &sdm, const QStringList &reasons, QWidget *parent)
{
    TFIptal window(sdm, reasons, parent);
    // Anything but Accepted, including closing the window, counts as a cancellation.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.Chosen();
}
