/*
 * Ties the rights grid DBUserD to the current USER row of tDBG. After a row change, a post, a list
 * open and a delete, showRightsOfCurrent shows the rights of the saved row's KODU. Deletion of the
 * selected rows goes through UserMaintenance::DeleteUsers.
 */
#include "UserFormBase.h"

#include "RecordRules.h"
#include "RightsGrid.h"
#include "TDDSet.h"
#include "TFSDM.h"

#include <QItemSelectionModel>
#include <QTableView>

UserFormBase::UserFormBase(TFSDM &sdm, bool groups, QWidget *parent)
    : TFStdDev(sdm, parent)
    , m_users(sdm.DB, sdm.sqlExec, sdm.settings, sdm.messages, sdm.station)
{
    tDBG->eTableName = QStringLiteral("USER");
    if (groups)
        tDBG->eFilter = QStringLiteral("YGRUBU<>0");
    tDBG->eOrder = QStringLiteral("KODU");
    m_users.PrepareUserSet(*tDBG, groups);
    DBUserD = new RightsGrid(sdm, m_users, TSR);
    connect(tDBG, &TDDSet::currentRowChanged, this, [this]() { showRightsOfCurrent(); });
    // Wraps any AfterPost handler already set on tDBG, so that it still runs before the grid is
    // refreshed.
    tDBG->AfterPost = [this, saved = tDBG->AfterPost](TDDSet &set) {
        if (saved)
            saved(set);
        showRightsOfCurrent();
    };
}

void UserFormBase::ListOpened()
{
    showRightsOfCurrent();
}

void UserFormBase::showRightsOfCurrent()
{
    if (!DBUserD)
        return;
    // An empty set or a row still being inserted gives an empty code. The grid reloads only if the
    // code changed or its set is closed, but allowToggle is recomputed on every call.
    const bool saved
        = tDBG->Active() && !tDBG->IsEmpty() && tDBG->State() != TDDSet::DataSetState::Insert;
    const QString code
        = saved ? tDBG->FieldByName(QStringLiteral("KODU")).OldValue().toString() : QString();
    if (code != DBUserD->Code() || !DBUserD->tRights->Active())
        DBUserD->ShowRightsOf(code);
    DBUserD->allowToggle = !m_sdm.securityActive || rights.change;
}

void UserFormBase::ASilExecute()
{
    if ((m_sdm.securityActive && !rights.remove) || !tDBG->Active() || tDBG->IsEmpty())
        return;
    QList<int> rows;
    for (const QModelIndex &i : DBG->selectionModel()->selectedRows())
        rows << i.row();
    QString error;
    // A failure is reported only when DeleteUsers gives an error text.
    if (!m_users.DeleteUsers(*tDBG, rows, &error) && !error.isEmpty())
        m_sdm.ShowError(
            RecordRules::DeleteFailureMessage(m_sdm.DB, tDBG->UpdateTableName(), error));
    if (CurrentPage() == RecordPage)
        ShowPage(ListPage);
    showRightsOfCurrent();
    UpdateActions();
}
