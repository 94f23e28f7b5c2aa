// Order entry on the main screen as a waiter works it: a table, product taps, a barcode scan
// typed into the note field, an extra, price changes with and without the right; the lines and
// totals on screen and, after the save, in the database; on both databases.

#include "PosLoginScript.h"
#include "Screenshot.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "CheckLinesModel.h"
#include "TDDSet.h"
#include "TFDM.h"
#include "TFEk.h"
#include "TFFiyat.h"
#include "TFLCSecim.h"
#include "TFMain.h"
#include "TFTSLogin.h"
#include "TFUrunGiris.h"
#include "WaiterSecret.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Prepares the shared fixture for each test that passes it to startPrepared. It seeds one
// department, one waiter, product group 20, free table 1 with four seats, one extra for stock id 1
// priced 2.25, and three products. The first failing step returns false, and no later statement
// runs.
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    // The waiter's password is stored as the keyed hash of "1111", which is the PIN each test
    // hands to scriptLogin.
    WaiterSecret secrets(sdm.DB, sdm.settings);
    // Each pair holds a statement and its bound values. The waiter's group id 2 is fixed in the
    // SQL, and waiterTakesAnOrder later denies a right to that same group 2.
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "İÇECEKLER"}},
        {QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) VALUES (?,?,0,4)"),
         {"10", "1"}},
        {QStringLiteral("INSERT INTO OZELLIK (STOKID,ADI,FIYATI) VALUES (?,?,?)"),
         {1, "Limonlu", 2.25}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    // Values bind as STOKID, ADI, SFIYAT1, GRUP, BARKOD. Only product 3 has a barcode, for the
    // scan step. It sits in group 11, which has no STOKGRUP row here, so the Grup20 button lists
    // only KOLA and AYRAN.
    const QList<QVariantList> products{{1, "KOLA", 55.75, "20", ""},
                                       {2, "AYRAN", 35.5, "20", ""},
                                       {3, "IZGARA KÖFTE", 285.75, "11", "8691234"}};
    for (const QVariantList &p : products)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,GRUP,BARKOD,GGRUP,"
                                        "TURU,POSTURU,SDEPART) VALUES (?,?,?,?,?,'YIY','Mamul',1,"
                                        "'10')"),
                         p))
            return false;
    // The products above were given their ids by hand: the counter follows them.
    return sdm.DB.exec(QStringLiteral("UPDATE SAYACLAR SET SIRANO=4 WHERE TABLENAME='STOK'"));
}

// Runs fn on the modal window of type T once it is up.
template<typename T>
void whenModal(const std::function<void(T *)> &fn)
{
    // A zero-delay timer runs fn once the event loop turns. That happens inside the exec() of the
    // modal opened by the following click, so whenModal must be called before that click.
    QTimer::singleShot(0, [fn] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        // A failing QVERIFY here returns from the lambda only: fn is skipped and the failure is
        // recorded, while the outer test goes on.
        QVERIFY(w);
        fn(w);
    });
}

// Builds one "name quantity unit-price" string per row of the check lines view, using display text
// with comma decimals, e.g. "KOLA 4 55,75". An empty row yields two spaces, "  ".
QStringList screenLines(TFMain &window)
{
    // Columns are found by name in CheckLinesModel, so the view's column order does not matter. A
    // name that is absent gives column -1, an invalid index and empty text.
    const QStringList &columns = CheckLinesModel::columnNames();
    QAbstractItemModel *m = window.RDBD->model();
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, int(columns.indexOf(QStringLiteral("URUNADI")))).data().toString() + u' '
                   + m->index(r, int(columns.indexOf(QStringLiteral("ADET")))).data().toString()
                   + u' '
                   + m->index(r, int(columns.indexOf(QStringLiteral("BIRIMFIYAT"))))
                         .data()
                         .toString();
    return out;
}

} // namespace

// The data-driven slots run once for each backend row added by TestStation::addBackendRows;
// checkListPicker has no data function and runs once.
class tst_OrderEntryWindow : public QObject
{
    Q_OBJECT

private slots:
    void waiterTakesAnOrder_data() { TestStation::addBackendRows(); }
    void waiterTakesAnOrder()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order entry"), &prepare));
        TFSDM &sdm = *st.sdm;
        // The setting is written before TFMain is built, and edtEBarkod is checked as visible
        // after login.
        sdm.WriteSetting(
            QStringLiteral("Görünüm"), QStringLiteral("Barkod Paneli Aktif"), QStringLiteral("1"));
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The PIN answer is queued before RunPosLogin asks for it; the same order applies to
        // answerTableDialog before the table click.
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QVERIFY(window.edtEBarkod->isVisible());

        // Table 1 is free: a tap gives it a new check and shows the menu.
        QListWidgetItem *one = window.RMasa->item(0);
        answerTableDialog(QStringLiteral("1"), QStringLiteral("G01"));
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(one).center());
        // The tap on a free table must leave a loaded check and switch the page control to the
        // menu tab.
        QVERIFY(window.FDM->CheckLoaded());
        QCOMPARE(window.PageControl->currentWidget(), window.TSMenu);
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        // Clicks the menu button named "Urun<id>". A failed QVERIFY only leaves this lambda, so a
        // later comparison reports the miss.
        auto product = [&window](int id) {
            auto *b = window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun%1").arg(id));
            QVERIFY(b && b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        };
        // Five taps: three colas, then "2" on the keypad and one ayran.
        product(1);
        product(1);
        product(1);
        // Keypad "2" sets a pending quantity, shown in LAdet, that the next product tap uses and
        // then clears. The fourth cola tap joins the existing KOLA line: 3 + 1 = 4. This leaves
        // two lines, KOLA 4 and AYRAN 2.
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("SB2")), Qt::LeftButton);
        QCOMPARE(window.LAdet->text(), QStringLiteral("× 2,00"));
        product(2);
        QCOMPARE(window.TAdet->text(), QString());
        product(1);
        QCOMPARE(screenLines(window), QStringList({"KOLA 4 55,75", "AYRAN 2 35,50"}));

        // A scanner types into the note field of the current line: the product is added, the
        // note stays as it was.
        QCOMPARE(window.CurrentLine(), 0);
        window.EAciklama->setFocus();
        QTest::keyClicks(window.EAciklama, QStringLiteral("8691234"));
        QTest::keyClick(window.EAciklama, Qt::Key_Return);
        QCOMPARE(screenLines(window),
                 QStringList({"KOLA 4 55,75", "AYRAN 2 35,50", "IZGARA KÖFTE 1 285,75"}));
        QCOMPARE(window.FDM->Line(0, QStringLiteral("ACIKLAMA")).toString(), QString());
        QCOMPARE(window.FDM->Line(2, QStringLiteral("BARKOD")).toString(),
                 QStringLiteral("8691234"));
        // Typed by a person, a key reaches the field.
        window.RDBD->setCurrentIndex(window.RDBD->model()->index(2, 5));
        // Row 2 was made current first, so the typed key goes to IZGARA KÖFTE's note. The 200 ms
        // wait lets pending events run before that note is read as "a".
        window.EAciklama->setFocus();
        QTest::keyClick(window.EAciklama, Qt::Key_A, Qt::NoModifier);
        QTest::qWait(200);
        QCOMPARE(window.FDM->Line(2, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("a"));

        // An extra on the cola line.
        window.RDBD->setCurrentIndex(window.RDBD->model()->index(0, 5));
        // The extras form must list the single OZELLIK row for stock id 1. Adding it writes "
        // +Limonlu", with a leading space, into the cola line's note. The price later shows the
        // cola at 55.75 + 2.25 = 58.00.
        whenModal<TFEk>([](TFEk *ek) {
            QCOMPARE(ek->GridOzellik->rowCount(), 1);
            ek->GridOzellik->selectRow(0);
            QTest::mouseClick(ek->BtnEkle, Qt::LeftButton);
            QTest::mouseClick(ek->BtnKapat, Qt::LeftButton);
        });
        QTest::mouseClick(window.BtnEk, Qt::LeftButton);
        QCOMPARE(window.FDM->Line(0, QStringLiteral("ACIKLAMA")).toString(),
                 QStringLiteral(" +Limonlu"));
        QCOMPARE(window.EAciklama->text(), QStringLiteral(" +Limonlu"));

        // A price change with the right; a refused value keeps the dialog open.
        window.RDBD->setCurrentIndex(window.RDBD->model()->index(1, 5));
        // The price dialog opens on the AYRAN line showing 35,50. "-3" is refused with a message
        // and the dialog stays up. "30,5", with a comma decimal, is accepted and read back as
        // 30.5.
        whenModal<TFFiyat>([&st](TFFiyat *dialog) {
            QCOMPARE(dialog->EFiyat->text(), QStringLiteral("35,50"));
            dialog->EFiyat->setText(QStringLiteral("-3"));
            QTest::mouseClick(dialog->BtnDegistir, Qt::LeftButton);
            QVERIFY(dialog->isVisible());
            QCOMPARE(st.ui.posMessages.last().text,
                     QStringLiteral("Hatalı Fiyat Girildi ; Lütfen Düzeltiniz"));
            dialog->EFiyat->setText(QStringLiteral("30,5"));
            QTest::mouseClick(dialog->BtnDegistir, Qt::LeftButton);
        });
        QTest::mouseClick(window.fd, Qt::LeftButton);
        QCOMPARE(window.FDM->Line(1, QStringLiteral("BIRIMFIYAT")).toDouble(), 30.5);

        // Without the right (and no card to authorise it) the dialog does not open.
        sdm.DB.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                                   "VALUES (2,'FIYAT DEGISTIR',0)"));
        st.ui.answer(QVariant());
        // Group 2 now has YETKIVAR 0 for the price change, and the queued empty answer is taken by
        // the next prompt. The double-click on row 2 therefore leaves its price at 285.75.
        QTest::mouseDClick(window.RDBD->viewport(),
                           Qt::LeftButton,
                           {},
                           window.RDBD->visualRect(window.RDBD->model()->index(2, 5)).center());
        QCOMPARE(window.FDM->Line(2, QStringLiteral("BIRIMFIYAT")).toDouble(), 285.75);

        // 4 × 58.00 + 2 × 30.50 + 285.75
        QCOMPARE(screenLines(window),
                 QStringList({"KOLA 4 58,00", "AYRAN 2 30,50", "IZGARA KÖFTE 1 285,75"}));
        // 4 × 58.00 = 232.00 plus 2 × 30.50 = 61.00 plus 285.75 gives 578.75, shown with a comma
        // decimal.
        QCOMPARE(window.LToplam->text(), QStringLiteral("578,75"));
        // Pending events are processed so the window has painted before the screenshot is taken.
        QApplication::processEvents();
        Screenshot(window, QStringLiteral("FMain-Siparis"));

        // What the order send saves.
        QVERIFY(window.FDM->SaveCheck());
        // openDirect gives a separate connection, so the rows read here are what SaveCheck wrote,
        // not the window's copy in memory.
        auto db = st.openDirect();
        const qint64 id = window.FDM->CheckId();
        QCOMPARE(db->scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {id})
                     .toDouble(),
                 578.75);
        QSqlQuery q = db->query(QStringLiteral("SELECT STOKID,ADET,BIRIMFIYAT,ACIKLAMA FROM "
                                               "ADSSATIR WHERE FISCOUNTER=? ORDER BY COUNTER"),
                                {id});
        QStringList saved;
        while (q.next())
            saved << QStringLiteral("%1:%2@%3%4")
                         .arg(q.value(0).toInt())
                         .arg(q.value(1).toDouble())
                         .arg(q.value(2).toDouble())
                         .arg(q.value(3).toString());
        QCOMPARE(saved, QStringList({"1:4@58 +Limonlu", "2:2@30.5", "3:1@285.75a"}));
        // Exactly one price-change log row is expected across the refused value, the accepted 30,5
        // and the attempt without the right.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='FIYAT DEGISTIR'"))
                     .toInt(),
                 1);
        // unexpected gathers prompts that the scripted UI did not expect, joined with "|" for the
        // failure message.
        QVERIFY2(st.ui.unexpected.isEmpty(), qPrintable(st.ui.unexpected.join(u'|')));
    }

    // A product made in the product entry form is on the menu and sold at once.
    void productEntryForm_data() { TestStation::addBackendRows(); }
    void productEntryForm()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order entry"), &prepare));
        TFSDM &sdm = *st.sdm;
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

        whenModal<TFUrunGiris>([&st](TFUrunGiris *form) {
            // A failed step leaves the form, so the test does not wait on it.
            auto guard = qScopeGuard([form] {
                if (form->isVisible())
                    form->reject();
            });
            // One group row (20) and its two products; IZGARA KÖFTE is in group 11 and not listed.
            QCOMPARE(form->tGrup->RecordCount(), 1);
            QCOMPARE(form->tUrun->RecordCount(), 2); // KOLA and AYRAN of group 20
            for (const char *name : {"SODA", "MADEN SUYU"}) {
                // Each new product starts in the current group 20. After two posts the current
                // row's KODU is 2002, and the database check at the end expects codes 2001 to
                // 2003.
                QTest::mouseClick(form->BtnYeniUrun, Qt::LeftButton);
                QCOMPARE(form->tUrun->FieldByName(QStringLiteral("GRUP")).AsString(),
                         QStringLiteral("20"));
                form->tUrun->FieldByName(QStringLiteral("ADI")).SetValue(QString::fromUtf8(name));
                form->tUrun->FieldByName(QStringLiteral("SFIYAT1")).SetValue(20.5);
                const bool posted = form->tUrun->Post();
                // The form is rejected before QVERIFY2 returns from the lambda, so exec() ends.
                // The posted flag carries the shown messages into the failure text.
                if (!posted)
                    form->reject();
                QVERIFY2(posted, qPrintable(st.ui.messageTexts().join(u'|')));
            }
            QCOMPARE(form->tUrun->FieldByName(QStringLiteral("KODU")).AsString(),
                     QStringLiteral("2002"));
            // Every outlet gets a price row at the card price.
            QTest::mouseClick(form->BtnTumDepartmanlar, Qt::LeftButton);
            // One price row results because the fixture has a single department, 10.
            QCOMPARE(form->tFiyat->RecordCount(), 1);
            // The selling departments from the check list.
            st.ui.answer(QStringList{QStringLiteral("10 : RESTORAN")});
            QTest::mouseClick(form->BtnSatisDept, Qt::LeftButton);
            QCOMPARE(form->tUrun->FieldByName(QStringLiteral("SDEPART")).AsString(),
                     QStringLiteral("10"));
            // A product still being typed is written when the form closes.
            QTest::mouseClick(form->BtnYeniUrun, Qt::LeftButton);
            form->tUrun->FieldByName(QStringLiteral("ADI")).SetValue(QStringLiteral("LİMONATA"));
            // Closing with an unposted LİMONATA still writes it, which is why three products with
            // codes 2001 to 2003 are counted.
            QTest::mouseClick(form->BtnKapat, Qt::LeftButton);
        });
        window.findChild<QAction *>(QStringLiteral("MnUrunKart"))->trigger();
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral(
                                "SELECT COUNT(*) FROM STOK WHERE KODU IN ('2001','2002','2003') "
                                "AND GRUP='20' AND TURU='Mamul'"))
                     .toInt(),
                 3);
        // The price row made by BtnTumDepartmanlar for product 2002 carries the card price 20.5.
        QCOMPARE(db->scalar(QStringLiteral("SELECT FIYAT FROM UFIYAT U INNER JOIN STOK S ON "
                                           "S.STOKID=U.STOKID WHERE S.KODU='2002'"))
                     .toDouble(),
                 20.5);

        // The menu shows it and a tap sells it, by name.
        QTest::mouseClick(window.DBCUGrup->findChild<QPushButton *>(QStringLiteral("Grup20")),
                          Qt::LeftButton);
        // The new product's stock id is not known here, so its button is found by a text prefix;
        // the last match is kept.
        QPushButton *soda = nullptr;
        for (QPushButton *b : window.DBCUrun->findChildren<QPushButton *>())
            if (b->text().startsWith(QStringLiteral("SODA")))
                soda = b;
        QVERIFY(soda);
        QTest::mouseClick(soda, Qt::LeftButton);
        // The check was empty, so a single line SODA 1 at 20,50 is expected.
        QCOMPARE(screenLines(window), QStringList({"SODA 1 20,50"}));
        QVERIFY2(st.ui.unexpected.isEmpty(), qPrintable(st.ui.unexpected.join(u'|')));
    }

    // With "Listeden Giris Aktif" a product code typed on the grid's empty last row adds the
    // product; a quantity typed over a line's changes it.
    void gridTyping_data() { TestStation::addBackendRows(); }
    void gridTyping()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order entry"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.WriteSetting(
            QStringLiteral("Gorunum"), QStringLiteral("Listeden Giris Aktif"), QStringLiteral("1"));
        // Product 3 gets code K3 in the database before the window is built, and that code is
        // typed into the grid below.
        sdm.DB.exec(QStringLiteral("UPDATE STOK SET KODU='K3' WHERE STOKID=3"));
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
        QAbstractItemModel *m = window.RDBD->model();
        const QStringList &columns = CheckLinesModel::columnNames();
        const int name = int(columns.indexOf(QStringLiteral("URUNADI")));
        const int quantity = int(columns.indexOf(QStringLiteral("ADET")));
        const int price = int(columns.indexOf(QStringLiteral("BIRIMFIYAT")));
        // With grid entry on and an empty check, the model has one blank, editable row.
        QCOMPARE(m->rowCount(), 1); // the empty row to type on
        QVERIFY(m->flags(m->index(0, name)) & Qt::ItemIsEditable);
        // Setting a product code on the name column adds that product on row 0 and appends a new
        // blank row, read as "  ". The short wait lets queued updates apply.
        QVERIFY(m->setData(m->index(0, name), QStringLiteral("K3")));
        QTest::qWait(10);
        QCOMPARE(screenLines(window), QStringList({"IZGARA KÖFTE 1 285,75", "  "}));
        QVERIFY(m->flags(m->index(0, quantity)) & Qt::ItemIsEditable);
        // Prices are typed only where the department allows it.
        QVERIFY(!(m->flags(m->index(0, price)) & Qt::ItemIsEditable));
        QVERIFY(m->setData(m->index(0, quantity), QStringLiteral("2")));
        QTest::qWait(10);
        QCOMPARE(screenLines(window), QStringList({"IZGARA KÖFTE 2 285,75", "  "}));
        QCOMPARE(window.LToplam->text(), QStringLiteral("571,50"));
        QVERIFY2(st.ui.unexpected.isEmpty(), qPrintable(st.ui.unexpected.join(u'|')));
    }

    // A product that asks for a note opens the extras form, which stays until it has one.
    void noteRequiredKeepsExtrasOpen_data() { TestStation::addBackendRows(); }
    void noteRequiredKeepsExtrasOpen()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("order entry"), &prepare));
        TFSDM &sdm = *st.sdm;
        // AYRAN must get a note, so tapping Urun2 opens the extras form by itself, without BtnEk.
        sdm.DB.exec(QStringLiteral("UPDATE STOK SET ACKZORUNLU=1 WHERE STOKID=2"));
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
        bool seen = false;
        // The guard closes the form as accepted when the lambda exits, so exec() returns even if a
        // check fails. seen proves the lambda ran at all.
        whenModal<TFEk>([&st, &seen](TFEk *ek) {
            auto guard = qScopeGuard([ek] { ek->done(QDialog::Accepted); });
            seen = true;
            // The first close is refused because the note is empty: the form stays visible and the
            // required-note message is the last one shown.
            QTest::mouseClick(ek->BtnKapat, Qt::LeftButton);
            QVERIFY(ek->isVisible());
            QCOMPARE(st.ui.messageTexts().last(),
                     QStringLiteral("Bu Ürün İçin Açıklama Girilmesi Zorunludur"));
            ek->PageControl->setCurrentIndex(1);
            QTest::mouseClick(ek->findChild<QPushButton *>(QStringLiteral("TusŞ")), Qt::LeftButton);
            QTest::mouseClick(ek->BtnKapat, Qt::LeftButton);
            QVERIFY(!ek->isVisible());
        });
        QTest::mouseClick(window.DBCUrun->findChild<QPushButton *>(QStringLiteral("Urun2")),
                          Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(window.FDM->Line(0, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("Ş"));
        QCOMPARE(window.EAciklama->text(), QStringLiteral("Ş"));
    }

    void checkListPicker()
    {
        // The picker takes a title, item texts and initial ticks, with one tick per item.
        TFLCSecim picker(QStringLiteral("Satış Departmanlar"),
                         {QStringLiteral("01 : RESTORAN"), QStringLiteral("02 : BAR")},
                         {false, true});
        QCOMPARE(picker.windowTitle(), QStringLiteral("Satış Departmanlar"));
        QCOMPARE(picker.Ticks(), QList<bool>({false, true}));
        // BtnTumunuSec toggles: from a mixed state it ticks all items, and a second press clears
        // all of them.
        QTest::mouseClick(picker.BtnTumunuSec, Qt::LeftButton);
        QCOMPARE(picker.Ticks(), QList<bool>({true, true}));
        QTest::mouseClick(picker.BtnTumunuSec, Qt::LeftButton);
        QCOMPARE(picker.Ticks(), QList<bool>({false, false}));
        // A tap on an item ticks it.
        QListWidget *list = picker.CheckList;
        // The picker must be shown before the tap so visualItemRect gives a real position. The tap
        // ticks item 0 only.
        picker.show();
        QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(picker.Ticks(), QList<bool>({true, false}));
        // Each of the three buttons must be at least 60 pixels high.
        for (QPushButton *b : {picker.BtnTumunuSec, picker.BtnAktar, picker.BtnKapat})
            QVERIFY(b->height() >= 60);
    }
};

// QTEST_MAIN builds the application and runs every private slot. The moc include is needed because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(tst_OrderEntryWindow)
#include "tst_OrderEntryWindow.moc"
