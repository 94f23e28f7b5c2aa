// The payment screen as a cashier uses it: a table's check, "&Kapat", the guest or cash, and
// "&Yazdır+Kapat", on both databases.
#include "PosLoginScript.h"
#include "PrinterSink.h"
#include "Screenshot.h"
#include "TestStation.h"

#include "CardReaderService.h"
#include "DefaultLayouts.h"
#include "MifareReader.h"
#include "PaymentCardReader.h"
#include "PrinterAssignments.h"

#include "TFDM.h"
#include "TFMain.h"
#include "TFOdaNo.h"
#include "TFSeriOku.h"
#include "TFTSLogin.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {
// Fills a fresh database for these tests; startPrepared takes it as its preparation step. Any
// failing step returns false at once, and the rest is left undone.
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    // The prints are read as text at the sink: checks print their text layout.
    sdm.WriteSetting(QStringLiteral("Yazdir"),
                     QStringLiteral("Adisyon Cıktısında FR3 Kullan"),
                     QStringLiteral("0"));
    // Waiter G01's code is stored as a keyed hash of "1111", the code scriptLogin later types.
    WaiterSecret secrets(sdm.DB, sdm.settings);
    // Check 10000001 sits on table 3 of department 10 for 85.5, the sum of the two products below
    // (55.75 + 29.75). Stay 1 is guest AYLİN YILDIZ in room 101, with a 5000 limit. Stay 2 is room
    // T9999, whose folio 2 the cash case reads.
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES (?,?)"), {"090", "KASA"}},
        {QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES (?,?)"), {"ICK", "ICECEK"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "SOĞUK İÇECEKLER"}},
        {QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,"
                        "YETKILIKODU,TUR,FKISINO,TOPLAM,VERSIYON) VALUES "
                        "(?,?,?,2,?,?,'SATIS','1',?,0)"),
         {10000001, "10", "3", "G01", "G01", 85.5}},
        {QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,?,?)"),
         {1, "AYLİN", "YILDIZ", "AYLİN YILDIZ"}},
        {QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,MADI1,HLIMITI) VALUES "
                        "(?,'I',?,'SOLD',?,5000)"),
         {1, "101", "AYLİN YILDIZ"}},
        {QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID) VALUES (?,1,?)"), {1, 1}},
        {QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,MADI1) VALUES "
                        "(?,'I',?,'SOLD',?)"),
         {2, "T9999", "PEŞİN"}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    // Tables 1 to 4 of department 10, so the main screen has a table 3 to open.
    for (int i = 1; i <= 4; ++i)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP) "
                                        "VALUES ('10',?,0,4,'SALON')"),
                         {QString::number(i)}))
            return false;
    const QList<QVariantList> products{{1, "KOLA", 55.75, "20", "ICK"},
                                       {2, "AYRAN", 29.75, "20", "ICK"}};
    for (const QVariantList &p : products)
        if (!sdm.DB.exec(
                QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,GRUP,GGRUP,TURU,"
                               "POSTURU,SDEPART,HLISTE) VALUES (?,?,?,?,?,'Mamul',2,'10',1)"),
                p))
            return false;
    // Each line copies its product's SFIYAT1 into BIRIMFIYAT with a quantity of one, so the lines
    // add up to the check's 85.5.
    for (int product : {1, 2})
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                                        "SIP,H) SELECT 10000001,STOKID,1,SFIYAT1,1,0 FROM STOK "
                                        "WHERE STOKID=?"),
                         {product}))
            return false;
    return true;
}

} // namespace

class tst_PaymentScreen : public QObject
{
    Q_OBJECT

private slots:
    // Two rows per backend: charged to room 101's guest, or paid in cash.
    void closeTheCheck_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("room");
        TestStation::forEachBackend([](const char *b) {
            QTest::newRow(qPrintable(QStringLiteral("%1 on the room").arg(b)))
                << QString::fromLatin1(b) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 in cash").arg(b)))
                << QString::fromLatin1(b) << false;
        });
    }
    void closeTheCheck()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, room);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("payment screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Queues the waiter code before RunPosLogin asks for it.
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // Item 2 of the table list is table 3, the one holding check 10000001.
        QListWidgetItem *three = window.RMasa->item(2);
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(three).center());
        // Clicking the table must load its check before BtnOdemeAl can be used.
        QVERIFY(window.FDM->CheckLoaded());
        QVERIFY(window.BtnOdemeAl->isEnabled());

        // Filled by the timer's lambda and read only after the payment screen has closed.
        bool driven = false;
        QString guestShown;
        QList<qint64> invoiced;
        // The payment screen is modal, so the click on BtnOdemeAl does not return until the screen
        // closes. A zero timer runs inside that modal loop, finds the screen as the active modal
        // widget and drives it.
        QTimer::singleShot(0, [&] {
            auto *screen = qobject_cast<TFOdaNo *>(QApplication::activeModalWidget());
            QVERIFY(screen);
            // Records invoice requests instead of printing them, so the test can see which checks
            // would be invoiced.
            screen->settlement().printInvoice = [&](qint64 id) { invoiced << id; };
            // Amounts as the main screen shows them.
            QCOMPARE(screen->LNet->text(), QStringLiteral("85,50"));
            QCOMPARE(screen->EFolyo->text(), QStringLiteral("85,50"));
            if (room) {
                screen->EOdaNo->setFocus();
                // The keypad buttons type into whichever field has focus, which here is EOdaNo.
                for (const QString key : {"Btn1", "Btn0", "Btn1"})
                    QTest::mouseClick(screen->findChild<QPushButton *>(key), Qt::LeftButton);
                QCOMPARE(screen->EOdaNo->text(), QStringLiteral("101"));
                QTest::mouseClick(screen->BtnOdaBul, Qt::LeftButton);
                guestShown = screen->LMisafir->text();
                Screenshot(*screen, QStringLiteral("FOdaNo-Misafir"));
                // BtnFolyo sends the check to the guest's folio; the later query expects all 85.5
                // on folio 1.
                QTest::mouseClick(screen->BtnFolyo, Qt::LeftButton);
            } else {
                QTest::mouseClick(screen->BtnNakit, Qt::LeftButton);
                QCOMPARE(screen->ENakit->text(), QStringLiteral("85,50"));
                // What the guest gave reads with either decimal mark.
                const QList<QPair<QString, QString>> given{{"100", "14,50"},
                                                           {"100,5", "15,00"},
                                                           {"100.5", "15,00"},
                                                           {"1.000,25", "914,75"}};
                // The change is what was given less 85,50. "100" gives 14,50. "100,5" and "100.5"
                // both read as 100.5 and give 15,00. In "1.000,25" the dot is a thousands mark:
                // 1000.25 - 85.5 = 914,75.
                for (const auto &[typed, change] : given) {
                    screen->EVerilen->setText(typed);
                    QCOMPARE(screen->LParaUstu->text(), change);
                }
            }
            // Set before the last click, which closes the screen. If a check above fails, the
            // lambda returns early, driven stays false, and QVERIFY(driven) reports it.
            driven = true;
            QTest::mouseClick(screen->BtnYazdirKapat, Qt::LeftButton);
        });
        QTest::mouseClick(window.BtnOdemeAl, Qt::LeftButton);
        QVERIFY(driven);
        // On failure, prints the messages the cashier was shown, to tell why the check stayed
        // loaded.
        QVERIFY2(!window.FDM->CheckLoaded(), qPrintable(st.ui.messageTexts().join(u'|')));
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);
        auto db = st.openDirect();
        // The closed check's table number gets a "Z" in front, and it receives receipt number 1,
        // the first one given out.
        QCOMPARE(db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=10000001"))
                     .toString(),
                 QStringLiteral("Z3"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=10000001"))
                     .toInt(),
                 1);
        // The automatic invoice is for cash and card payments only.
        QCOMPARE(invoiced, room ? QList<qint64>{} : QList<qint64>{10000001});
        if (room) {
            QCOMPARE(guestShown, QStringLiteral("AYLİN YILDIZ"));
            QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1"))
                         .toDouble(),
                     85.5);
        } else {
            // The cash account's folio gets two rows whose debits add up to zero.
            QCOMPARE(
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO=2")).toInt(),
                2);
            QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=2"))
                         .toDouble(),
                     0.0);
        }
    }

    void printAfterClosing_data();
    void printAfterClosing();
    void cardReadGoesToTheOpenScreen_data();
    void cardReadGoesToTheOpenScreen();
    void mifareWindow();
};

namespace {
// Logs in, opens table 3 and presses "&Kapat"; drive runs on the payment screen.
bool openPaymentScreen(TestStation &st, TFMain &window, const std::function<void(TFOdaNo &)> &drive)
{
    // Repeats closeTheCheck's steps up to the payment screen and returns false at the first that
    // fails. It returns true only if the timer found the modal screen and ran drive. drive must
    // close the screen, since the final click returns only then.
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    scriptLogin(st, QStringLiteral("1111"));
    if (!window.RunPosLogin())
        return false;
    QListWidgetItem *three = window.RMasa->item(2);
    QTest::mouseClick(
        window.RMasa->viewport(), Qt::LeftButton, {}, window.RMasa->visualItemRect(three).center());
    if (!window.FDM->CheckLoaded())
        return false;
    bool driven = false;
    // The screen is modal, so drive runs from a zero timer inside the screen's own event loop.
    QTimer::singleShot(0, [&] {
        auto *screen = qobject_cast<TFOdaNo *>(QApplication::activeModalWidget());
        if (!screen)
            return;
        driven = true;
        drive(*screen);
    });
    QTest::mouseClick(window.BtnOdemeAl, Qt::LeftButton);
    return driven;
}
} // namespace

// Three modes per backend: the check printer reachable, the check printer unreachable, or an
// interim print instead of closing.
void tst_PaymentScreen::printAfterClosing_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("mode");
    TestStation::forEachBackend([](const char *b) {
        for (const char *mode : {"printer up", "printer down", "interim print"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(b, mode)))
                << QString::fromLatin1(b) << QString::fromLatin1(mode);
    });
}

void tst_PaymentScreen::printAfterClosing()
{
    VELMORA_BACKEND(backend);
    QFETCH(QString, mode);
    TestStation st(backend);
    QVERIFY(st.startPrepared(QStringLiteral("payment screen"), &prepare));
    TFSDM &sdm = *st.sdm;
    DefaultLayouts::InstallDefaultLayouts(st.station);
    PrinterSink sink;
    // The sink receives what a network printer would, so the printed text can be searched.
    QVERIFY(sink.listen(this));
    // Down: a port that nobody listens on.
    const QString down = QStringLiteral("socket://127.0.0.1:1");
    // Only the check's printer changes with the mode. The station's network printer list names
    // both printers in every mode, joined by ';'.
    const QString printer = mode == QLatin1String("printer down") ? down : sink.uri();
    sdm.WriteStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Ağ Yazıcıları"), down + u';' + sink.uri());
    // One entry per slot, with only the check slot given a printer. It is saved for department 10,
    // the check's department.
    QList<PrinterAssignments::Assignment> assigned(PrinterAssignments::slotCount);
    assigned[PrinterAssignments::checkSlot].printer = printer;
    PrinterAssignments(sdm).Save(QStringLiteral("10"), assigned);
    const bool interim = mode == QLatin1String("interim print");
    // Turns interim prints on; interimEnabled shows that the screen offers the button in every
    // mode.
    sdm.WriteSetting(
        QStringLiteral("Gorunum"), QStringLiteral("Ara Cıktı Aktif"), QStringLiteral("1"));
    // The invoice of a cash payment is handed the closed check after the commit.
    QList<qint64> invoiced;

    TFMain window(sdm, nullptr);
    bool interimEnabled = false;
    QVERIFY(openPaymentScreen(st, window, [&](TFOdaNo &screen) {
        interimEnabled = screen.BtnAraCikti->isVisible() && screen.BtnAraCikti->isEnabled();
        // Besides recording the id, checks that the check is already stored as closed when its
        // invoice is asked for.
        screen.settlement().printInvoice = [&](qint64 id) {
            // The check is closed in the database by now.
            QVERIFY(
                sdm.DB.scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=?"), {id})
                    .toString()
                    .startsWith(u'Z'));
            invoiced << id;
        };
        // An interim print takes the place of the payment: no cash is chosen. The checks below
        // expect the screen closed and the check unloaded after it.
        if (interim) {
            QTest::mouseClick(screen.BtnAraCikti, Qt::LeftButton);
            return;
        }
        QTest::mouseClick(screen.BtnNakit, Qt::LeftButton);
        QTest::mouseClick(screen.BtnYazdirKapat, Qt::LeftButton);
    }));
    QVERIFY(interimEnabled);
    auto db = st.openDirect();
    const auto value = [&](const char *sql) { return db->scalar(QString::fromLatin1(sql)); };
    // Everything the cashier was shown, message boxes and POS messages alike, joined so it can be
    // searched and printed on failure.
    const QString shown = st.ui.messageTexts().join(u'|') + u'|' + [&] {
        QStringList texts;
        for (const auto &m : st.ui.posMessages)
            texts << m.text;
        return texts.join(u'|');
    }();
    // Printing can finish after the screen has closed, so the sink is polled for up to five
    // seconds.
    if (interim) {
        // Printed, the table marked printed, the check still open for its payment.
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("KOLA"); }, 5000));
        QCOMPARE(value("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=10000001").toString(),
                 QStringLiteral("3"));
        QCOMPARE(value("SELECT STATU FROM MASALAR WHERE DEPART='10' AND MASANO='3'").toInt(), 2);
        QCOMPARE(value("SELECT COUNT(*) FROM FOLYOISL").toInt(), 0);
        QVERIFY(invoiced.isEmpty());
        QVERIFY(!window.FDM->CheckLoaded());
        return;
    }
    // Closed with its receipt number and its folio rows, whatever the printer did.
    QCOMPARE(value("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=10000001").toString(),
             QStringLiteral("Z3"));
    QCOMPARE(value("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=10000001").toInt(), 1);
    // Two rows on the cash account's folio, as in closeTheCheck's cash case.
    QCOMPARE(value("SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO=2").toInt(), 2);
    QVERIFY(!window.FDM->CheckLoaded());
    QCOMPARE(invoiced, QList<qint64>{10000001});
    if (mode == QLatin1String("printer up")) {
        // Waits for AYRAN, then requires KOLA too, and both lines must be marked YAZ=1.
        QVERIFY(QTest::qWaitFor([&] { return sink.received.contains("AYRAN"); }, 5000));
        QVERIFY(sink.received.contains("KOLA"));
        QCOMPARE(value("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=10000001 AND YAZ=1").toInt(),
                 2);
        QVERIFY2(!shown.contains(QStringLiteral("Yazdırılamadı")), qPrintable(shown));
    } else {
        // The cashier is told the check is closed but not printed, and by which printer.
        QVERIFY2(shown.contains(QStringLiteral("Adisyon Kapatıldı ancak Yazdırılamadı")),
                 qPrintable(shown));
        // The message names the unreachable printer's URI.
        QVERIFY2(shown.contains(down), qPrintable(shown));
        // Nothing reaches the sink, since the check's printer in this mode is the unreachable one.
        QVERIFY(sink.received.isEmpty());
    }
}

void tst_PaymentScreen::cardReadGoesToTheOpenScreen_data()
{
    TestStation::addBackendRows();
}

void tst_PaymentScreen::cardReadGoesToTheOpenScreen()
{
    VELMORA_BACKEND(backend);
    // Skipped, not failed, where socat is missing.
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    TestStation st(backend);
    QVERIFY(st.startPrepared(QStringLiteral("payment screen"), &prepare));
    TFSDM &sdm = *st.sdm;
    const QString reader = st.dir.filePath(QStringLiteral("reader"));
    const QString device = st.dir.filePath(QStringLiteral("device"));
    // socat joins reader, which the station opens as its serial port, to device, where the test
    // writes card data.
    QProcess line;
    line.start(socat,
               {QStringLiteral("pty,raw,echo=0,link=") + reader,
                QStringLiteral("pty,raw,echo=0,link=") + device});
    QVERIFY(line.waitForStarted());
    QTRY_VERIFY(QFile::exists(reader) && QFile::exists(device));
    // The station's magnetic reader: the card rule of three characters from "R".
    sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM3"), reader);
    // COM3 maps to the reader end. The magnetic reader is turned on with 1 start character and 3
    // card-number characters.
    sdm.WriteStationSetting(
        QStringLiteral("Manyetik"), QStringLiteral(" Manyetik Okuyucu Aktif"), QStringLiteral("1"));
    sdm.WriteSetting(
        QStringLiteral("Manyetik"), QStringLiteral("Baslangic Karakterleri"), QStringLiteral("1"));
    sdm.WriteSetting(
        QStringLiteral("Manyetik"), QStringLiteral("KartNo Karakter Sayisi"), QStringLiteral("3"));
    // Two cleaning texts, ";;" and "=?", that a typed card number loses before its look-up.
    sdm.WriteStationSetting(QStringLiteral("Kart Okuyucu"),
                            QStringLiteral(" 1. Temizlenecek Karakter"),
                            QStringLiteral(";;"));
    sdm.WriteStationSetting(QStringLiteral("Kart Okuyucu"),
                            QStringLiteral(" 2. Temizlenecek Karakter"),
                            QStringLiteral("=?"));
    QFile out(device);
    // Unbuffered, so each write reaches the pseudo-terminal at once.
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));

    TFMain window(sdm, nullptr);
    QString guest;
    QString typedGuest;
    bool portOpen = false;
    QVERIFY(openPaymentScreen(st, window, [&](TFOdaNo &screen) {
        // The reader port has to be open while the screen is shown.
        portOpen = screen.reader().port() && screen.reader().port()->isOpen();
        // Card 101 is no key card: it is looked up as the room.
        out.write("%%10");
        // The wait splits the card data across two writes 100 ms apart, so the screen must join
        // what arrives in separate reads.
        QTest::qWait(100);
        out.write("1?");
        // Waits until the card's look-up has shown a guest.
        QTRY_VERIFY(!screen.LMisafir->text().isEmpty());
        guest = screen.LMisafir->text();
        // The card number is not written into the field.
        QVERIFY(screen.EKartNo->text().isEmpty());
        // A typed number loses the station's cleaning texts before its look-up.
        screen.BtnPesinAl->click();
        // BtnPesinAl moved to the cash account, so the typed look-up below has to bring the guest
        // back for typedGuest to match.
        QVERIFY(screen.LMisafir->text() != guest);
        // Once both cleaning texts are removed this is "101", the same room the card gave.
        screen.EKartNo->setText(QStringLiteral(";;101=?"));
        QTest::keyClick(screen.EKartNo, Qt::Key_Return);
        typedGuest = screen.LMisafir->text();
        // BtnVazgec closes the screen without settling, which ends the modal loop
        // openPaymentScreen waits in.
        QTest::mouseClick(screen.BtnVazgec, Qt::LeftButton);
    }));
    QVERIFY(portOpen);
    QCOMPARE(guest, QStringLiteral("AYLİN YILDIZ"));
    QCOMPARE(typedGuest, QStringLiteral("AYLİN YILDIZ"));
    // The screen has closed: a card read now reaches nobody, and the check is as it was.
    QVERIFY(window.FDM->CheckLoaded());
    // Card data sent after the screen closed. After 300 ms, neither the loaded check nor the
    // stored one carries a stay: MKNO stays 0.
    out.write("101");
    QTest::qWait(300);
    QCOMPARE(window.FDM->Header(QStringLiteral("MKNO")).toLongLong(), 0);
    QCOMPARE(st.openDirect()
                 ->scalar(QStringLiteral("SELECT COALESCE(MKNO,0) FROM ADISYON WHERE "
                                         "FISCOUNTER=10000001"))
                 .toLongLong(),
             0);
    // Closes the test's end and stops the socat this test started itself.
    out.close();
    line.terminate();
    line.waitForFinished(3000);
}

void tst_PaymentScreen::mifareWindow()
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        QSKIP("socat is not installed");
    TestStation st(TestStation::Backend::Sqlite);
    QVERIFY(st.startQuiet());
    TFSDM &sdm = *st.sdm;
    const QString reader = st.dir.filePath(QStringLiteral("reader"));
    const QString device = st.dir.filePath(QStringLiteral("device"));
    QProcess line;
    line.start(socat,
               {QStringLiteral("pty,raw,echo=0,link=") + reader,
                QStringLiteral("pty,raw,echo=0,link=") + device});
    QVERIFY(line.waitForStarted());
    QTRY_VERIFY(QFile::exists(reader) && QFile::exists(device));
    // COM8 points at a path that does not exist; COM9 points at the reader end.
    sdm.WriteStationSetting(QStringLiteral("Seri Port"),
                            QStringLiteral("COM8"),
                            st.dir.filePath(QStringLiteral("no-such-port")));
    sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM9"), reader);

    MifareReader mifare(sdm);
    TFSeriOku window(sdm, mifare);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowTitle(), QStringLiteral("FSeriOku"));
    // Sixteen ports are listed, and each of the three controls is at least 60 pixels high.
    QCOMPARE(window.CbPort->count(), 16);
    for (QWidget *w : {static_cast<QWidget *>(window.BtnConnect),
                       static_cast<QWidget *>(window.BtnSwitch),
                       static_cast<QWidget *>(window.CbPort)})
        QVERIFY(w->height() >= 60);
    // A port that cannot be opened leaves the button as it was.
    window.CbPort->setCurrentText(QStringLiteral("COM8"));
    // The failed open of COM8 leaves the button reading "Connect" and puts the failure in the
    // status line.
    QTest::mouseClick(window.BtnConnect, Qt::LeftButton);
    QCOMPARE(window.BtnConnect->text(), QStringLiteral("Connect"));
    QVERIFY(window.LStatus->text().contains(QStringLiteral("Çalıştırılamadı !")));

    window.CbPort->setCurrentText(QStringLiteral("COM9"));
    QTest::mouseClick(window.BtnConnect, Qt::LeftButton);
    QCOMPARE(window.BtnConnect->text(), QStringLiteral("Disconnect"));
    QFile out(device);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    // Card data ending in CR, followed by more bytes. The panel shows the card masked, with only
    // 7890 in clear, and the status line counts bytes.
    out.write("AB1234567890Z\rcd");
    QTRY_COMPARE(window.PnlKart->text(), QStringLiteral("********7890"));
    QVERIFY(window.LStatus->text().startsWith(QStringLiteral("bytes: ")));
    // A double click on the panel clears it.
    QTest::mouseDClick(window.PnlKart, Qt::LeftButton);
    QVERIFY(window.PnlKart->text().isEmpty());
    QTest::mouseClick(window.BtnConnect, Qt::LeftButton);
    QCOMPARE(window.BtnConnect->text(), QStringLiteral("Connect"));
    // Disconnecting also leaves the reader unconnected.
    QVERIFY(!mifare.isConnected());
    out.close();
    line.terminate();
    line.waitForFinished(3000);
}

// The screens are widgets, so a full application is needed.
QTEST_MAIN(tst_PaymentScreen)
#include "tst_PaymentScreen.moc"
