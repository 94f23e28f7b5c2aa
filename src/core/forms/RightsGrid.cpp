/*
 * Shows one code's USERD rows in a table whose cells cannot be edited. Clicks reach
 * ToggleRequested through CheckToggleDelegate, which passes the row and field name on to
 * UserMaintenance::ToggleRight. ShowRightsOf reopens the set for a code, hiding every column
 * except FORM and the rights.
 */
#include "RightsGrid.h"

#include "CheckToggleDelegate.h"
#include "SqlText.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFSDM.h"
#include "UserMaintenance.h"

#include <QHeaderView>

RightsGrid::RightsGrid(TFSDM &sdm, UserMaintenance &users, QWidget *parent)
    : QTableView(parent)
    , m_users(users)
{
    setObjectName(QStringLiteral("DBUserD"));
    tRights = new TDDSet(sdm, this);
    tRights->setObjectName(QStringLiteral("tUserD"));
    tRights->eTableName = QStringLiteral("USERD");
    tRights->eOrder = QStringLiteral("FORM");
    dsRights = new TDDSetTableModel(*tRights, this);
    setModel(dsRights);
    toggler = new CheckToggleDelegate(this);
    setItemDelegate(toggler);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // No editor opens, so the delegate's signal is the only way a cell changes.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(toggler, &CheckToggleDelegate::toggleRequested, this, &RightsGrid::ToggleRequested);
}

void RightsGrid::ShowRightsOf(const QString &code)
{
    m_code = code.trimmed();
    // Pending edits are dropped before the set is closed and filtered again.
    tRights->Cancel();
    tRights->Close();
    tRights->eFilter
        = m_code.isEmpty() ? QStringLiteral("1=0") : QStringLiteral("KODU=") + QuotedSql(m_code);
    tRights->SetCommandText(QString());
    tRights->Open();
    UserMaintenance::LabelRightsFields(*tRights);
    for (int i = 0; i < tRights->FieldCount(); ++i) {
        const QString name = tRights->Fields(i).FieldName();
        // Column i is taken to be field i; only FORM and the right columns stay visible.
        setColumnHidden(i, name != QLatin1String("FORM") && !UserMaintenance::IsRightColumn(name));
    }
    resizeColumnsToContents();
}

void RightsGrid::ToggleRequested(const QModelIndex &index)
{
    if (!allowToggle || !index.isValid() || index.column() >= tRights->FieldCount())
        return;
    m_users.ToggleRight(*tRights, {index.row()}, tRights->Fields(index.column()).FieldName());
}
