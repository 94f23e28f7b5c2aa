#pragma once

#include "UserFormBase.h"

class QPushButton;

// "Kullanici Tanimlari": the users of the back office (rows of USER) with their level, group,
// language and branch, and under the record the user's own rights rows, toggled by a click.
// The password is never shown; "Yeni Şifre Belirle" stores the hash of a new one.
class TFUser : public UserFormBase
{
    Q_OBJECT

public:
    explicit TFUser(TFSDM &sdm, QWidget *parent = nullptr);

    QPushButton *BtnGrupYetki = nullptr; // "Grup Yetki Tanımları"
    QPushButton *BtnSifre = nullptr;     // "Yeni Şifre Belirle"

    void AEkleExecute() override;
    void BtnGrupYetkiClick();
    void BtnSifreClick();
    void AYazdirExecute() override;
    void AListeleExecute() override { AYazdirExecute(); }
    // The group picker offers the group rows as they are now.
    void RefreshGroupChoices();

    static inline const QString printRefusal
        = QStringLiteral("Güvenlik Açısından Bu Bilgiler Yazdırılamaz");
};
