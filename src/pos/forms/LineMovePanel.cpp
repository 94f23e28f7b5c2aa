/*
 * Builds a two-list panel over a LineMoveModel, with the left list as side 0 and the right list as
 * side 1. A column of four keys sits between them and a total label under each list. Every key and
 * every tap calls move(), which asks the model to move one unit or the whole current line from
 * that side. Only when the model reports a change do both lists and totals redraw and moved() get
 * emitted. The constructor does not fill the lists; Refresh() shows the model.
 */
#include "LineMovePanel.h"

#include "MoveWidgets.h"
#include "TableMoves.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

LineMovePanel::LineMovePanel(LineMoveModel &model,
                             const QString &leftTitle,
                             const QString &rightTitle,
                             QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("LineMovePanel"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(MoveWidgets::Heading(leftTitle, this), 0, 0);
    grid->addWidget(MoveWidgets::Heading(rightTitle, this), 0, 2);
    ListSol = MoveWidgets::TouchList(QStringLiteral("ListSol"), this);
    ListSag = MoveWidgets::TouchList(QStringLiteral("ListSag"), this);
    grid->addWidget(ListSol, 1, 0);
    grid->addWidget(ListSag, 1, 2);
    auto *keys = new QVBoxLayout;
    BtnBirSag = MoveWidgets::TouchButton(QStringLiteral("BtnBirSag"), QStringLiteral("1 >"), this);
    BtnTumuSag
        = MoveWidgets::TouchButton(QStringLiteral("BtnTumuSag"), QStringLiteral("Tümü >>"), this);
    BtnBirSol = MoveWidgets::TouchButton(QStringLiteral("BtnBirSol"), QStringLiteral("< 1"), this);
    BtnTumuSol
        = MoveWidgets::TouchButton(QStringLiteral("BtnTumuSol"), QStringLiteral("<< Tümü"), this);
    keys->addStretch();
    for (QPushButton *b : {BtnBirSag, BtnTumuSag, BtnBirSol, BtnTumuSol})
        keys->addWidget(b);
    keys->addStretch();
    grid->addLayout(keys, 1, 1);
    LSolToplam = MoveWidgets::Heading(QString(), this);
    LSolToplam->setObjectName(QStringLiteral("LSolToplam"));
    LSagToplam = MoveWidgets::Heading(QString(), this);
    LSagToplam->setObjectName(QStringLiteral("LSagToplam"));
    grid->addWidget(LSolToplam, 2, 0);
    grid->addWidget(LSagToplam, 2, 2);
    // Only the list columns stretch, so the key column in the middle keeps its natural width.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // Side 0 is the left list, and its keys move lines to the right; side 1 moves them back to the
    // left.
    connect(BtnBirSag, &QPushButton::clicked, this, [this] { move(0, false); });
    connect(BtnTumuSag, &QPushButton::clicked, this, [this] { move(0, true); });
    connect(BtnBirSol, &QPushButton::clicked, this, [this] { move(1, false); });
    connect(BtnTumuSol, &QPushButton::clicked, this, [this] { move(1, true); });
    // One tap on a line: one unit to the other side.
    connect(ListSol, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The tapped item is made current first, because move() acts on the list's current row.
        ListSol->setCurrentItem(item);
        move(0, false);
    });
    connect(ListSag, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        ListSag->setCurrentItem(item);
        move(1, false);
    });
}

void LineMovePanel::move(int side, bool whole)
{
    QListWidget *list = side == 0 ? ListSol : ListSag;
    const int row = list->currentRow();
    // With no current row nothing moves and nothing is emitted.
    if (row < 0)
        return;
    // A false from the model leaves the lists as they are and emits nothing, so listeners hear
    // only of real moves.
    if (whole ? m_model.MoveWhole(side, row) : m_model.MoveUnit(side, row)) {
        Refresh();
        emit moved();
    }
}

void LineMovePanel::Refresh()
{
    MoveWidgets::FillLines(ListSol, m_model, 0);
    MoveWidgets::FillLines(ListSag, m_model, 1);
    // Totals use the Turkish number format with two decimals, so 1234.5 shows as "1.234,50".
    const QLocale tr(QLocale::Turkish, QLocale::Turkey);
    LSolToplam->setText(tr.toString(m_model.Total(0), 'f', 2));
    LSagToplam->setText(tr.toString(m_model.Total(1), 'f', 2));
}
