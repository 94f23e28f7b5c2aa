// The "Sipariş" button as a waiter uses it: a table, products of two preparation groups, the
// button; each group's slip arrives at its network printer as expected byte for byte, the table
// shows its check as sent (status 1) and the screen goes back to the tables.

#include "PosLoginScript.h"
#include "PrinterAssignments.h"
#include "PrinterSink.h"
#include "RestaurantFixture.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "DefaultLayouts.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFTSLogin.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

// Used by both tests as the setup step given to startPrepared, returning PrepareRestaurant's
// result unchanged so that a failed setup fails the QVERIFY around startPrepared.
bool prepare(TestStation &st)
{
    // KOLA goes to the bar (group 1), KÖFTE to the kitchen (group 2).
    return PrepareRestaurant(
        st, QStringLiteral("HYERI"), {{1, "KOLA", 55.75, 1}, {2, "KÖFTE", 135.35, 2}});
}

} // namespace

// Both tests drive a real TFMain through mouse clicks and read the outcome from three places: the
// bytes each PrinterSink received, the check's rows in ADSSATIR, and the table's STATU in MASALAR.
class tst_OrderSendWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs the test below once for each row added here, so the whole scenario repeats per
    // backend.
    void orderButtonSendsAndLeaves_data() { TestStation::addBackendRows(); }
    void orderButtonSendsAndLeaves()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order send window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // The default layouts are installed before the window is created, because the clicks below
        // find the group and product buttons by their object names Grup20 and UrunN.
        DefaultLayouts::InstallDefaultLayouts(st.station);
        // Each sink must be listening before its uri() is written into the settings, since the
        // station's printer list and the group assignments both store that URI.
        PrinterSink bar, kitchen;
        QVERIFY(bar.listen(this));
        QVERIFY(kitchen.listen(this));
        // The station's network printer list names both sinks, joined with ';'.
        sdm.WriteStationSetting(QStringLiteral("Printer"),
                                QStringLiteral("Ağ Yazıcıları"),
                                bar.uri() + u';' + kitchen.uri());
        // The list has slotCount default entries; only the slots for groups 1 and 2 get a printer,
        // and every other slot keeps its default Assignment.
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::groupSlot(1)].printer = bar.uri();
        assigned[PrinterAssignments::groupSlot(2)].printer = kitchen.uri();
        // Saved for department "10", the same department whose table 1 is checked in MASALAR at
        // the end.
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
        sdm.WriteSetting(
            QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), "1");
        sdm.WriteSetting(
            QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), "0");

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The PIN is scripted before RunPosLogin runs, so the login has an answer waiting when it
        // asks for one.
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // With no check open, AraHesap starts disabled; after products are added it must be
        // enabled.
        QVERIFY(!window.AraHesap->isEnabled());
        QListWidgetItem *one = window.RMasa->item(0);
        // No person count: the slip below shows 0.
        answerTableDialog(QStringLiteral("0"), QStringLiteral("G01"));
        // List items are not widgets, so the click goes to the viewport at the centre of the first
        // item's rectangle; the table dialog answered just above is expected to open from this
        // click.
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(window.FDM->CheckLoaded());
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        // Product 1 is added once and product 2 twice, so both preparation groups have at least
        // one line to send.
        for (int id : {1, 2, 2})
            QTest::mouseClick(
                window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun%1").arg(id)),
                Qt::LeftButton);
        QVERIFY(window.AraHesap->height() >= 60);
        QVERIFY(window.AraHesap->isEnabled());
        // The id is read while the check is still loaded, because sending unloads it and the
        // database checks below need it.
        const qint64 id = window.FDM->CheckId();

        QTest::mouseClick(window.AraHesap, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window.FDM->CheckLoaded(); }, 15000));
        // Only "FTE" is searched for in the kitchen slip, so the match does not depend on how the
        // printer bytes encode the Ö of KÖFTE.
        QVERIFY(QTest::qWaitFor(
            [&] { return bar.received.contains("KOLA") && kitchen.received.contains("FTE"); },
            5000));
        // The short wait lets any bytes that follow the matched text arrive before the full slips
        // are compared.
        QTest::qWait(50);
        const QList<QPair<QString, PrinterSink *>> slips{{QStringLiteral("bar.bin"), &bar},
                                                         {QStringLiteral("kitchen.bin"), &kitchen}};
        // With VELMORA_WRITE_EXPECTED set, each expected file is first overwritten with the bytes
        // received, which records new expectations and makes the comparison pass; otherwise the
        // existing file must match byte for byte.
        for (const auto &[name, sink] : slips) {
            QFile expected(QStringLiteral(VELMORA_TEST_DATA "/order-dispatch/") + name);
            if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
                QVERIFY(expected.open(QIODevice::WriteOnly));
                expected.write(sink->received);
                expected.close();
            }
            QVERIFY(expected.open(QIODevice::ReadOnly));
            QCOMPARE(sink->received, expected.readAll());
            // One connection per printer means each group's slip came in a single send.
            QCOMPARE(sink->connections, 1);
        }
        // No line of the check may have SIP of 0 or NULL, so every line counts as sent.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                            "COALESCE(SIP,0)=0"),
                             {id})
                     .toInt(),
                 0);
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral(
                         "SELECT STATU FROM MASALAR WHERE DEPART='10' AND MASANO='1'"))
                     .toInt(),
                 1);
        QVERIFY(window.PageControl->currentWidget() == window.TSMasa);
    }

    // "Adisyon" sends the new lines to their preparation points before it prints the check:
    // the kitchen and the bar get their slips, the guest the check, every line ends sent and
    // printed, and the table shows its check as printed (status 2).
    void checkButtonSendsFirst_data() { TestStation::addBackendRows(); }
    void checkButtonSendsFirst()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order send window"), &prepare));
        TFSDM &sdm = *st.sdm;
        DefaultLayouts::InstallDefaultLayouts(st.station);
        // The check's text is read at the sink: the check prints its text layout.
        sdm.WriteSetting(QStringLiteral("Yazdir"),
                         QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                         QStringLiteral("0"));
        // A third sink stands in for the check printer, next to the two preparation printers.
        PrinterSink bar, kitchen, check;
        QVERIFY(bar.listen(this));
        QVERIFY(kitchen.listen(this));
        QVERIFY(check.listen(this));
        sdm.WriteStationSetting(QStringLiteral("Printer"),
                                QStringLiteral("Ağ Yazıcıları"),
                                bar.uri() + u';' + kitchen.uri() + u';' + check.uri());
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::groupSlot(1)].printer = bar.uri();
        assigned[PrinterAssignments::groupSlot(2)].printer = kitchen.uri();
        // The check slot gets its own printer, so the check's bytes can be read apart from the two
        // slips.
        assigned[PrinterAssignments::checkSlot].printer = check.uri();
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
        sdm.WriteSetting(
            QStringLiteral("Siparis"), QStringLiteral("Siparis Cıktıları Verilsin"), "1");
        sdm.WriteSetting(
            QStringLiteral("Sipariş"), QStringLiteral("Gönderince Garsona Mesaj Ver"), "0");

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        answerTableDialog(QStringLiteral("0"), QStringLiteral("G01"));
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(window.RMasa->item(0)).center());
        QVERIFY(window.FDM->CheckLoaded());
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        // One product of each group, so each preparation slip should hold exactly one product.
        for (int id : {1, 2})
            QTest::mouseClick(
                window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun%1").arg(id)),
                Qt::LeftButton);
        // Read before the click for the same reason as in the first test: the check unloads after
        // printing.
        const qint64 id = window.FDM->CheckId();
        QVERIFY(window.btnAdisyon->isVisible() && window.btnAdisyon->isEnabled());

        QTest::mouseClick(window.btnAdisyon, Qt::LeftButton);
        // A single wait covers the check unloading and all three sinks receiving, up to 15 seconds
        // in total.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !window.FDM->CheckLoaded() && bar.received.contains("KOLA")
                       && kitchen.received.contains("FTE") && check.received.contains("KOLA");
            },
            15000));
        // Each slip holds only its own group's product, which shows the lines were split by group.
        QVERIFY(!bar.received.contains("FTE"));
        QVERIFY(!kitchen.received.contains("KOLA"));
        QCOMPARE(check.connections, 1);
        // The helper binds the saved check id as the single parameter of each query.
        auto count = [&](const char *sql) {
            return sdm.DB.scalar(QString::fromLatin1(sql), {id}).toInt();
        };
        QCOMPARE(count("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND COALESCE(SIP,0)=0"),
                 0);
        // Both lines, one for each product added, end with YAZ=1.
        QCOMPARE(count("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND YAZ=1"), 2);
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral(
                         "SELECT STATU FROM MASALAR WHERE DEPART='10' AND MASANO='1'"))
                     .toInt(),
                 2);
        QVERIFY(window.PageControl->currentWidget() == window.TSMasa);
    }
};

QTEST_MAIN(tst_OrderSendWindow)
#include "tst_OrderSendWindow.moc"
