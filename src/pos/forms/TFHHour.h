#pragma once

#include "TFStdDev.h"

#include <QHash>

class QAction;
class QLineEdit;
class QPushButton;
class QTimeEdit;

// The happy-hour price list "Happy Hour Fiyat Bilgileri": the rows of HHOUR by department and
// product, with the product's code, name and price and the department's name beside them. Its
// menu fills an empty list from the product list and changes the selected rows at once.
class TFHHour : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFHHour(TFSDM &sdm, QWidget *parent = nullptr);

    QAction *MnUrunleriAktar = nullptr; // "Ürünleri Aktar"
    QAction *MnSeciliUpdate = nullptr;  // "Seçili Ürünleri Update Et"

    void MnUrunleriAktarClick();
    void MnSeciliUpdateClick();
    // The ids of the rows selected in the grid (the current one when none is).
    QList<qint64> SelectedIds() const;

private:
    void loadLookups();

    struct Product
    {
        QString code, name;
        double price = 0.0;
    };
    QHash<qint64, Product> m_products;
    QHash<QString, QString> m_departments;
};

// The bulk change of the selected happy-hour rows: hours, rate and days.
class TFHHOURIND : public QDialog
{
    Q_OBJECT
public:
    TFHHOURIND(TFSDM &sdm, const QList<qint64> &ids, QWidget *parent = nullptr);

    QTimeEdit *TBaslangic = nullptr;
    QTimeEdit *TBitis = nullptr;
    QLineEdit *EOran = nullptr;
    QLineEdit *EGunler = nullptr;
    QPushButton *BtnKaydet = nullptr;
    QPushButton *BtnVazgec = nullptr;

    void BtnKaydetClick();

private:
    TFSDM &m_sdm;
    QList<qint64> m_ids;
};
