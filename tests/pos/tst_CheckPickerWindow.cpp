// The check picker as a waiter uses it: a tap on a table with split checks lists the table's
// checks (not its namesakes), a row and "&Seç" open the chosen one; the keypad finds a check by
// its number, the paging keys move by 24 rows, the three boxes narrow the list, and every key
// is large enough for a finger.

#include "PosLoginScript.h"
#include "RestaurantFixture.h"
#include "TestStation.h"

#include "TFCheckPicker.h"
#include "TFDM.h"
#include "TFMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Prepares a restaurant with one product; both tests start from this prepared state.
bool prepare(TestStation &st)
{
    return PrepareRestaurant(st, QStringLiteral("HYERI"), {{1, "KOLA", 55.75, 1}});
}

// id, table, FISLI: table 1 with two split checks, its namesake 10, a closed one.
const QList<std::tuple<qint64, const char *, int>> checks{{10000001, "1", 0},
                                                          {10000002, "1/1", 1},
                                                          {10000003, "1/2", 0},
                                                          {10000004, "10", 0},
                                                          {10000005, "Z1", 1}};

// Checks go to department 10 with waiter G01; extra rows get ids from 10000100 and tables T0, T1,
// … for paging, and the first failed insert returns false.
bool addChecks(TFSDM &sdm, int extra = 0)
{
    QList<std::tuple<qint64, QString, int>> rows;
    for (const auto &[id, table, fisli] : checks)
        rows.append({id, QString::fromLatin1(table), fisli});
    // More open checks of other tables, for the paging keys.
    for (int i = 0; i < extra; ++i)
        rows.append({10000100 + i, QStringLiteral("T%1").arg(i), 0});
    for (const auto &[id, table, fisli] : rows)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,FISLI,"
                                        "GARSONKODU,KISI,TOPLAM,VERSIYON) VALUES "
                                        "(?,'10',?,?,'G01',1,12.35,1)"),
                         {id, table, fisli}))
            return false;
    return true;
}

// Reads column 0, the table name, of every grid row in grid order.
QStringList tables(const TFCheckPicker &picker)
{
    QStringList out;
    for (int r = 0; r < picker.Grid->rowCount(); ++r)
        out << picker.Grid->item(r, 0)->text();
    return out;
}

} // namespace

class tst_CheckPickerWindow : public QObject
{
    Q_OBJECT

private slots:
    void splitTableOpensTheChosenCheck_data() { TestStation::addBackendRows(); }
    void splitTableOpensTheChosenCheck()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("check picker window"), &prepare));
        TFSDM &sdm = *st.sdm;
        QVERIFY(addChecks(sdm));

        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // Finds table 1 in the table list by its UserRole value, since the shown text may differ.
        QListWidgetItem *one = nullptr;
        for (int i = 0; i < window.RMasa->count(); ++i)
            if (window.RMasa->item(i)->data(Qt::UserRole).toString() == QLatin1String("1"))
                one = window.RMasa->item(i);
        QVERIFY(one);
        bool seen = false;
        // The picker is modal, so the click below blocks in its event loop; this zero timer fires
        // inside that loop and drives the dialog, and seen proves it ran.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<TFCheckPicker *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            seen = true;
            QCOMPARE(picker->windowTitle(), QStringLiteral("."));
            QCOMPARE(picker->LBaslik->text(), QStringLiteral("Açık Adisyon Listesi"));
            QCOMPARE(picker->LblAra->text(), QStringLiteral("MasaNo"));
            // Table 1's three checks, newest first; namesake 10 and closed Z1 are left out.
            QCOMPARE(tables(*picker), (QStringList{"1/2", "1/1", "1"}));
            for (QPushButton *b : picker->findChildren<QPushButton *>())
                QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
            for (QCheckBox *c : picker->findChildren<QCheckBox *>())
                QVERIFY2(c->height() >= 60, qPrintable(c->objectName()));
            QVERIFY(picker->Grid->rowHeight(0) >= 60);
            // A tap on the third row, then "&Seç".
            QTest::mouseClick(picker->Grid->viewport(),
                              Qt::LeftButton,
                              {},
                              picker->Grid->visualItemRect(picker->Grid->item(2, 0)).center());
            QCOMPARE(picker->CurrentCheck(), qint64(10000001));
            QTest::mouseClick(picker->BtnSec, Qt::LeftButton);
        });
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(seen);
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.FDM->CheckId(), qint64(10000001));
        // Opening a check moves the main window off the table page.
        QVERIFY(window.PageControl->currentWidget() != window.TSMasa);

        // "Kapa&t" leaves without a check.
        window.FDM->UnloadCheck();
        // Armed before PickCheck for the same reason as the first timer: "Kapat" closes the
        // picker, and PickCheck returns false with no check loaded.
        QTimer::singleShot(0, [&] {
            auto *picker = qobject_cast<TFCheckPicker *>(QApplication::activeModalWidget());
            QVERIFY(picker);
            QTest::mouseClick(picker->BtnKapat, Qt::LeftButton);
        });
        QVERIFY(!window.PickCheck(QStringLiteral("1"), QStringLiteral("MasaNo")));
        QVERIFY(!window.FDM->CheckLoaded());
    }

    void keypadPagingAndFilters_data() { TestStation::addBackendRows(); }
    void keypadPagingAndFilters()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("check picker window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Matches the DEPKODU '10' used by addChecks.
        sdm.departmentCode = QStringLiteral("10");
        // 5 fixed checks plus 30 extra make 35; without the closed Z1, 34 show.
        QVERIFY(addChecks(sdm, 30));
        QList<qint64> opened;
        bool found = true;
        // The callback records each id it is handed and reports back whether the check could be
        // opened.
        TFCheckPicker picker(sdm, TFCheckPicker::Request{}, [&](qint64 id) {
            opened << id;
            return found;
        });
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QCOMPARE(picker.LblAra->text(), QStringLiteral("ÇekNo"));
        QCOMPARE(picker.RowCount(), 34); // the open checks, newest first
        const auto key = [&](const char *name) {
            QTest::mouseClick(picker.findChild<QPushButton *>(QString::fromUtf8(name)),
                              Qt::LeftButton);
        };
        // The check number typed on the keypad: 10000003.
        for (const char *k : {"Btn1", "Btn0", "Btn0", "Btn0", "Btn0", "Btn0", "Btn0", "Btn3"})
            key(k);
        QCOMPARE(picker.EAra->text(), QStringLiteral("10000003"));
        // Typing the number also moves the current row to that check.
        QCOMPARE(picker.CurrentCheck(), qint64(10000003));
        key("BtnSil");
        QVERIFY(picker.EAra->text().isEmpty());
        // Home, the paging keys, End and Up.
        QTest::keyClick(picker.EAra, Qt::Key_Home);
        QCOMPARE(picker.Grid->currentRow(), 0);
        // Each paging key moves by 24 rows: 0 → 24, then clamped to the last row 33, then back 24
        // to 9.
        QTest::mouseClick(picker.BtnSonraki, Qt::LeftButton);
        QCOMPARE(picker.Grid->currentRow(), 24);
        QTest::mouseClick(picker.BtnSonraki, Qt::LeftButton);
        QCOMPARE(picker.Grid->currentRow(), 33);
        QTest::mouseClick(picker.BtnOnceki, Qt::LeftButton);
        QCOMPARE(picker.Grid->currentRow(), 9);
        // End goes to row 33, so Up lands on 32.
        QTest::keyClick(picker.EAra, Qt::Key_End);
        QTest::keyClick(picker.EAra, Qt::Key_Up);
        QCOMPARE(picker.Grid->currentRow(), 32);
        // The boxes: "&F", then the closed ones only.
        picker.CBFisli->click();
        // Among open checks only 1/1 has FISLI 1.
        QCOMPARE(tables(picker), QStringList{"1/1"});
        picker.CBSadeceKapalilar->click();
        QCOMPARE(tables(picker), QStringList{"Z1"});
        picker.CBFisli->click();
        picker.CBKapalilarDahil->click();
        // "closed only" is still on, so including closed checks changes nothing.
        QCOMPARE(tables(picker), QStringList{"Z1"});
        picker.CBSadeceKapalilar->click();
        // With closed checks included, all 35 show.
        QCOMPARE(picker.RowCount(), 35);
        // "&Seç" hands the current check to the caller.
        key("Btn1");
        key("Btn0");
        key("Btn0");
        key("Btn0");
        key("Btn0");
        key("Btn0");
        key("Btn0");
        // Types 10000005, the closed Z1 check, now listed.
        key("Btn5");
        // A check another station closed meanwhile: the picker says so and stays.
        found = false;
        st.ui.clear();
        QTest::mouseClick(picker.BtnSec, Qt::LeftButton);
        // With the callback returning false the picker shows "Adisyon bulunamadı" and stays open.
        QVERIFY(picker.isVisible());
        QVERIFY(st.ui.messageTexts().contains(QStringLiteral("Adisyon bulunamadı")));
        found = true;
        QTest::mouseClick(picker.BtnSec, Qt::LeftButton);
        // The second tap hands over 10000129, the newest check at the top, not 10000005 again.
        QCOMPARE(opened, (QList<qint64>{10000005, 10000129}));
        QCOMPARE(picker.result(), int(QDialog::Accepted));
    }
};

// The picker and main window are widgets, so this needs the full application main.
QTEST_MAIN(tst_CheckPickerWindow)
#include "tst_CheckPickerWindow.moc"
