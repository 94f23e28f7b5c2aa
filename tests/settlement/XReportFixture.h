/*
 * Builds the database of one department's day for the X report tests on top of PosFixture. The
 * constructor adds income groups, two waiters, two raw materials with purchase prices and a recipe
 * for product 2. check() writes one check row for department '05' on the fixed day, and line()
 * adds its sale lines. hotelDay(), settledDay() and roomOnlyDay() each combine these into a day
 * and write the integration setting as "0" or "1". request() then builds an XReportRequest pinned
 * to that day, with a clock just past the next midnight.
 */
#pragma once

// A department's day of checks for the X report tests: the hotel outlet's day, a settled
// day outside hotel mode, and a day of room charges only.

#include "../pos/PosFixture.h"
#include "XReport.h"

namespace XReportFixtures {

// The business day of every check; request() makes it the program date while its clock reads
// 00:20:05 of the following day.
const QDate day(2026, 12, 14);

// A check of the day: id, table, closing time, type, total and its payment shares.
struct Check
{
    qint64 id;
    QString table;
    QString closed; // HH:MM:SS
    QString type;
    // The four shares add up to the total in every check of the shown days, e.g. 0 + 40 + 20 +
    // 6.67 = 66.67 for check 5000012.
    double total, cash, card, voucher, open;
    // The fields are filled by position, so a tenth value in a day's braces sets guests, an
    // eleventh the receipt flag, and so on.
    int guests = 2;
    int receipt = 1;
    // An empty name writes no customer code; any name writes the code "P01" beside it.
    QString customer = {};
    // Goes to the check's waiter column; line() always writes G1 on its rows, whoever served the
    // check.
    QString waiter = QStringLiteral("G1");
};

struct XReportFixture : PosFixture
{
    explicit XReportFixture(TestStation::Backend backend)
        : PosFixture(backend)
    {
        exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICK','ICECEK')"));
        exec(QStringLiteral(
            "INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YIY','YIYECEKLER VE TATLILAR')"));
        exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('G1','AHMET')"));
        exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI) VALUES ('G2','AYŞE')"));
        // Ingredients with a purchase price; a burger takes 0.15 kg of meat and one bun.
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SALISFIYAT,TURU) VALUES "
                            "(100,'H01','KIYMA',420.5,'Hammadde')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SALISFIYAT,TURU) VALUES "
                            "(101,'H02','EKMEK',3.335,'Hammadde')"));
        // With the purchase prices above, one unit of product 2 costs 0.15 × 420.5 + 1 × 3.335 =
        // 63.075 + 3.335 = 66.41.
        exec(QStringLiteral("INSERT INTO RECETE (STOKID,HSTOKID,ORAN) VALUES (2,100,0.15)"));
        exec(QStringLiteral("INSERT INTO RECETE (STOKID,HSTOKID,ORAN) VALUES (2,101,1)"));
    }

    void check(const Check &c)
    {
        // The dialect turns the day and the closing time into values for the backend the fixture
        // was started with.
        const SqlDialect &d = sdm().DB.dialect();
        // The closing time is the fixed day combined with c.closed read as HH:mm:ss. The card type
        // is "VISA" only when the card share is above zero. Discount total and service amount are
        // written as 0, and the version as 1.
        exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TARIH,KSAATI,TUR,"
                            "TOPLAM,ONAKIT,OKK,OTICKET,OACIK,KISI,FISLI,MUSTERIKODU,MUSTERIADI,"
                            "GARSONKODU,KKTURU,INDTOPLAM,SERVISTUTAR,VERSIYON) VALUES "
                            "(?,'05',?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,1)"),
             {c.id,
              c.table,
              d.dateValue(day),
              d.dateTimeValue(
                  QDateTime(day, QTime::fromString(c.closed, QStringLiteral("HH:mm:ss")))),
              c.type,
              c.total,
              c.cash,
              c.card,
              c.voucher,
              c.open,
              c.guests,
              c.receipt,
              c.customer.isEmpty() ? QVariant(QString()) : QVariant(QStringLiteral("P01")),
              c.customer,
              c.waiter,
              c.card > 0 ? QVariant(QStringLiteral("VISA")) : QVariant(QString()),
              0.0,
              0.0});
    }
    // The line amount is qty × price before any discount, which is stored separately as a rate.
    // For example, 9 × 7.77 writes 69.93 with rate 0.1, and a quantity of -1 at 4 writes -4.
    void line(qint64 check, int product, double qty, double price, double discount = 0)
    {
        exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,TUTAR,INDORAN,"
                            "GARSONKODU) VALUES (?,?,?,?,?,?,'G1')"),
             {check, product, qty, price, qty * price, discount});
    }

    // The hotel outlet's day: 100 in cash, 50 on a card and 250 charged to rooms.
    void hotelDay()
    {
        // The lines match the total: 3 × 30 + 1 × 10 = 100.
        check({5000001,
               QStringLiteral("Z1"),
               QStringLiteral("19:10:00"),
               QStringLiteral("SATIS"),
               100,
               100,
               0,
               0,
               0});
        line(5000001, 2, 3, 30);
        line(5000001, 1, 1, 10);
        // The tenth value gives this check 3 guests; 5 × 10 = 50, all on a card.
        check({5000002,
               QStringLiteral("Z2"),
               QStringLiteral("20:05:00"),
               QStringLiteral("SATIS"),
               50,
               0,
               50,
               0,
               0,
               3});
        line(5000002, 3, 5, 10);
        // This check closes twenty seconds before midnight, still on the fixed day; 8 × 30 + 10 =
        // 250, all in the open share.
        check({5000003,
               QStringLiteral("Z3"),
               QStringLiteral("23:59:40"),
               QStringLiteral("SATIS"),
               250,
               0,
               0,
               0,
               250,
               4});
        line(5000003, 2, 8, 30);
        line(5000003, 1, 1, 10);
        sdm().WriteSetting(QStringLiteral("Entegrasyon"),
                           QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                           QStringLiteral("0"));
    }

    // An outlet outside hotel mode whose checks are all settled, in amounts that round: cash,
    // card with a voucher and the open share, a staff meal, a complimentary and a return.
    void settledDay()
    {
        // Sale products with prices and income groups; the price 11.115 is chosen so that three of
        // them, 33.345, round to the check's 33.35.
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) VALUES "
                            "(8,'1008','MEZE TABAĞI KARIŞIK',11.115,'YIY','Mamul')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) VALUES "
                            "(10,'1010','BIRA',12.5,'ICK','Mamul')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) VALUES "
                            "(11,'1011','PERSONEL YEMEGI',20,'YIY','Mamul')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) VALUES "
                            "(12,'1012','SUTLAC',7.77,'YIY','Mamul')"));
        check({5000011,
               QStringLiteral("Z1"),
               QStringLiteral("12:30:15"),
               QStringLiteral("SATIS"),
               33.35,
               33.35,
               0,
               0,
               0,
               1});
        line(5000011, 8, 3, 11.115);
        // The card, voucher and open shares carry the check, with the receipt flag 0. Its lines
        // are a discounted dessert and a return of one unit of product 5.
        check({5000012,
               QStringLiteral("Z2"),
               QStringLiteral("13:45:00"),
               QStringLiteral("SATIS"),
               66.67,
               0,
               40,
               20,
               6.67,
               2,
               0});
        line(5000012, 12, 9, 7.77, 0.1);
        line(5000012, 5, -1, 4);
        // A staff-meal check under waiter G2 with a named customer, paid wholly through the open
        // share.
        check({5000013,
               QStringLiteral("Z3"),
               QStringLiteral("14:00:00"),
               QStringLiteral("PERSONEL"),
               20,
               0,
               0,
               0,
               20,
               1,
               0,
               QStringLiteral("MEHMET ÇALIŞKAN"),
               QStringLiteral("G2")});
        line(5000013, 11, 1, 20);
        // A complimentary check of one 12.5 item, named but with no cash, card or voucher.
        check({5000014,
               QStringLiteral("Z4"),
               QStringLiteral("15:00:00"),
               QStringLiteral("IKRAM"),
               12.5,
               0,
               0,
               0,
               12.5,
               1,
               0,
               QStringLiteral("İKRAM MÜDÜR")});
        line(5000014, 10, 1, 12.5);
        sdm().WriteSetting(QStringLiteral("Entegrasyon"),
                           QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                           QStringLiteral("1"));
    }

    // A day whose only takings went onto rooms.
    void roomOnlyDay()
    {
        // The tenth value makes this check 0 guests; its lines give 8 × 30 + 10 = 250, all in the
        // open share.
        check({5000021,
               QStringLiteral("Z1"),
               QStringLiteral("21:00:00"),
               QStringLiteral("SATIS"),
               250,
               0,
               0,
               0,
               250,
               0});
        line(5000021, 2, 8, 30);
        line(5000021, 1, 1, 10);
        sdm().WriteSetting(QStringLiteral("Entegrasyon"),
                           QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                           QStringLiteral("0"));
    }

    // Only the day, the clock, the department name and the waiters and vouchers blocks are set
    // over what XReportRequestFor reads from the settings. So a day method's setting must be
    // written before this is called for it to count.
    XReportRequest request(bool general = false)
    {
        XReportRequest r = XReportRequestFor(sdm(), general);
        r.programDate = day;
        r.now = QDateTime(QDate(2026, 12, 15), QTime(0, 20, 5));
        r.departmentName = QStringLiteral("BAR");
        r.blocks.waiters = true;
        r.blocks.vouchers = true;
        return r;
    }
};

} // namespace XReportFixtures
