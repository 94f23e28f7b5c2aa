#pragma once

#include "ProductEntry.h"

#include <QDialog>

class QPushButton;
class QTableView;
class TDDSet;
class TDDSetTableModel;
class TFSDM;

// The product entry form "Ürün Giriş": product groups, the products of the chosen group, and
// for the chosen product its extras and department prices, each list edited in place through
// the audited data set.
class TFUrunGiris : public QDialog
{
    Q_OBJECT
public:
    explicit TFUrunGiris(TFSDM &sdm, QWidget *parent = nullptr);

    TDDSet *tGrup = nullptr;
    TDDSet *tUrun = nullptr;
    TDDSet *tOzellik = nullptr;
    TDDSet *tFiyat = nullptr;
    QTableView *DBGGrup = nullptr;
    QTableView *DBGUrun = nullptr;
    QTableView *DBGOzellik = nullptr;
    QTableView *DBGFiyat = nullptr;
    QPushButton *BtnYeniGrup = nullptr;
    QPushButton *BtnYeniUrun = nullptr;
    QPushButton *BtnSatisDept = nullptr;
    QPushButton *BtnGrubaUygula = nullptr;
    QPushButton *BtnYeniOzellik = nullptr;
    QPushButton *BtnTumDepartmanlar = nullptr;
    QPushButton *BtnKapat = nullptr;

    void GroupChanged();
    void ProductChanged();
    void BtnSatisDeptClick();
    void BtnGrubaUygulaClick();
    void BtnTumDepartmanlarClick();

    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTableView *grid(TDDSet *set, TDDSetTableModel **model, const QStringList &hidden);
    QString currentGroup() const;
    qint64 currentProduct() const;

    TFSDM &m_sdm;
    ProductEntry m_rules;
};
