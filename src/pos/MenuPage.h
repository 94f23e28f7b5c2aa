#pragma once

#include <QList>
#include <QString>

class TFSDM;
class TFDM;

// The menu page of the main screen without its widgets: the product groups of the department
// and the products of a group with the prices their buttons show.
class MenuPage
{
public:
    static inline const QString quickListCode = QStringLiteral("-99");
    static inline const QString quickListName = QStringLiteral(" HIZLI LISTE");
    static inline const QString allCode = QStringLiteral("-98");
    static inline const QString allName = QStringLiteral(" HEPSI");

    // The product-type tabs "Hepsi", "Yiyec.", "İçecek", "Diğer".
    enum ProductType { AllTypes = 0, Food = 1, Drink = 2, Other = 3 };

    struct Group
    {
        QString code;
        QString name;
    };
    struct Product
    {
        qint64 id = 0;
        QString name;
        double price = 0.0;
    };

    MenuPage(TFSDM &sdm, TFDM &fdm);

    // The groups of the department for a product type, in one query.
    QList<Group> LoadGroups(ProductType type);
    // The products of a group (or of the quick list, or all) with their menu prices, in one
    // query.
    QList<Product> LoadMenu(const QString &groupCode, ProductType type);
    // The row of the first product whose name starts with the text (any case), or -1.
    static int FindByLetters(const QList<Product> &products, const QString &text);

    // The statements of the last load.
    int lastStatements = 0;

private:
    static QString typeFilter(ProductType type);
    bool byPrice();
    bool onlyPricedDepartments();
    bool bySoldDepartments();
    bool menuOnlyPricedDepartments();
    bool orderByName();

    TFSDM &m_sdm;
    TFDM &m_fdm;
};
