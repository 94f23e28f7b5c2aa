/*
 * Seeds a POS test database for the sales analysis: department "05", two product groups with
 * costs, a waiter and one account, then three checks. Two checks fall in December: 5000101 is in
 * the live tables ADISYON/ADSSATIR, and 5000102 is in the archive tables FISARSIV/FSSTRARV. Check
 * 5000103 is dated November 30. The check() and line() helpers build parameterised inserts whose
 * column lists differ only by table, so one helper serves both the live and the archive tables.
 */
#pragma once

// Two checks of December for the sales analysis, one still live and one archived by a Z, and
// one live check of November; amounts with discounts and service that need rounding.

#include "../pos/PosFixture.h"

struct SalesAnalysisFixture : PosFixture
{
    explicit SalesAnalysisFixture(TestStation::Backend backend)
        : PosFixture(backend)
    {
        // Any existing '05' row is removed first, so the insert cannot collide with it.
        exec(QStringLiteral("DELETE FROM DEPART WHERE KODU='05'"));
        exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES ('05','BAR')"));
        exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI) VALUES ('YMK','YEMEKLER')"));
        exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI) VALUES ('ICK','İÇECEKLER')"));
        exec(QStringLiteral("UPDATE STOK SET GRUP='YMK',MALIYET=4.5,SONALIS=4.75 WHERE STOKID=2"));
        exec(QStringLiteral("UPDATE STOK SET GRUP='ICK',MALIYET=1.2,SONALIS=1.25 WHERE STOKID=1"));
        exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('G1','AHMET')"));
        exec(QStringLiteral("INSERT INTO KRM_CARI (KODU,UNVANI) VALUES ('C01','ŞİRKET A.Ş.')"));
        // CARIID is not given in the insert, so the new account's id is read back to link it to
        // the live check.
        const QVariant account
            = st.sdm->DB.scalar(QStringLiteral("SELECT CARIID FROM KRM_CARI WHERE KODU='C01'"));
        // Live: 10 % off the check, 5 % service, a line with 10 % off of its own.
        check(QStringLiteral("ADISYON"),
              5000101,
              QDate(2026, 12, 3),
              QTime(19, 45),
              10,
              5,
              3,
              account);
        // TUTAR is stored unrounded as qty times price, for example 3 × 11.115 = 33.345.
        line(QStringLiteral("ADSSATIR"), 5000101, 2, 3, 11.115, 0.1);
        line(QStringLiteral("ADSSATIR"), 5000101, 1, 1, 7.77, 0);
        // Archived by an earlier Z.
        check(QStringLiteral("FISARSIV"), 5000102, QDate(2026, 12, 5), QTime(8, 10), 0, 0, 2, {});
        line(QStringLiteral("FSSTRARV"), 5000102, 2, 2, 11.115, 0);
        line(QStringLiteral("FSSTRARV"), 5000102, 1, 1, 3.337, 0);
        // November, outside the month.
        check(QStringLiteral("ADISYON"), 5000103, QDate(2026, 11, 30), QTime(12, 0), 0, 0, 1, {});
        line(QStringLiteral("ADSSATIR"), 5000103, 1, 1, 10, 0);
    }

    void check(const QString &table,
               qint64 id,
               const QDate &day,
               const QTime &opened,
               double discount,
               double service,
               int guests,
               const QVariant &account)
    {
        // Dates and times go through the dialect so that each backend receives values in its own
        // form.
        const SqlDialect &d = st.sdm->DB.dialect();
        exec(QStringLiteral("INSERT INTO ") + table
                 + QStringLiteral(" (FISCOUNTER,DEPKODU,MASANO,TARIH,ASAATI,KSAATI,TUR,INDORAN,"
                                  "SERVISORAN,KISI,GARSONKODU,MUSTERIID,VERSIYON) VALUES "
                                  "(?,'05','Z1',?,?,?,'SATIS',?,?,?,'G1',?,1)"),
             {id,
              d.dateValue(day),
              d.dateTimeValue(QDateTime(day, opened)),
              d.dateTimeValue(QDateTime(day, opened.addSecs(3600))),
              discount,
              service,
              guests,
              account.isValid() ? account : QVariant(QMetaType::fromType<int>())});
    }
    void
    line(const QString &table, qint64 check, int product, double qty, double price, double discount)
    {
        // An archived line keeps the number it had in the live table.
        const bool archived = table == QLatin1String("FSSTRARV");
        // Order matches the placeholders: check, product, quantity, unit price, amount, discount.
        // GARSONKODU is always written as an empty string.
        QVariantList values{check, product, qty, price, qty * price, discount};
        if (archived)
            values.prepend(900000 + ++archivedLines);
        exec(QStringLiteral("INSERT INTO ") + table
                 + (archived ? QStringLiteral(" (COUNTER,") : QStringLiteral(" ("))
                 + QStringLiteral("FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,INDORAN,GARSONKODU) "
                                  "VALUES (")
                 + (archived ? QStringLiteral("?,") : QString())
                 + QStringLiteral("?,?,?,?,?,?,'')"),
             values);
    }
    // Counts archived lines written so far, giving each one a distinct COUNTER.
    int archivedLines = 0;
};
