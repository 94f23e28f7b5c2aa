// The discount menu, the definition picker and the happy-hour list as a waiter and a manager
// work them: live totals, "Vazgeç" putting the header back, the note rule keeping the menu
// open, a chosen definition saved, and the list filled and changed from its menu.

#include "Discounts.h"
#include "PosFixture.h"
#include "PosLoginScript.h"
#include "RestaurantFixture.h"
#include "TDDSet.h"
#include "TFHHour.h"
#include "TFIndMenu.h"
#include "TFIndSec.h"
#include "TFMain.h"
#include "TableDialogScript.h"
#include "TouchTargets.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Inserts stock item 8 at 12.35 and opens check "1" with three of it, for a total of 37.05. A
// failed NewCheck or a negative AddLine index returns false before anything is saved.
bool openCheck(PosFixture &f)
{
    f.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,POSTURU,TURU) VALUES "
                          "(8,'1008','MEZE',12.35,'YIY',1,'Mamul')"));
    if (!f.fdm->NewCheck(QStringLiteral("1")) || f.fdm->AddLine(8, 3) < 0)
        return false;
    // Totals are recalculated before the save, so the header TOPLAM that the tests read is 37.05.
    f.fdm->RecalculateTotals();
    return f.fdm->SaveCheck();
}

bool prepareRestaurant(TestStation &st)
{
    // Passed to startPrepared as the preparing step; it sets up the restaurant with product 1,
    // "KOLA", at 12.35.
    return PrepareRestaurant(st, QStringLiteral("HYERI"), {{1, "KOLA", 12.35, 1}});
}

// Runs fn on the modal window of type T once it is up.
template<typename T>
void whenModal(const std::function<void(T *)> &fn)
{
    // A zero-delay timer fires only once an event loop runs again, here the modal dialog's own.
    // Callers must therefore schedule it before the click that opens the dialog. A failing QVERIFY
    // inside the lambda returns only from the lambda, while the failure is still recorded. fn is
    // captured by value because the lambda outlives this call.
    QTimer::singleShot(0, [fn] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(w);
        fn(w);
    });
}

} // namespace

class tst_DiscountWindows : public QObject
{
    Q_OBJECT

private slots:
    void discountMenu()
    {
        PosFixture f(TestStation::Backend::Sqlite);
        // Makes a note required whenever there is a discount; the second half of the test depends
        // on this.
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Ind Varsa Aciklama Zorunlu"),
                  QStringLiteral("1"));
        QVERIFY(openCheck(f));
        {
            TFIndMenu menu(f.sdm(), *f.fdm);
            menu.show();
            QCOMPARE(menu.windowTitle(), QStringLiteral("İndirim Menüsü"));
            // Amounts are shown with a decimal comma.
            QCOMPARE(menu.LNetToplam->text(), QStringLiteral("37,05"));
            QTest::mouseClick(menu.findChild<QPushButton *>(QStringLiteral("BtnOran25")),
                              Qt::LeftButton);
            // 25 % of 37.05 is 9.2625, shown as 9,26; the net is then 37.05 − 9.26 = 27.79.
            QCOMPARE(menu.EIndTutar->text(), QStringLiteral("9,26"));
            QCOMPARE(menu.CBIndOran->currentText(), QStringLiteral("25"));
            QCOMPARE(menu.LNetToplam->text(), QStringLiteral("27,79"));
            menu.EServisTutar->clear();
            // Typing the service updates the net live: 27.79 + 2.78 = 30.57. Typing a valid amount
            // raises no message.
            QTest::keyClicks(menu.EServisTutar, QStringLiteral("2,78"));
            QVERIFY(f.st.ui.messageTexts().isEmpty());
            QCOMPARE(menu.LNetToplam->text(), QStringLiteral("30,57"));
            // "Vazgeç" puts the header back.
            QTest::mouseClick(menu.BtnVazgec, Qt::LeftButton);
            // Rejecting must undo the live changes, so the header is back to no discount, no
            // service and 37.05.
            QCOMPARE(menu.result(), int(QDialog::Rejected));
            QCOMPARE(f.fdm->Header(QStringLiteral("INDTUTAR")).toDouble(), 0.0);
            QCOMPARE(f.fdm->Header(QStringLiteral("SERVISTUTAR")).toDouble(), 0.0);
            QCOMPARE(f.fdm->Header(QStringLiteral("TOPLAM")).toDouble(), 37.05);
        }
        // The first menu lived in its own block, so it is destroyed before this second one opens
        // on the same check.
        TFIndMenu menu(f.sdm(), *f.fdm);
        menu.show();
        // A minus typed into the rate field is refused at once with the negativeValue message,
        // before any Apply.
        QTest::keyClicks(menu.CBIndOran->lineEdit(), QStringLiteral("-"));
        QCOMPARE(f.st.ui.messageTexts(), QStringList{Discounts::DiscountMenu::negativeValue});
        f.st.ui.clear();
        QTest::mouseClick(menu.findChild<QPushButton *>(QStringLiteral("BtnOran10")),
                          Qt::LeftButton);
        // Without a note the menu stays.
        QTest::mouseClick(menu.BtnUygula, Qt::LeftButton);
        QVERIFY(menu.isVisible());
        QCOMPARE(f.st.ui.messageTexts(), QStringList{Discounts::DiscountMenu::noteMissing});
        menu.EIndSebep->insert(QStringLiteral("Doğum günü"));
        QTest::mouseClick(menu.BtnUygula, Qt::LeftButton);
        QCOMPARE(menu.result(), int(QDialog::Accepted));
        // 10 % of 37.05 = 3.705: halves go to the even cent, as every amount of the program.
        QCOMPARE(f.fdm->Header(QStringLiteral("INDTUTAR")).toDouble(), 3.7);
        QCOMPARE(f.fdm->Header(QStringLiteral("INDSEBEP")).toString(),
                 QStringLiteral("Doğum günü"));
        // Every visible button must be at least touchTargetSize high; hidden buttons are exempt.
        // The button's object name is the failure text.
        for (QPushButton *b : menu.findChildren<QPushButton *>())
            QVERIFY2(b->height() >= touchTargetSize || !b->isVisible(),
                     qPrintable(b->objectName()));
    }

    // The main screen: "HH" on an empty check, the discount key, the treat from the line popup.
    void mainScreenKeys()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startPrepared(QStringLiteral("restaurant"), &prepareRestaurant));
        TFSDM &sdm = *st.sdm;
        // Shows the discount and service controls on the main screen; without this setting the
        // discount key is not part of the flow tested here.
        sdm.WriteSetting(QStringLiteral("Gorunum"),
                         QStringLiteral("Indirim ve Servis Devrede"),
                         QStringLiteral("1"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The PIN answer is queued before RunPosLogin asks for it.
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // The discount key stays disabled until a check is loaded.
        QVERIFY(!window.btnInd->isEnabled());
        QListWidgetItem *one = window.RMasa->item(0);
        // The table dialog's answer is queued before the click on table 1 that opens it.
        answerTableDialog();
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(window.FDM->CheckLoaded());
        QVERIFY(window.btnInd->isEnabled());
        auto *hh = window.findChild<QPushButton *>(QStringLiteral("sbhhour"));
        QVERIFY(hh && hh->isEnabled());
        st.ui.posMessages.clear();
        // On the still-empty check, HH turns manual happy hour on and posts the started message.
        QTest::mouseClick(hh, Qt::LeftButton);
        QVERIFY(window.FDM->manualHappyHour);
        QCOMPARE(st.ui.posMessages.last().text,
                 QStringLiteral("Bu Adisyon için Happy Hour Uygulaması Başlatıldı....."));
        // Group 20, then product 1, adds the single line that the discount below is taken from.
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        QTest::mouseClick(window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun1")),
                          Qt::LeftButton);
        QCOMPARE(window.FDM->LineCount(), 1);

        // Scheduled before the click, because btnInd opens the menu modally and the click returns
        // only after the menu closes.
        whenModal<TFIndMenu>([](TFIndMenu *menu) {
            QTest::mouseClick(menu->findChild<QPushButton *>(QStringLiteral("BtnOran20")),
                              Qt::LeftButton);
            QTest::mouseClick(menu->BtnUygula, Qt::LeftButton);
        });
        QTest::mouseClick(window.btnInd, Qt::LeftButton);
        // 20 % of the one line's 12.35 is 2.47.
        QCOMPARE(window.FDM->Header(QStringLiteral("INDTUTAR")).toDouble(), 2.47); // 2.47 of 12.35
        QCOMPARE(window.LIndTutar->text(), QStringLiteral("2,47"));

        // The treat of the current line, with no password set and the whole day as its window.
        window.RDBD->selectRow(0);
        // Queues "yes" for the treat's confirmation question.
        st.ui.answer(true);
        window.MnIkramEt->trigger();
        QCOMPARE(window.FDM->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 0.0);
        QCOMPARE(window.FDM->Header(QStringLiteral("TOPLAM")).toDouble(), 0.0);
        // Unloads the check before the window is destroyed at the end of the scope.
        window.FDM->UnloadCheck();
    }

    void definitionPicker()
    {
        PosFixture f(TestStation::Backend::Sqlite);
        f.exec(QStringLiteral("INSERT INTO INDTANIM (INDADI,INDORAN,DEPART,POSIND) VALUES "
                              "('PERSONEL İNDİRİMİ',10,'05',1)"));
        // MAX(INDID) picks up the definition just inserted.
        const qint64 id = f.cell(QStringLiteral("SELECT MAX(INDID) FROM INDTANIM")).toLongLong();
        QVERIFY(openCheck(f));
        TFIndSec picker(f.sdm(), *f.fdm);
        picker.show();
        QCOMPARE(picker.windowTitle(), QStringLiteral("İndirim Tanımları"));
        // Tile finds the picker's button for that definition id; a null result fails the test.
        QPushButton *tile = picker.Tile(id);
        QVERIFY(tile);
        QCOMPARE(tile->text(), QStringLiteral("PERSONEL İNDİRİMİ"));
        QTest::mouseClick(tile, Qt::LeftButton);
        // "ŞEF" is only three characters, so Seç is refused with the short-reason text and its
        // hint, and the picker stays open.
        for (const char *key : {"KeyŞ", "KeyE", "KeyF"})
            QTest::mouseClick(picker.findChild<QPushButton *>(QString::fromUtf8(key)),
                              Qt::LeftButton);
        QTest::mouseClick(picker.BtnSec, Qt::LeftButton);
        QVERIFY(picker.isVisible());
        QCOMPARE(f.st.ui.posMessages.last().text,
                 Discounts::DefinitionPicker::reasonTooShort + u'\n'
                     + Discounts::DefinitionPicker::reasonHint);
        // Space, İ and Z are typed, KeySil removes the Z, then 1 is typed, leaving "ŞEF İ1". That
        // is six characters, which is accepted.
        for (const char *key : {"KeyBosluk", "Keyİ", "KeyZ", "KeySil", "Key1"})
            QTest::mouseClick(picker.findChild<QPushButton *>(QString::fromUtf8(key)),
                              Qt::LeftButton);
        QCOMPARE(picker.ESebep->text(), QStringLiteral("ŞEF İ1"));
        QTest::mouseClick(picker.BtnSec, Qt::LeftButton);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        QCOMPARE(f.st.ui.posMessages.last().text, QStringLiteral("PERSONEL İNDİRİMİ Seçilmiştir "));
        // The chosen definition's id is written to the check's ADISYON row as SECINDID.
        QCOMPARE(f.cell(QStringLiteral("SELECT SECINDID FROM ADISYON WHERE FISCOUNTER=?"),
                        {f.fdm->CheckId()})
                     .toLongLong(),
                 id);
    }

    void happyHourList()
    {
        PosFixture f(TestStation::Backend::Sqlite);
        // Leaves a single department, BAR, so the transfer fills one outlet's rows: 7.
        f.exec(QStringLiteral("DELETE FROM DEPART"));
        f.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES ('05','BAR','B')"));
        TFHHour list(f.sdm());
        list.Initialize();
        list.show();
        QCOMPARE(list.windowTitle(), QStringLiteral("Happy Hour Fiyat Bilgileri"));
        // Queues "yes" for the transfer question; the asked question and the done message are both
        // checked next.
        f.st.ui.answer(true);
        list.MnUrunleriAktar->trigger();
        QCOMPARE(f.st.ui.questions, QStringList{Discounts::HappyHourList::transferQuestion});
        QCOMPARE(f.st.ui.messageTexts(), QStringList{Discounts::HappyHourList::transferred});
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM HHOUR")).toInt(), 7);
        QCOMPARE(list.tDBG->RecordCount(), 7);
        // The grid's first row joins the product and department names: COLA at BAR.
        list.tDBG->First();
        QCOMPARE(list.tDBG->FieldByName(QStringLiteral("STOKADI")).AsString(),
                 QStringLiteral("COLA"));
        QCOMPARE(list.tDBG->FieldByName(QStringLiteral("DEPARTADI")).AsString(),
                 QStringLiteral("BAR"));

        // A day list outside 1 to 7 is refused at the post.
        f.st.ui.clear();
        // Days 8 and 9 are outside 1 to 7, so Post is refused with badDays. Cancel then drops the
        // edit so the bulk step starts from the saved row.
        QVERIFY(list.tDBG->Edit());
        list.tDBG->FieldByName(QStringLiteral("GUNLER")).SetValue(QStringLiteral("189"));
        QVERIFY(!list.tDBG->Post());
        QVERIFY(f.st.ui.messageTexts().contains(Discounts::HappyHourList::badDays));
        list.tDBG->Cancel();

        // The bulk rate dialog works on the ids the list has selected.
        TFHHOURIND bulk(f.sdm(), list.SelectedIds());
        bulk.show();
        // A word as the rate keeps the dialog from accepting; 80 is then accepted.
        bulk.EOran->setText(QStringLiteral("yüzde"));
        QTest::mouseClick(bulk.BtnKaydet, Qt::LeftButton);
        QVERIFY(bulk.result() != QDialog::Accepted);
        bulk.EOran->setText(QStringLiteral("80"));
        QTest::mouseClick(bulk.BtnKaydet, Qt::LeftButton);
        QCOMPARE(bulk.result(), int(QDialog::Accepted));
        // Exactly one row must end with rate 80 and all seven days.
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM HHOUR WHERE HORAN=80 AND "
                                       "GUNLER='1234567'"))
                     .toInt(),
                 1);
    }
};

// Uses QTEST_MAIN because the windows need a full application.
QTEST_MAIN(tst_DiscountWindows)
#include "tst_DiscountWindows.moc"
