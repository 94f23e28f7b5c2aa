// The main screen's table operations: the table dialog, the change dialogs of the loaded
// check, the rename from the table label and the naming from the table popup.

#include "TFANoVer.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFMasaAdiDegistir.h"
#include "TFMasaGK.h"
#include "TFMasaIslem.h"
#include "TFSDM.h"
#include "TFgarsonSec.h"
#include "TableOperations.h"

#include <QEvent>
#include <QLabel>
#include <QTabWidget>

namespace {

// A tap on a label.
class LabelClicks : public QObject
{
public:
    // Parented to the label, so the filter is deleted with it. It watches the label through its
    // own eventFilter.
    LabelClicks(QLabel *label, std::function<void()> onClick)
        : QObject(label)
        , m_onClick(std::move(onClick))
    {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A release alone fires the callback, with no matching press needed. The event is
        // consumed, so the label never sees it. Every other event goes on to the default filter.
        if (event->type() == QEvent::MouseButtonRelease) {
            m_onClick();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

void TFMain::wireTables()
{
    // The bare new does not leak: LMasaNo owns the filter through its QObject parent.
    new LabelClicks(LMasaNo, [this] { LMasaNoClick(); });
}

void TFMain::OpenTableDialog()
{
    openTableDialog(QString());
}

void TFMain::openTableDialog(const QString &tableNo)
{
    // Without the permission nothing happens, and the loaded check stays loaded.
    if (!m_sdm.OperationAllowed(QStringLiteral("CEK ACMA")))
        return;
    // The loaded check goes first: the dialog may load another one.
    if (FDM->CheckLoaded() && !m_rules->SaveAndUnload()) {
        // A failed save keeps the check loaded and the dialog unopened. checkChanged still runs.
        checkChanged();
        return;
    }
    TFMasaIslem dialog(m_sdm, *FDM, tableNo, this);
    dialog.exec();
    // Runs after every way out of the dialog, before its outcome is acted on.
    checkChanged();
    switch (dialog.outcome) {
    case TFMasaIslem::Outcome::WaiterPage:
        // The waiter page is shown instead of the work page.
        LoadWaiters();
        return;
    case TFMasaIslem::Outcome::StatusChanged:
        // Whatever check the dialog left loaded is unloaded. The tables are then redrawn and the
        // work page is skipped.
        FDM->UnloadCheck();
        checkChanged();
        RefreshTables();
        return;
    case TFMasaIslem::Outcome::CheckOpened:
    case TFMasaIslem::Outcome::None:
        break;
    }
    // CheckOpened and None both end on the work page.
    ShowWorkPage();
}

void TFMain::OpenTableChange()
{
    if (!FDM->CheckLoaded() || !m_sdm.OperationAllowed(QStringLiteral("KISI-GARSON-MASA DEGISTIR")))
        return;
    TFMasaGK dialog(m_sdm, *FDM, this);
    dialog.exec();
    checkChanged();
    // The send happens only when the dialog asked for it and a check is still loaded. It goes
    // through AraHesapClick, so that method's guard against a send or check print already running
    // still holds.
    if (dialog.sendOrders && FDM->CheckLoaded())
        AraHesapClick();
}

void TFMain::OpenWaiterChange()
{
    if (!FDM->CheckLoaded() || !m_sdm.OperationAllowed(QStringLiteral("KISI-GARSON-MASA DEGISTIR")))
        return;
    TFgarsonSec dialog(m_sdm, *FDM, this);
    dialog.exec();
    checkChanged();
    if (dialog.sendOrders && FDM->CheckLoaded())
        AraHesapClick();
}

void TFMain::OpenCheckNameKeyboard()
{
    if (!FDM->CheckLoaded())
        return;
    TFANoVer dialog(m_sdm, *FDM, this);
    dialog.exec();
    checkChanged();
}

void TFMain::LMasaNoClick()
{
    TableOperations ops(m_sdm, *FDM);
    // The permission is asked only when CanRename passes.
    if (!ops.CanRename() || !m_sdm.OperationAllowed(QStringLiteral("MASA ADI DEGISTIR")))
        return;
    TFMasaAdiDegistir dialog(m_sdm, *FDM, this);
    dialog.exec();
    checkChanged();
}

void TFMain::MnMasaIsimClick(const QString &tableNo)
{
    // Same save-first rule as openTableDialog: if the save fails, nothing else happens.
    if (FDM->CheckLoaded() && !m_rules->SaveAndUnload()) {
        checkChanged();
        return;
    }
    const TablePage::Choice choice = m_tables->ChooseTable(tableNo);
    // NoCheck and Refused give the same error.
    if (choice.kind == TablePage::Choice::NoCheck || choice.kind == TablePage::Choice::Refused) {
        m_sdm.ShowError(m_sdm.Translate(QStringLiteral("Dolu Bir Masayı Seçiniz")));
        return;
    }
    // A Picker choice goes through pickSplitCheck with the table number. Any other accepted choice
    // opens choice.checkId.
    if (choice.kind == TablePage::Choice::Picker)
        pickSplitCheck(tableNo);
    else
        m_tables->OpenChosenCheck(*FDM, choice.checkId);
    checkChanged();
    // The picker or the open may leave no check loaded; then there is nothing to name.
    if (!FDM->CheckLoaded())
        return;
    // The prompt starts from the check's current ADISYONNO.
    QString name = FDM->Header(QStringLiteral("ADISYONNO")).toString();
    if (!m_sdm.ui.inputText(m_sdm.Translate(QStringLiteral("Adisyon No")),
                            m_sdm.Translate(QStringLiteral("Masa Adını Giriniz")),
                            &name)) {
        // A cancelled prompt leaves the name unchanged but still returns to the work page.
        ShowWorkPage();
        return;
    }
    TableOperations(m_sdm, *FDM).SetCheckName(name);
    // Unlike the rename dialog, this name is written to the check at once.
    FDM->SaveCheck();
    checkChanged();
    ShowWorkPage();
}
