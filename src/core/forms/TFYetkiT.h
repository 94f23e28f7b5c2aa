#pragma once

#include "TFStdDev.h"
#include "UserMaintenance.h"

class CheckToggleDelegate;

// "Yetki Tanımlama": the rights rows (USERD) of one form's caption and of its menu, for every
// user and group; a click on a right toggles it in all selected rows. Opened from a generic
// form's "Form Yetki Tanımları" behind the system password, created by the openers by its class
// name with the caption.
class TFYetkiT : public TFStdDev
{
    Q_OBJECT

public:
    // caption: the form whose rights are edited; empty lists the rights of every form.
    explicit TFYetkiT(TFSDM &sdm, const QString &caption = QString(), QWidget *parent = nullptr);

    QString FormCaption() const { return m_caption; }

    QMenu *MenuYetki = nullptr;
    QAction *MnKullanicilariEkle = nullptr;  // "Kullanıcıları Ekle"
    QAction *MnGruplariEkle = nullptr;       // "Grupları Ekle"
    QAction *MnTumYetkileriVer = nullptr;    // "Kullanıcıya Tüm Yetkileri Ver"
    QAction *MnTumYetkileriAl = nullptr;     // "Kullanıcıdan Tüm Yetkileri Al"
    QAction *MnKullaniciTanimlari = nullptr; // "Kullanıcı Tanımları Formu"
    CheckToggleDelegate *toggler = nullptr;

    void MnKullanicilariEkleClick();
    void MnGruplariEkleClick();
    void MnTumYetkileriVerClick();
    void MnTumYetkileriAlClick();
    void MnKullaniciTanimlariClick();
    void DBGToggleRequested(const QModelIndex &index);

protected:
    void ListOpened() override;
    void showEvent(QShowEvent *event) override;

private:
    void setAllRights(bool granted);

    QString m_caption;
    UserMaintenance m_users;
};
