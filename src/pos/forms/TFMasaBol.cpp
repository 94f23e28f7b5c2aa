/*
 * Splits an open check into a new check on a free table. The left list holds the department's open
 * checks, with the loaded one chosen; the right list holds the free tables. Choosing a source
 * check reloads side 0 of the shared LineMoveModel from it and side 1 with check id 0.
 * LineMovePanel moves lines between the two sides, and each move refreshes the new check's total.
 * Böl asks for confirmation, then commits every held move at once into a new check on the chosen
 * table.
 */
#include "TFMasaBol.h"

#include "LineMovePanel.h"
#include "MoveWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFMasaBol::TFMasaBol(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FMasaBol"));
    setWindowTitle(sdm.Translate(QStringLiteral("Çek Bölme İşlemi")));
    resize(1200, 760);
    auto *v = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    grid->addWidget(
        MoveWidgets::Heading(sdm.Translate(QStringLiteral("Bölünen Masa")), this), 0, 0);
    grid->addWidget(MoveWidgets::Heading(sdm.Translate(QStringLiteral("Yeni Masa")), this), 0, 1);
    ListIlkMasa = MoveWidgets::TouchList(QStringLiteral("ListIlkMasa"), this);
    ListSonMasa = MoveWidgets::TouchList(QStringLiteral("ListSonMasa"), this);
    // Both lists are capped at 200 pixels, so the line panel keeps most of the height.
    ListIlkMasa->setMaximumHeight(200);
    ListSonMasa->setMaximumHeight(200);
    grid->addWidget(ListIlkMasa, 1, 0);
    grid->addWidget(ListSonMasa, 1, 1);
    v->addLayout(grid);
    // The panel works on m_model itself, so the total and the commit read exactly what it moved.
    Panel = new LineMovePanel(m_model, QString(), QString(), this);
    v->addWidget(Panel, 1);
    LYeniToplam = MoveWidgets::Heading(QString(), this);
    LYeniToplam->setObjectName(QStringLiteral("LYeniToplam"));
    v->addWidget(LYeniToplam);
    auto *keys = new QHBoxLayout;
    BtnBol = MoveWidgets::TouchButton(
        QStringLiteral("BtnBol"), sdm.Translate(QStringLiteral("&Böl")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    keys->addWidget(BtnBol, 1);
    keys->addWidget(BtnVazgec, 1);
    v->addLayout(keys);

    MoveWidgets::FillChecks(ListIlkMasa, m_moves.OpenChecks(sdm.departmentCode), loadedCheck);
    // When nothing is current after filling, the first check is chosen, so the panel starts with
    // lines.
    if (!ListIlkMasa->currentItem() && ListIlkMasa->count() > 0)
        ListIlkMasa->setCurrentRow(0);
    MoveWidgets::FillTables(ListSonMasa, m_moves.FreeTables(sdm.departmentCode));
    // Connected after the lists are filled, so setCurrentRow above does not load; loadSource runs
    // once, at the end.
    connect(ListIlkMasa, &QListWidget::currentRowChanged, this, [this] { loadSource(); });
    connect(Panel, &LineMovePanel::moved, this, &TFMasaBol::showTotal);
    connect(BtnBol, &QPushButton::clicked, this, &TFMasaBol::BtnBolClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    loadSource();
}

void TFMasaBol::loadSource()
{
    QString error;
    // If loading side 0 fails, side 1 is not loaded, and the one error is shown. The panel and
    // total are refreshed either way.
    if (!m_model.Load(m_sdm.DB, 0, MoveWidgets::CurrentCheck(ListIlkMasa), &error)
        || !m_model.Load(m_sdm.DB, 1, 0, &error))
        m_sdm.ShowError(error);
    Panel->Refresh();
    showTotal();
}

void TFMasaBol::showTotal()
{
    LYeniToplam->setText(
        m_sdm.Translate(QStringLiteral("Yeni Çek Toplamı : "))
        + QLocale(QLocale::Turkish, QLocale::Turkey).toString(m_model.Total(1), 'f', 2));
}

void TFMasaBol::BtnBolClick()
{
    const QString table = MoveWidgets::CurrentText(ListSonMasa);
    // A free table and at least one moved line are both needed.
    if (table.isEmpty() || m_model.Lines(1).isEmpty()) {
        m_sdm.ShowWarning(
            m_sdm.Translate(QStringLiteral("Yeni Masayı ve Taşınacak Ürünleri Seçiniz")));
        return;
    }
    // Only an answer of 1 goes on to the commit.
    if (m_fdm.PosMessage(MoveWidgets::CurrentText(ListIlkMasa) + QStringLiteral(" Nolu Masanın ")
                             + table
                             + QStringLiteral(" Nolu Masaya Bölme İşlemini Onaylıyor musunuz  ?"),
                         true)
        != 1)
        return;
    TableMoves::NewCheck fresh;
    fresh.table = table;
    fresh.department = m_sdm.departmentCode;
    // Each new check is filed under the chosen table and this department, with "Masa BOL" passed
    // along.
    if (!m_moves.CommitLineMoves(m_model, &fresh, QStringLiteral("Masa BOL"))) {
        // Nothing was written: start again from what the database holds.
        MoveWidgets::FillTables(ListSonMasa, m_moves.FreeTables(m_sdm.departmentCode));
        loadSource();
        return;
    }
    // After accept, NewCheckId reads side 1's check id.
    accept();
}
