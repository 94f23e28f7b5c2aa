/*
 * Builds the SQL behind the menu page from the Adisyon and Menu settings, which are read afresh on
 * each load. LoadGroups picks one of four group queries. LoadMenu filters one group's products and
 * fetches each product's department price in the same query. Both take the database's statement
 * counter before and after their query and leave the difference in lastStatements. FindByLetters
 * searches a list that LoadMenu already returned and does not touch the database.
 */
#include "MenuPage.h"

#include "CodeMatch.h"
#include "TFDM.h"
#include "TFSDM.h"
#include "TurkishText.h"

#include <QSqlQuery>

MenuPage::MenuPage(TFSDM &sdm, TFDM &fdm)
    : m_sdm(sdm)
    , m_fdm(fdm)
{}

QString MenuPage::typeFilter(ProductType type)
{
    // AllTypes gives an always-true condition, so callers can put the result after AND without a
    // special case.
    switch (type) {
    case Food:
        return QStringLiteral("POSTURU=1");
    case Drink:
        return QStringLiteral("POSTURU=2");
    case Other:
        return QStringLiteral("POSTURU=3");
    case AllTypes:
        break;
    }
    return QStringLiteral("1=1");
}

bool MenuPage::byPrice()
{
    // Any stored value other than "0" turns this on, an empty one included. The other switches
    // here need exactly "1".
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunler Urun Fiyata Göre Gelsin"),
                             QStringLiteral("0"))
           != QLatin1String("0");
}

bool MenuPage::onlyPricedDepartments()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunler Sadece Fiyat Tanımlanan Departmanlara Gore "
                                            "Gelsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool MenuPage::bySoldDepartments()
{
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunler Satildigi Departmanlara Gore Gelsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool MenuPage::menuOnlyPricedDepartments()
{
    // This is read under a key of its own, not the one onlyPricedDepartments reads, so only
    // LoadMenu follows it.
    return m_sdm.ReadSetting(QStringLiteral("Adisyon"),
                             QStringLiteral("Urunler Sadece Fiyat Tanımlanalan Departmanlara Gore "
                                            "Gelsin"),
                             QStringLiteral("0"))
           == QLatin1String("1");
}

bool MenuPage::orderByName()
{
    // Unlike the other switches this one defaults to on, so without the setting products come
    // ordered by name.
    return m_sdm.ReadSetting(QStringLiteral("Menu"),
                             QStringLiteral("Urunler Adına Gore Gelsin"),
                             QStringLiteral("1"))
           == QLatin1String("1");
}

QList<MenuPage::Group> MenuPage::LoadGroups(ProductType type)
{
    const QString department = m_sdm.departmentCode;
    const QString filter = typeFilter(type);
    const bool priced = byPrice();
    const bool pricedOnly = onlyPricedDepartments();
    const bool sold = bySoldDepartments();
    // The counter is taken after the settings reads, so whatever those reads issue falls outside
    // lastStatements.
    const quint64 before = m_sdm.DB.statementCount();
    const QString groups
        = QStringLiteral("SELECT KODU,ADI FROM STOKGRUP WHERE COALESCE(POSAKTIF,1)=1 AND KODU IN ");
    QList<Group> list;
    QVariantList values;
    QString sql;
    // The group codes come from one of four places. With byPrice they are every Mamul of the type,
    // or only stock priced in the department. Otherwise they are every Mamul regardless of the
    // type tab, or, when products follow their sold departments, the Mamul of the type that match
    // the department list.
    if (priced) {
        if (!pricedOnly) {
            sql = groups + QStringLiteral("(SELECT GRUP FROM STOK WHERE ") + filter
                  + QStringLiteral(" AND TURU='Mamul')");
        } else {
            sql = groups
                  + QStringLiteral("(SELECT DISTINCT GRUP FROM STOK WHERE STOKID IN "
                                   "(SELECT STOKID FROM UFIYAT WHERE DEPART=?))");
            values << department;
        }
    } else if (!sold) {
        // This branch applies no type filter, so every tab shows the same groups.
        sql = groups + QStringLiteral("(SELECT GRUP FROM STOK WHERE TURU='Mamul')");
    } else {
        // The quick-list and all pseudo-groups appear only in this branch, ahead of the query
        // rows. Their codes are the ones LoadMenu recognises.
        list << Group{quickListCode, quickListName} << Group{allCode, allName};
        sql = groups + QStringLiteral("(SELECT GRUP FROM STOK WHERE ") + filter
              + QStringLiteral(" AND TURU='Mamul' AND ")
              + CodeMatch::listClause(
                  m_sdm.DB.dialect(), QStringLiteral("SDEPART"), department, false, &values)
              + u')';
    }
    QSqlQuery q = m_sdm.DB.query(sql + QStringLiteral(" ORDER BY ADI"), values);
    while (q.isActive() && q.next())
        list << Group{q.value(0).toString(), q.value(1).toString()};
    lastStatements = int(m_sdm.DB.statementCount() - before);
    return list;
}

QList<MenuPage::Product> MenuPage::LoadMenu(const QString &groupCode, ProductType type)
{
    const QString department = m_sdm.departmentCode;
    const bool sold = bySoldDepartments();
    const bool pricedOnly = menuOnlyPricedDepartments();
    const bool byName = orderByName();
    m_fdm.MenuPriceOf(0.0, QVariant()); // reads the price setting before the count
    const quint64 before = m_sdm.DB.statementCount();
    // The department is bound first because the DFIYAT subquery's placeholder comes first in the
    // final SQL. The group code and the department-list or UFIYAT values follow in the order their
    // clauses are appended.
    QVariantList values{department};
    QString where = QStringLiteral("TURU='Mamul' AND ");
    // The quick-list code filters on HLISTE and the all code adds no group condition. Any other
    // code is matched against GRUP.
    if (groupCode == quickListCode) {
        where += QStringLiteral("HLISTE=1 AND ");
    } else if (groupCode != allCode) {
        where += QStringLiteral("GRUP=? AND ");
        values << groupCode;
    }
    where += typeFilter(type);
    // When both switches are set, the sold-by-department rule wins and the priced-only rule is not
    // applied.
    if (sold) {
        where += QStringLiteral(" AND ")
                 + CodeMatch::listClause(
                     m_sdm.DB.dialect(), QStringLiteral("SDEPART"), department, false, &values);
    } else if (pricedOnly) {
        where += QStringLiteral(" AND STOKID IN (SELECT STOKID FROM UFIYAT WHERE DEPART=?)");
        values << department;
    }
    // The department's own price comes with the product, so a page of buttons is one query.
    QSqlQuery q = m_sdm.DB.query(
        QStringLiteral("SELECT STOKID,ADI,SFIYAT1,(SELECT MAX(U.FIYAT) FROM UFIYAT U WHERE "
                       "U.STOKID=STOK.STOKID AND U.DEPART=?) AS DFIYAT FROM STOK WHERE ")
            + where + (byName ? QStringLiteral(" ORDER BY ADI") : QString()),
        values);
    QList<Product> products;
    while (q.isActive() && q.next()) {
        const qint64 id = q.value(0).toLongLong();
        // MAX over no matching UFIYAT rows is NULL, so a product without a department price
        // reaches MenuPriceOf with a null variant next to its SFIYAT1.
        products << Product{
            id, q.value(1).toString(), m_fdm.MenuPriceOf(q.value(2).toDouble(), q.value(3))};
    }
    lastStatements = int(m_sdm.DB.statementCount() - before);
    return products;
}

int MenuPage::FindByLetters(const QList<Product> &products, const QString &text)
{
    // The search text and each name go through the same fold before comparing. Blank or
    // spaces-only text gives -1, and otherwise the first matching row in list order wins.
    const QString wanted = TurkishText::fold(text.trimmed());
    if (wanted.isEmpty())
        return -1;
    for (int i = 0; i < products.size(); ++i)
        if (TurkishText::fold(products[i].name).startsWith(wanted))
            return i;
    return -1;
}
