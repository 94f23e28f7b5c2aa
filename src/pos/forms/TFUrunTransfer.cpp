/*
 * Shows two lists of the department's open checks, loads the chosen source into side 0 and the
 * chosen target into side 1 of one LineMoveModel, and lets the user stage line moves between them
 * in a LineMovePanel. Any change in either list runs load(), which reloads both sides and discards
 * whatever was staged. Nothing reaches the database until BtnAktarClick passes its checks, gets
 * the user's confirmation and commits the staged moves through TableMoves. After a failed commit
 * both checks are reloaded.
 */
#include "TFUrunTransfer.h"

#include "LineMovePanel.h"
#include "MoveWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFUrunTransfer::TFUrunTransfer(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FUrunTransfer"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masadan Masaya Ürün Transfer")));
    resize(1200, 760);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(MoveWidgets::Heading(sdm.Translate(QStringLiteral("Masadan")), this), 0, 0);
    grid->addWidget(MoveWidgets::Heading(sdm.Translate(QStringLiteral("Masaya")), this), 0, 1);
    ListMasadan = MoveWidgets::TouchList(QStringLiteral("ListMasadan"), this);
    ListMasaya = MoveWidgets::TouchList(QStringLiteral("ListMasaya"), this);
    ListMasadan->setMaximumHeight(200);
    ListMasaya->setMaximumHeight(200);
    grid->addWidget(ListMasadan, 1, 0);
    grid->addWidget(ListMasaya, 1, 1);
    v->addLayout(grid);
    // The panel works on m_model itself, so a move the user makes there is only staged in the
    // model until the commit.
    Panel = new LineMovePanel(m_model, QString(), QString(), this);
    v->addWidget(Panel, 1);
    auto *keys = new QHBoxLayout;
    BtnAktar = MoveWidgets::TouchButton(
        QStringLiteral("BtnAktar"), sdm.Translate(QStringLiteral("&Aktar")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    keys->addWidget(BtnAktar, 1);
    keys->addWidget(BtnVazgec, 1);
    v->addLayout(keys);

    // Both lists get the same open checks; only the source list is told the loaded check, so the
    // target starts with no choice made here.
    const auto checks = m_moves.OpenChecks(sdm.departmentCode);
    MoveWidgets::FillChecks(ListMasadan, checks, loadedCheck);
    MoveWidgets::FillChecks(ListMasaya, checks);
    // If the loaded check is not in the list, the first check becomes the source so the left side
    // is filled whenever any check is open.
    if (!ListMasadan->currentItem() && ListMasadan->count() > 0)
        ListMasadan->setCurrentRow(0);
    connect(ListMasadan, &QListWidget::currentRowChanged, this, [this] { load(); });
    connect(ListMasaya, &QListWidget::currentRowChanged, this, [this] { load(); });
    connect(BtnAktar, &QPushButton::clicked, this, &TFUrunTransfer::BtnAktarClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    load();
}

void TFUrunTransfer::load()
{
    const qint64 from = MoveWidgets::CurrentCheck(ListMasadan);
    qint64 to = MoveWidgets::CurrentCheck(ListMasaya);
    // One check on both sides would move lines onto themselves.
    if (to == from)
        to = 0;
    QString error;
    // Side 0 loads first and a failure there skips side 1; the error is shown but the panel is
    // still refreshed.
    if (!m_model.Load(m_sdm.DB, 0, from, &error) || !m_model.Load(m_sdm.DB, 1, to, &error))
        m_sdm.ShowError(error);
    // The panel can only be edited when both sides hold a check, which after the check above means
    // two different checks.
    Panel->setEnabled(from != 0 && to != 0);
    Panel->Refresh();
}

void TFUrunTransfer::BtnAktarClick()
{
    // A zero id here also covers choosing the same check on both sides, since load() turned the
    // target into 0.
    if (m_model.CheckId(0) == 0 || m_model.CheckId(1) == 0) {
        m_sdm.ShowError(m_sdm.Translate(TableMoves::differentTables));
        return;
    }
    if (!m_model.HasChanges())
        return;
    if (m_fdm.PosMessage(MoveWidgets::CurrentText(ListMasadan) + QStringLiteral(" Nolu Masadan ")
                             + MoveWidgets::CurrentText(ListMasaya)
                             + QStringLiteral("  Masaya Transfer İşlemini Onaylıyor musunuz  ?"),
                         true)
        != 1)
        return;
    // On failure the reload replaces the staged moves with what each check holds now.
    if (!m_moves.CommitLineMoves(m_model, nullptr, QStringLiteral("URUN TRANSFER"))) {
        load();
        return;
    }
    accept();
}
