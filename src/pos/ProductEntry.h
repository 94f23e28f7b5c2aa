#pragma once

#include <QList>
#include <QString>

class TFSDM;

// The rules of the product entry form "Ürün Giriş" that are not a grid: the code of a new
// product, the selling departments of a product (SDEPART, a comma list of department codes)
// and of a whole group, and the department price rows of a product.
class ProductEntry
{
public:
    struct Department
    {
        QString code;
        QString name;
    };

    explicit ProductEntry(TFSDM &sdm);

    // One above the highest numeric code of the group's products, or the group code followed by
    // "01" when the group has none; empty after an error, which has been shown.
    QString NewProductCode(const QString &group);
    // Another product already has the code (any case); shown to the user.
    bool CodeTaken(const QString &code, qint64 productId);

    // The outlets a product may be sold in (DEPART with TUR 'B'), by code.
    QList<Department> SalesDepartments();
    // Which of them a SDEPART list names, as whole items.
    static QList<bool> Ticks(const QList<Department> &departments, const QString &list);
    // The ticked codes joined by ",".
    static QString JoinTicked(const QList<Department> &departments, const QList<bool> &ticks);
    // The check list "Satış Departmanlar" over the outlets; false when it was left.
    bool PickSalesDepartments(QString *list);

    // Gives every product of the group the list, after the question, in one transaction.
    // The number of products changed, -1 when nothing was done.
    int ApplySalesDepartmentsToGroup(const QString &group, const QString &list);
    // A price row at the card price for every outlet (ISLEMTURU 1 to 3) the product has none
    // for. The number of rows added, -1 after an error.
    int AddAllDepartmentPrices(qint64 productId);

private:
    TFSDM &m_sdm;
};
