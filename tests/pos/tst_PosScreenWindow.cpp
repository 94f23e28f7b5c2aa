// The POS main screen as a waiter uses it: login, the table page, a table tap, the check's
// lines, the menu and the waiter page, on both databases.

#include "PosLoginScript.h"
#include "Screenshot.h"
#include "TestStation.h"

#include "CheckLinesModel.h"
#include "PosScreenRules.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFTSLogin.h"
#include "TFXRaporu.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Seeds the shared POS database and returns false at the first failing step, so startPrepared
// fails rather than running on a partial fixture. It creates department 10, waiters G01 (hashed
// code 1111, group 2) and G02 (no code), two menu groups, six tables and three products. It also
// opens a check on table 3 for G02 with two lines.
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    WaiterSecret secrets(sdm.DB, sdm.settings);
    // The open check has number 77, 2 persons and a total of 85.5, with G02 as both waiter and
    // authorised code.
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G02", "GARSON AYŞE", "", "", "10"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "SOĞUK İÇECEKLER"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"11", "ANA YEMEKLER"}},
        {QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,"
                        "YETKILIKODU,ADISYONNO,TOPLAM,VERSIYON) VALUES (?,?,?,2,?,?,?,?,0)"),
         {10000001, "10", "3", "G02", "G02", "77", 85.5}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    // Tables 1–4 go into SALON and tables 5–6 into TERAS, all free with 4 seats.
    for (int i = 1; i <= 6; ++i)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP) "
                                        "VALUES ('10',?,0,4,?)"),
                         {QString::number(i), i <= 4 ? "SALON" : "TERAS"}))
            return false;
    const QList<QVariantList> products{{1, "KOLA", 55.75, "20", "ICK"},
                                       {2, "AYRAN", 35.5, "20", "ICK"},
                                       {3, "IZGARA KÖFTE", 285.75, "11", "YIY"}};
    for (const QVariantList &p : products)
        if (!sdm.DB.exec(
                QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,GRUP,GGRUP,TURU,"
                               "POSTURU,SDEPART,HLISTE) VALUES (?,?,?,?,?,'Mamul',1,'10',1)"),
                p))
            return false;
    // Two lines on the seeded check, product 1 with SIP 1 and product 2 with SIP 0. They are the
    // two rows the check view shows after the tap.
    for (const QVariantList &line :
         {QVariantList{1, 1.0, 55.75, 1}, QVariantList{2, 1.0, 29.75, 0}})
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                                        "SIP,H) VALUES (10000001,?,?,?,?,0)"),
                         line))
            return false;
    return true;
}

} // namespace

class tst_PosScreenWindow : public QObject
{
    Q_OBJECT

private slots:
    // Outside hotel mode a program date behind today offers the Z at start: yes opens the X/Z
    // report window of the department, no leaves the screen as it is.
    void oldProgramDateOffersTheZ_data()
    {
        // mode is the integration setting ("1" restaurant, "0" hotel) and daysBehind sets the
        // program date. asked and opened are the expected question and report.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("daysBehind");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opened");
        QTest::newRow("restaurant, yesterday, yes") << "1" << 1 << true << true << true;
        QTest::newRow("restaurant, yesterday, no") << "1" << 1 << false << true << false;
        QTest::newRow("restaurant, today") << "1" << 0 << true << false << false;
        // In hotel mode the question never comes, even with an old date.
        QTest::newRow("hotel, yesterday") << "0" << 1 << true << false << false;
    }
    void oldProgramDateOffersTheZ()
    {
        QFETCH(QString, mode);
        QFETCH(int, daysBehind);
        QFETCH(bool, yes);
        QFETCH(bool, asked);
        QFETCH(bool, opened);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startPrepared(QStringLiteral("POS screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.WriteSetting(
            QStringLiteral("Entegrasyon"), QStringLiteral("Otel/Restoran/Uye (0/1/2)"), mode);
        // The program date is set behind the station clock by daysBehind days.
        const QDate programDate = sdm.clock.today().addDays(-daysBehind);
        QVERIFY(sdm.SetProgramDate(programDate));
        TFMain window(sdm, nullptr);
        bool reportShown = false;
        QPointer<QDialog> report;
        // The callback records that the X/Z report opened and keeps a QPointer, which becomes null
        // once the dialog is destroyed.
        window.xReportOpened = [&](TFXRaporu &r) {
            reportShown = true;
            report = &r;
            Screenshot(r, QStringLiteral("FMain-ZOffer"));
        };
        // The report window is closed whenever it shows, until the test is over.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&report] {
            if (report && report->isVisible())
                report->reject();
        });
        // Checks every 50 ms.
        closer.start(50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Queues the login code before RunPosLogin reads it.
        scriptLogin(st, QStringLiteral("1111"));
        // Built with the regional date format so the expected question matches whatever format the
        // settings give.
        const QString question = QStringLiteral("Program tarihi ")
                                 + sdm.regional.formatDate(programDate)
                                 + QStringLiteral(" Yenilemek İçin Z Raporu Almak İster misiniz ?");
        // The answer is queued only when the question is expected.
        if (asked)
            st.ui.answer(yes);
        QVERIFY(window.RunPosLogin());
        QCOMPARE(st.ui.questions.contains(question), asked);
        QCOMPARE(reportShown, opened);
        // Once per start: the next login does not ask again.
        st.ui.questions.clear();
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QVERIFY(!st.ui.questions.contains(question));
    }

    void waiterWalksThePages_data() { TestStation::addBackendRows(); }
    // Walks the main window as G01: table page, tap on table 3, menu groups, waiter page and
    // cancel.
    void waiterWalksThePages()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("POS screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // Logging in with 1111 selects G01 and its department 10.
        QCOMPARE(sdm.waiterCode, QStringLiteral("G01"));
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));
        QCOMPARE(window.LDept->text(), QStringLiteral("RESTORAN"));
        // The table page, with the group tabs.
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);
        QVERIFY(window.tbMasaGrup->isVisible());
        QCOMPARE(window.tbMasaGrup->tabText(0), QStringLiteral("HEPSİ"));
        QCOMPARE(window.RMasa->count(), 6);
        // Table 3 is the third tile. The caption shows 2 persons, check 77 and waiter G02.
        QListWidgetItem *three = window.RMasa->item(2);
        QCOMPARE(three->text(), QStringLiteral("3:(2 77 G02) Sure:00:00"));
        // UserRole + 1 holds the tile picture; 1 is occupied.
        QCOMPARE(three->data(Qt::UserRole + 1).toInt(), 1);
        // With no check loaded, cancel is disabled.
        QVERIFY(!window.BtnVazgec->isEnabled());
        QApplication::processEvents();
        Screenshot(window, QStringLiteral("FMain-Masa"));

        // A tap on table 3 opens its check: the lines show, the menu page follows.
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(three).center());
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.RDBD->model()->rowCount(), 2);
        // The column is found by name, so a change of column order does not break the lookup.
        const int name = int(CheckLinesModel::columnNames().indexOf(QStringLiteral("URUNADI")));
        QCOMPARE(window.RDBD->model()->index(0, name).data().toString(), QStringLiteral("KOLA"));
        QCOMPARE(window.RDBD->model()->index(0, name).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(255, 223, 206));
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("3"));
        // Opening the check switches the station to its waiter.
        QCOMPARE(sdm.waiterCode, QStringLiteral("G02")); // the check's waiter
        QCOMPARE(window.LGarsonAdi->text(), QStringLiteral("GARSON AYŞE"));
        // The line buttons fit the check half, the last one too.
        QVERIFY(window.btnIade->isVisible());
        // The right edge of the last line button must lie within the PanelAdisyon width, with 2
        // pixels of slack.
        QVERIFY(window.btnIade->mapTo(&window, QPoint(window.btnIade->width(), 0)).x()
                <= window.findChild<QWidget *>(QStringLiteral("PanelAdisyon"))->width() + 2);
        QVERIFY(window.BtnVazgec->isEnabled());
        QVERIFY(window.BtnOdemeAl->isEnabled()); // the payment screen of hotel mode
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);
        QStringList groups;
        // Both active groups appear as buttons, in the order that findChildren returns them.
        for (QPushButton *b : window.DBCUGrup->findChildren<QPushButton *>())
            groups << b->text();
        QCOMPARE(groups, QStringList({"ANA YEMEKLER", "SOĞUK İÇECEKLER"}));
        // Group buttons are named "Grup" plus the group code.
        QPushButton *drinks = window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20"));
        QTest::mouseClick(drinks, Qt::LeftButton);
        QStringList products;
        for (QPushButton *b : window.DBCUrun->findChildren<QPushButton *>()) {
            products << b->text();
            QVERIFY(b->height() >= 60);
        }
        QCOMPARE(products.size(), 2);
        // Either decimal separator is accepted, since the price follows the locale.
        QVERIFY2(products.contains(QStringLiteral("KOLA\n55,75"))
                     || products.contains(QStringLiteral("KOLA\n55.75")),
                 qPrintable(products.join(u'|')));
        // Letter search keeps the letters in the quantity field.
        window.tbcAra->setCurrentIndex(1); // "A"
        QCOMPARE(window.TAdet->text(), QStringLiteral("A"));
        // After the letter goes into the quantity field, the letter tabs return to index 0.
        QCOMPARE(window.tbcAra->currentIndex(), 0);
        QApplication::processEvents();
        Screenshot(window, QStringLiteral("FMain-Menu"));

        // The waiter page: a tile hands the check to that waiter.
        QTest::mouseClick(window.btnGarsonlar, Qt::LeftButton);
        QCOMPARE(window.PageControl->currentWidget(), window.TSGarson);
        QStringList waiters;
        for (QPushButton *b : window.DBCGarson->findChildren<QPushButton *>())
            waiters << b->text();
        QCOMPARE(waiters, QStringList({"GARSON AHMET", "GARSON AYŞE"}));
        QApplication::processEvents();
        Screenshot(window, QStringLiteral("FMain-Garson"));
        // Waiter buttons are named "Garson" plus the waiter code. A tap writes that code into the
        // check header and returns to the menu page.
        QTest::mouseClick(window.DBCGarson->findChild<QPushButton *>(QStringLiteral("GarsonG01")),
                          Qt::LeftButton);
        QCOMPARE(window.FDM->Header(QStringLiteral("GARSONKODU")).toString(),
                 QStringLiteral("G01"));
        QCOMPARE(window.LGarsonAdi->text(), QStringLiteral("GARSON AHMET"));
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);

        // Cancel: asked first, then back to the tables; the check with its lines stays.
        st.ui.answer(true);
        QTest::mouseClick(window.BtnVazgec, Qt::LeftButton);
        QVERIFY(!window.FDM->CheckLoaded());
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);
        // Both seeded lines remain in ADSSATIR after the unload.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR")).toInt(), 2);
        // No UI prompt came that the test had not expected.
        QVERIFY(st.ui.unexpected.isEmpty());
        for (QPushButton *b : window.findChildren<QPushButton *>())
            if (b->isVisible())
                QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
    }

    void fposDepartmentShowsTheMenuOnly_data() { TestStation::addBackendRows(); }
    void fposDepartmentShowsTheMenuOnly()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("POS screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Mode "2" puts every department in FPOS, whatever the department setting.
        sdm.WriteSetting(QStringLiteral("Adisyon"),
                         QStringLiteral("Departmanlarda Secilen(0)/TPOS(1)/FPOS(2)/ Aktif"),
                         QStringLiteral("2"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QVERIFY(!window.tposMode());
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);
        // FPOS hides the intermediate-bill and check buttons and allows waste.
        QVERIFY(!window.AraHesap->isVisible());
        QVERIFY(!window.btnAdisyon->isVisible());
        auto *waste = window.findChild<QPushButton *>(QStringLiteral("ZayiiBtn"));
        QVERIFY(waste->property("modeAllowsWaste").toBool());
        // The idle refresh never brings the table page back.
        window.IdleRefresh();
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);
    }

    // The table page's own pieces: tables at their stored places (the others get theirs
    // stored), the department tiles, the popup menu and the department label.
    void tablePlacesTilesAndPopup_data() { TestStation::addBackendRows(); }
    void tablePlacesTilesAndPopup()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("POS screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Adds department 20 (BAR) with table B1, lets G01 work in both departments, and places
        // table 2 at 640,260.
        QVERIFY(sdm.DB.exec(QStringLiteral(
            "INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES ('20','BAR','B',1)")));
        QVERIFY(sdm.DB.exec(QStringLiteral("UPDATE GARSON SET DEPKODU='10,20' WHERE GKODU='G01'")));
        QVERIFY(sdm.DB.exec(QStringLiteral(
            "INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES ('20','B1',0,2)")));
        QVERIFY(sdm.DB.exec(QStringLiteral(
            "UPDATE MASALAR SET XPOS=640,YPOS=260 WHERE MASANO='2' AND DEPART='10'")));
        sdm.WriteSetting(QStringLiteral("Gorunum"),
                         QStringLiteral("Hizli Dept Degisim Aktif"),
                         QStringLiteral("1"));
        sdm.WriteSetting(QStringLiteral("Menu"),
                         QStringLiteral("Masaları X Y Pos Gore Yerlestir"),
                         QStringLiteral("1"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QApplication::processEvents();

        // Table 2 stands where it was placed; every other table of the department now has a
        // place of its own, and the next refresh keeps them.
        QListWidgetItem *two = window.RMasa->item(1);
        QCOMPARE(two->data(Qt::UserRole).toString(), QStringLiteral("2"));
        QCOMPARE(window.RMasa->visualItemRect(two).topLeft(), QPoint(640, 260));
        // A table counts as unplaced when both coordinates are zero or null. After login no table
        // of department 10 is unplaced.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE DEPART='10' AND "
                                            "(COALESCE(XPOS,0)=0 AND COALESCE(YPOS,0)=0)"))
                     .toInt(),
                 0);
        // Remembered so the refresh below can be shown not to move table 1 again.
        const QVariant firstX = sdm.DB.scalar(
            QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='1' AND DEPART='10'"));
        window.RefreshTables();
        QCOMPARE(window.RMasa->visualItemRect(window.RMasa->item(1)).topLeft(), QPoint(640, 260));
        QCOMPARE(sdm.DB.scalar(
                     QStringLiteral("SELECT XPOS FROM MASALAR WHERE MASANO='1' AND DEPART='10'")),
                 firstX);

        // The label of the department names the station's printer user.
        auto *dept = window.LDept;
        // A click on the department label shows a message with the printer user.
        QTest::mouseClick(dept, Qt::LeftButton);
        QVERIFY2(st.ui.messageTexts().contains(QStringLiteral("Adisyon Printerin Adi : ")
                                               + sdm.systemUser),
                 qPrintable(st.ui.messageTexts().join(u'|')));

        // The department tiles: the waiter's two departments, the current one pressed.
        QVERIFY(window.dbcDepart->isVisible());
        // Department tiles are named "Dept_" plus the code, and the current one is checked.
        auto *bar = window.dbcDepart->findChild<QPushButton *>(QStringLiteral("Dept_20"));
        auto *restaurant = window.dbcDepart->findChild<QPushButton *>(QStringLiteral("Dept_10"));
        QVERIFY(bar && restaurant);
        QCOMPARE(bar->text(), QStringLiteral("BAR"));
        QVERIFY(restaurant->isChecked() && !bar->isChecked());
        QVERIFY(bar->height() >= 60);
        QApplication::processEvents();
        Screenshot(window, QStringLiteral("FMain-Masa-Yerlesim"));
        // Switching to BAR changes the department code, the label and the table list, which then
        // holds only B1.
        QTest::mouseClick(bar, Qt::LeftButton);
        QCOMPARE(sdm.departmentCode, QStringLiteral("20"));
        QCOMPARE(window.LDept->text(), QStringLiteral("BAR"));
        QCOMPARE(window.RMasa->count(), 1);
        QCOMPARE(window.RMasa->item(0)->data(Qt::UserRole).toString(), QStringLiteral("B1"));
        // Looked up again after the switch and found checked.
        bar = window.dbcDepart->findChild<QPushButton *>(QStringLiteral("Dept_20"));
        QVERIFY(bar && bar->isChecked());
        QTest::mouseClick(window.dbcDepart->findChild<QPushButton *>(QStringLiteral("Dept_10")),
                          Qt::LeftButton);
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));

        // The popup menu of table 3: its orders entry opens the check like a tap; naming the
        // table is offered too.
        QListWidgetItem *three = window.RMasa->item(2);
        // The timer acts on the open popup, so the click inside it is what lets RMasaPopup return.
        // A failed QVERIFY in the lambda only leaves the lambda, so renameOn stays false and the
        // check after the popup catches it.
        bool renameOn = false;
        QTimer::singleShot(100, [&renameOn] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            QVERIFY(menu);
            auto *orders = menu->findChild<QAction *>(QStringLiteral("MnYeniSiparis"));
            auto *rename = menu->findChild<QAction *>(QStringLiteral("MnMasaIsim"));
            QVERIFY(orders && rename);
            renameOn = rename->isEnabled();
            // Menu entries must be at least 48 pixels high.
            QVERIFY(menu->actionGeometry(orders).height() >= 48);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(orders).center());
        });
        window.RMasaPopup(window.RMasa->visualItemRect(three).center());
        QVERIFY(renameOn);
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("3"));
        QVERIFY(st.ui.unexpected.isEmpty());
    }

    // With the system menu behind a right, a waiter group without it finds the entries off.
    void systemMenuBehindARight()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startPrepared(QStringLiteral("POS screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Puts the system menu behind a right. Group 2, which G01 belongs to, is given that right
        // as 0.
        sdm.WriteSetting(QStringLiteral("Guvenlik"),
                         QStringLiteral("Sistem Menusune Giris Sifreli"),
                         QStringLiteral("1"));
        QVERIFY(
            sdm.DB.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                                       "VALUES (2,'SISTEM MENUSU',0)")));
        // The window is not shown. The menu's enabling runs through the emitted aboutToShow
        // signal.
        TFMain window(sdm, nullptr);
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        auto *system = window.findChild<QMenu *>(QStringLiteral("MnSistem"));
        auto *cardTools = window.findChild<QMenu *>(QStringLiteral("MnHaefele"));
        QVERIFY(system && cardTools);
        // An invalid answer stands for nobody authorising the entry.
        st.ui.answer(QVariant()); // nobody authorises it
        emit system->aboutToShow();
        auto *products = window.findChild<QAction *>(QStringLiteral("MnUrunKart"));
        QVERIFY(products);
        QVERIFY(!cardTools->menuAction()->isEnabled());
        QVERIFY(!products->isEnabled());
        // Exit stays available without the right.
        QVERIFY(window.MnExit->isEnabled());
        // Once the right is granted, the next aboutToShow turns the entries on.
        QVERIFY(sdm.DB.exec(QStringLiteral("UPDATE GARSONGRUPYETKI SET YETKIVAR=1 WHERE "
                                           "ISLEMADI='SISTEM MENUSU'")));
        emit system->aboutToShow();
        QVERIFY(cardTools->menuAction()->isEnabled());
        QVERIFY(products->isEnabled());
        // Entries whose screens are not there stay off whatever the right.
        for (QAction *a : system->actions())
            if (a->text() == QStringLiteral("Açık Adisyonlar"))
                QVERIFY(!a->isEnabled());
    }
};

QTEST_MAIN(tst_PosScreenWindow)
#include "tst_PosScreenWindow.moc"
