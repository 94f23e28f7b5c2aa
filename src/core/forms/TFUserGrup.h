#pragma once

#include "TFStdDev.h"
#include "UserMaintenance.h"

class QPushButton;
class RightsGrid;

// "Grup Tanımları": the rights groups (rows of USER marked as groups) with their level and
// module flags, and under the record the group's rights rows with the commands that fill them.
class TFUserGrup : public TFStdDev
{
    Q_OBJECT

public:
    explicit TFUserGrup(TFSDM &sdm, QWidget *parent = nullptr);

    QPushButton *BtnYetkiKaldir = nullptr; // "Seçili Satıdaki Tüm Yetkileri Kaldır"
    QPushButton *BtnYetkiVer = nullptr;    // "Seçili Satıdaki Tüm  Yetkileri Ver"
    QPushButton *BtnTumModuller = nullptr; // "Tüm Modülleri Ekle"
    RightsGrid *DBUserD = nullptr;

    void ASilExecute() override;
    void BtnYetkiKaldirClick();
    void BtnYetkiVerClick();
    void BtnTumModullerClick();

protected:
    void ListOpened() override;

private:
    void showRightsOfCurrent();
    void setAllRights(bool granted);

    UserMaintenance m_users;
};
