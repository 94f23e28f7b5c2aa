#pragma once

#include "UserFormBase.h"

class QPushButton;

// "Grup Tanımları": the rights groups (rows of USER marked as groups) with their level and
// module flags, and under the record the group's rights rows with the commands that fill them.
class TFUserGrup : public UserFormBase
{
    Q_OBJECT

public:
    explicit TFUserGrup(TFSDM &sdm, QWidget *parent = nullptr);

    QPushButton *BtnYetkiKaldir = nullptr; // "Seçili Satıdaki Tüm Yetkileri Kaldır"
    QPushButton *BtnYetkiVer = nullptr;    // "Seçili Satıdaki Tüm  Yetkileri Ver"
    QPushButton *BtnTumModuller = nullptr; // "Tüm Modülleri Ekle"

    void BtnYetkiKaldirClick();
    void BtnYetkiVerClick();
    void BtnTumModullerClick();

private:
    void setAllRights(bool granted);
};
