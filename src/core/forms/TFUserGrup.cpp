/*
 * Builds the rights-group form: USER rows filtered to groups, with their level and module flags,
 * and the user-only columns hidden. Three buttons sit above the rights grid. Two of them switch
 * every right in the grid's current rights row on or off through UserMaintenance::SetAllRights.
 * The third asks UserMaintenance to add the rows of all modules for the saved group and then
 * reloads the grid.
 */
#include "TFUserGrup.h"

#include "RightsGrid.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>

TFUserGrup::TFUserGrup(TFSDM &sdm, QWidget *parent)
    : UserFormBase(sdm, true, parent)
{
    setObjectName(QStringLiteral("FUserGrup"));
    setWindowTitle(QStringLiteral("Grup Tanımları"));

    SetFieldLabel(QStringLiteral("KODU"), QStringLiteral("Grup Kodu"));
    SetFieldLabel(QStringLiteral("ADI"), QStringLiteral("Grup Adı"));
    SetFieldLabel(QStringLiteral("YETKISI"),
                  QStringLiteral("Yetki Seviyesi (1 Liste,2 Ekle,3 Yenile, 4 Sil)"));
    SetFieldLabel(QStringLiteral("YGRUBU"), QStringLiteral("Yetki Grubudur"));
    SetFieldLabel(QStringLiteral("ONBURO"), QStringLiteral("Önbüro"));
    SetFieldLabel(QStringLiteral("STOK"), QStringLiteral("Stok"));
    SetFieldLabel(QStringLiteral("SANTRAL"), QStringLiteral("Santral"));
    SetFieldLabel(QStringLiteral("POS"), QStringLiteral("POS"));
    SetFieldLabel(QStringLiteral("WINTOM"), QStringLiteral("Wintom"));
    SetFieldLabel(QStringLiteral("MUHASEBE"), QStringLiteral("Muhasebe"));
    SetFieldLabel(QStringLiteral("PERSONEL"), QStringLiteral("Personel"));
    SetFieldLabel(QStringLiteral("KRM"), QStringLiteral("KRM"));
    SetFieldLabel(QStringLiteral("KRMGIRISIZNI"), QStringLiteral("KRM Giriş İzni"));
    SetFieldLabel(QStringLiteral("RAPORLAR"), QStringLiteral("Raporlar"));
    SetFieldLabel(QStringLiteral("SATINALMA"), QStringLiteral("Satınalma"));
    for (const char *f :
         {"SIFRESI", "GOREVI", "DEPT", "DIL", "GRUBU", "SKODU", "SUBEID", "DEPOID", "USERID"})
        HideField(QString::fromLatin1(f));
    // Levels 0 to 7 are stored and shown as the same digit; the field label lists what 1 to 4
    // mean.
    QList<QPair<QString, QString>> levels;
    for (int i = 0; i <= 7; ++i)
        levels << qMakePair(QString::number(i), QString::number(i));
    SetFieldChoices(QStringLiteral("YETKISI"), levels);

    auto *buttons = new QHBoxLayout;
    BtnYetkiKaldir = new QPushButton(QStringLiteral("Seçili Satıdaki Tüm Yetkileri Kaldır"), TSR);
    BtnYetkiKaldir->setObjectName(QStringLiteral("BtnYetkiKaldir"));
    BtnYetkiVer = new QPushButton(QStringLiteral("Seçili Satıdaki Tüm  Yetkileri Ver"), TSR);
    BtnYetkiVer->setObjectName(QStringLiteral("BtnYetkiVer"));
    BtnTumModuller = new QPushButton(QStringLiteral("Tüm Modülleri Ekle"), TSR);
    BtnTumModuller->setObjectName(QStringLiteral("BtnTumModuller"));
    for (QPushButton *b : {BtnYetkiKaldir, BtnYetkiVer, BtnTumModuller}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    if (auto *box = qobject_cast<QBoxLayout *>(TSR->layout())) {
        box->addLayout(buttons);
        box->addWidget(DBUserD, 1);
    }
    connect(BtnYetkiKaldir, &QPushButton::clicked, this, &TFUserGrup::BtnYetkiKaldirClick);
    connect(BtnYetkiVer, &QPushButton::clicked, this, &TFUserGrup::BtnYetkiVerClick);
    connect(BtnTumModuller, &QPushButton::clicked, this, &TFUserGrup::BtnTumModullerClick);
}

// With security active the change right is needed. The row comes from the grid view's current
// index, or the rights set's current row if the index is invalid. The set is moved to that row
// first because SetAllRights works on the current row. On success the view reselects that row.
void TFUserGrup::setAllRights(bool granted)
{
    if (m_sdm.securityActive && !rights.change)
        return;
    TDDSet &set = *DBUserD->tRights;
    if (set.IsEmpty())
        return;
    const int row
        = DBUserD->currentIndex().isValid() ? DBUserD->currentIndex().row() : set.CurrentRow();
    if (!set.SetCurrentRow(row))
        return;
    if (m_users.SetAllRights(set, granted))
        DBUserD->selectRow(set.CurrentRow());
}

void TFUserGrup::BtnYetkiKaldirClick()
{
    setAllRights(false);
}

void TFUserGrup::BtnYetkiVerClick()
{
    setAllRights(true);
}

void TFUserGrup::BtnTumModullerClick()
{
    // A row still being inserted counts as no record, since its group has no stored code yet.
    if (!tDBG->Active() || tDBG->IsEmpty() || tDBG->State() == TDDSet::DataSetState::Insert) {
        m_sdm.ShowInfo(QStringLiteral("Kayıt Yok!"));
        return;
    }
    // OldValue takes the code and level as stored, not unsaved edits, so the modules match the
    // group in the database.
    const QString group = tDBG->FieldByName(QStringLiteral("KODU")).OldValue().toString();
    const int level = tDBG->FieldByName(QStringLiteral("YETKISI")).OldValue().toInt();
    // A negative count is reported with UserMaintenance::missingUsersCfgError and the grid is left
    // as it was.
    if (m_users.AddAllModules(group, level) < 0) {
        m_sdm.ShowError(UserMaintenance::missingUsersCfgError);
        return;
    }
    // Reload so the grid shows the rows just added.
    DBUserD->Reload();
}
