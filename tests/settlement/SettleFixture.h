/*
 * Builds a POS station for the settlement tests: revenue groups, departments (two of them in group
 * 'KK'), products covering edge cases, three in-house stays and a setting of 0 for the integration
 * key, then creates RoomCharge and Settlement over sdm() and *fdm. The helpers share this state.
 * stay() writes the guest, reservation and person rows. check() opens, fills, totals and saves a
 * check through fdm. sum() and told() read results back for assertions. Any setup failure in
 * check() calls qFatal, which ends the whole test process.
 */
#pragma once

#include "../pos/PosFixture.h"
#include "RevenueLines.h"
#include "RoomCharge.h"
#include "Settlement.h"

#include <memory>

// A station with a bar (department "05"), the cash desk "090", a card department, revenue
// groups, the cash stay "T9999" and a few guests in house, for the settlement tests.
struct SettleFixture : PosFixture
{
    explicit SettleFixture(TestStation::Backend backend)
        : PosFixture(backend)
    {
        exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('ICK','ICECEK')"));
        exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('YIY','YIYECEK')"));
        exec(QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES ('TAT','TATLI')"));
        // The third value goes into GRUBU: 'KK' for VISA and MASTER, NULL for the bar, the cash
        // desk and department 91.
        for (const QString &row : {QStringLiteral("'05','BAR',NULL"),
                                   QStringLiteral("'090','KASA',NULL"),
                                   QStringLiteral("'91','KREDI KARTI',NULL"),
                                   QStringLiteral("'KK1','VISA','KK'"),
                                   QStringLiteral("'KK2','MASTER','KK'")})
            exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,GRUBU) VALUES (") + row + u')');
        // A dish whose price needs rounding, a product of no known revenue group, an
        // all-inclusive drink and an allowance meal of the staff.
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU,AI,ODENMEZ) "
                            "VALUES (8,'1008','MEZE',33.33,'YIY','Mamul','0',0)"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) "
                            "VALUES (9,'1009','KEK',10,'XX','Mamul')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU,AI) "
                            "VALUES (10,'1010','BIRA',12.5,'ICK','Mamul','1')"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU,ODENMEZ) "
                            "VALUES (11,'1011','PERSONEL YEMEGI',20,'YIY','Mamul',1)"));
        exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,TURU) "
                            "VALUES (12,'1012','SUTLAC',7.77,'TAT','Mamul')"));
        exec(QStringLiteral("INSERT INTO ACENTA (ACENTAID,KODU,ADI) VALUES (1,'TUI','TUI')"));
        // Stays 1 to 3: "T9999" with limit 0 and no board, room 101 with limit 1000 and "HB", and
        // room 102 with limit 5000 and "AI".
        stay(1, QStringLiteral("T9999"), QStringLiteral("SOLD"), 0, QString());
        stay(2, QStringLiteral("101"), QStringLiteral("SOLD"), 1000, QStringLiteral("HB"));
        stay(3, QStringLiteral("102"), QStringLiteral("SOLD"), 5000, QStringLiteral("AI"));
        exec(QStringLiteral("INSERT INTO KNO (SONNO) VALUES (50)"));
        // The value "0" picks the first of the three choices the key's text lists.
        sdm().WriteSetting(QStringLiteral("Entegrasyon"),
                           QStringLiteral("Otel/Restoran/Uye (0/1/2)"),
                           QStringLiteral("0"));
        // room is built first because Settlement's constructor takes *room.
        room = std::make_unique<RoomCharge>(sdm(), *fdm);
        settle = std::make_unique<Settlement>(sdm(), *fdm, *room);
    }

    // An in-house stay with one person (guest MID = KNO).
    void stay(qint64 kno,
              const QString &room,
              const QString &type,
              double limit,
              const QString &board,
              const QString &auth = QString())
    {
        // The guest's MID equals the stay's KNO, so reservation and guest rows join on the same
        // number.
        exec(QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,?,?)"),
             {kno, QStringLiteral("AD%1").arg(kno), QStringLiteral("SOYAD"), QStringLiteral("AD")});
        // Per the order of values, the board argument is stored in PAN and auth in AUTHCODE. Dates
        // are fixed at December 10 to 20, and the remaining columns are constants.
        exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,COUTTARIHI,MADI1,"
                            "HLIMITI,PAN,AUTHCODE,ACENTAID,EK2,GRUP,CCTYPE,RGUEST) VALUES "
                            "(?,'I',?,?,?,?,?,?,?,?,1,'VIP','GRP1','WEB','3')"),
             {kno,
              room,
              type,
              sdm().DB.dialect().dateValue(QDate(2026, 12, 10)),
              sdm().DB.dialect().dateValue(QDate(2026, 12, 20)),
              QStringLiteral("HOLDER %1").arg(kno),
              limit,
              board,
              auth});
        // The single person's limit is half the stay's limit, for example 1000 gives 500.
        exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,KLIMITI) VALUES (?,1,?,?)"),
             {kno, kno, limit / 2});
    }

    // A saved check on a table with the given products and quantities.
    qint64 check(const QList<QPair<qint64, double>> &lines,
                 const QString &table = QStringLiteral("7"))
    {
        if (!fdm->NewCheck(table))
            qFatal("no check");
        for (const auto &l : lines)
            if (fdm->AddLine(l.first, l.second) < 0)
                qFatal("line refused");
        // Totals are recalculated before saving so that the stored check holds the sums of the
        // lines just added.
        fdm->RecalculateTotals();
        if (!fdm->SaveCheck())
            qFatal("not saved: %s", qPrintable(st.ui.messageTexts().join(u'|')));
        return fdm->CheckId();
    }

    double sum(const QString &sql, const QVariantList &values = {})
    {
        // Rounds the first cell to two decimals so that callers can compare it exactly with a
        // literal amount.
        return RevenueLines::roundTo(cell(sql, values).toDouble(), 2);
    }

    // Everything the cashier was told: message boxes and the large POS messages.
    QString told() const
    {
        QStringList out = st.ui.messageTexts();
        for (const auto &m : st.ui.posMessages)
            out << m.text;
        return out.join(u'|');
    }

    // Members are destroyed in reverse order of declaration, so settle goes before the room it was
    // built on.
    std::unique_ptr<RoomCharge> room;
    std::unique_ptr<Settlement> settle;
};
