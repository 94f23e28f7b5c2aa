// The "Adisyon" button as a waiter uses it: a table, two products, the button; the check
// arrives at the network printer, the table shows its check as printed and the screen goes
// back to the tables. A printer that is down keeps the check open and unmarked.

#include "PosLoginScript.h"
#include "PrinterAssignments.h"
#include "PrinterChoice.h"
#include "PrinterSink.h"
#include "RestaurantFixture.h"
#include "SystemPrinterService.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "DefaultLayouts.h"
#include "ReportOutput.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFTSLogin.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

bool prepare(TestStation &st)
{
    if (!PrepareRestaurant(
            st, QStringLiteral("SATISKDV"), {{1, "KOLA", 55.75, 10}, {2, "AYRAN", 35.5, 20}}))
        return false;
    // "Adisyon" sends the new lines first, and line merging marks sent lines printed at the
    // send; without it the printed marks read here are the check print's own.
    st.sdm->WriteSetting(QStringLiteral("Adisyon"),
                         QStringLiteral("Aynı Ürünleri Tek Satırda Birlestir"),
                         QStringLiteral("0"));
    return true;
}

} // namespace

class tst_CheckPrintWindow : public QObject
{
    Q_OBJECT

private slots:
    void checkButtonPrintsAndLeaves_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("reportLayout"); // "Adisyon Cıktısında FR3 Kullan"
        for (const char *b : {"sqlite", "postgres"}) {
            QTest::addRow("%s text layout", b) << b << false;
            QTest::addRow("%s report layout", b) << b << true;
        }
    }
    void checkButtonPrintsAndLeaves()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, reportLayout);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("check print window"), &prepare));
        TFSDM &sdm = *st.sdm;
        DefaultLayouts::InstallDefaultLayouts(st.station);
        sdm.WriteSetting(QStringLiteral("Yazdir"),
                         QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                         reportLayout ? QStringLiteral("1") : QStringLiteral("0"));
        PrinterSink sink;
        QVERIFY(sink.listen(this));
        // The printer starts out down: a port that nobody listens on.
        const QString down = QStringLiteral("socket://127.0.0.1:1");
        sdm.WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), down + u';' + sink.uri());
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::checkSlot].printer = down;
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QListWidgetItem *one = window.RMasa->item(0);
        answerTableDialog(QStringLiteral("1"), QStringLiteral("G01"));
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
        QVERIFY(window.btnAdisyon->isEnabled());
        const qint64 id = window.FDM->CheckId();
        auto count = [&](const QString &sql) { return sdm.DB.scalar(sql, {id}).toInt(); };

        // Printer down: the user is told which one, nothing is marked, the check stays.
        QTest::mouseClick(window.btnAdisyon, Qt::LeftButton);
        QVERIFY(!window.btnAdisyon->isEnabled());
        QVERIFY(QTest::qWaitFor([&] { return window.btnAdisyon->isEnabled(); }, 15000));
        QVERIFY2(st.ui.messageTexts().join(u'|').contains(down),
                 qPrintable(st.ui.messageTexts().join(u'|')));
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                      "YAZ=1")),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COALESCE(YAZCOUNT,0) FROM ADISYON WHERE "
                                      "FISCOUNTER=?")),
                 0);

        // The printer is assigned anew: the retry prints, marks and leaves the table.
        assigned[PrinterAssignments::checkSlot].printer = sink.uri();
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
        QTest::mouseClick(window.btnAdisyon, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window.FDM->CheckLoaded(); }, 15000));
        if (reportLayout) {
            // The check as an image for the receipt printer, the cut at its end.
            QVERIFY(
                QTest::qWaitFor([&] { return sink.received.endsWith(Report::EscPosCut()); }, 5000));
            QVERIFY(sink.received.startsWith(QByteArray("\x1d\x76\x30\x00", 4)));
        } else {
            QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("AYRAN"); }, 5000));
            QVERIFY(sink.received.contains("KOLA"));
        }
        QCOMPARE(sink.connections, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                      "YAZ=1")),
                 2);
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral(
                         "SELECT STATU FROM MASALAR WHERE DEPART='10' AND MASANO='1'"))
                     .toInt(),
                 2);
        QVERIFY(window.PageControl->currentWidget() != window.TSMenu);
    }

    // The check printer is down: the waiter is offered another try or another printer, picks
    // the other printer, and the check arrives there, marked once.
    void failedCheckGoesToAnotherPrinter_data() { TestStation::addBackendRows(); }
    void failedCheckGoesToAnotherPrinter()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("check print window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // The check's text is read at the sink: the check prints its text layout.
        sdm.WriteSetting(QStringLiteral("Yazdir"),
                         QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                         QStringLiteral("0"));
        DefaultLayouts::InstallDefaultLayouts(st.station);
        PrinterSink sink;
        QVERIFY(sink.listen(this));
        const QString down = QStringLiteral("socket://127.0.0.1:1");
        const QString network = down + u';' + sink.uri();
        sdm.WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), network);
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::checkSlot].printer = down;
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        answerTableDialog(QStringLiteral("1"), QStringLiteral("G01"));
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(window.RMasa->item(0)).center());
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        QTest::mouseClick(window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun2")),
                          Qt::LeftButton);
        const qint64 id = window.FDM->CheckId();
        SystemPrinterService system;
        const int sinkAt = PrinterChoice::AvailablePrinters(system, network).indexOf(sink.uri());
        QVERIFY(sinkAt >= 0);
        st.ui.answer(1).answer(sinkAt);
        QTest::mouseClick(window.btnAdisyon, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !window.FDM->CheckLoaded(); }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("AYRAN"); }, 5000));
        QCOMPARE(sink.connections, 1);
        QCOMPARE(st.ui.offeredItems.value(sinkAt), sink.uri());
        QVERIFY(st.ui.pending.isEmpty());
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=? AND "
                                            "YAZ=1"),
                             {id})
                     .toInt(),
                 1);
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE FISCOUNTER=?"), {id})
                .toInt(),
            1);
    }
};

QTEST_MAIN(tst_CheckPrintWindow)
#include "tst_CheckPrintWindow.moc"
