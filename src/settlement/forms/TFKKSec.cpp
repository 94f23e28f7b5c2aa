/*
 * A modal picker of card kinds: it lists the KODU and ADI of the DEPART rows whose GRUBU is 'KK',
 * sorted by KODU, in a read-only grid where one whole row is selected at a time. "&Kaydet" asks
 * for a yes/no confirmation naming the chosen card and only then records its code and accepts.
 * Choose runs the dialog and hands back that code.
 */
#include "TFKKSec.h"

#include "TFSDM.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

TFKKSec::TFKKSec(TFSDM &sdm, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
{
    setObjectName(QStringLiteral("FKKSec"));
    setWindowTitle(sdm.Translate(QStringLiteral("Kredi Kartını Seçiniz")));
    resize(520, 480);
    auto *layout = new QVBoxLayout(this);
    Grid = new QTableWidget(0, 2, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels({QStringLiteral("KODU"), QStringLiteral("ADI")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->verticalHeader()->setVisible(false);
    Grid->verticalHeader()->setDefaultSectionSize(60);
    Grid->horizontalHeader()->setStretchLastSection(true);
    QSqlQuery q = sdm.DB.query(
        QStringLiteral("SELECT KODU,ADI FROM DEPART WHERE GRUBU='KK' ORDER BY KODU"));
    // If the query fails it is not active, so the grid stays empty and "&Kaydet" then does
    // nothing.
    while (q.isActive() && q.next()) {
        const int row = Grid->rowCount();
        Grid->insertRow(row);
        Grid->setItem(row, 0, new QTableWidgetItem(q.value(0).toString()));
        Grid->setItem(row, 1, new QTableWidgetItem(q.value(1).toString()));
    }
    // The first card starts selected, so one confirmation is enough when there is a single card
    // kind.
    if (Grid->rowCount() > 0)
        Grid->selectRow(0);
    layout->addWidget(Grid);
    auto *buttons = new QHBoxLayout;
    auto *save = new QPushButton(sdm.Translate(QStringLiteral("&Kaydet")), this);
    save->setObjectName(QStringLiteral("BtnKaydet"));
    auto *cancel = new QPushButton(sdm.Translate(QStringLiteral("&Vazgeç")), this);
    cancel->setObjectName(QStringLiteral("BtnVazgec"));
    for (QPushButton *b : {save, cancel}) {
        b->setMinimumHeight(60);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TFKKSec::BtnKaydetClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::cellClicked, this, [this](int row) { Grid->selectRow(row); });
}

void TFKKSec::BtnKaydetClick()
{
    const int row = Grid->currentRow();
    // No row (an empty grid) leaves the dialog open with no code.
    if (row < 0)
        return;
    const QString name = Grid->item(row, 1)->text();
    // A "no" keeps the dialog open and leaves any earlier code as it was.
    if (!m_sdm.AskYesNo(name + m_sdm.Translate(QStringLiteral(" Seçtiniz ; Lütfen Onaylayınız"))))
        return;
    m_code = Grid->item(row, 0)->text();
    accept();
}

QString TFKKSec::Choose(TFSDM &sdm, QWidget *parent)
{
    TFKKSec dialog(sdm, parent);
    // The code is read while the dialog still exists; "&Vazgeç" or closing the window rejects it
    // and yields an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenCode() : QString();
}
