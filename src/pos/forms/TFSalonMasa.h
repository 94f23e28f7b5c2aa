#pragma once

#include "HallsAndTables.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TFSDM;

// "Salon Masa ve Garson Tanımları": halls and their tables on one page, waiters, waiter
// groups and the rights of the chosen group on the other. Only the lists of the page shown
// are read.
class TFSalonMasa : public QDialog
{
    Q_OBJECT
public:
    explicit TFSalonMasa(TFSDM &sdm, QWidget *parent = nullptr);

    QTabWidget *PageControl = nullptr;
    // "Salon ve Masa"
    QTableWidget *GridSalon = nullptr;
    QLineEdit *ESalonKodu = nullptr;
    QLineEdit *ESalonAdi = nullptr;
    QPushButton *BtnSalonEkle = nullptr;
    QTableWidget *GridMasa = nullptr;
    QLineEdit *EMasaNo = nullptr;
    QLineEdit *EKisi = nullptr;
    QLineEdit *EMasaGrup = nullptr;
    QLineEdit *EXPos = nullptr;
    QLineEdit *EYPos = nullptr;
    QPushButton *BtnMasaEkle = nullptr;
    QPushButton *BtnMasaKaydet = nullptr;
    QPushButton *BtnMasaSil = nullptr;
    // "Garson ve Yetkileri"
    QTableWidget *GridGarson = nullptr;
    QLineEdit *EGKodu = nullptr;
    QLineEdit *EGAdi = nullptr;
    QLineEdit *EGDep = nullptr;
    QLineEdit *EGSifre = nullptr;
    QLineEdit *EGYetki = nullptr;
    QComboBox *CBGGrup = nullptr;
    QPushButton *BtnGarsonYeni = nullptr;
    QPushButton *BtnGarsonKaydet = nullptr;
    QPushButton *BtnGarsonSil = nullptr;
    QTableWidget *GridGrup = nullptr;
    QLineEdit *EGrupAdi = nullptr;
    QPushButton *BtnGrupEkle = nullptr;
    QTableWidget *GridYetki = nullptr;
    QPushButton *BtnTumYetkileriAktar = nullptr;
    QPushButton *BtnKapat = nullptr;

    void BtnSalonEkleClick();
    void BtnMasaEkleClick();
    void BtnMasaKaydetClick();
    void BtnMasaSilClick();
    void BtnGarsonKaydetClick();
    void BtnGarsonSilClick();
    void BtnGrupEkleClick();
    void BtnTumYetkileriAktarClick();

    QString CurrentHall() const;
    qint64 CurrentGroup() const;

private:
    void showPage(int index);
    void loadHalls();
    void loadTables();
    void loadWaiters();
    void loadGroups();
    void loadRights();
    void waiterChosen();
    void tableChosen();
    // The table fields read back; false (told why) on a number that is not one.
    bool readTableFields(HallsAndTables::Table *table);
    void clearWaiterFields();
    void refuse(const QString &text);

    TFSDM &m_sdm;
    HallsAndTables m_data;
    QList<HallsAndTables::Table> m_tables;
    QList<HallsAndTables::Waiter> m_waiters;
    QList<HallsAndTables::Group> m_groups;
    QList<HallsAndTables::Right> m_rights;
    bool m_loading = false;
};
