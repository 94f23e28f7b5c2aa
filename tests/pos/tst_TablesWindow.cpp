// The table operations as a waiter works them on the main screen: the table dialog from a
// free table and from the empty page, the status keys, the change dialogs of the loaded
// check, the rename from the table label and the naming from the table popup.

#include "PosLoginScript.h"
#include "Screenshot.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "TFANoVer.h"
#include "TFDM.h"
#include "TFMain.h"
#include "TFMasaAdiDegistir.h"
#include "TFMasaGK.h"
#include "TFMasaIslem.h"
#include "TFgarsonSec.h"
#include "TableOperations.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Each test starts a TestStation with prepare, which seeds department 10, waiters G01 (PIN 1111,
// stored as a keyed hash), G02 and G03 (department 110), one product and free tables 1 to 6, and
// turns off printing on check changes. A test then shows TFMain, scripts the login, and arms a
// whenDialogUp handler before the window call that opens a modal dialog; the handler drives the
// dialog's buttons while the window call waits. Afterwards the test checks the rows through a
// direct connection, the window's labels and the messages the recorded UI collected. tile and
// tapTile find a table's list item by the number stored in Qt::UserRole.
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    WaiterSecret secrets(sdm.DB, sdm.settings);
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G02", "GARSON AYŞE", "", "", "10"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G03", "GARSON BARIŞ", "", "", "110"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "SOĞUK İÇECEKLER"}},
        {QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,GRUP,GGRUP,TURU,POSTURU,SDEPART,"
                        "HLISTE) VALUES (?,?,?,'20','ICK','Mamul',1,'10',1)"),
         {1, "KOLA", 55.75}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    for (int i = 1; i <= 6; ++i)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) "
                                        "VALUES ('10',?,0,4)"),
                         {QString::number(i)}))
            return false;
    // Changes of the check do not print here.
    sdm.WriteSetting(QStringLiteral("Aksiyon"),
                     QStringLiteral("Adisyonda MasaKisiGarson Değiştirince Çıktı Ver"),
                     QStringLiteral("0"));
    return true;
}

// Returns nullptr when no item carries the table number; callers that dereference it assume the
// table was seeded.
QListWidgetItem *tile(TFMain &window, const QString &tableNo)
{
    for (int i = 0; i < window.RMasa->count(); ++i)
        if (window.RMasa->item(i)->data(Qt::UserRole).toString() == tableNo)
            return window.RMasa->item(i);
    return nullptr;
}

// A failed QVERIFY returns only from this helper, and the test then continues; the later checks on
// the loaded check or the dialog flag report the failure.
void tapTile(TFMain &window, const QString &tableNo)
{
    QListWidgetItem *item = tile(window, tableNo);
    QVERIFY(item);
    QTest::mouseClick(
        window.RMasa->viewport(), Qt::LeftButton, {}, window.RMasa->visualItemRect(item).center());
}

// Aborts the whole run when the named button is missing, because inside a dialog handler a null
// button would otherwise be clicked.
QPushButton *button(QWidget *dialog, const char *name)
{
    auto *b = dialog->findChild<QPushButton *>(QString::fromUtf8(name));
    if (!b)
        qFatal("no button %s", name);
    return b;
}

} // namespace

class tst_TablesWindow : public QObject
{
    Q_OBJECT

private slots:
    void tableDialog_data() { TestStation::addBackendRows(); }
    void tableDialog()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("Tables window"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);

        // A free table: the dialog comes with its number, an empty person box (required by
        // default) and the department's waiters only.
        bool checked = false;
        // The handler runs while tapTile is blocked in the modal dialog; a failed compare returns
        // from the handler early, which leaves checked false.
        whenDialogUp(QStringLiteral("FMasaIslem"), [&](QDialog *d) {
            auto *dialog = static_cast<TFMasaIslem *>(d);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Masa İşlem"));
            QCOMPARE(dialog->EMasaNo->text(), QStringLiteral("2"));
            QCOMPARE(dialog->CBKisi->currentText(), QString());
            // Department 10 is matched as a whole code, so BARIŞ of 110 is left out, and the empty
            // first entry leaves the waiter unchosen.
            QCOMPARE(dialog->CBGarson->count(), 3); // empty, AHMET, AYŞE; not BARIŞ of 110
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
            Screenshot(*dialog, QStringLiteral("FMasaIslem"));
            // Without persons it stays, the person box focused.
            QTest::mouseClick(dialog->BtnYeniCek, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QTest::mouseClick(button(dialog, "Btn4"), Qt::LeftButton);
            QCOMPARE(dialog->CBKisi->currentText(), QStringLiteral("4"));
            dialog->EAdisyonNo->setText(QStringLiteral("ADA"));
            dialog->CBGarson->setCurrentIndex(
                dialog->CBGarson->findText(QStringLiteral("G02:GARSON AYŞE")));
            // Set just before the final click, so checked is true only if every step above passed.
            checked = true;
            QTest::mouseClick(dialog->BtnYeniCek, Qt::LeftButton);
        });
        tapTile(window, QStringLiteral("2"));
        QVERIFY(checked);
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("2"));
        // Opening a check switches from the table page to the menu page.
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT KISI FROM ADISYON WHERE MASANO='2'")).toInt(),
                 4);
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT ADISYONNO FROM ADISYON WHERE MASANO='2'")).toString(),
            QStringLiteral("ADA"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT GARSONKODU FROM ADISYON WHERE MASANO='2'"))
                     .toString(),
                 QStringLiteral("G02"));
        QVERIFY(window.BtnVazgec->isEnabled());
        // Presets the answer to the question the cancel button asks.
        st.ui.answer(true);        // the cancel asks first
        window.BtnVazgec->click(); // back to the tables
        // Unloads the check and shows the work page again so the next dialog starts from the
        // tables.
        window.FDM->UnloadCheck();
        window.ShowWorkPage();

        // The empty page: a typed number; "Z5" is refused, table 3 is reserved.
        checked = false;
        whenDialogUp(QStringLiteral("FMasaIslem"), [&](QDialog *d) {
            auto *dialog = static_cast<TFMasaIslem *>(d);
            QCOMPARE(dialog->EMasaNo->text(), QString());
            // The keypad keys append to the number box: Z and then 5 give Z5.
            QTest::mouseClick(button(dialog, "BtnZ"), Qt::LeftButton);
            QTest::mouseClick(button(dialog, "Btn5"), Qt::LeftButton);
            QCOMPARE(dialog->EMasaNo->text(), QStringLiteral("Z5"));
            dialog->CBKisi->setEditText(QStringLiteral("2"));
            QTest::mouseClick(dialog->BtnYeniCek, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            // The refused number is cleared from the box and the bad-number text is shown, while
            // the dialog stays open.
            QCOMPARE(dialog->EMasaNo->text(), QString());
            QCOMPARE(st.ui.posMessages.last().text, TableOperations::badTableText);
            QTest::mouseClick(button(dialog, "Btn3"), Qt::LeftButton);
            checked = true;
            // Reserving table 3 sets STATU 4 without opening a check, which is why no check is
            // loaded afterwards.
            QTest::mouseClick(dialog->BtnRezerv, Qt::LeftButton);
        });
        window.RMasaEmptyClick();
        QVERIFY(checked);
        QVERIFY(!window.FDM->CheckLoaded());
        QCOMPARE(db->scalar(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='3'")).toInt(),
                 4);
        // The tile's status in Qt::UserRole + 1 is refreshed to match the table row.
        QCOMPARE(tile(window, QStringLiteral("3"))->data(Qt::UserRole + 1).toInt(), 4);
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE MASANO LIKE 'Z%'"))
                     .toInt(),
                 0);
        // Any message shown without a scripted answer is recorded in unexpected.
        QVERIFY(st.ui.unexpected.isEmpty());
    }

    void changesOfTheLoadedCheck_data() { TestStation::addBackendRows(); }
    void changesOfTheLoadedCheck()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("Tables window"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // Arms the table dialog with two persons and waiter G01 for the tap on table 1 below.
        answerTableDialog(QStringLiteral("2"), QStringLiteral("G01"));
        tapTile(window, QStringLiteral("1"));
        QVERIFY(window.FDM->CheckLoaded());
        const qint64 id = window.FDM->CheckId();
        auto db = st.openDirect();
        // Reads one column of this check's header from the database, by its FISCOUNTER.
        const auto header = [&](const char *column) {
            return db->scalar(QStringLiteral("SELECT ") + QString::fromLatin1(column)
                                  + QStringLiteral(" FROM ADISYON WHERE FISCOUNTER=?"),
                              {id});
        };

        // "Masa Listesi": five persons and table 5.
        whenDialogUp(QStringLiteral("FMasaGK"), [&](QDialog *d) {
            auto *dialog = static_cast<TFMasaGK *>(d);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Masa Listesi"));
            QCOMPARE(dialog->EMasa->text(), QStringLiteral("1"));
            QCOMPARE(dialog->EGarson->text(), QStringLiteral("GARSON AHMET"));
            QTest::mouseClick(button(dialog, "Masa5"), Qt::LeftButton);
            // Page 2 of the dialog holds the person keys.
            dialog->PageControl->setCurrentIndex(2);
            QTest::mouseClick(button(dialog, "BtnKisi5"), Qt::LeftButton);
            Screenshot(*dialog, QStringLiteral("FMasaGK"));
            QTest::mouseClick(dialog->BtnOnayla, Qt::LeftButton);
        });
        window.OpenTableChange();
        QCOMPARE(header("MASANO").toString(), QStringLiteral("5"));
        QCOMPARE(header("KISI").toInt(), 5);
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("5"));
        // The summary names only the persons and the table, because the waiter did not change.
        QCOMPARE(st.ui.posMessages.last().text, QStringLiteral("Kişi:5/Masa:5"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT STATU FROM MASALAR WHERE MASANO='5'")).toInt(),
                 1);

        // "Garson Seç".
        st.ui.answer(true);
        whenDialogUp(QStringLiteral("FgarsonSec"), [&](QDialog *d) {
            auto *dialog = static_cast<TFgarsonSec *>(d);
            // Row 1 is AYŞE, in the order the list shows them, after AHMET.
            dialog->LGarsonlar->setCurrentRow(1); // AYŞE after AHMET
            QTest::mouseClick(dialog->BtnSec, Qt::LeftButton);
        });
        window.OpenWaiterChange();
        QCOMPARE(header("GARSONKODU").toString(), QStringLiteral("G02"));
        QCOMPARE(st.ui.posMessages.last().text,
                 QStringLiteral("Garson GARSON AYŞE\n Olarak Değiştirildi"));

        // "Adisyon No Ver": letters, kept until the next save.
        whenDialogUp(QStringLiteral("FANoVer"), [&](QDialog *d) {
            auto *dialog = static_cast<TFANoVer *>(d);
            // BtnSil clears the box, then the letter keys type ŞEN.
            QTest::mouseClick(dialog->BtnSil, Qt::LeftButton);
            for (const char *k : {"BtnŞ", "BtnE", "BtnN"})
                QTest::mouseClick(button(dialog, k), Qt::LeftButton);
            QTest::mouseClick(dialog->BtnYaz, Qt::LeftButton);
        });
        window.OpenCheckNameKeyboard();
        // The name is set on the loaded header only; the database row gets it on the save below.
        QCOMPARE(window.FDM->Header(QStringLiteral("ADISYONNO")).toString(), QStringLiteral("ŞEN"));
        QVERIFY(window.FDM->SaveCheck());
        QCOMPARE(header("ADISYONNO").toString(), QStringLiteral("ŞEN"));

        // The table label: the rename refuses a "Z" table and takes 5/A.
        whenDialogUp(QStringLiteral("FMasaAdiDegistir"), [&](QDialog *d) {
            auto *dialog = static_cast<TFMasaAdiDegistir *>(d);
            QCOMPARE(dialog->EMasaNo->text(), QStringLiteral("5"));
            dialog->EMasaNo->setText(QStringLiteral("Z5"));
            // Z5 is refused and the dialog stays open for another try.
            QTest::mouseClick(dialog->BtnKaydet, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            dialog->EMasaNo->setText(QStringLiteral("5/A"));
            QTest::mouseClick(dialog->BtnKaydet, Qt::LeftButton);
        });
        // Clicking the table label opens the rename dialog, which starts with the current number,
        // 5.
        QTest::mouseClick(window.LMasaNo, Qt::LeftButton);
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("5/A"));
        QVERIFY(window.FDM->SaveCheck());
        QCOMPARE(header("MASANO").toString(), QStringLiteral("5/A"));
        // Only a lower bound is checked: the version rose with the changes and saves above.
        QVERIFY(header("VERSIYON").toInt() >= 4);
        QVERIFY(st.ui.unexpected.isEmpty());
    }

    void namingFromThePopup_data() { TestStation::addBackendRows(); }
    void namingFromThePopup()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("Tables window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // An open check on table 4 is written before the window opens, so its tile shows as
        // occupied.
        sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,"
                                   "TOPLAM,VERSIYON) VALUES (10000001,'10','4',2,'G01',0,1)"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // RMasaPopup blocks in the menu's event loop; the timer fires inside that loop, checks
        // that MnMasaIsim is enabled and clicks it.
        const auto popup = [&](const QString &table) {
            QTimer::singleShot(100, [] {
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QVERIFY(menu);
                auto *rename = menu->findChild<QAction *>(QStringLiteral("MnMasaIsim"));
                QVERIFY(rename && rename->isEnabled());
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(rename).center());
            });
            window.RMasaPopup(window.RMasa->visualItemRect(tile(window, table)).center());
        };
        // A free table has no check to name.
        popup(QStringLiteral("6"));
        // A free table gives this message, and no check is loaded.
        QCOMPARE(st.ui.messageTexts().last(), QStringLiteral("Dolu Bir Masayı Seçiniz"));
        QVERIFY(!window.FDM->CheckLoaded());
        // Presets the text answer to the naming prompt.
        st.ui.answer(QStringLiteral("DOĞUM GÜNÜ"));
        popup(QStringLiteral("4"));
        QCOMPARE(st.openDirect()
                     ->scalar(QStringLiteral("SELECT ADISYONNO FROM ADISYON WHERE MASANO='4'"))
                     .toString(),
                 QStringLiteral("DOĞUM GÜNÜ").left(15));
        QVERIFY(st.ui.unexpected.isEmpty());
    }
};

// Creates a QApplication, which the window and dialogs need.
QTEST_MAIN(tst_TablesWindow)
#include "tst_TablesWindow.moc"
