#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class TFSDM;

// "Alan Seçimi": the fields of the workbench's table under "Alan Seçenekleri" are moved to
// "Seçilenler" and ordered; "&Aktar" gives the SELECT line of the report being designed.
class TFAlanSec : public QDialog
{
    Q_OBJECT
public:
    TFAlanSec(TFSDM &sdm, const QString &table, QWidget *parent = nullptr);

    QListWidget *LBAlanlar = nullptr;
    QListWidget *LBSecilenler = nullptr;
    QPushButton *BtnSec = nullptr;
    QPushButton *BtnTumunuSec = nullptr;
    QPushButton *BtnCikar = nullptr;
    QPushButton *BtnTumunuCikar = nullptr;
    QPushButton *BtnYukari = nullptr;
    QPushButton *BtnAsagi = nullptr;
    QComboBox *CBSiralama = nullptr;
    QCheckBox *CBTumAlanlar = nullptr;
    QPushButton *BtnAktar = nullptr;
    QPushButton *BtnKapat = nullptr;

    // The table's fields (empty when the database does not list the table).
    int FieldCount() const;
    // The SELECT line the choice gives.
    QString SelectLine() const;

    void BtnSecClick();
    void BtnTumunuSecClick();
    void BtnCikarClick();
    void BtnTumunuCikarClick();
    void Move(int step);
    void BtnAktarClick();

private:
    TFSDM &m_sdm;
    QString m_table;
};
