/*
 * Lets the operator pick two open checks, one in each list, and merge the first into the second
 * through TableMoves. Both lists are filled from one open-check query for the station's
 * department, and the left list preselects the check that was loaded. A merge is refused when
 * either side is empty or both are the same check. It also needs a "yes" to the PosMessage
 * question. When the merge fails, the lists are read again with the first check kept selected;
 * when it succeeds, the dialog is accepted.
 */
#include "TFMASABIRLESTIR.h"

#include "MoveWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFMASABIRLESTIR::TFMASABIRLESTIR(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FMASABIRLESTIR"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masa Birleştir")));
    resize(1000, 700);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(MoveWidgets::Heading(QStringLiteral("ILK MASA"), this), 0, 0);
    grid->addWidget(MoveWidgets::Heading(QStringLiteral("SON MASA"), this), 0, 1);
    ListIlkMasa = MoveWidgets::TouchList(QStringLiteral("ListIlkMasa"), this);
    ListSonMasa = MoveWidgets::TouchList(QStringLiteral("ListSonMasa"), this);
    grid->addWidget(ListIlkMasa, 1, 0);
    grid->addWidget(ListSonMasa, 1, 1);
    v->addLayout(grid, 1);
    auto *keys = new QHBoxLayout;
    BtnBirlestir = MoveWidgets::TouchButton(
        QStringLiteral("BtnBirlestir"), sdm.Translate(QStringLiteral("&Birleştir")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    keys->addWidget(BtnBirlestir, 1);
    keys->addWidget(BtnVazgec, 1);
    v->addLayout(keys);
    connect(BtnBirlestir, &QPushButton::clicked, this, &TFMASABIRLESTIR::BtnBirlestirClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // fill runs last, because it needs both lists to exist.
    fill(loadedCheck);
}

void TFMASABIRLESTIR::fill(qint64 select)
{
    // A single query feeds both lists, so they always show the same set of open checks.
    const auto checks = m_moves.OpenChecks(m_sdm.departmentCode);
    MoveWidgets::FillChecks(ListIlkMasa, checks, select);
    MoveWidgets::FillChecks(ListSonMasa, checks);
    // When the loaded check is not among the open checks, or none was given, the first row is
    // selected so the left side is never left empty while there are checks.
    if (!ListIlkMasa->currentItem() && ListIlkMasa->count() > 0)
        ListIlkMasa->setCurrentRow(0);
}

void TFMASABIRLESTIR::BtnBirlestirClick()
{
    const qint64 first = MoveWidgets::CurrentCheck(ListIlkMasa);
    const qint64 second = MoveWidgets::CurrentCheck(ListSonMasa);
    // A CurrentCheck of 0 is taken to mean that nothing is selected on that side.
    if (first == 0 || second == 0)
        return;
    // The same check on both sides cannot be merged into itself.
    if (first == second) {
        m_sdm.ShowError(m_sdm.Translate(TableMoves::differentTables));
        return;
    }
    // Only an answer of 1 counts as consent; every other return ends the merge without changing
    // anything.
    if (m_fdm.PosMessage(
            MoveWidgets::CurrentText(ListIlkMasa) + QStringLiteral(" Nolu Masa ")
                + MoveWidgets::CurrentText(ListSonMasa)
                + QStringLiteral(" Nolu Masa İle Birleştirilecek ; Onaylıyor musunuz ?"),
            true)
        != 1)
        return;
    // After a refused merge, the lists are refilled from the database and the first check stays
    // selected, so the operator can try again.
    if (!m_moves.MergeTables(first, second)) {
        fill(first);
        return;
    }
    accept();
}
