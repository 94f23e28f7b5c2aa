#pragma once

#include "TFStdDev.h"
#include "UserMaintenance.h"

class RightsGrid;

// What the user and the group definitions share: a generic form over USER whose new rows are
// users or groups, deleted together with their rights rows, and under the record the rights
// grid of the saved row under the cursor. The subclasses place DBUserD in their layout.
class UserFormBase : public TFStdDev
{
    Q_OBJECT

public:
    RightsGrid *DBUserD = nullptr;

    void ASilExecute() override;

protected:
    UserFormBase(TFSDM &sdm, bool groups, QWidget *parent);

    void ListOpened() override;
    void showRightsOfCurrent();

    UserMaintenance m_users;
};
