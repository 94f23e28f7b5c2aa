/*
 * Moves an open check from the left list onto a free table in the right list. Each side has its
 * own department combo, and changing one refills only its own list: open checks on the left, free
 * tables on the right. The department panel is shown only when the setting allows moves between
 * departments. Both combos are still filled and read either way, and both start at the station's
 * department. A transfer needs a "yes" to the PosMessage question and then calls
 * TableMoves::TransferTable with the target department and table caption. If that fails, both
 * lists are refreshed.
 */
#include "TFMASATRANSFER.h"

#include "MoveWidgets.h"
#include "TFDM.h"
#include "TFSDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFMASATRANSFER::TFMASATRANSFER(TFSDM &sdm, TFDM &fdm, qint64 loadedCheck, QWidget *parent)
    : QDialog(parent)
    , m_sdm(sdm)
    , m_fdm(fdm)
    , m_moves(sdm)
{
    setObjectName(QStringLiteral("FMASATRANSFER"));
    setWindowTitle(sdm.Translate(QStringLiteral("Masa Birleştir")));
    resize(1000, 700);
    auto *v = new QVBoxLayout(this);
    v->addWidget(MoveWidgets::Heading(sdm.Translate(QStringLiteral("Masa Transfer")), this));

    PnlDepart = new QWidget(this);
    PnlDepart->setObjectName(QStringLiteral("PnlDepart"));
    auto *departments = new QHBoxLayout(PnlDepart);
    CmbIlkDepart = new QComboBox(PnlDepart);
    CmbIlkDepart->setObjectName(QStringLiteral("CmbIlkDepart"));
    CmbSonDepart = new QComboBox(PnlDepart);
    CmbSonDepart->setObjectName(QStringLiteral("CmbSonDepart"));
    for (QComboBox *c : {CmbIlkDepart, CmbSonDepart}) {
        c->setMinimumHeight(60);
        QFont f = c->font();
        f.setPointSize(f.pointSize() + 4);
        c->setFont(f);
        departments->addWidget(c, 1);
    }
    v->addWidget(PnlDepart);
    // One department query feeds both combos, so the two sides offer the same departments.
    const auto list = m_moves.SalesDepartments();
    MoveWidgets::FillDepartments(CmbIlkDepart, list, sdm.departmentCode);
    MoveWidgets::FillDepartments(CmbSonDepart, list, sdm.departmentCode);
    // The setting defaults to "1", so the panel is shown unless the setting says otherwise. When
    // it is hidden, both combos keep the station's department and transfers stay within it.
    PnlDepart->setVisible(sdm.ReadSetting(QStringLiteral("Masa Transfer"),
                                          QStringLiteral("Farklı Departmandan Departmana"),
                                          QStringLiteral("1"))
                          == QLatin1String("1"));

    auto *grid = new QGridLayout;
    grid->addWidget(MoveWidgets::Heading(QStringLiteral("ILK MASA"), this), 0, 0);
    grid->addWidget(MoveWidgets::Heading(QStringLiteral("SON MASA"), this), 0, 1);
    ListIlkMasa = MoveWidgets::TouchList(QStringLiteral("ListIlkMasa"), this);
    ListSonMasa = MoveWidgets::TouchList(QStringLiteral("ListSonMasa"), this);
    grid->addWidget(ListIlkMasa, 1, 0);
    grid->addWidget(ListSonMasa, 1, 1);
    v->addLayout(grid, 1);

    auto *keys = new QHBoxLayout;
    BtnOnayla = MoveWidgets::TouchButton(
        QStringLiteral("BtnOnayla"), sdm.Translate(QStringLiteral("Aktarımı &Onayla")), this);
    BtnVazgec = MoveWidgets::TouchButton(
        QStringLiteral("BtnVazgec"), sdm.Translate(QStringLiteral("Vazgeç")), this);
    keys->addWidget(BtnOnayla, 1);
    keys->addWidget(BtnVazgec, 1);
    v->addLayout(keys);

    // The combos are connected only after they were filled and the lists were created, so filling
    // them above does not call fillSource or fillTarget while the lists are still null.
    connect(CmbIlkDepart, &QComboBox::currentIndexChanged, this, [this] { fillSource(); });
    connect(CmbSonDepart, &QComboBox::currentIndexChanged, this, [this] { fillTarget(); });
    connect(BtnOnayla, &QPushButton::clicked, this, &TFMASATRANSFER::BtnOnaylaClick);
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    // The first fill is made explicitly, because no index-change signal was connected when the
    // combos got their items.
    fillSource(loadedCheck);
    fillTarget();
}

QString TFMASATRANSFER::department(QComboBox *combo) const
{
    // A combo with no current item (index -1, for example when no department was listed) falls
    // back to the station's department code.
    return combo->currentIndex() >= 0 ? combo->currentData().toString() : m_sdm.departmentCode;
}

void TFMASATRANSFER::fillSource(qint64 select)
{
    MoveWidgets::FillChecks(ListIlkMasa, m_moves.OpenChecks(department(CmbIlkDepart)), select);
    // When the given check is not listed, the first row is selected so that a source is always
    // chosen while there are open checks.
    if (!ListIlkMasa->currentItem() && ListIlkMasa->count() > 0)
        ListIlkMasa->setCurrentRow(0);
}

void TFMASATRANSFER::fillTarget()
{
    // The target side lists only tables that have no check, so a transfer never lands on an
    // occupied table.
    MoveWidgets::FillTables(ListSonMasa, m_moves.FreeTables(department(CmbSonDepart)));
}

void TFMASATRANSFER::BtnOnaylaClick()
{
    // The source is identified by its check id, and the target only by the table caption shown in
    // the list.
    const qint64 id = MoveWidgets::CurrentCheck(ListIlkMasa);
    const QString from = MoveWidgets::CurrentText(ListIlkMasa);
    const QString to = MoveWidgets::CurrentText(ListSonMasa);
    // The transfer needs a selected check and a selected free table; otherwise the key does
    // nothing.
    if (id == 0 || to.isEmpty())
        return;
    // The shown captions are compared, so a table cannot be moved onto a table with the same
    // caption.
    if (from == to) {
        m_sdm.ShowError(m_sdm.Translate(TableMoves::differentTables));
        return;
    }
    if (m_fdm.PosMessage(from + QStringLiteral(" Nolu Masa ") + to
                             + QStringLiteral(" Nolu Masaya Transfer Edilecektir ; Onaylıyor "
                                              "musunuz ?"),
                         true)
        != 1)
        return;
    // The target department is read from the combo again at this point, so it matches what the
    // right list was filled from.
    if (!m_moves.TransferTable(id, department(CmbSonDepart), to)) {
        // The lists show what the database holds now.
        fillSource(id);
        fillTarget();
        return;
    }
    accept();
}
