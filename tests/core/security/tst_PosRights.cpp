// POS operation rights per waiter group, the authorisation by another waiter, the waiter
// code prompt.

#include "TestStation.h"

#include "WaiterCodeCheck.h"
#include "WaiterFixture.h"

#include <QSqlQuery>
#include <QtTest>

// Checks the POS operation rights kept per waiter group in GARSONGRUPYETKI, on both backends,
// together with the waiter code prompt. On first use, an operation with no row is allowed and
// registered for the current group. When the current group lacks a right, another group's waiter
// may authorise it by code, which writes one LOG row and never exposes the code. WaiterCodeCheck
// sets the current waiter code from an entry, following the station setting that lets only the
// table's opener continue.
class TestPosRights : public QObject
{
    Q_OBJECT

private slots:
    void firstUseRegistersTheOperation_data() { TestStation::addBackendRows(); }
    void firstUseRegistersTheOperation()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        sdm.waiterGroupId = 3;
        // No row exists yet, so the first call allows and registers group 3 with YETKIVAR 1. The
        // second call reuses that row, so the table ends with exactly two rows.
        QVERIFY(sdm.OperationAllowed(QStringLiteral("MASA TRANSFER")));
        QVERIFY(sdm.OperationAllowed(QStringLiteral("MASA TRANSFER")));
        // An operation name with a quote is stored as it is.
        QVERIFY(sdm.OperationAllowed(QStringLiteral("Ali'nin İŞLEMİ")));
        auto db = st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT GGRUPID,ISLEMADI,YETKIVAR FROM "
                                               "GARSONGRUPYETKI ORDER BY ISLEMADI"));
        // ORDER BY ISLEMADI puts the quoted name before MASA TRANSFER.
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), QStringLiteral("Ali'nin İŞLEMİ"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toString(), QStringLiteral("MASA TRANSFER"));
        QCOMPARE(q.value(2).toInt(), 1);
        QVERIFY(!q.next());
        // First use asks no question.
        QVERIFY(st.ui.questions.isEmpty());
    }

    void anotherGroupsWaiterAuthorises_data() { TestStation::addBackendRows(); }
    void anotherGroupsWaiterAuthorises()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("ALI"), 1, QStringLiteral("1111")));
        // The authorising waiter's code is still in clear: it works once and is hashed.
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("02"),
                                         QStringLiteral("VELI"),
                                         2,
                                         QStringLiteral("2222"),
                                         QStringLiteral("7"),
                                         QString(),
                                         true));
        const QString op = QStringLiteral("CEK BOL");
        // ALI's group 1 lacks CEK BOL and VELI's group 2 has it, so only VELI's code can authorise
        // it.
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                                          "VALUES (1,'CEK BOL',0)")));
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                                          "VALUES (2,'CEK BOL',1)")));
        sdm.waiterGroupId = 1;
        sdm.waiterName = QStringLiteral("ALI");
        sdm.auditUser = QStringLiteral("ALI");
        // A fixed check id makes the LOG row's KAYITNO predictable.
        sdm.posRights.currentCheckId = []() { return qint64(10000042); };

        // Cancelled: refused, nothing logged.
        st.ui.answer(QVariant());
        // Cancelling refuses, and the single LOG row checked below shows that nothing was logged
        // here.
        QVERIFY(!sdm.OperationAllowed(op));
        // An unknown code, the waiter's own group's code, then the right one.
        st.ui.answer(QStringLiteral("9999"))
            .answer(QStringLiteral("1111"))
            .answer(QStringLiteral("2222"));
        // 9999 matches no waiter and 1111 is ALI's own group without the right, so only 2222
        // authorises. The empty pending list shows that all three replies were used.
        QVERIFY(sdm.OperationAllowed(op));
        QVERIFY(st.ui.pending.isEmpty());
        QCOMPARE(
            st.ui.questions.last(),
            QStringLiteral("Kasiyer Şifre / Yetkiniz Yok Devam Şifresini Giriniz ...\nCEK BOL"));

        auto db = st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT \"table\",KAYITNO,ISLEM,DEGISIKLIK FROM LOG"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ADISYON"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("10000042"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("KASIYERSIFRE"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("CEK BOL ALI İçin VELI Şifresini Kullandı"));
        QVERIFY(!q.next());
        // The code 2222 must appear in no logged field and in no status line.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ICERIK1 LIKE '%2222%' "
                                           "OR DEGISIKLIK LIKE '%2222%'"))
                     .toInt(),
                 0);
        // VELI's clear code was replaced by a keyed hash after this one use.
        QVERIFY(WaiterSecret::isKeyedHash(WaiterFixture::storedCode(sdm, QStringLiteral("02"))));
        for (const QString &text : st.ui.statusHistory)
            QVERIFY2(!text.contains(QStringLiteral("2222")), qPrintable(text));
    }

    void waiterCodePrompt_data()
    {
        QTest::addColumn<QString>("onlyOpener");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("waiterAfter");
        using R = WaiterCodeCheck::Result;
        // An empty entry is ignored and leaves no waiter current.
        QTest::newRow("empty") << "0"
                               << ""
                               << "" << int(R::Ignored) << "";
        QTest::newRow("unknown") << "0"
                                 << ""
                                 << "5555" << int(R::Unknown) << "";
        // With the setting off, any known code takes over from the current waiter.
        QTest::newRow("anyone") << "0"
                                << "01"
                                << "2222" << int(R::Accepted) << "02";
        // With opener-only on and no current waiter, any known code is accepted.
        QTest::newRow("opener, nobody current") << "1"
                                                << ""
                                                << "2222" << int(R::Accepted) << "02";
        // With opener-only on, a different waiter's code is refused and the current waiter stays
        // 01.
        QTest::newRow("opener, other") << "1"
                                       << "01"
                                       << "2222" << int(R::WrongWaiter) << "01";
        QTest::newRow("opener, same") << "1"
                                      << "01"
                                      << "1111" << int(R::Accepted) << "01";
    }
    void waiterCodePrompt()
    {
        QFETCH(QString, onlyOpener);
        QFETCH(QString, current);
        QFETCH(QString, entry);
        QFETCH(int, result);
        QFETCH(QString, waiterAfter);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("ALI"), 1, QStringLiteral("1111")));
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("02"), QStringLiteral("VELI"), 2, QStringLiteral("2222")));
        sdm.WriteStationSetting(QStringLiteral("Garson"),
                                QStringLiteral("Masaya Sadece Açan Garson Devam Edebilsin"),
                                onlyOpener);
        // Seeds the current waiter before the check, so that each row can show whether Check
        // replaced it.
        sdm.waiterCode = current;
        WaiterCodeCheck check(sdm.DB, sdm.settings, sdm.messages, sdm);
        // The result travels as an int because the data column is an int.
        QCOMPARE(int(check.Check(entry)), result);
        QCOMPARE(sdm.waiterCode, waiterAfter);
        if (result == int(WaiterCodeCheck::Result::Unknown))
            QCOMPARE(check.MessageFor(WaiterCodeCheck::Result(result)),
                     QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."));
        if (result == int(WaiterCodeCheck::Result::WrongWaiter))
            QCOMPARE(check.MessageFor(WaiterCodeCheck::Result(result)),
                     QStringLiteral("Yanlış Kod ! Lütfen Yeniden Deneyiniz..."));
    }
};

QTEST_GUILESS_MAIN(TestPosRights)
#include "tst_PosRights.moc"
