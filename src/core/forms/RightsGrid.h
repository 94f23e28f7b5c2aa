#pragma once

#include <QTableView>

class CheckToggleDelegate;
class TDDSet;
class TDDSetTableModel;
class TFSDM;
class UserMaintenance;

// The rights rows (USERD) of one user or group, as the user and group windows show them under
// the record: a click on a right's cell grants or revokes it at once.
class RightsGrid : public QTableView
{
    Q_OBJECT

public:
    RightsGrid(TFSDM &sdm, UserMaintenance &users, QWidget *parent = nullptr);

    // Shows the rows of a code; an empty code shows none.
    void ShowRightsOf(const QString &code);
    QString Code() const { return m_code; }
    void Reload() { ShowRightsOf(m_code); }

    TDDSet *tRights = nullptr;
    TDDSetTableModel *dsRights = nullptr;
    CheckToggleDelegate *toggler = nullptr;

    // False while the window may not change rights (read-only by the form's rights).
    bool allowToggle = true;

    void ToggleRequested(const QModelIndex &index);

private:
    UserMaintenance &m_users;
    QString m_code;
};
