// The "Fatura" button as a cashier uses it: a table, two products, the button, the invoice
// address typed in "Fatura Bilgisi", "&Fatura Kes". The invoice printer is down: the cashier is
// told which one and picks another printer, where the invoice arrives with its amounts.

#include "PosLoginScript.h"
#include "PrinterAssignments.h"
#include "PrinterChoice.h"
#include "PrinterSink.h"
#include "RestaurantFixture.h"
#include "SystemPrinterService.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "DefaultLayouts.h"
#include "TFAdsYazdir.h"
#include "TFDM.h"
#include "TFFBilgi.h"
#include "TFMain.h"
#include "WaiterSecret.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Seeds the restaurant with the tax setting SATISKDV and two products, each given as id, name,
// price and VAT rate: KOLA at 55.75 with 10 % and AYRAN at 35.50 with 20 %. The invoice totals
// checked below are built from these figures.
bool prepare(TestStation &st)
{
    return PrepareRestaurant(
        st, QStringLiteral("SATISKDV"), {{1, "KOLA", 55.75, 10}, {2, "AYRAN", 35.5, 20}});
}

} // namespace

class tst_InvoiceWindow : public QObject
{
    Q_OBJECT

private slots:
    // Adds one data row per backend, so the invoice test runs once on each database.
    void invoiceButtonPrintsOnAnotherPrinter_data() { TestStation::addBackendRows(); }
    void invoiceButtonPrintsOnAnotherPrinter()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("invoice window"), &prepare));
        TFSDM &sdm = *st.sdm;
        DefaultLayouts::InstallDefaultLayouts(st.station);
        PrinterSink sink;
        QVERIFY(sink.listen(this));
        // No printer is expected to answer at this address. It is put in the invoice slot so that
        // the first print fails and the cashier is asked to pick another printer.
        const QString down = QStringLiteral("socket://127.0.0.1:1");
        // The station's network printer list holds both addresses, joined by a semicolon. This
        // puts the sink among the printers offered after the failure.
        const QString network = down + u';' + sink.uri();
        sdm.WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), network);
        // The list has one assignment per slot. Only the invoice slot gets a printer, the others
        // stay empty, and the list is saved for department 10.
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        assigned[PrinterAssignments::invoiceSlot].printer = down;
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // With no check loaded the invoice button is disabled. It must also be at least 60 pixels
        // high, big enough for a finger.
        QVERIFY(!window.btnFatura->isEnabled());
        QVERIFY(window.btnFatura->height() >= 60);
        QListWidgetItem *one = window.RMasa->item(0);
        // Queues the answers for the table dialog that the click on the first table opens, so the
        // click returns with a check loaded.
        answerTableDialog(QStringLiteral("1"), QStringLiteral("G01"));
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(window.FDM->CheckLoaded());
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        // Adds one KOLA and two AYRAN: 55.75 + 2 × 35.50 = 126.75, the total the invoice must
        // show.
        for (int id : {1, 2, 2})
            QTest::mouseClick(
                window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun%1").arg(id)),
                Qt::LeftButton);
        QVERIFY(window.btnFatura->isEnabled());
        // Kept to look up the invoice fields stored for this check after printing.
        const qint64 id = window.FDM->CheckId();

        // After the failure: "Başka Yazıcı Seç", then the sink among the printers offered.
        SystemPrinterService system;
        // Finds the sink's index by listing the printers from the same network list, and that
        // index is the answer given to the printer choice.
        const int sinkAt = PrinterChoice::AvailablePrinters(system, network).indexOf(sink.uri());
        QVERIFY(sinkAt >= 0);
        // Two answers are used in order: 1 for the choice offered after the failure, then the
        // sink's index in the printer list.
        st.ui.answer(1).answer(sinkAt);
        bool addressShown = false;
        // The address dialog runs a modal loop inside the click below, and a zero timer fires
        // inside that loop while the dialog is the active modal widget. A failing QVERIFY here
        // only leaves the lambda, so addressShown is checked after the click.
        QTimer::singleShot(0, [&] {
            auto *address = qobject_cast<TFFBilgi *>(QApplication::activeModalWidget());
            QVERIFY(address);
            addressShown = true;
            QVERIFY(address->BtnFaturaKes->height() >= 60);
            address->EUnvani->setText(QStringLiteral("ÇAĞLAR TURİZM A.Ş."));
            address->EVD->setText(QStringLiteral("Bodrum"));
            QTest::mouseClick(address->BtnFaturaKes, Qt::LeftButton);
        });
        // Returns only after the address dialog has been closed by its own "Fatura Kes" click in
        // the timer.
        QTest::mouseClick(window.btnFatura, Qt::LeftButton);
        QVERIFY(addressShown);
        // Printing is asynchronous. "YALNIZ" opens the amount-in-words line, so once it arrives
        // the invoice text has reached the sink; the wait gives up after 15 s.
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("YALNIZ"); }, 15000));
        // The failure message must name the down printer. If it does not, every message shown is
        // printed with the failure.
        QVERIFY2(st.ui.messageTexts().join(u'|').contains(down),
                 qPrintable(st.ui.messageTexts().join(u'|')));
        // 2 × 35.50 + 55.75 = 126.75; VAT 5.07 (10 %) + 11.83 (20 %).
        QVERIFY(sink.received.contains("126,75"));
        // The words line ends in "KR tur.", so the kuruş part of 126.75 was written out.
        QVERIFY(sink.received.contains("KR tur."));
        // FYAZIYLA stores the total written in Turkish words: 126 TL and 75 kuruş.
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT FYAZIYLA FROM ADISYON WHERE FISCOUNTER=?"), {id})
                .toString(),
            QStringLiteral("YALNIZ:YüzYirmiAltıTL-YetmişBeşKR tur. "));
        // The stored VAT is the sum of both rates' shares: 5.07 + 11.83 = 16.90.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT KDV FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 16.9);
        // The company name typed in the address dialog is stored on the check.
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT FUNVANI FROM ADISYON WHERE FISCOUNTER=?"), {id})
                .toString(),
            QStringLiteral("ÇAĞLAR TURİZM A.Ş."));
        // The check stays on the screen, read again with its invoice amounts.
        QVERIFY(QTest::qWaitFor([&] { return window.btnFatura->isEnabled(); }, 5000));
        // After the invoice the same check is loaded again rather than cleared.
        QVERIFY(window.FDM->CheckLoaded());
        // The net amount is 126.75 − 16.90 = 109.85, which is also 55.75 / 1.10 = 50.68 plus 71.00
        // / 1.20 = 59.17.
        QCOMPARE(window.FDM->Header(QStringLiteral("MATRAH")).toDouble(), 109.85);
        // The reloaded check can still be saved.
        QVERIFY(window.FDM->SaveCheck());
        // Every queued dialog answer was used, so no dialog went unanswered and none was skipped.
        QVERIFY(st.ui.pending.isEmpty());
    }

    // "Adisyonu Tekrar Yazdır": the member's card typed on the keypad; an open last check is
    // refused, a closed one comes out again with all its lines, printed before or not.
    void reprintByMemberCard_data() { TestStation::addBackendRows(); }
    void reprintByMemberCard()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("invoice window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // The check's text is read at the sink: the check prints its text layout.
        sdm.WriteSetting(QStringLiteral("Yazdir"),
                         QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                         QStringLiteral("0"));
        // Layouts are installed so that the reprint has a check layout to print.
        DefaultLayouts::InstallDefaultLayouts(st.station);
        PrinterSink sink;
        QVERIFY(sink.listen(this));
        sdm.WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), sink.uri());
        QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
        // Only the check slot is assigned, to the sink, for department 10.
        assigned[PrinterAssignments::checkSlot].printer = sink.uri();
        PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
        // Member 507's card number is stored as a keyed hash of 7007. Typing 7007 on the keypad
        // finds the member only if the dialog hashes it the same way.
        QVERIFY(
            sdm.DB.exec(QStringLiteral("INSERT INTO KRM_CARI (CARIID,KODU,UNVANI,KARTNO,TIP) "
                                       "VALUES (507,'C507','ÜYE ŞÜKRÜ',?,'CARI')"),
                        {WaiterSecret(sdm.DB, sdm.settings).keyedHash(QStringLiteral("7007"))}));
        // Inserts a check of member 507 on the given table, opened at 13:00 on that day, with
        // YAZCOUNT 2. It gets two lines, already sent and printed: 1 × 55.75 KOLA and 2 × 35.50
        // AYRAN, which match TOPLAM 126.75.
        auto addCheck = [&](qint64 id, const QString &table, int day) {
            QVERIFY(sdm.DB.exec(
                QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,"
                               "TUR,FKISINO,TOPLAM,VERSIYON,MUSTERIID,ASAATI,YAZCOUNT) VALUES "
                               "(?,'10',?,1,'G01','SATIS','1',126.75,0,507,?,2)"),
                {id,
                 table,
                 sdm.DB.dialect().dateTimeValue(QDateTime(QDate(2026, 12, day), QTime(13, 0)))}));
            for (const QVariantList &line :
                 QList<QVariantList>{{id, 1, 1, 55.75}, {id, 2, 2, 35.5}})
                QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,"
                                                   "BIRIMFIYAT,YAZ,SIP) VALUES (?,?,?,?,1,1)"),
                                    line));
        };
        // A table number starting with Z marks a closed check here, as the later update to Z4
        // shows. This check, on day 10, is the member's only one so far.
        addCheck(10000001, QStringLiteral("Z1"), 10);

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QAction *reprint = window.findChild<QAction *>(QStringLiteral("MnAdisyonTekrarYazdir"));
        QVERIFY(reprint);
        // Triggers the reprint menu action and, inside the dialog's modal loop, types the card and
        // presses reprint. When a refusal is expected the dialog stays open, and it is rejected so
        // that trigger() can return.
        auto typeCard = [&](bool expectClosed) {
            QTimer::singleShot(0, [&, expectClosed] {
                auto *dialog = qobject_cast<TFAdsYazdir *>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                QVERIFY(dialog->BtnTekrarYazdir->height() >= 60);
                // Keys 7, 00 and 7 enter the card number 7007.
                for (const QString &k : {QStringLiteral("BtnKey7"),
                                         QStringLiteral("BtnKey00"),
                                         QStringLiteral("BtnKey7")})
                    QTest::mouseClick(dialog->findChild<QPushButton *>(k), Qt::LeftButton);
                // The card number is masked while it is typed.
                QCOMPARE(dialog->EKartNo->echoMode(), QLineEdit::Password);
                QTest::mouseClick(dialog->BtnTekrarYazdir, Qt::LeftButton);
                if (!expectClosed) {
                    QVERIFY(dialog->isVisible());
                    dialog->reject();
                }
            });
            reprint->trigger();
        };

        // The member's last check is still open: refused, nothing printed.
        addCheck(10000002, QStringLiteral("4"), 12);
        typeCard(false);
        // Exactly one POS message is shown, and it is the refusal.
        QCOMPARE(st.ui.posMessages.size(), 1);
        QCOMPARE(st.ui.posMessages.first().text,
                 QStringLiteral("Kapanmamış Adisyon. İşlem İptal Edildi..."));
        QVERIFY(!window.FDM->CheckLoaded());
        // The sink never got a connection, so nothing went to the printer.
        QCOMPARE(sink.connections, 0);

        // Closed now: printed again with both lines, and gone from the screen afterwards.
        QVERIFY(sdm.DB.exec(
            QStringLiteral("UPDATE ADISYON SET MASANO='Z4' WHERE FISCOUNTER=10000002")));
        // With the latest check closed, the reprint goes through and the dialog closes by itself.
        typeCard(true);
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("AYRAN"); }, 15000));
        QVERIFY(sink.received.contains("KOLA"));
        // The typed card number does not appear in the printed text.
        QVERIFY(!sink.received.contains("7007"));
        QVERIFY(QTest::qWaitFor([&] { return !window.FDM->CheckLoaded(); }, 5000));
        // The print count stays at 2 after the reprint.
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT YAZCOUNT FROM ADISYON WHERE FISCOUNTER=10000002"))
                .toInt(),
            2);
    }
};

// The test creates widgets, so QTEST_MAIN starts a QApplication.
QTEST_MAIN(tst_InvoiceWindow)
#include "tst_InvoiceWindow.moc"
