/*
 * Edits the USERD rights rows of one form caption and of its menu, or of every form when the
 * caption is empty. New rows get the caption as FORM. A check-toggle delegate turns a click on a
 * right into ToggleRight over all selected rows. The Yetkiler menu adds missing users or groups,
 * grants or removes all rights, or opens the user form. With security active, adding needs
 * rights.add and changing needs rights.change.
 */
#include "TFYetkiT.h"

#include "CheckToggleDelegate.h"
#include "FormOpener.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>

TFYetkiT::TFYetkiT(TFSDM &sdm, const QString &caption, QWidget *parent)
    : TFStdDev(sdm, parent)
    , m_caption(caption)
    , m_users(sdm.DB, sdm.sqlExec, sdm.settings, sdm.messages, sdm.station)
{
    setObjectName(QStringLiteral("FYetkiT"));
    setWindowTitle(QStringLiteral("Yetki Tanımlama"));
    // The rows depend on the caption it is opened for: no stored definition.
    useDefinition = false;
    tDBG->eTableName = QStringLiteral("USERD");
    // For caption Kasa the filter is (FORM=Kasa OR FORM=Kasa Menu), with each value passed through
    // QuotedSql; with no caption every row is listed.
    if (!m_caption.isEmpty())
        tDBG->eFilter = QStringLiteral("(FORM=") + QuotedSql(m_caption)
                        + QStringLiteral(" OR FORM=")
                        + QuotedSql(m_caption + QStringLiteral(" Menu")) + u')';
    tDBG->eOrder = QStringLiteral("KODU,FORM");
    // New rows take the caption as FORM; with an empty caption FORM is set to an empty string.
    tDBG->OnNewRecord
        = [this](TDDSet &set) { set.FieldByName(QStringLiteral("FORM")).SetValue(m_caption); };
    SetFieldLabel(QStringLiteral("KODU"), QStringLiteral("Kodu"));
    SetFieldLabel(QStringLiteral("FORM"), QStringLiteral("Form"));
    SetFieldLabel(QStringLiteral("LISTE"), QStringLiteral("Liste"));
    SetFieldLabel(QStringLiteral("EKLE"), QStringLiteral("Ekle"));
    SetFieldLabel(QStringLiteral("YENILE"), QStringLiteral("Yenile"));
    SetFieldLabel(QStringLiteral("SIL"), QStringLiteral("Sil"));
    SetFieldLabel(QStringLiteral("SEC"), QStringLiteral("Seç"));
    SetFieldLabel(QStringLiteral("COGALT"), QStringLiteral("Çoğalt"));
    SetFieldLabel(QStringLiteral("YAZDIR"), QStringLiteral("Yazdır"));
    SetFieldLabel(QStringLiteral("DETAY"), QStringLiteral("Detay"));
    SetFieldLabel(QStringLiteral("RAPOR"), QStringLiteral("Rapor"));
    for (const char *f : {"USERDID", "USERID", "FGRUBU"})
        HideField(QString::fromLatin1(f));

    MenuYetki = StdMenu->addMenu(QStringLiteral("Yetki&ler"));
    MenuYetki->setObjectName(QStringLiteral("MenuYetki"));
    auto add = [this](const char *name, const QString &text) {
        QAction *a = MenuYetki->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    MnKullanicilariEkle = add("MnKullanicilariEkle", QStringLiteral("Kullanıcıları Ekle"));
    MnGruplariEkle = add("MnGruplariEkle", QStringLiteral("Grupları Ekle"));
    MenuYetki->addSeparator();
    MnTumYetkileriVer = add("MnTumYetkileriVer", QStringLiteral("Kullanıcıya Tüm Yetkileri Ver"));
    MnTumYetkileriAl = add("MnTumYetkileriAl", QStringLiteral("Kullanıcıdan Tüm Yetkileri Al"));
    MenuYetki->addSeparator();
    MnKullaniciTanimlari = add("MnKullaniciTanimlari", QStringLiteral("Kullanıcı Tanımları Formu"));
    // Without a caption there is no form to add rows for.
    MnKullanicilariEkle->setEnabled(!m_caption.isEmpty());
    MnGruplariEkle->setEnabled(!m_caption.isEmpty());
    connect(MnKullanicilariEkle, &QAction::triggered, this, &TFYetkiT::MnKullanicilariEkleClick);
    connect(MnGruplariEkle, &QAction::triggered, this, &TFYetkiT::MnGruplariEkleClick);
    connect(MnTumYetkileriVer, &QAction::triggered, this, &TFYetkiT::MnTumYetkileriVerClick);
    connect(MnTumYetkileriAl, &QAction::triggered, this, &TFYetkiT::MnTumYetkileriAlClick);
    connect(MnKullaniciTanimlari, &QAction::triggered, this, &TFYetkiT::MnKullaniciTanimlariClick);

    // The delegate reports clicks on check cells through toggleRequested instead of editing the
    // cell itself.
    toggler = new CheckToggleDelegate(DBG);
    DBG->setItemDelegate(toggler);
    connect(toggler, &CheckToggleDelegate::toggleRequested, this, &TFYetkiT::DBGToggleRequested);
    // A double click on a right is two toggles, not a request for the record page.
    disconnect(DBG, &QTableView::doubleClicked, this, &TFStdDev::AYenileExecute);
    // A double click on a cell without a check state still opens the record page, as the base
    // connection did.
    connect(DBG, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.data(Qt::CheckStateRole).isValid())
            AYenileExecute();
    });
}

// With a caption both titles become "<caption> Yetkileri"; the caption bar text is changed only
// while the list page is showing.
void TFYetkiT::ListOpened()
{
    if (m_caption.isEmpty())
        return;
    definition.listTitle = definition.recordTitle = m_caption + QStringLiteral(" Yetkileri");
    if (CurrentPage() == ListPage)
        mnuFormCaption->setText(definition.listTitle);
}

// Set after the base handler, so this is the last title set when the form is shown.
void TFYetkiT::showEvent(QShowEvent *event)
{
    TFStdDev::showEvent(event);
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption + QStringLiteral(" Yetkileri"));
}

void TFYetkiT::DBGToggleRequested(const QModelIndex &index)
{
    // Clicks are ignored without the change right, or on a column past the set's fields.
    if ((m_sdm.securityActive && !rights.change) || !index.isValid()
        || index.column() >= tDBG->FieldCount())
        return;
    // The selected rows plus the clicked row are sorted, so rows 5 and 2 selected with a click on
    // row 7 give [2, 5, 7]. The clicked column's field name is the right that is toggled.
    QList<int> rows;
    for (const QModelIndex &i : DBG->selectionModel()->selectedRows())
        rows << i.row();
    if (!rows.contains(index.row()))
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    m_users.ToggleRight(*tDBG, rows, tDBG->Fields(index.column()).FieldName());
}

void TFYetkiT::MnKullanicilariEkleClick()
{
    if ((m_sdm.securityActive && !rights.add) || m_caption.isEmpty())
        return;
    if (!m_sdm.AskYesNo(
            QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?")))
        return;
    // The set is reopened only when it left edit mode and rows were added; ReloadList runs in
    // every case.
    if (tDBG->CheckBrowseMode() && m_users.AddMissingUsers(m_caption))
        tDBG->Reopen();
    ReloadList();
}

void TFYetkiT::MnGruplariEkleClick()
{
    if ((m_sdm.securityActive && !rights.add) || m_caption.isEmpty())
        return;
    if (!m_sdm.AskYesNo(QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?")))
        return;
    if (tDBG->CheckBrowseMode() && m_users.AddMissingGroups(m_caption))
        tDBG->Reopen();
    ReloadList();
}

void TFYetkiT::setAllRights(bool granted)
{
    if (m_sdm.securityActive && !rights.change)
        return;
    // With no rows there is nothing to grant or remove, so only a notice is shown.
    if (!tDBG->Active() || tDBG->IsEmpty()) {
        m_sdm.ShowInfo(granted ? QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz...")
                               : QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz..."));
        return;
    }
    // After a change the selection shrinks to the set's current row.
    if (m_users.SetAllRights(*tDBG, granted)) {
        DBG->clearSelection();
        DBG->selectRow(tDBG->CurrentRow());
    }
}

void TFYetkiT::MnTumYetkileriVerClick()
{
    setAllRights(true);
}

void TFYetkiT::MnTumYetkileriAlClick()
{
    setAllRights(false);
}

void TFYetkiT::MnKullaniciTanimlariClick()
{
    // Without a FormOpener the item does nothing. After the modal user form closes the list is
    // reloaded, because users may have been added or removed there.
    auto *opener = dynamic_cast<FormOpener *>(m_sdm.forms);
    if (!opener)
        return;
    opener->ShowFormModal(QStringLiteral("TFUser"));
    ReloadList();
}
