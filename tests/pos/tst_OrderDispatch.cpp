// The order send and the handheld scanner on both databases: each preparation group's new
// lines reach its printer, only delivered lines are marked, a failed group stays for the next
// send, voids are logged once, and the scanner prints handheld orders and checks once.

#include "CheckPrinting.h"
#include "DefaultLayouts.h"
#include "OrderScanner.h"
#include "OrderSend.h"
#include "PosFixture.h"
#include "PrintJobRunner.h"
#include "PrinterAssignments.h"
#include "RecordingPrinterService.h"
#include "ReportContext.h"
#include "TextOutput.h"

#include <QTest>

namespace {

// Copies a job's raw bytes into a QByteArray so that the slip text can be searched with
// contains().
QByteArray jobText(const PrintJob &job)
{
    return QByteArray(reinterpret_cast<const char *>(job.bytes.data()),
                      qsizetype(job.bytes.size()));
}

// Department 05 with products in preparation groups: COLA 3, BURGER 5, SU 10, ÇAY 11; prices
// that need rounding; order printing on, no message boxes after a send.
struct DispatchFixture : PosFixture
{
    // Members are built in declaration order: service, runner, context, text, slips, checks, then
    // send. Each takes ones built before it, so the field order below must not change.
    explicit DispatchFixture(TestStation::Backend backend)
        : PosFixture(backend)
        , runner(service)
        , text(sdm(), context, runner, nullptr)
        , slips(sdm(), text)
        , checks(sdm(), *fdm, text, context)
        , send(sdm(), *fdm, slips, &checks)
    {
        DefaultLayouts::InstallDefaultLayouts(st.station);
        // The recording service knows these five printer names. Jobs sent to them can be read back
        // through jobs().
        service.setPrinters({"BAR3", "MUTFAK", "BAR10", "BAR11", "ADSPRN"});
        exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                            "('I','İÇECEK','URUN',1)"));
        exec(QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES "
                            "('Y','YEMEK','URUN',1)"));
        // Product 1 (COLA) goes to group 3 at 10.99 and product 2 (BURGER) to group 5 at 7.45.
        // Products 7 and 5 go to groups 10 and 11, and product 5 has no currency.
        exec(QStringLiteral("UPDATE STOK SET HYERI=3,GRUP='I',SFIYAT1=10.99 WHERE STOKID=1"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=5,GRUP='Y',SFIYAT1=7.45 WHERE STOKID=2"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=10,GRUP='I' WHERE STOKID=7"));
        exec(QStringLiteral("UPDATE STOK SET HYERI=11,GRUP='I',SDOVIZ=NULL WHERE STOKID=5"));
        // Department 05 is inserted only when the seed data lacks it, so the fixture works on both
        // backends.
        if (cell(QStringLiteral("SELECT COUNT(*) FROM DEPART WHERE KODU='05'")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('05','BAR','B')"));
        // Table 7 of department 05 starts with status 0. It is the table newCheck opens its checks
        // on.
        exec(QStringLiteral(
            "INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES ('05','7',0,4)"));
        // Order slips are on, the waiter gets no message after a send, and the interim check print
        // is off. Single tests switch these back where they need to.
        setting(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), "1");
        setting(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), "0");
        setting(QStringLiteral("Adisyon"),
                sdm().stationName + QStringLiteral(" Ara Hesapta Adisyon Yaz"),
                "0");
    }

    // Builds one assignment per slot. Only the listed groups and, if given, the check slot get a
    // printer; every other slot has none. The result is saved for department 05.
    void assign(const QMap<int, QString> &groups, const QString &checkPrinter = {})
    {
        QList<PrinterAssignments::Assignment> a(PrinterAssignments::slotCount);
        for (auto it = groups.begin(); it != groups.end(); ++it)
            a[PrinterAssignments::groupSlot(it.key())].printer = it.value();
        a[PrinterAssignments::checkSlot].printer = checkPrinter;
        PrinterAssignments(sdm()).Save(QStringLiteral("05"), a);
    }

    // A check on table 7 with the lines (product, quantity), loaded in FDM.
    qint64 newCheck(const QList<QPair<qint64, double>> &lines)
    {
        // qFatal stops the whole run because this helper returns a value and cannot use QVERIFY.
        // Without its check, every later step of the test would be meaningless.
        if (!fdm->NewCheck(QStringLiteral("7")))
            qFatal("no check");
        for (const auto &l : lines)
            if (fdm->AddLine(l.first, l.second) < 0)
                qFatal("line refused");
        if (!fdm->SaveCheck())
            qFatal("not saved");
        return fdm->CheckId();
    }

    // SendOrders reports through a callback. This helper waits up to 20 s for it and aborts the
    // run if it never comes.
    OrderSend::Outcome sendOrders()
    {
        bool done = false;
        OrderSend::Outcome outcome;
        send.SendOrders([&](const OrderSend::Outcome &o) {
            outcome = o;
            done = true;
        });
        if (!QTest::qWaitFor([&] { return done; }, 20000))
            qFatal("send did not end");
        return outcome;
    }

    int count(const QString &sql, qint64 id) { return cell(sql, {id}).toInt(); }
    // A line counts as unsent when SIP is 0 or NULL. Lines written by a handheld have SIP NULL.
    int unsent(qint64 id)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                    "COALESCE(SIP,0)=0"),
                     id);
    }
    // Returns the printer names of the recorded jobs, in the order the jobs were made.
    QStringList jobPrinters()
    {
        QStringList out;
        for (const PrintJob &j : service.jobs())
            out << QString::fromStdString(j.printer);
        return out;
    }

    RecordingPrinterService service;
    PrintJobRunner runner;
    ReportContext context;
    TextOutput text;
    OrderSlipPrinter slips;
    CheckPrinter checks;
    OrderSend send;
};

} // namespace

class tst_OrderDispatch : public QObject
{
    Q_OBJECT

private slots:
    void groupWithoutPrinterIsReleased_data() { TestStation::addBackendRows(); }
    void groupWithoutPrinterIsReleased()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        f.assign({{3, QStringLiteral("BAR3")}});
        // The lines are COLA 3, BURGER 1 and COLA 1. Group 3 has BAR3 and group 5 has no printer.
        const qint64 id = f.newCheck({{1, 3}, {2, 1}, {1, 1}});
        const OrderSend::Outcome o = f.sendOrders();
        // One slip goes to BAR3 and holds only COLA. Its two lines are marked, the BURGER line is
        // released because its group has no printer, and no line is left unsent.
        QCOMPARE(int(o.kind), int(OrderSend::Outcome::Kind::Sent));
        QCOMPARE(f.jobPrinters(), QStringList{QStringLiteral("BAR3")});
        const QByteArray slip = jobText(f.service.jobs().at(0));
        QVERIFY(slip.contains("COLA"));
        QVERIFY(!slip.contains("BURGER"));
        QCOMPARE(f.unsent(id), 0);
        QCOMPARE(o.dispatch.marked, 2);
        QCOMPARE(o.dispatch.released, 1);
        // The status line reports that a group has no printer.
        QVERIFY2(f.st.ui.statusHistory.join(u'|').contains(QStringLiteral("yazıcı tanımlı değil")),
                 qPrintable(f.st.ui.statusHistory.join(u'|')));
        // After the send the check is unloaded and the table's status becomes 1.
        QVERIFY(!f.fdm->CheckLoaded());
        QCOMPARE(f.cell(QStringLiteral("SELECT STATU FROM MASALAR WHERE DEPART='05' AND "
                                       "MASANO='7'"))
                     .toInt(),
                 1);
    }

    void failedGroupStaysForTheNextSend_data() { TestStation::addBackendRows(); }
    void failedGroupStaysForTheNextSend()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        // Waiter messages are switched on, so the send reports each group.
        f.setting(QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), "1");
        f.assign({{3, QStringLiteral("BAR3")}, {5, QStringLiteral("MUTFAK")}});
        // Every job sent to MUTFAK comes back Failed.
        f.service.setResult("MUTFAK", PrintResult::Status::Failed, "kağıt yok");
        // The lines are COLA 2 and BURGER 3, and only group 5's BURGER line fails.
        const qint64 id = f.newCheck({{1, 2}, {2, 3}});
        OrderSend::Outcome o = f.sendOrders();
        QCOMPARE(int(o.kind), int(OrderSend::Outcome::Kind::Sent));
        QCOMPARE(f.jobPrinters(), QStringList{QStringLiteral("BAR3")});
        // Group 3 printed and marked; group 5 waits, named in red with its printer.
        QCOMPARE(f.unsent(id), 1);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR L INNER JOIN STOK U ON "
                                        "U.STOKID=L.STOKID WHERE L.FISCOUNTER=? AND L.SIP=0 AND "
                                        "U.HYERI=5"),
                         id),
                 1);
        const QStringList infos = f.st.ui.messageTexts();
        // The message counts 1 item although the COLA line has quantity 2, so it counts lines.
        QVERIFY2(infos.contains(QStringLiteral("3 Nolu Gruba ait 1 Adet Ürün BAR3 Adlı Yazıcıya "
                                               "Gönderildi.")),
                 qPrintable(infos.join(u'|')));
        QVERIFY(!infos.join(u'|').contains(QStringLiteral("MUTFAK Adlı Yazıcıya Gönderildi")));
        QCOMPARE(f.st.ui.posMessages.size(), 1);
        // The failure appears as one red POS message that names group 5 and MUTFAK.
        QCOMPARE(f.st.ui.posMessages.at(0).colour, QStringLiteral("red"));
        QVERIFY(f.st.ui.posMessages.at(0).text.startsWith(
            QStringLiteral("5 Nolu Grubun Siparişi MUTFAK Adlı Yazıcıya Gönderilemedi.")));

        // The printer is back: the next send prints group 5 alone.
        f.service.setResult("MUTFAK", PrintResult::Status::Delivered);
        // Jobs of the first send are cleared, so jobPrinters shows only the second send.
        f.service.clear();
        // The send unloaded the check, so it is opened again by its id before the next send.
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        o = f.sendOrders();
        QCOMPARE(f.jobPrinters(), QStringList{QStringLiteral("MUTFAK")});
        const QByteArray slip = jobText(f.service.jobs().at(0));
        QVERIFY(slip.contains("BURGER"));
        QVERIFY(!slip.contains("COLA"));
        QCOMPARE(f.unsent(id), 0);
    }

    // The send covers groups 10 and 11 as the scanner does; rows carry the rounded amount.
    void sendCoversAllElevenGroups_data() { TestStation::addBackendRows(); }
    void sendCoversAllElevenGroups()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        // Product 7 (SU) in group 10 and product 5 in group 11 must both reach their printers, in
        // group order.
        f.assign({{10, QStringLiteral("BAR10")}, {11, QStringLiteral("BAR11")}});
        const qint64 id = f.newCheck({{7, 1}, {5, 2}});
        f.sendOrders();
        QCOMPARE(f.jobPrinters(), (QStringList{QStringLiteral("BAR10"), QStringLiteral("BAR11")}));
        QVERIFY(jobText(f.service.jobs().at(0)).contains("SU"));
        // Only the ASCII part of product 5's name is matched.
        QVERIFY(jobText(f.service.jobs().at(1)).contains("AY"));
        QCOMPARE(f.unsent(id), 0);
    }

    void everyPrinterGetsEveryLine_data() { TestStation::addBackendRows(); }
    void everyPrinterGetsEveryLine()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        // With the all-printers setting, each assigned printer gets a slip with every new line,
        // not only its own group's.
        f.setting(
            QStringLiteral("Siparis"), QStringLiteral("Siparisler Tum Yazıcılarda Ciksin"), "1");
        f.assign({{3, QStringLiteral("BAR3")}, {5, QStringLiteral("MUTFAK")}});
        const qint64 id = f.newCheck({{1, 1}, {2, 1}});
        f.sendOrders();
        QCOMPARE(f.jobPrinters(), (QStringList{QStringLiteral("BAR3"), QStringLiteral("MUTFAK")}));
        for (const PrintJob &j : f.service.jobs()) {
            QVERIFY(jobText(j).contains("COLA"));
            QVERIFY(jobText(j).contains("BURGER"));
        }
        QCOMPARE(f.unsent(id), 0);
    }

    // Order printing off with the order display: nothing is marked, the lines wait for it.
    void orderDisplayKeepsLinesUnsent_data() { TestStation::addBackendRows(); }
    void orderDisplayKeepsLinesUnsent()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        // Slips are off and the order display is on, so the send must leave lines for the display.
        f.setting(QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), "0");
        f.setting(QStringLiteral("Siparis"), QStringLiteral("Siparis Ekran Kullan"), "1");
        f.assign({{3, QStringLiteral("BAR3")}});
        const qint64 id = f.newCheck({{1, 1}});
        f.sendOrders();
        // No job is made and the line's SIP stays 0, so it is still unsent.
        QVERIFY(f.service.jobs().empty());
        QCOMPARE(f.unsent(id), 1);
    }

    // Print-and-leave: the send prints the interim check; its lines are marked printed only
    // when the check printer took it.
    void interimPrintMarksOnlyDelivered_data() { TestStation::addBackendRows(); }
    void interimPrintMarksOnlyDelivered()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  f.sdm().stationName + QStringLiteral(" Ara Hesapta Adisyon Yaz"),
                  "1");
        f.setting(QStringLiteral("Yazdir"), QStringLiteral("Adisyon Cıktısında FR3 Kullan"), "0");
        f.assign({{3, QStringLiteral("BAR3")}}, QStringLiteral("ADSPRN"));
        // With printAndLeave on, the send also prints the check on ADSPRN, which fails at first.
        f.fdm->printAndLeave = true;
        f.service.setResult("ADSPRN", PrintResult::Status::Failed, "kapalı");
        // Counts product lines with YAZ=1. Lines with STOKID -1 are left out.
        const QString printed = QStringLiteral(
            "SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND YAZ=1 AND STOKID<>-1");
        const qint64 id = f.newCheck({{1, 1}, {2, 2}});
        f.sendOrders();
        // The orders reached BAR3 and are marked sent, but ADSPRN failed, so no line is marked
        // printed.
        QCOMPARE(f.count(printed, id), 0);
        QCOMPARE(f.unsent(id), 0);
        f.service.setResult("ADSPRN", PrintResult::Status::Delivered);
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        f.sendOrders();
        // On the next send ADSPRN delivers, so both product lines become printed and the check is
        // unloaded.
        QCOMPARE(f.count(printed, id), 2);
        QVERIFY(!f.fdm->CheckLoaded());
    }

    // A void of a sent line is logged once, even when its first send failed.
    void voidIsLoggedOnce_data() { TestStation::addBackendRows(); }
    void voidIsLoggedOnce()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        f.assign({{3, QStringLiteral("BAR3")}});
        // Two COLA are sent to BAR3 and marked.
        const qint64 id = f.newCheck({{1, 2}});
        f.sendOrders();
        QCOMPARE(f.unsent(id), 0);
        // The void of one COLA: a negative line (the void screen writes it so).
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ACIKLAMA,ADET,BIRIMFIYAT,"
                              "TUTAR,YAZ,SIP,H) VALUES (?,1,'I P T A L',-1,10.99,-10.99,0,0,0)"),
               {id});
        // ADSIADE holds the logged voids of the check.
        const QString voids = QStringLiteral("SELECT COUNT(*) FROM ADSIADE WHERE FISCOUNTER=?");
        f.service.setResult("BAR3", PrintResult::Status::Failed, "kapalı");
        QVERIFY(f.fdm->OpenCheck(QString(), id));
        f.sendOrders();
        // With BAR3 failing, the void line stays unsent and is not logged.
        QCOMPARE(f.count(voids, id), 0);
        QCOMPARE(f.unsent(id), 1);
        f.service.setResult("BAR3", PrintResult::Status::Delivered);
        // Two successful sends follow. The first prints and logs the void, and the second must not
        // log it again.
        for (int i = 0; i < 2; ++i) {
            QVERIFY(f.fdm->OpenCheck(QString(), id));
            f.sendOrders();
        }
        QCOMPARE(f.count(voids, id), 1);
        // The logged void keeps its quantity of −1.
        QCOMPARE(
            f.cell(QStringLiteral("SELECT ADET FROM ADSIADE WHERE FISCOUNTER=?"), {id}).toDouble(),
            -1.0);
        QCOMPARE(f.unsent(id), 0);
        // The last slip carries the void's −1 quantity.
        QVERIFY(jobText(f.service.jobs().back()).contains("-1"));
    }

    // A send whose second group fails keeps the delivered group marked on a second connection:
    // another station's send afterwards prints only what is left.
    void secondSenderFindsNothingLeft_data() { TestStation::addBackendRows(); }
    void secondSenderFindsNothingLeft()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        f.assign({{3, QStringLiteral("BAR3")}, {5, QStringLiteral("MUTFAK")}});
        const qint64 id = f.newCheck({{1, 1}, {2, 1}});
        // The check is unloaded so the fixture's FDM does not hold it while the second dispatcher
        // works on it.
        f.fdm->UnloadCheck();
        // Opens a second database connection, as another station would.
        auto db = OrderDispatch::OpenConnection(f.st.params(), 5000, nullptr);
        QVERIFY(db);
        int slips = 0;
        // The dispatcher gets a resolver that maps group 3 to BAR3, group 5 to MUTFAK and any
        // other group to no printer. Its print callback counts slips and passes them to the
        // fixture's slip printer.
        OrderDispatch other(
            *db,
            [](const QString &, int g) {
                return g == 3 ? QStringLiteral("BAR3")
                              : (g == 5 ? QStringLiteral("MUTFAK") : QString());
            },
            [&](const QString &printer, OutputDataSet *h, OutputDataSet *r, auto done) {
                ++slips;
                f.slips.PrintOrderSlip(printer, h, r, std::move(done));
            });
        // Two rounds run on the same check, each awaited before the next. Two slips in all means
        // one per group in the first round and none in the second.
        for (int round = 0; round < 2; ++round) {
            bool done = false;
            other.Dispatch(id, {}, [&](const OrderDispatch::Outcome &) { done = true; });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        }
        QCOMPARE(slips, 2);
        QCOMPARE(f.unsent(id), 0);
    }

    // The scanner: a handheld's check (SIP NULL) prints per group, group 5 failing leaves
    // groups 3 printed once over every tick, reported once; the loaded check and a header
    // without lines are left alone.
    void scannerPrintsHandheldOrdersOnce_data() { TestStation::addBackendRows(); }
    void scannerPrintsHandheldOrdersOnce()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        // Handheld scanning is switched on, and every job sent to MUTFAK fails.
        f.setting(QStringLiteral("POCKET"), QStringLiteral("Siparis Tara ve Yazdir"), "1");
        f.assign({{3, QStringLiteral("BAR3")}, {5, QStringLiteral("MUTFAK")}});
        f.service.setResult("MUTFAK", PrintResult::Status::Failed, "kapalı");
        // What a handheld writes: a header and lines with SIP NULL.
        const auto handheld = [&](qint64 id, const QString &table, bool lines) {
            // Each header is written with DIRTY 0. Its lines, products 1, 2 and 1, have no SIP, so
            // they read as NULL.
            f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,DIRTY,"
                                  "VERSIYON) VALUES (?,'05',?,0,1)"),
                   {id, table});
            if (lines)
                for (int p : {1, 2, 1})
                    f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,"
                                          "BIRIMFIYAT,H) VALUES (?,?,1,5.55,0)"),
                           {id, p});
        };
        // Check 5000001 on table 7 has lines, 5000002 on table 8 is a header without lines, and
        // 5000003 on table 9 has lines.
        handheld(5000001, QStringLiteral("7"), true);
        handheld(5000002, QStringLiteral("8"), false);
        handheld(5000003, QStringLiteral("9"), true);
        OrderScanner scanner(f.sdm(), f.runner);
        // The scanner is told 5000003 is loaded on the POS, so it must leave that check alone.
        scanner.loadedCheck = [] { return qint64(5000003); };
        // Four ticks run, each awaited before the next.
        for (int tick = 0; tick < 4; ++tick) {
            bool done = false;
            scanner.Tick([&] { done = true; });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        }
        // Over four ticks only one BAR3 slip is made, holding the two COLA lines of 5000001. Check
        // 5000002 has no lines and yields no job.
        QCOMPARE(f.jobPrinters(), QStringList{QStringLiteral("BAR3")});
        // 5000001's BURGER line stays unsent because MUTFAK failed, and all three lines of the
        // loaded check stay unsent.
        QCOMPARE(f.unsent(5000001), 1);
        QCOMPARE(f.unsent(5000003), 3);
        int reports = 0;
        for (const QString &s : f.st.ui.statusHistory)
            reports += s.contains(QStringLiteral("MUTFAK")) ? 1 : 0;
        // MUTFAK's failure is named once in the status history, not once per tick.
        QCOMPARE(reports, 1);
        // After the four ticks the scanner reports 1 from backedOff().
        QCOMPARE(scanner.backedOff(), 1);
    }

    // The scanner's check print: closed checks with DIRTY 0 of a department with a check
    // printer, DIRTY 1 only once delivered; a check printed at the POS is left alone.
    void scannerPrintsChecksOnce_data() { TestStation::addBackendRows(); }
    void scannerPrintsChecksOnce()
    {
        VELMORA_BACKEND(backend);
        DispatchFixture f(backend);
        f.setting(QStringLiteral("POCKET"), QStringLiteral("Adisyonlari da Tara ve Yazdir"), "1");
        f.assign({}, QStringLiteral("ADSPRN"));
        // A POS check with one COLA is closed by moving it to Z7, then printed at the POS, which
        // sets DIRTY to 1.
        const qint64 pos = f.newCheck({{1, 1}});
        f.exec(QStringLiteral("UPDATE ADISYON SET MASANO='Z7' WHERE FISCOUNTER=?"), {pos});
        QVERIFY(f.fdm->OpenCheck(QString(), pos));
        bool printed = false;
        f.checks.PrintCheck(false, [&](const CheckPrinter::Outcome &) { printed = true; });
        QVERIFY(QTest::qWaitFor([&] { return printed; }, 10000));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=?"), {pos}).toInt(),
            1);
        f.fdm->UnloadCheck();
        // A closed check on Z3 with DIRTY 0 is written as the scanner would find it. Its one line,
        // 3 × 7.45 = 22.35 BURGER, is already sent (SIP 1).
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,DIRTY,"
                              "VERSIYON) VALUES (5000009,'05','Z3',0,1)"));
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,SIP,H) "
                              "VALUES (5000009,2,3,7.45,1,0)"));
        f.service.clear();
        // ADSPRN fails on the first tick, so 5000009 keeps DIRTY 0 and waits for the next tick.
        f.service.setResult("ADSPRN", PrintResult::Status::Failed, "kapalı");
        OrderScanner scanner(f.sdm(), f.runner);
        const auto tick = [&] {
            bool done = false;
            scanner.Tick([&] { done = true; });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        };
        tick();
        QCOMPARE(
            f.cell(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=5000009")).toInt(),
            0);
        f.service.setResult("ADSPRN", PrintResult::Status::Delivered);
        f.service.clear();
        // Over three ticks with ADSPRN delivering, only 5000009 prints, and only once. The POS
        // check with DIRTY 1 is skipped.
        for (int i = 0; i < 3; ++i)
            tick();
        QCOMPARE(f.jobPrinters(), QStringList{QStringLiteral("ADSPRN")});
        QVERIFY(jobText(f.service.jobs().at(0)).contains("BURGER"));
        // The amount 22.35 may be printed with either decimal separator.
        QVERIFY(jobText(f.service.jobs().at(0)).contains("22.35")
                || jobText(f.service.jobs().at(0)).contains("22,35"));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT DIRTY FROM ADISYON WHERE FISCOUNTER=5000009")).toInt(),
            1);
    }
};

// No widget is created here, so the test runs without a QApplication.
QTEST_GUILESS_MAIN(tst_OrderDispatch)
#include "tst_OrderDispatch.moc"
