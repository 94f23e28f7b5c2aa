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

bool prepare(TestStation &st)
{
    // KOLA goes to the bar (group 1), KÖFTE to the kitchen (group 2).
    return PrepareRestaurant(
        st, QStringLiteral("HYERI"), {{1, "KOLA", 55.75, 1}, {2, "KÖFTE", 135.35, 2}});
}

} // namespace

class tst_OrderSendWindow : public QObject
{
    Q_OBJECT

private slots:
    void orderButtonSendsAndLeaves_data() { TestStation::addBackendRows(); }
    void orderButtonSendsAndLeaves()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order send window"), &prepare));
        TFSDM &sdm = *st.sdm;
        DefaultLayouts::InstallDefaultLayouts(st.station);
        PrinterSink bar, kitchen;
        QVERIFY(bar.listen(this));
        QVERIFY(kitchen.listen(this));
        sdm.WriteStationSetting(QStringLiteral("Printer"),
                                QStringLiteral("Ağ Yazıcıları"),
                                bar.uri() + u';' + kitchen.uri());
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::groupSlot(1)].printer = bar.uri();
        assigned[PrinterAssignments::groupSlot(2)].printer = kitchen.uri();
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
        QVERIFY(!window.AraHesap->isEnabled());
        QListWidgetItem *one = window.RMasa->item(0);
        // No person count: the slip below shows 0.
        answerTableDialog(QStringLiteral("0"), QStringLiteral("G01"));
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(window.FDM->CheckLoaded());
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        for (int id : {1, 2, 2})
            QTest::mouseClick(
                window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun%1").arg(id)),
                Qt::LeftButton);
        QVERIFY(window.AraHesap->height() >= 60);
        QVERIFY(window.AraHesap->isEnabled());
        const qint64 id = window.FDM->CheckId();

        QTest::mouseClick(window.AraHesap, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window.FDM->CheckLoaded(); }, 15000));
        QVERIFY(QTest::qWaitFor(
            [&] { return bar.received.contains("KOLA") && kitchen.received.contains("FTE"); },
            5000));
        QTest::qWait(50);
        const QList<QPair<QString, PrinterSink *>> slips{{QStringLiteral("bar.bin"), &bar},
                                                         {QStringLiteral("kitchen.bin"), &kitchen}};
        for (const auto &[name, sink] : slips) {
            QFile expected(QStringLiteral(VELMORA_TEST_DATA "/order-dispatch/") + name);
            if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
                QVERIFY(expected.open(QIODevice::WriteOnly));
                expected.write(sink->received);
                expected.close();
            }
            QVERIFY(expected.open(QIODevice::ReadOnly));
            QCOMPARE(sink->received, expected.readAll());
            QCOMPARE(sink->connections, 1);
        }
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
};

QTEST_MAIN(tst_OrderSendWindow)
#include "tst_OrderSendWindow.moc"
