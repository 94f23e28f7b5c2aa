// The void, refund and cancellation windows as a waiter works them on the main screen: the
// delete key on a sent line opens "Satır Sil" with its quantity keys, reason keyboard and
// waste; the refund key takes a half portion on its keypad; a closed check is cancelled with a
// reason tile and its reversal opens on the table.

#include "PosLoginScript.h"
#include "RestaurantFixture.h"
#include "Screenshot.h"
#include "TestStation.h"

#include "CheckCancellation.h"
#include "TFDM.h"
#include "TFIade.h"
#include "TFIptal.h"
#include "TFMain.h"
#include "TFSatirSil.h"
#include "TableDialogScript.h"
#include "Voids.h"

#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {

// Setup step passed to startPrepared: builds the restaurant through PrepareRestaurant with a
// single product entry, the KOLA line the test later adds and voids.
bool prepare(TestStation &st)
{
    return PrepareRestaurant(st, QStringLiteral("HYERI"), {{1, "KOLA", 55.75, 1}});
}

// Queues fn on the event loop with zero delay, so it runs once the next modal dialog's exec loop
// is processing events. It must be armed before the click that opens the dialog, because that
// click blocks inside exec. If no modal widget of type T is active, the QVERIFY returns from the
// lambda only, so fn never runs and the caller's shown flag stays false.
template<typename T>
void whenModal(const std::function<void(T *)> &fn)
{
    QTimer::singleShot(0, [fn] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(w);
        fn(w);
    });
}

// Finds the button by object name under parent; a missing button fails with its name as the
// message.
void tap(QWidget *parent, const QString &name)
{
    auto *b = parent->findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class tst_VoidWindows : public QObject
{
    Q_OBJECT

private slots:
    void voidRefundAndCancel_data() { TestStation::addBackendRows(); }
    void voidRefundAndCancel()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("void windows"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Turns on reason entry for voids and waste, so the void dialog shows ESebep and refuses
        // to void without a reason, as checked further down.
        sdm.WriteSetting(QStringLiteral("Adisyon"),
                         QStringLiteral("Zayii ve Iptalde Sebep Girilebilsin"),
                         QStringLiteral("1"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // The first table tile; the reversal later reports LMasaNo as "1".
        QListWidgetItem *one = window.RMasa->item(0);
        // Armed before the click on the tile so that the table dialog the click opens gets its
        // answer.
        answerTableDialog();
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        QVERIFY(window.FDM->CheckLoaded());
        // Three KOLA at 55.75 land in row 0; AddLine returns that row index.
        QVERIFY(window.FDM->AddLine(1, 3) == 0);
        // Sent to the bar.
        QVERIFY(window.FDM->SetLine(0, QStringLiteral("SIP"), 1));
        QVERIFY(window.FDM->SaveCheck());
        // Selects the sent line so that BtnSil acts on it and becomes enabled.
        window.RDBD->setCurrentIndex(window.RDBD->model()->index(0, 1));
        QVERIFY(window.BtnSil->isEnabled());

        // The delete key: the void dialog of the line.
        bool shown = false;
        // Quantity starts at 1. Two increases reach 3, and a third is refused with tooManyText
        // because only 3 are on the line. Three decreases go back to 1 and stop there with
        // negativeText.
        whenModal<TFSatirSil>([&](TFSatirSil *d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("Satır Sil"));
            QCOMPARE(d->LUrun->text(), QStringLiteral("KOLA"));
            QCOMPARE(d->EAdet->text(), QStringLiteral("1"));
            QVERIFY(d->ESebep->isVisible());
            QTest::mouseClick(d->BtnArtir, Qt::LeftButton);
            QTest::mouseClick(d->BtnArtir, Qt::LeftButton);
            QCOMPARE(d->EAdet->text(), QStringLiteral("3"));
            QTest::mouseClick(d->BtnArtir, Qt::LeftButton);
            QCOMPARE(d->EAdet->text(), QStringLiteral("3"));
            QCOMPARE(st.ui.messageTexts().last(), Voids::tooManyText);
            QTest::mouseClick(d->BtnAzalt, Qt::LeftButton);
            QTest::mouseClick(d->BtnAzalt, Qt::LeftButton);
            QTest::mouseClick(d->BtnAzalt, Qt::LeftButton);
            QCOMPARE(d->EAdet->text(), QStringLiteral("1"));
            QCOMPARE(st.ui.messageTexts().last(), Voids::negativeText);
            // With reason entry on and ESebep empty, the void is refused and the dialog stays
            // open.
            QTest::mouseClick(d->BtnIptal, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(st.ui.messageTexts().last(), Voids::reasonMissingText);
            // Seven letter keys type KIRILDI; the back key then drops the last letter and TusI
            // puts it back, so the field ends as KIRILDI.
            for (const QString &key :
                 QStringList{"TusK", "TusI", "TusR", "TusI", "TusL", "TusD", "TusI"})
                tap(d, key);
            tap(d, QStringLiteral("TusGeri"));
            tap(d, QStringLiteral("TusI"));
            QCOMPARE(d->ESebep->text(), QStringLiteral("KIRILDI"));
            // Each visible button of the dialog must be at least 60 pixels high.
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->isVisible())
                    QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
            Screenshot(*d, QStringLiteral("TFSatirSil"));
            // Waste of 1 with the typed reason; this closes the dialog and lets the BtnSil click
            // below return.
            QTest::mouseClick(d->BtnZayii, Qt::LeftButton);
        });
        QTest::mouseClick(window.BtnSil, Qt::LeftButton);
        QVERIFY(shown);
        // Waste writes two lines: row 1 is -1 at the line's price with the void note, and row 2 is
        // +1 at price 0 flagged ZAYII with the reason. Total: 3 × 55.75 − 55.75 = 111.50, shown
        // with a decimal comma.
        QCOMPARE(window.FDM->LineCount(), 3);
        QCOMPARE(window.FDM->Line(1, QStringLiteral("ADET")).toDouble(), -1.0);
        QCOMPARE(window.FDM->Line(1, QStringLiteral("ACIKLAMA")).toString(), TFDM::voidNote);
        QCOMPARE(window.FDM->Line(2, QStringLiteral("ADET")).toDouble(), 1.0);
        QCOMPARE(window.FDM->Line(2, QStringLiteral("BIRIMFIYAT")).toDouble(), 0.0);
        QCOMPARE(window.FDM->Line(2, QStringLiteral("ZAYII")).toInt(), 1);
        QCOMPARE(window.FDM->Line(2, QStringLiteral("ACIKLAMA")).toString(),
                 QStringLiteral("KIRILDI"));
        QCOMPARE(window.LToplam->text(), QStringLiteral("111,50"));

        // The refund key on the line: half a portion on the keypad.
        window.RDBD->setCurrentIndex(window.RDBD->model()->index(0, 1));
        // The refund dialog is on the same original line, row 0.
        shown = false;
        whenModal<TFIade>([&](TFIade *d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("İade"));
            // Btn9 then the dialog's own BtnSil (not the main window's) clears the entry back to
            // empty.
            tap(d, QStringLiteral("Btn9"));
            tap(d, QStringLiteral("BtnSil"));
            QCOMPARE(d->EAdet->text(), QString());
            // An empty quantity is refused with noQuantityText and the dialog stays.
            QTest::mouseClick(d->BtnIadeEt, Qt::LeftButton);
            QVERIFY(d->isVisible());
            QCOMPARE(st.ui.messageTexts().last(), Voids::noQuantityText);
            // The keypad's comma key gives "0,5", the decimal form the refund accepts.
            tap(d, QStringLiteral("Btn0"));
            tap(d, QStringLiteral("BtnVirgul"));
            tap(d, QStringLiteral("Btn5"));
            QCOMPARE(d->EAdet->text(), QStringLiteral("0,5"));
            Screenshot(*d, QStringLiteral("TFIade"));
            QTest::mouseClick(d->BtnIadeEt, Qt::LeftButton);
        });
        QTest::mouseClick(window.btnIade, Qt::LeftButton);
        QVERIFY(shown);
        // The refund adds row 3 at -0.5. The total is 111.50 less half of 55.75 (27.875) and shows
        // as 83,62.
        QCOMPARE(window.FDM->LineCount(), 4);
        QCOMPARE(window.FDM->Line(3, QStringLiteral("ADET")).toDouble(), -0.5);
        QCOMPARE(window.LToplam->text(), QStringLiteral("83,62"));

        // Closed, then cancelled from the main screen: the reason tiles, the reversal open on
        // the table.
        const qint64 id = window.FDM->CheckId();
        // Closing the check makes it eligible for cancellation; its id is kept so the reversal can
        // be matched by IPTALFISCOUNTER.
        QVERIFY(window.FDM->StampCheckClosed());
        // Writes a second reason under the cancellation section; the dialog then shows two tiles,
        // and the first one, "Misafir Itirazı", is preselected.
        sdm.WriteSetting(CheckCancellation::reasonSection,
                         QStringLiteral("Sebep 2"),
                         QStringLiteral("Yanlış Sipariş"));
        // Queues a yes answer on the test UI for the question the cancellation flow asks.
        st.ui.answer(true);
        shown = false;
        whenModal<TFIptal>([&](TFIptal *d) {
            shown = true;
            QCOMPARE(d->windowTitle(), QStringLiteral("İptal Sebebi"));
            QCOMPARE(d->Sebepler->buttons().size(), 2);
            QCOMPARE(d->Chosen(), QStringLiteral("Misafir Itirazı"));
            QTest::mouseClick(d->Sebepler->button(1), Qt::LeftButton);
            QCOMPARE(d->Chosen(), QStringLiteral("Yanlış Sipariş"));
            Screenshot(*d, QStringLiteral("TFIptal"));
            QTest::mouseClick(d->BtnTamam, Qt::LeftButton);
        });
        // On return the loaded check is the reversal. It points back to the closed check, sits on
        // table 1, and carries the negated total -83,62. The flow also shows createdText.
        window.OpenCheckCancellation();
        QVERIFY(shown);
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.FDM->Header(QStringLiteral("IPTALFISCOUNTER")).toLongLong(), id);
        QCOMPARE(window.LMasaNo->text(), QStringLiteral("1"));
        QCOMPARE(window.LToplam->text(), QStringLiteral("-83,62"));
        QVERIFY(st.ui.messageTexts().contains(CheckCancellation::createdText));
        Screenshot(window, QStringLiteral("Reversal"));

        // The reason window's cancel ends a cancellation.
        TFIptal cancelled(sdm, {QStringLiteral("A")});
        // A standalone reason window with one tile; BtnVazgec is clicked after exec starts, so
        // exec returns Rejected.
        QTimer::singleShot(
            0, [&cancelled] { QTest::mouseClick(cancelled.BtnVazgec, Qt::LeftButton); });
        QCOMPARE(cancelled.exec(), int(QDialog::Rejected));
    }
};

QTEST_MAIN(tst_VoidWindows)
#include "tst_VoidWindows.moc"
