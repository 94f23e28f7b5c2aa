/*
 * Drives Settlement's room charge through SettleFixture, once for each database backend. Each test
 * opens a check with f.check, opens the payment screen, and looks up a room, a card or a chosen
 * search row through f.room. It then reads the check's header and lines, or the folio and account
 * tables. The calls keep this order: check, optionally StartSettlement, OpenPaymentScreen, the
 * look-up, ResetSplitForGuest, then SettleCheck. Refusals are read from f.told(), and queued
 * answers pick among several matches. One test runs two settle worker processes on one stay to
 * show that the limit holds under concurrent charges.
 */
#include "SettleFixture.h"

#include "GuestSearch.h"
#include "HotelStays.h"
#include "WaiterSecret.h"

#include <QProcess>
#include <QtTest>

using Share = Settlement::Share;

// Charging a check to a guest or a card: who is found, what is refused, the stay's discounts
// and limits, staff checks, and two stations charging one stay.
class tst_RoomCharge : public QObject
{
    Q_OBJECT

    static void card(SettleFixture &f,
                     qint64 id,
                     const QString &name,
                     const QString &type,
                     const QString &number)
    {
        WaiterSecret secrets(f.sdm().DB, f.sdm().settings);
        // The card number is stored only as its keyed hash, so a look-up must hash the typed
        // number the same way to find it. The account code is "C" followed by the id.
        f.exec(QStringLiteral("INSERT INTO KRM_CARI (CARIID,KODU,UNVANI,KARTNO,KARTTURU,KLIMITI,"
                              "ASIMORAN,STDIND,TIP) VALUES (?,?,?,?,?,500,10,0,'CARI')"),
               {id, QStringLiteral("C%1").arg(id), name, secrets.keyedHash(number), type});
    }

private slots:
    // Per row: the setup situation, the typed room and card, and the answer queued for a choice
    // (-1 for none). Then the expected outcome: whether found, the stay (MKNO), the account
    // (MUSTERIID), the check type (TUR), and a text the cashier must be told.
    void lookups_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("pick");
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("stay");
        QTest::addColumn<qint64>("account");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("told");
        TestStation::forEachBackend([](const char *b) {
            // std::ref hands back the new row itself, so the values streamed after row(...) land
            // in that row and not in a copy.
            const auto row = [b](const char *name) {
                return std::ref(QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b, name)))
                                << QString::fromLatin1(b));
            };
            const QString sale = QStringLiteral("SATIS");
            row("key card in house")
                << "keycard"
                << ""
                << "K-101" << -1 << true << qint64(2) << qint64(0) << sale << "";
            // A reservation (DURUM 'R') arriving on the program date, given key card K-401 in
            // lookups(), is found just like a stay in house.
            row("key card arriving today")
                << "arriving"
                << ""
                << "K-401" << -1 << true << qint64(20) << qint64(0) << sale << "";
            // Card type UYE gives check type PERSONEL, and card type ZAYI gives ZAYII.
            row("member card") << "member"
                               << ""
                               << "M-1" << -1 << true << qint64(0) << qint64(7) << "PERSONEL"
                               << "";
            row("waste card spelled ZAYI")
                << "waste"
                << ""
                << "W-1" << -1 << true << qint64(0) << qint64(9) << "ZAYII"
                << "";
            // Accounts 11 and 12 share card D-1; answer 1 picks the second one, account 12.
            row("two cards of one number")
                << "twocards"
                << ""
                << "D-1" << 1 << true << qint64(0) << qint64(12) << "PERSONEL"
                << "";
            // Room 301 has stays 30 and 31. Answer 1 gives 31; with no answer queued, nothing is
            // found.
            row("room with two stays") << "twostays"
                                       << "301"
                                       << "" << 1 << true << qint64(31) << qint64(0) << sale << "";
            row("room with two stays, no choice")
                << "twostays"
                << "301"
                << "" << -1 << false << qint64(0) << qint64(0) << ""
                << "";
            row("unknown room") << ""
                                << "999"
                                << "" << -1 << false << qint64(0) << qint64(0) << ""
                                << "999 nolu oda Konaklayanlar listesinde bulunamadı.";
            row("nothing typed") << ""
                                 << ""
                                 << "" << -1 << false << qint64(0) << qint64(0) << ""
                                 << "Lütfen Oda veya Kart Numarasını Giriniz.";
            // FCOMP and H/USE stays are refused unless a setting allows FCOMP. Stay 42 is locked.
            // The cash account T9999 is refused once its setting is 0.
            row("FCOMP refused") << "fcomp"
                                 << "501"
                                 << "" << -1 << false << qint64(0) << qint64(0) << ""
                                 << "FCOMP Odaya Adisyon Kesemezsiniz";
            row("FCOMP allowed by setting")
                << "fcomp-allowed"
                << "501"
                << "" << -1 << true << qint64(40) << qint64(0) << sale << "";
            row("H/USE refused") << "huse"
                                 << "502"
                                 << "" << -1 << false << qint64(0) << qint64(0) << ""
                                 << "HUSE Odaya Adisyon Kesemezsiniz";
            row("locked folio") << "locked"
                                << "503"
                                << "" << -1 << false << qint64(0) << qint64(0) << ""
                                << "Kilitlenmiş Folyoya İşlem Girilemez";
            row("cash stay refused by setting") << "cash-refused"
                                                << "T9999"
                                                << "" << -1 << false << qint64(0) << qint64(0) << ""
                                                << "Peşin Hesaba Adisyon Kesilemez";
        });
    }
    // Every row builds all situations' accounts and stays, then applies its own settings and extra
    // stay. It opens a check of one product 2 and looks up the row's room and card.
    void lookups()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, situation);
        QFETCH(QString, room);
        QFETCH(QString, card);
        QFETCH(int, pick);
        QFETCH(bool, found);
        QFETCH(qint64, stay);
        QFETCH(qint64, account);
        QFETCH(QString, type);
        QFETCH(QString, told);
        SettleFixture f(backend);
        TFSDM &sdm = f.sdm();
        HotelStays stays(sdm.DB, sdm.settings);
        // In every row, person 1 of stay 2 holds key card K-101.
        QVERIFY(stays.SetKeyCard(2, 1, QStringLiteral("K-101")));
        if (situation == QLatin1String("arriving")) {
            // The date and the 10:00 time go through the dialect, so each backend stores them in
            // its own form.
            f.exec(QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,CITARIHI,QSAATI) "
                                  "VALUES (20,'R','401','SOLD',?,?)"),
                   {sdm.DB.dialect().dateValue(sdm.ProgramDate()),
                    sdm.DB.dialect().timeValue(QTime(10, 0))});
            f.exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID) VALUES (20,1,2)"));
            QVERIFY(stays.SetKeyCard(20, 1, QStringLiteral("K-401")));
        }
        tst_RoomCharge::card(
            f, 7, QStringLiteral("UYE BIR"), QStringLiteral("UYE"), QStringLiteral("M-1"));
        tst_RoomCharge::card(
            f, 9, QStringLiteral("ZAYI HESABI"), QStringLiteral("ZAYI"), QStringLiteral("W-1"));
        tst_RoomCharge::card(
            f, 11, QStringLiteral("A PERSONEL"), QStringLiteral("PERSONEL"), QStringLiteral("D-1"));
        tst_RoomCharge::card(
            f, 12, QStringLiteral("B PERSONEL"), QStringLiteral("PERSONEL"), QStringLiteral("D-1"));
        // Stays 30 and 31 share room 301, 40 is FCOMP, 41 is H/USE, and 42 is given LOCKED.
        f.stay(30, QStringLiteral("301"), QStringLiteral("SOLD"), 1000, QStringLiteral("HB"));
        f.stay(31, QStringLiteral("301"), QStringLiteral("SOLD"), 1000, QStringLiteral("HB"));
        f.stay(40, QStringLiteral("501"), QStringLiteral("FCOMP"), 1000, QStringLiteral("HB"));
        f.stay(41, QStringLiteral("502"), QStringLiteral("H/USE"), 1000, QStringLiteral("HB"));
        f.stay(42,
               QStringLiteral("503"),
               QStringLiteral("SOLD"),
               1000,
               QStringLiteral("HB"),
               QStringLiteral("LOCKED"));
        if (situation == QLatin1String("fcomp-allowed"))
            f.setting(QStringLiteral("Adisyon"),
                      QStringLiteral("FCOMP Odaya Adisyon Kesilebilir"),
                      QStringLiteral("1"));
        if (situation == QLatin1String("cash-refused"))
            f.setting(QStringLiteral("Folyo"),
                      QStringLiteral("Pesin Folyoya Adisyon Kesilebilir"),
                      QStringLiteral("0"));
        if (pick >= 0)
            f.st.ui.answer(pick);
        f.check({{2, 1}});
        // The clear keeps f.told() to what the look-up says; the pick is queued again after it,
        // for FindGuest's choice.
        f.st.ui.clear();
        if (pick >= 0)
            f.st.ui.answer(pick);
        QCOMPARE(f.room->FindGuest(room, card), found);
        // A refused or unresolved look-up leaves MKNO and MUSTERIID at 0 and TUR empty. With no
        // card typed, "#" is searched for in MUSTERIKODU instead.
        QCOMPARE(f.fdm->Header(QStringLiteral("MKNO")).toLongLong(), stay);
        QCOMPARE(f.fdm->Header(QStringLiteral("MUSTERIID")).toLongLong(), account);
        QCOMPARE(f.fdm->Header(QStringLiteral("TUR")).toString(), type);
        if (!told.isEmpty())
            QVERIFY2(f.told().contains(told), qPrintable(f.told()));
        // The screen carries ids only: no card number reaches the check.
        QVERIFY(!f.fdm->Header(QStringLiteral("MUSTERIKODU"))
                     .toString()
                     .contains(card.isEmpty() ? QStringLiteral("#") : card));
    }

    // Refusals that arise after the look-up are found by the settlement itself.
    void refusedInsideTheSettlement_data()
    {
        // Each change is made in the database after the look-up has already succeeded.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("told");
        TestStation::forEachBackend([](const char *b) {
            QTest::newRow(qPrintable(QStringLiteral("%1 checked out").arg(b)))
                << QString::fromLatin1(b) << "UPDATE RES SET DURUM='O' WHERE KNO=2"
                << "CheckOut Olmuş";
            QTest::newRow(qPrintable(QStringLiteral("%1 locked").arg(b)))
                << QString::fromLatin1(b) << "UPDATE RES SET AUTHCODE='LOCKED' WHERE KNO=2"
                << "Kilitlenmiş Folyoya";
        });
    }
    // The look-up of room 101 succeeds; the stay is then changed underneath it, and only
    // SettleCheck can notice.
    void refusedInsideTheSettlement()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, change);
        QFETCH(QString, told);
        SettleFixture f(backend);
        const qint64 id = f.check({{2, 1}, {8, 1}});
        QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
        f.settle->OpenPaymentScreen();
        QVERIFY(f.room->FindGuest(QStringLiteral("101"), QString()));
        f.settle->ResetSplitForGuest();
        // 30 for product 2 plus 33.33 for product 8: the whole check, all on the folio after
        // ResetSplitForGuest.
        QCOMPARE(f.settle->ShareAmount(Share::Folio), 63.33);
        f.exec(change);
        // Nothing is posted, and the table number stays 7, without the "Z" of a closed check.
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Failed);
        QVERIFY2(f.told().contains(told), qPrintable(f.told()));
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt(), 0);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString(),
                 QStringLiteral("7"));
    }

    // Each definition is written ONCELIGI|INDORAN|URUNGRUBU|DEPART|ACENTA. The expected rates are
    // fractions, and the expected ids are the matching definitions, each followed by "#".
    void discountDefinitions_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QStringList>("definitions"); // ONCELIGI,INDORAN,URUNGRUBU,DEPART,ACENTA
        QTest::addColumn<double>("foodRate");
        QTest::addColumn<QString>("foodIds");
        QTest::addColumn<double>("drinkRate");
        TestStation::forEachBackend([](const char *b) {
            const auto row = [b](const char *name) {
                return std::ref(QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b, name)))
                                << QString::fromLatin1(b));
            };
            // Priority 1 at 10% and the plain 5% both apply to food, one on top of the other: 1 -
            // 0.9 × 0.95 = 0.145, with ids "1#2#". The drink matches only the plain one, so its
            // rate is 0.05.
            row("priority and plain on one group")
                << QStringList{"1|10|YIY||", "0|5|YIY,ICK||"} << 0.145 << "1#2#" << 0.05;
            // Of priorities 2 and 1, only the definition with ONCELIGI 1 (id 2) applies, at 10%.
            row("the first priority wins")
                << QStringList{"2|30|YIY||", "1|10|YIY||"} << 0.10 << "2#" << 0.0;
            // The department list must name the line's department whole. 0, 5 and 505 do not match
            // 10, while "10, 05" does, space and all.
            row("whole department codes only")
                << QStringList{"1|10|YIY|0,5,505|"} << 0.0 << "" << 0.0;
            row("department named") << QStringList{"1|10|YIY|10, 05|"} << 0.10 << "1#" << 0.0;
            // ACENTA must equal the guest's agency in full: TUI matches, TUIX does not.
            row("agency named") << QStringList{"0|20|ICK,YIY||TUI"} << 0.20 << "1#" << 0.20;
            row("other agency") << QStringList{"0|20|ICK,YIY||TUIX"} << 0.0 << "" << 0.0;
            // "YI,Y" names groups YI and Y, and neither of them is YIY.
            row("group 1 is not group 10") << QStringList{"0|20|YI,Y||"} << 0.0 << "" << 0.0;
        });
    }
    // Definitions are stored with ids 1, 2, … in row order, which is what the expected INDID lists
    // refer to.
    void discountDefinitions()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QStringList, definitions);
        QFETCH(double, foodRate);
        QFETCH(QString, foodIds);
        QFETCH(double, drinkRate);
        SettleFixture f(backend);
        int id = 0;
        for (const QString &d : definitions) {
            const QStringList c = d.split(u'|');
            f.exec(QStringLiteral("INSERT INTO INDTANIM (INDID,INDADI,ONCELIGI,INDORAN,URUNGRUBU,"
                                  "DEPART,ACENTA) VALUES (?,'X',?,?,?,?,?)"),
                   {++id, c.at(0).toInt(), c.at(1).toDouble(), c.at(2), c.at(3), c.at(4)});
        }
        f.check({{8, 3}, {1, 1}});
        f.settle->OpenPaymentScreen();
        QVERIFY(f.room->FindGuest(QStringLiteral("101"), QString()));
        QCOMPARE(f.fdm->Line(0, QStringLiteral("INDORAN")).toDouble(), foodRate);
        QCOMPARE(f.fdm->Line(0, QStringLiteral("INDID")).toString(), foodIds);
        // For the first row: 99.99 × 0.855 + 10 × 0.95 = 94.99145, which rounds to 94.99.
        QCOMPARE(f.fdm->Line(1, QStringLiteral("INDORAN")).toDouble(), drinkRate);
        // The totals follow: 99.99 of food and 10 of drink, each less its rate, in cents.
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(),
                 RevenueLines::roundTo(99.99 * (1 - foodRate) + 10 * (1 - drinkRate), 2));
        // The charge lands with the discounted amounts and adds up to the check.
        f.settle->ResetSplitForGuest();
        QVERIFY2(f.settle->SettleCheck() == Settlement::Result::Settled, qPrintable(f.told()));
        // Folio 2 belongs to stay 2 in room 101, and it must receive exactly the discounted total.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=2")),
                 f.fdm->Header(QStringLiteral("TOPLAM")).toDouble());
    }

    // An all-inclusive guest: zero prices inside the window; a cancelled look-up and a
    // look-up of another guest leave the prices the check had.
    void allInclusive_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QTime>("opened");
        QTest::addColumn<double>("price");
        TestStation::forEachBackend([](const char *b) {
            QTest::newRow(qPrintable(QStringLiteral("%1 inside the window").arg(b)))
                << QString::fromLatin1(b) << QTime(19, 0) << 0.0;
            QTest::newRow(qPrintable(QStringLiteral("%1 before the window").arg(b)))
                << QString::fromLatin1(b) << QTime(12, 0) << 12.5;
        });
    }
    void allInclusive()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QTime, opened);
        QFETCH(double, price);
        SettleFixture f(backend);
        // The fixture's clock sets when the check opens, and that moment decides whether the
        // window applies.
        f.st.clock.time = QDateTime(QDate(2026, 12, 14), opened);
        f.exec(QStringLiteral("INSERT INTO INDTANIM (INDID,INDADI,ONCELIGI,INDORAN,URUNGRUBU) "
                              "VALUES (1,'X',0,10,'YIY')"));
        // Two of product 10 at 12.5 and one of product 2 at 30: 2 × 12.5 + 30 = 55 before any
        // look-up.
        const qint64 id = f.check({{10, 2}, {2, 1}});
        f.settle->OpenPaymentScreen();
        QVERIFY(f.room->FindGuest(QStringLiteral("102"), QString()));
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), price);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("INDORAN")).toDouble(), 0.1);
        // Another guest: the earlier guest's prices go.
        QVERIFY(f.room->FindGuest(QStringLiteral("T9999"), QString()));
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 12.5);
        QVERIFY(f.room->FindGuest(QStringLiteral("102"), QString()));
        // "&Vazgeç": nothing of the look-ups stays, in memory or in the database.
        f.room->Forget();
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 12.5);
        QCOMPARE(f.fdm->Line(1, QStringLiteral("INDORAN")).toDouble(), 0.0);
        QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 55.0);
        QCOMPARE(f.cell(QStringLiteral("SELECT SUM(ADET*BIRIMFIYAT*(1-COALESCE(INDORAN,0))) FROM "
                                       "ADSSATIR WHERE FISCOUNTER=?"),
                        {id})
                     .toDouble(),
                 55.0);
    }

    // Burgers are product 2 and colas product 1. The expected messages state how far the folio
    // passes the limit.
    void limits_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("burgers");
        QTest::addColumn<int>("colas");
        QTest::addColumn<double>("cash");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("told");
        TestStation::forEachBackend([](const char *b) {
            const auto row = [b](const char *name) {
                return std::ref(QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(b, name)))
                                << QString::fromLatin1(b));
            };
            // Stay 2 starts with 900 charged and 100 of credit left, so its limit is 1000. By
            // these rows, a burger is 30 and a cola 10. 1 + 2 gives 950, within the limit. 8 + 1
            // gives 1150, 150 over but still settled. 11 + 2 gives 1250, which is refused.
            row("below L") << 1 << 2 << 0.0 << true << "";
            row("between L and M") << 8 << 1 << 0.0 << true << "150.00 Hesap Limiti Aşıldı ";
            row("above M") << 11 << 2 << 0.0 << false << "Harcama Limitiniz Max Sınırını Aştı";
            // 350 of which 200 in cash: only the 150 on the folio counts against the limit.
            row("above M, the folio share below")
                << 11 << 2 << 200.0 << true << "50.00 Hesap Limiti Aşıldı ";
        });
    }
    void limits()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, burgers);
        QFETCH(int, colas);
        QFETCH(double, cash);
        QFETCH(bool, settled);
        QFETCH(QString, told);
        SettleFixture f(backend);
        // Guest limit checks are turned on for this test.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Misafir Limit Kontrolu Devrede"),
                  QStringLiteral("1"));
        // 900 already on stay 2's folio, a row not tied to any check (ADISYON 0).
        f.exec(QStringLiteral(
            "INSERT INTO FOLYOISL (FOLYONO,ILKKNO,BORC,ADISYON,KISINO) VALUES (2,2,900,0,1)"));
        const qint64 id = f.check({{2, double(burgers)}, {1, double(colas)}});
        f.settle->OpenPaymentScreen();
        QVERIFY(f.room->FindGuest(QStringLiteral("101"), QString()));
        // 1000 less the 900 already charged leaves 100.
        QCOMPARE(f.fdm->Header(QStringLiteral("KALANKREDI")).toDouble(), 100.0);
        f.settle->ResetSplitForGuest();
        if (cash != 0.0) {
            // Cash takes its amount, and PayRest moves the rest of the check to the folio: 350 -
            // 200 = 150.
            f.settle->SetShareAmount(Share::Cash, cash);
            f.settle->PayRest(Share::Folio);
        }
        QCOMPARE(f.settle->SettleCheck() == Settlement::Result::Settled, settled);
        if (!told.isEmpty())
            QVERIFY2(f.told().contains(told), qPrintable(f.told()));
        // Folio rows for the check, and the "Z" on its table number, appear only when it settled.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=?"), {id}).toInt()
                > 0,
            settled);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString()
                     .startsWith(u'Z'),
                 settled);
    }

    // Two stations charge one stay at the same moment: together they never pass M.
    void twoStationsChargeOneStay_data() { TestStation::addBackendRows(); }
    // Each run makes two checks of 8 burgers and a cola, 250 each, on stay 2, which already has
    // 900. One of them fits (1150); both together would reach 1400, past the 1200 the folio sum
    // must stay within. Exactly one worker may report settled.
    void twoStationsChargeOneStay()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Misafir Limit Kontrolu Devrede"),
                  QStringLiteral("1"));
        f.exec(QStringLiteral(
            "INSERT INTO FOLYOISL (FOLYONO,ILKKNO,BORC,ADISYON,KISINO) VALUES (2,2,900,0,1)"));
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        constexpr int runs = 50;
        for (int run = 0; run < runs; ++run) {
            QList<qint64> checks;
            for (int i = 0; i < 2; ++i) {
                // Table numbers 200 + 2 × run + i never repeat: 200 and 201, then 202 and 203, and
                // so on.
                checks << f.check({{2, 8}, {1, 1}}, QString::number(200 + 2 * run + i));
                // The stay and type are set directly instead of through FindGuest, then saved, so
                // each worker can load its check by id.
                f.fdm->SetHeader(QStringLiteral("MKNO"), 2);
                f.fdm->SetHeader(QStringLiteral("TUR"), QStringLiteral("SATIS"));
                QVERIFY(f.fdm->SaveCheck());
            }
            // Unloads the last check, so this process holds none of them while the workers settle.
            f.fdm->UnloadCheck();
            std::vector<std::unique_ptr<QProcess>> workers;
            for (qint64 id : checks) {
                auto p = std::make_unique<QProcess>();
                // Each worker gets the connection arguments, "room" and its check's id, and prints
                // "ready" once it is waiting for "go".
                p->start(QStringLiteral(SETTLE_WORKER),
                         connection + QStringList{QStringLiteral("room"), QString::number(id)});
                while (!p->canReadLine())
                    QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
                QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
                workers.push_back(std::move(p));
            }
            // The first station settles and holds its locks; the second starts meanwhile.
            workers.at(0)->write("go\n");
            workers.at(0)->waitForBytesWritten(5000);
            // Skips any other lines until the first worker reports "stamped", the point at which
            // it holds its locks.
            for (;;) {
                while (!workers.at(0)->canReadLine())
                    QVERIFY2(workers.at(0)->waitForReadyRead(30000),
                             workers.at(0)->readAllStandardError().constData());
                const QByteArray line = workers.at(0)->readLine().trimmed();
                if (line == "stamped")
                    break;
            }
            workers.at(1)->write("go\n");
            // Sent now, not once the test waits for this station.
            workers.at(1)->waitForBytesWritten(5000);
            // Each worker must exit with 0 whichever way its settlement went; its output is its
            // result.
            QStringList results;
            for (auto &p : workers) {
                QVERIFY(p->waitForFinished(60000));
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
                results << QString::fromUtf8(p->readAllStandardOutput().trimmed());
            }
            // filter matches by substring, so exactly one output may contain "settled".
            QVERIFY2(results.filter(QStringLiteral("settled")).size() == 1,
                     qPrintable(results.join(u'\n')));
            QVERIFY(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=2"))
                    <= 1200.0);
            // Removes this run's charges and keeps only the 900, so every run starts alike.
            f.exec(QStringLiteral("DELETE FROM FOLYOISL WHERE FOLYONO=2 AND ADISYON<>0"));
        }
    }

    // A staff check: the allowance to the staff folio, the payable part to the account; a
    // second settlement of the same check leaves one set of rows.
    void staffCheck_data() { TestStation::addBackendRows(); }
    // The setting allows a closed check to be settled again, which the second round needs.
    void staffCheck()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        f.setting(QStringLiteral("Odeme Al"),
                  QStringLiteral("Kapanmis Cekte Odeme Tekrar Alinamaz"),
                  QStringLiteral("0"));
        card(f,
             7,
             QStringLiteral("PERSONEL BIR"),
             QStringLiteral("PERSONEL"),
             QStringLiteral("P-7"));
        // Product 11 (20) and product 8 (33.33). By the sums below, 20 is the allowance and 33.33
        // is payable.
        const qint64 id = f.check({{11, 1}, {8, 1}});
        // Both rounds reopen the same check by id and settle it. The counts below show that the
        // second round did not double the rows.
        for (int round = 0; round < 2; ++round) {
            QVERIFY(f.fdm->OpenCheck(QString(), id));
            QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
            f.settle->OpenPaymentScreen();
            QVERIFY(f.room->FindGuest(QString(), QStringLiteral("P-7")));
            QCOMPARE(f.fdm->Header(QStringLiteral("TUR")).toString(), QStringLiteral("PERSONEL"));
            f.settle->ResetSplitForGuest();
            QVERIFY2(f.settle->SettleCheck() == Settlement::Result::Settled, qPrintable(f.told()));
        }
        // The staff folio was made with the next stay number, and the counter names it.
        const qint64 folio
            = f.cell(QStringLiteral("SELECT KNO FROM RES WHERE ODANO='TPERSONEL'")).toLongLong();
        // 51 is both the staff folio's stay number and the counter's last value.
        QCOMPARE(folio, qint64(51));
        QCOMPARE(f.cell(QStringLiteral("SELECT SONNO FROM KNO")).toLongLong(), qint64(51));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=?"), {id}).toInt(),
            1);
        // The staff folio gets the 20, tagged with account 7.
        QCOMPARE(
            f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND CARIID=7"),
                  {folio}),
            20.0);
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE ADISYONID=?"), {id}).toInt(),
            1);
        // The payable 33.33 goes to account 7's entries.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM CARIISLEM WHERE CARIID=7")), 33.33);
        // ODENMEZTOPLAM holds the allowance, 20.
        QCOMPARE(f.fdm->Header(QStringLiteral("ODENMEZTOPLAM")).toDouble(), 20.0);
    }

    // "Oda - Hesap Sor" by the beginning of a name or room, and the inquiry of a room or card.
    void searchAndInquiry_data() { TestStation::addBackendRows(); }
    void searchAndInquiry()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // With guest 2 renamed İPEK, "ip" shows a match that ignores case across a dotted capital
        // I.
        f.exec(QStringLiteral("UPDATE MISAFIR SET AD='İPEK' WHERE MID=2"));
        card(f,
             7,
             QStringLiteral("PERSONEL BIR"),
             QStringLiteral("PERSONEL"),
             QStringLiteral("P-7"));
        GuestSearch search(f.sdm());
        QList<GuestSearch::Row> rows
            = search.Search(GuestSearch::Page::Guest, QStringLiteral("ip"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).room, QStringLiteral("101"));
        QCOMPARE(rows.at(0).stay, qint64(2));
        // A typed pattern character does not widen the search.
        QCOMPARE(search.Search(GuestSearch::Page::Guest, QStringLiteral("%")).size(), 3);
        // "_P" finds nothing even though İPEK has P in second place, so "_" is matched as a plain
        // character.
        QCOMPARE(search.Search(GuestSearch::Page::Guest, QStringLiteral("_P")).size(), 0);
        // Rooms beginning with "10" give two rows.
        rows = search.Search(GuestSearch::Page::Room, QStringLiteral("10"));
        QCOMPARE(rows.size(), 2);
        rows = search.Search(GuestSearch::Page::Card, QStringLiteral("pers"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).account, qint64(7));
        // The chosen row goes to the check by its ids.
        f.check({{2, 1}});
        f.settle->OpenPaymentScreen();
        // FindChosen takes a search row's stay, person and account. Account 7 alone gives type
        // PERSONEL, and stay 2 gives room 101.
        QVERIFY(f.room->FindChosen(0, 1, 7));
        QCOMPARE(f.fdm->Header(QStringLiteral("TUR")).toString(), QStringLiteral("PERSONEL"));
        QVERIFY(f.room->FindChosen(2, 1, 0));
        QCOMPARE(f.fdm->Header(QStringLiteral("MODANO")).toString(), QStringLiteral("101"));

        GuestSearch::Info info;
        QString error;
        // The inquiry fills label and value pairs, and room 101's limit is shown as 1000.00.
        // Unknown rooms and cards get their own error texts.
        QVERIFY(search.InquireRoom(QStringLiteral("101"), &info, &error));
        QVERIFY(
            info.contains(qMakePair(QStringLiteral("Hesap Limiti"), QStringLiteral("1000.00"))));
        QVERIFY(!search.InquireRoom(QStringLiteral("9"), &info, &error));
        QCOMPARE(error, QStringLiteral("Oda Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz..."));
        QVERIFY(search.InquireCard(QStringLiteral("P-7"), &info, &error));
        QVERIFY(info.contains(
            qMakePair(QStringLiteral("Kart Sahibi"), QStringLiteral("PERSONEL BIR"))));
        QVERIFY(!search.InquireCard(QStringLiteral("P-8"), &info, &error));
        QCOMPARE(error, QStringLiteral("Kart Nosunu Yanlış Girdiniz; Lütfen Düzeltiniz"));
    }

    void personStepper_data() { TestStation::addBackendRows(); }
    void personStepper()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // Adds a second person to stay 2: SIRA 2, guest 3, with their own limit.
        f.exec(QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID,KLIMITI) VALUES (2,2,3,100)"));
        f.check({{2, 1}});
        f.settle->OpenPaymentScreen();
        // With no room given, there is no one to step through.
        QVERIFY(!f.room->StepPerson(QString(), 1));
        QVERIFY(f.room->StepPerson(QStringLiteral("101"), 1));
        QCOMPARE(f.fdm->Header(QStringLiteral("FKISINO")).toString(), QStringLiteral("2"));
        QCOMPARE(f.room->panel.name, QStringLiteral("AD3 SOYAD"));
        // Stepping past the last person stays on person 2, and stepping back past the first stays
        // on person 1.
        QVERIFY(f.room->StepPerson(QStringLiteral("101"), 1));
        QCOMPARE(f.fdm->Header(QStringLiteral("FKISINO")).toString(), QStringLiteral("2"));
        QVERIFY(f.room->StepPerson(QStringLiteral("101"), -1));
        QVERIFY(f.room->StepPerson(QStringLiteral("101"), -1));
        QCOMPARE(f.fdm->Header(QStringLiteral("FKISINO")).toString(), QStringLiteral("1"));
    }
};

// No widgets are needed, so a core application is enough.
QTEST_GUILESS_MAIN(tst_RoomCharge)
#include "tst_RoomCharge.moc"
