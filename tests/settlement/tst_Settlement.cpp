/*
 * Each test builds a check through SettleFixture, then drives the Settlement object in a fixed
 * order: StartSettlement (expected to return RoomScreen), OpenPaymentScreen, the share edits, then
 * SettleCheck. After that it reads the FOLYOISL and ADISYON rows to see what was written. Every
 * case runs once per backend. The concurrency and kill tests start SETTLE_WORKER child processes
 * on the same database. They follow a line protocol: each child prints "ready" and waits for "go".
 */
#include "SettleFixture.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

using Share = Settlement::Share;
using Lines = QList<QPair<qint64, double>>;

// Closing checks: the rows a settlement writes by case, cents that add up, a failure that
// leaves nothing, and two stations that never settle one check twice.
class tst_Settlement : public QObject
{
    Q_OBJECT

    static void addCaseColumns()
    {
        // Each data row fills "backend" with the name forEachBackend passes in. Each Lines pair is
        // handed to f.check; in the first row, {2, 3} and {1, 1} are the three burgers and the
        // cola.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<double>("headerDiscount");
        QTest::addColumn<double>("service");
        QTest::addColumn<double>("lineRate");
        // Multiplied by TOPLAM and rounded to cents gives the cash share; for example 100 * 0.6 =
        // 60 cash, and PayRest puts the remaining 40 on the card.
        QTest::addColumn<double>("cashPart"); // of TOPLAM; the rest goes on the card
    }

private slots:
    // Each backend gets the same five cases. The row name is prefixed with the backend so that the
    // data tags stay unique.
    void settlementRows_data()
    {
        addCaseColumns();
        TestStation::forEachBackend([](const char *b) {
            // 100: 3 burgers and a cola, 60 cash and 40 card.
            QTest::newRow(qPrintable(QStringLiteral("%1 60 cash 40 card").arg(b)))
                << QString::fromLatin1(b) << Lines{{2, 3}, {1, 1}} << 0.0 << 0.0 << 0.0 << 0.6;
            // Negative quantities make TOPLAM negative, so settlementRows then expects IADE = 1 on
            // every written row and a negative cash share.
            QTest::newRow(qPrintable(QStringLiteral("%1 refund").arg(b)))
                << QString::fromLatin1(b) << Lines{{2, -1}, {1, -2}} << 0.0 << 0.0 << 0.0 << 0.5;
            // Sets 0.15 as INDORAN on every line, 7 as the header discount and 10 as the service
            // rate. A cash part of 0.33 gives a share that is not a round fraction of the total.
            QTest::newRow(qPrintable(QStringLiteral("%1 discount and service").arg(b)))
                << QString::fromLatin1(b) << Lines{{8, 2}, {1, 3}} << 7.0 << 10.0 << 0.15 << 0.33;
            // Three revenue groups whose halves lose a cent in rounding.
            QTest::newRow(qPrintable(QStringLiteral("%1 three groups in halves").arg(b)))
                << QString::fromLatin1(b) << Lines{{8, 1}, {1, 1}, {12, 1}} << 0.0 << 0.0 << 0.0
                << 0.5;
            // Three of product 8 with a header discount of 10, so the revenue and payment rows
            // must still come out in whole cents that add up to TOPLAM.
            QTest::newRow(qPrintable(QStringLiteral("%1 3 x 33.33 less 10 %").arg(b)))
                << QString::fromLatin1(b) << Lines{{8, 3}} << 10.0 << 0.0 << 0.0 << 0.5;
        });
    }
    void settlementRows()
    {
        VELMORA_BACKEND(backend);
        QFETCH(Lines, lines);
        QFETCH(double, headerDiscount);
        QFETCH(double, service);
        QFETCH(double, lineRate);
        QFETCH(double, cashPart);
        SettleFixture f(backend);
        const qint64 id = f.check(lines);
        // The line discount is only written when the case has one; SetLine must succeed for every
        // row of the check.
        if (lineRate != 0.0)
            for (int row = 0; row < f.fdm->LineCount(); ++row)
                QVERIFY(f.fdm->SetLine(row, QStringLiteral("INDORAN"), lineRate));
        f.fdm->SetHeader(QStringLiteral("INDORAN"), headerDiscount);
        f.fdm->SetHeader(QStringLiteral("SERVISORAN"), service);
        // TOPLAM read below must already include the line discount, the header discount and the
        // service, so the totals are recalculated before settling starts.
        f.fdm->RecalculateTotals();
        QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
        f.settle->OpenPaymentScreen();
        const double total = f.fdm->Header(QStringLiteral("TOPLAM")).toDouble();
        const double cash = RevenueLines::roundTo(total * cashPart, 2);
        // The folio share is zeroed first so that the cash and card shares alone cover TOPLAM;
        // PayRest then gives the card whatever cash leaves open.
        f.settle->SetShareAmount(Share::Folio, 0);
        f.settle->SetShareAmount(Share::Cash, cash);
        f.settle->PayRest(Share::Card);
        // The card kind is the department the card payment is posted under; the query on
        // DEPT='KK1' and the KKTURU check at the end both depend on it.
        f.settle->cardKind = QStringLiteral("KK1");
        QVERIFY2(f.settle->SettleCheck() == Settlement::Result::Settled, qPrintable(f.told()));

        // Bound in order as FOLYONO = 1 and ADISYON = the check id for the folio queries below.
        const QVariantList cashStay{1, id};
        // Per share: revenue lines that add up to the share exactly, one payment line.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND "
                                      "ADISYON=?"),
                       cashStay),
                 0.0);
        // The cash payment is posted under department '090' with the opposite sign; for example 60
        // cash gives BORC -60.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND "
                                      "ADISYON=? AND DEPT='090'"),
                       cashStay),
                 -cash);
        // The card line carries the rest with the opposite sign: with 60 cash on a total of 100,
        // cash - total = -40.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND "
                                      "ADISYON=? AND DEPT='KK1'"),
                       cashStay),
                 RevenueLines::roundTo(cash - total, 2));
        // Only revenue lines have GELIRGRUBU set, and together they must equal TOPLAM exactly,
        // even where halves lose a cent in rounding.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=? AND "
                                      "ADISYON=? AND GELIRGRUBU IS NOT NULL"),
                       cashStay),
                 total);
        // Every row is in cents.
        QSqlQuery q = f.sdm().DB.query(
            QStringLiteral("SELECT BORC,IADE FROM FOLYOISL WHERE ADISYON=?"), {id});
        // Every row of the check is read, whatever its folio, to check cents and the refund flag.
        int rows = 0;
        while (q.next()) {
            ++rows;
            const double v = q.value(0).toDouble();
            // A value is in cents when v * 100 is within 1e-6 of a whole number; 33.335 would
            // fail, 33.34 passes.
            QVERIFY2(std::abs(v * 100 - std::round(v * 100)) < 1e-6,
                     qPrintable(QString::number(v)));
            // The refund flag follows the sign of the total: 1 on every row of a refund, 0 on a
            // sale.
            QCOMPARE(q.value(1).toInt(), total < 0 ? 1 : 0);
        }
        // A lower bound across all five cases, counting the cash and card payment lines.
        QVERIFY(rows >= 4);
        auto db = f.st.openDirect();
        // A settled check keeps its row in ADISYON, but its table number now starts with 'Z'.
        QVERIFY(db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                    .toString()
                    .startsWith(u'Z'));
        // The fixture starts with no receipts, so the first settlement gets receipt number 1.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toInt(),
                 1);
        QCOMPARE(db->scalar(QStringLiteral("SELECT KKTURU FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString(),
                 QStringLiteral("KK1"));
    }

    void splitKeys_data() { TestStation::addBackendRows(); }
    // Walks through the share keys of the payment screen; only the final split reaches
    // SettleCheck.
    void splitKeys()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        f.check({{2, 3}, {1, 1}});
        QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
        f.settle->OpenPaymentScreen();
        // On opening, the whole total of 100 sits on the folio share.
        QCOMPARE(f.settle->ShareAmount(Share::Folio), 100.0);
        // PayAll moves the full total to one share and empties the others.
        f.settle->PayAll(Share::Card);
        QCOMPARE(f.settle->ShareAmount(Share::Card), 100.0);
        QCOMPARE(f.settle->ShareAmount(Share::Folio), 0.0);
        // A card share of 120 is more than the total of 100. PayRest on cash then leaves cash at 0
        // and tells the cashier that the total cannot be exceeded.
        f.settle->SetShareAmount(Share::Card, 120);
        f.settle->PayRest(Share::Cash);
        QCOMPARE(f.settle->ShareAmount(Share::Cash), 0.0);
        QVERIFY(f.told().contains(QStringLiteral("Adisyon Toplamı Geçilemez")));
        // ShareLeft empties the card share again.
        f.settle->ShareLeft(Share::Card);
        QCOMPARE(f.settle->ShareAmount(Share::Card), 0.0);
        // The shares sum to 99.994, not the net 100, so SettleCheck refuses with a "Net Tutara
        // Eşit" message.
        f.settle->SetShareAmount(Share::Cash, 60.004);
        f.settle->SetShareAmount(Share::Card, 39.99);
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Refused);
        QVERIFY(f.told().contains(QStringLiteral("Net Tutara Eşit")));
        // Cash paid out on a sale is refused even when the shares add up.
        f.settle->SetShareAmount(Share::Cash, -20);
        f.settle->SetShareAmount(Share::Card, 120);
        QCOMPARE(f.settle->SplitRefusal().isEmpty(), false);
        // With cash at 150 and 200 handed over, the change is 200 - 150 = 50.
        f.settle->SetShareAmount(Share::Cash, 150);
        QCOMPARE(f.settle->ChangeDue(200), 50.0);
    }

    // A missing card department fails after the stamp: nothing stays, and a retry posts once.
    void failureAfterStampLeavesNothing_data() { TestStation::addBackendRows(); }
    void failureAfterStampLeavesNothing()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // The check has product 8 x 3 and product 1 x 1; it is split 50 cash with the rest on the
        // card.
        const qint64 id = f.check({{8, 3}, {1, 1}});
        QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
        f.settle->OpenPaymentScreen();
        f.settle->PayAll(Share::Cash);
        f.settle->SetShareAmount(Share::Cash, 50);
        f.settle->PayRest(Share::Card);
        // "YOK" names no card department, so the settlement fails once it tries to post the card
        // line.
        f.settle->cardKind = QStringLiteral("YOK");
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Failed);
        QVERIFY(f.told().contains(QStringLiteral("Kredi kartı Kasası Tanımlı Değil !")));
        auto db = f.st.openDirect();
        // No FOLYOISL row remains from the failed attempt, and the table number is still the open
        // "7" rather than a Z number.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString(),
                 QStringLiteral("7"));
        // On screen too: the check is open, the split the cashier typed is still there.
        QCOMPARE(f.fdm->Header(QStringLiteral("MASANO")).toString(), QStringLiteral("7"));
        QCOMPARE(f.fdm->Header(QStringLiteral("FISNO")).toInt(), 0);
        QCOMPARE(f.settle->ShareAmount(Share::Cash), 50.0);
        // Retrying with KK2 settles, and receipt number 1 shows that the failed attempt used none.
        f.settle->cardKind = QStringLiteral("KK2");
        QVERIFY2(f.settle->SettleCheck() == Settlement::Result::Settled, qPrintable(f.told()));
        QCOMPARE(db->scalar(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toInt(),
                 1);
        // Exactly two rows without a revenue group, the cash and card payment lines, so the retry
        // posted them once.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=? AND "
                                           "GELIRGRUBU IS NULL"),
                            {id})
                     .toInt(),
                 2);
        // Folio 1 balances to zero: revenue and payments cancel out.
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1")), 0.0);
    }

    void refusedBeforeTheTransaction_data() { TestStation::addBackendRows(); }
    // Each refusal or failure here happens before anything is written, so the check stays open at
    // table "7".
    void refusedBeforeTheTransaction()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // A product of no known revenue group is named, nothing is written.
        const qint64 id = f.check({{9, 1}, {1, 1}});
        QCOMPARE(f.settle->StartSettlement(), Settlement::Start::RoomScreen);
        f.settle->OpenPaymentScreen();
        f.settle->PayAll(Share::Cash);
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Refused);
        QVERIFY(f.told().contains(QStringLiteral("KEK")));
        // An open share on the cash stay has nobody to pay it.
        f.fdm->DeleteLine(0);
        f.fdm->RecalculateTotals();
        QVERIFY(f.fdm->SaveCheck());
        // FindGuest on "T9999" must succeed before the whole total is put on the folio share, and
        // that settlement is still refused.
        QVERIFY(f.room->FindGuest(QStringLiteral("T9999"), QString()));
        f.settle->PayAll(Share::Folio);
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Refused);
        // Someone else's open transaction is not committed by the settlement.
        f.settle->PayAll(Share::Cash);
        // A transaction is opened on the fixture's own connection first. SettleCheck returns
        // Failed and does not commit it; after the rollback nothing is left in FOLYOISL.
        QVERIFY(f.sdm().DB.transaction());
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Failed);
        QVERIFY(f.sdm().DB.rollback());
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt(), 0);
        QCOMPARE(f.cell(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toString(),
                 QStringLiteral("7"));
        // A card share without a card kind asks for one; none chosen leaves the check open.
        f.settle->PayAll(Share::Card);
        // The card-kind prompt is replaced by a hook returning an empty string, which counts as no
        // choice, so settlement is refused and nothing is written.
        f.settle->chooseCardKind = [] { return QString(); };
        QCOMPARE(f.settle->SettleCheck(), Settlement::Result::Refused);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL")).toInt(), 0);
    }

    // Two stations press "&Yazdır+Kapat" on the same check: one receipt number, one set of
    // rows, the other refused before it posts.
    void twoStationsSettleOneCheck_data() { TestStation::addBackendRows(); }
    // Repeated 50 times, because the two stations only collide on some runs.
    void twoStationsSettleOneCheck()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        // The workers get the fixture's connection parameters, so both read and write the same
        // database as the test.
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        constexpr int runs = 50;
        for (int run = 0; run < runs; ++run) {
            // Each run settles a new check, at table 100 + run, which the fixture unloads so that
            // only the workers hold it.
            const qint64 id = f.check({{8, 3}, {1, 1}}, QString::number(100 + run));
            f.fdm->UnloadCheck();
            // Each station reads the check before either settles; the second starts once the
            // first has saved what its close button saves.
            std::vector<std::unique_ptr<QProcess>> workers;
            // Workers are started one after the other; the test waits for each one's "ready" line,
            // up to 30 s per read, before starting the next.
            for (int i = 0; i < 2; ++i) {
                auto p = std::make_unique<QProcess>();
                p->start(QStringLiteral(SETTLE_WORKER),
                         connection + QStringList{QStringLiteral("cash"), QString::number(id)});
                while (!p->canReadLine())
                    QVERIFY2(p->waitForReadyRead(30000), p->readAllStandardError().constData());
                QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
                workers.push_back(std::move(p));
            }
            // Both are sent at once, before the test waits for either station.
            for (auto &p : workers)
                p->write("go\n");
            for (auto &p : workers)
                p->waitForBytesWritten(5000);
            QStringList results;
            for (auto &p : workers) {
                // Each worker must exit with code 0; its trimmed standard output is its outcome.
                QVERIFY(p->waitForFinished(60000));
                QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
                results << QString::fromUtf8(p->readAllStandardOutput().trimmed());
            }
            QVERIFY2(results.filter(QStringLiteral("settled")).size() == 1,
                     qPrintable(results.join(u'\n')));
            QCOMPARE(results.filter(QStringLiteral("refused")).size(), 1);
            // The winner's rows: one revenue line each for products 8 and 1, which are in
            // different groups, plus the cash payment line make 3.
            QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=?"), {id})
                         .toInt(),
                     3);
            // Receipt numbers rise by exactly one per run, so the refused station never took a
            // number.
            QCOMPARE(f.cell(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                         .toInt(),
                     run + 1);
        }
        QCOMPARE(f.sum(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1")), 0.0);
    }

    // A station killed at any moment of its settlement leaves the check open with none of its
    // rows, or closed with all of them.
    void killedStationLeavesAllOrNothing_data() { TestStation::addBackendRows(); }
    // Repeated 50 times with a random kill time to reach different points of the settlement.
    void killedStationLeavesAllOrNothing()
    {
        VELMORA_BACKEND(backend);
        SettleFixture f(backend);
        const QStringList connection = TestStation::workerConnectionArgs(f.st.params());
        constexpr int runs = 50;
        int closed = 0;
        for (int run = 0; run < runs; ++run) {
            const qint64 id = f.check({{8, 3}, {1, 1}}, QString::number(300 + run));
            f.fdm->UnloadCheck();
            QProcess p;
            p.start(QStringLiteral(SETTLE_WORKER),
                    connection + QStringList{QStringLiteral("slowcash"), QString::number(id)});
            while (!p.canReadLine())
                QVERIFY2(p.waitForReadyRead(30000), p.readAllStandardError().constData());
            QCOMPARE(p.readLine().trimmed(), QByteArray("ready"));
            p.write("go\n");
            p.waitForBytesWritten(1000);
            QThread::msleep(QRandomGenerator::global()->bounded(150));
            p.kill();
            QVERIFY(p.waitForFinished(30000));
            auto db = f.st.openDirect();
            // A Z table number means the settlement committed before the kill.
            const bool isClosed
                = db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                      .toString()
                      .startsWith(u'Z');
            const int rows
                = db->scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE ADISYON=?"), {id})
                      .toInt();
            // Never a partial result: a closed check has all 3 rows, an open one has none.
            QCOMPARE(rows, isClosed ? 3 : 0);
            closed += isClosed ? 1 : 0;
        }
        // Only reported, not asserted, because the random timing decides how many runs had
        // committed.
        qInfo("%d of %d settlements had committed when their station was killed", closed, runs);
    }
};

// The tests open no windows, so the test main runs without a GUI application.
QTEST_GUILESS_MAIN(tst_Settlement)
#include "tst_Settlement.moc"
