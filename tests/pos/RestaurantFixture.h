#pragma once

#include "TFSDM.h"
#include "TestStation.h"
#include "WaiterSecret.h"

#include <QList>
#include <QVariantList>

// The restaurant of the main screen's window tests: department 10 "RESTORAN", waiter
// GARSON AHMET (code 1111), table 1 and the drinks group 20 with the given products, each
// {STOKID, ADI, SFIYAT1, value of productColumn} (the VAT rate or the preparation group).
inline bool PrepareRestaurant(TestStation &st,
                              const QString &productColumn,
                              const QList<QVariantList> &products)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    WaiterSecret secrets(sdm.DB, sdm.settings);
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "İÇECEKLER"}},
        {QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES (?,?,0,4)"),
         {"10", "1"}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    // The column name is the test's own constant, never outside input.
    const QString insert = QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,%1,GRUP,GGRUP,TURU,"
                                          "POSTURU,SDEPART) VALUES (?,?,?,?,'20','ICK','Mamul',"
                                          "2,'10')")
                               .arg(productColumn);
    for (const QVariantList &p : products)
        if (!sdm.DB.exec(insert, p))
            return false;
    return sdm.DB.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO=3 WHERE TABLENAME='STOK'"));
}
