// The table-move windows as a waiter uses them: the options window's keys follow the loaded
// check; the merge from the main screen; the table split and the product transfer with their
// held moves; the check split of print-and-leave mode into 4/1 and 4/2; on both databases.

#include "PosLoginScript.h"
#include "RestaurantFixture.h"
#include "TestStation.h"

#include "LineMovePanel.h"
#include "MoveWidgets.h"
#include "OptionButtons.h"
#include "TFAdisyonBol.h"
#include "TFCekBirles.h"
#include "TFCekTransfer.h"
#include "TFDM.h"
#include "TFMASABIRLESTIR.h"
#include "TFMASATRANSFER.h"
#include "TFMain.h"
#include "TFMasaBol.h"
#include "TFOpsiyon2.h"
#include "TFOpsiyonlar.h"
#include "TFUrunTransfer.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Seeds each test's database through startPrepared. The restaurant gets the two products the
// checks use, then tables 2, 3, 4 and 7 of department 10, all with STATU 0 and KISIS 4. Tables 2,
// 4 and 7 are the merge, split and transfer targets below. The first failed insert returns false,
// so the station does not start.
bool prepare(TestStation &st)
{
    if (!PrepareRestaurant(
            st, QStringLiteral("HYERI"), {{1, "KOLA", 55.75, 1}, {2, "KÖFTE", 135.35, 2}}))
        return false;
    for (const char *table : {"2", "3", "4", "7"})
        if (!st.sdm->DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) "
                                            "VALUES ('10',?,0,4)"),
                             {QString::fromLatin1(table)}))
            return false;
    return true;
}

// A check of department 10 with lines {STOKID, ADET, BIRIMFIYAT, YAZ}.
void addCheck(TFSDM &sdm, qint64 id, const QString &table, const QList<QVariantList> &lines)
{
    // The header total is the sum of ADET times BIRIMFIYAT over the lines. For
    // {1,2,55.75},{2,1,135.35} that is 111.5 + 135.35 = 246.85, rounded to two places and stored
    // as both TOPLAM and STOPLAM.
    double total = 0.0;
    for (const QVariantList &l : lines)
        total += l.at(1).toDouble() * l.at(2).toDouble();
    // The header has no discount or service amounts, VERSIYON 1 and YAZCOUNT 0, and belongs to
    // waiter G01 in department 10.
    QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,GARSONKODU,"
                                       "TOPLAM,STOPLAM,INDTOPLAM,INDTUTAR,SERVISTUTAR,INDORAN,"
                                       "SERVISORAN,VERSIYON,YAZCOUNT) VALUES "
                                       "(?,'10',?,'G01',?,?,0,0,0,0,0,1,0)"),
                        {id, table, TFSDM::RoundTo(total, 2), TFSDM::RoundTo(total, 2)}));
    // Each line's TUTAR is its own ADET times BIRIMFIYAT rounded to two places. The fourth field
    // goes to YAZ: the tests use 1 for a printed line and 0 for an unprinted one.
    for (const QVariantList &l : lines)
        QVERIFY(sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,"
                                           "BIRIMFIYAT,TUTAR,YAZ,SIP,INDORAN,HHOUR,ZAYII) VALUES "
                                           "(?,?,?,?,?,?,1,0,0,0)"),
                            {id,
                             l.at(0),
                             l.at(1),
                             l.at(2),
                             TFSDM::RoundTo(l.at(1).toDouble() * l.at(2).toDouble(), 2),
                             l.at(3)}));
}

// Runs fn on the modal window of type T that the next click opens. It must be called before that
// click, because the zero-delay timer fires only once the modal's own event loop is running.
template<typename T>
void whenModal(const std::function<void(T *)> &fn)
{
    QTimer::singleShot(0, [fn] {
        // activeModalWidget is whatever modal is on top at that moment. A missing modal or a
        // different type yields null, so the verify fails and fn is not run.
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        QVERIFY(w);
        fn(w);
    });
}

// Selects the first row whose text equals the value or starts with it followed by three spaces.
// This keeps "4" from matching "4/1" and "1" from matching "10". If no row matches, the test
// fails.
void pick(QListWidget *list, const QString &startsWith)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text().startsWith(startsWith + QStringLiteral("   "))
            || list->item(i)->text() == startsWith) {
            list->setCurrentRow(i);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + startsWith));
}

// Table numbers of every check header whose table does not start with Z; the tests model a closed
// check as table Z1. Sorting is by string, so the split results come back as 4, 4/1, 4/2.
QStringList openTables(TFSDM &sdm)
{
    QSqlQuery q = sdm.DB.query(QStringLiteral("SELECT MASANO FROM ADISYON WHERE "
                                              "SUBSTR(MASANO,1,1)<>'Z' ORDER BY MASANO"));
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

} // namespace

// Every test has a _data function giving one row per backend. Each builds its own TestStation
// seeded by prepare, so no database state passes between tests.
class tst_TableMovesWindow : public QObject
{
    Q_OBJECT

private slots:
    // Print-and-leave mode: which keys a check's state allows (keys with work of their own).
    void optionKeysFollowTheCheck_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("check"); // 0 none, 1 printed, 2 one line unprinted, 3 closed
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");
        // Each state gets one row per backend, named like "sqlite printed", with the backend as
        // the first column.
        for (const char *backend : {"sqlite", "postgres"}) {
            // Adds the named row and fills the backend column; the caller streams the check state
            // and the two key lists after it.
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            // Only the listed keys are checked in each state; a key named in neither list is not
            // asserted for that row.
            row("no check") << 0 << QStringList{"BtnDepartDegistir", "BtnProgKapat", "BtnGeriDon"}
                            << QStringList{"BtnCekBol", "BtnBastanYazdir", "BtnFatura"};
            row("printed") << 1
                           << QStringList{"BtnCekBol",
                                          "BtnBastanYazdir",
                                          "BtnFatura",
                                          "BtnDepartDegistir"}
                           << QStringList{};
            row("unprinted line") << 2 << QStringList{"BtnBastanYazdir", "BtnFatura"}
                                  << QStringList{"BtnCekBol", "BtnDepartDegistir", "BtnProgKapat"};
            row("closed") << 3 << QStringList{"BtnFatura", "BtnProgKapat"}
                          << QStringList{"BtnBastanYazdir", "BtnCekBol"};
        }
    }
    void optionKeysFollowTheCheck()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, check);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // The department must match the '10' that addCheck writes, or the check would not belong
        // to this station's department.
        sdm.departmentCode = QStringLiteral("10");
        // State 3 puts the check on Z1, and state 2 leaves the second line's YAZ at 0, so one line
        // is still unprinted.
        if (check > 0)
            addCheck(sdm,
                     10000001,
                     check == 3 ? QStringLiteral("Z1") : QStringLiteral("1"),
                     {{1, 2, 55.75, 1}, {2, 1, 135.35, check == 2 ? 0 : 1}});
        TFDM fdm(sdm);
        // The mode is set before the check is opened and before the options window is built from
        // this TFDM.
        fdm.printAndLeave = true;
        // The check is opened by its FISCOUNTER with an empty first argument, so the options
        // window sees it as loaded. State 0 opens nothing.
        if (check > 0)
            QVERIFY(fdm.OpenCheck(QString(), 10000001));
        TFOpsiyonlar window(sdm, fdm);
        // Every print-and-leave key gets an empty action before show, so the enabled lists depend
        // only on the check's state.
        for (const OptionButtons::Button &b : OptionButtons::PrintAndLeave())
            window.SetAction(b.name, [] {});
        window.show();
        for (const QString &name : enabled)
            QVERIFY2(window.Button(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabled)
            QVERIFY2(!window.Button(name)->isEnabled(), qPrintable(name));
        QCOMPARE(window.windowTitle(), QStringLiteral("İşlem Seçiniz"));
        QCOMPARE(window.LBaslik->text(), QStringLiteral("O p s i y o n l a r"));
        // Every print-and-leave key is at least 60 pixels tall after show.
        for (const OptionButtons::Button &b : OptionButtons::PrintAndLeave())
            QVERIFY(window.Button(b.name)->height() >= 60);
    }

    // Each key asks its right by the name stored for it, "Masa BOL" in its mixed case.
    void keysAskTheirRights_data() { TestStation::addBackendRows(); }
    void keysAskTheirRights()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Puts the waiter in group 2, the group whose right is denied by the row inserted next.
        sdm.waiterGroupId = 2;
        // Stores the right with YETKIVAR 0 under the exact name "Masa BOL", so only the key that
        // asks by that name is refused.
        QVERIFY(
            sdm.DB.exec(QStringLiteral("INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) "
                                       "VALUES (2,'Masa BOL',0)")));
        int passwordAsked = 0;
        // Stands in for the password prompt: it counts each call and always refuses, so a denied
        // key never reaches its action.
        sdm.posRights.overridePrompt = [&passwordAsked](const QString &, const auto &) {
            ++passwordAsked;
            return false;
        };
        TFDM fdm(sdm);
        TFOpsiyon2 window(sdm, fdm);
        QStringList ran;
        for (const char *name : {"BtnMasaBol", "BtnMasaTransfer"})
            window.SetAction(QString::fromLatin1(name),
                             [&ran, name] { ran << QString::fromLatin1(name); });
        window.show();
        // The split key hits the denied right, prompts once and is refused. The transfer key has
        // no denial and runs its action without a prompt, which leaves ran holding only
        // BtnMasaTransfer and a prompt count of 1.
        QTest::mouseClick(window.Button(QStringLiteral("BtnMasaBol")), Qt::LeftButton);
        QTest::mouseClick(window.Button(QStringLiteral("BtnMasaTransfer")), Qt::LeftButton);
        QCOMPARE(ran, QStringList{QStringLiteral("BtnMasaTransfer")});
        QCOMPARE(passwordAsked, 1);
    }

    // Main screen → "Opsiyonlar" → "Masa Birleştir": table 1 joins table 2.
    void mergeFromTheMainScreen_data() { TestStation::addBackendRows(); }
    void mergeFromTheMainScreen()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        // Table 1 holds 2 × 55.75 = 111.5 and table 2 holds 135.35; after the merge table 2 should
        // hold 246.85.
        addCheck(sdm, 10000001, QStringLiteral("1"), {{1, 2, 55.75, 1}});
        addCheck(sdm, 10000002, QStringLiteral("2"), {{2, 1, 135.35, 1}});
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Queues the login code that RunPosLogin will read, so the login passes without a human.
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QVERIFY(window.btnOpsiyon->isEnabled());

        bool merged = false;
        // The handlers nest in click order. This outer one waits for the options window that
        // btnOpsiyon opens. The inner one is registered before BtnMasaBirlestir is clicked and
        // waits for the merge dialog.
        whenModal<TFOpsiyon2>([&](TFOpsiyon2 *options) {
            QVERIFY(options->Button(QStringLiteral("BtnMasaBirlestir"))->isEnabled());
            // The table dialog is offered beside the moves.
            QVERIFY(options->Button(QStringLiteral("BtnYeniCek"))->isEnabled());
            whenModal<TFMASABIRLESTIR>([&](TFMASABIRLESTIR *dialog) {
                // Picking table 1 in both lists must be refused with "Lütfen Farklı Masalar
                // Seçiniz." while the dialog stays open; that message is checked after the windows
                // close.
                pick(dialog->ListIlkMasa, QStringLiteral("1"));
                pick(dialog->ListSonMasa, QStringLiteral("1"));
                QTest::mouseClick(dialog->BtnBirlestir, Qt::LeftButton);
                QVERIFY(dialog->isVisible()); // itself: refused, stays open
                pick(dialog->ListSonMasa, QStringLiteral("2"));
                // Queues a yes for the confirmation the second click raises. The dialog closes
                // only after a merge that the user has confirmed.
                st.ui.answer(true);
                QTest::mouseClick(dialog->BtnBirlestir, Qt::LeftButton);
                merged = !dialog->isVisible();
            });
            QTest::mouseClick(options->Button(QStringLiteral("BtnMasaBirlestir")), Qt::LeftButton);
            // Closing the options window ends its modal loop, so the click on btnOpsiyon returns
            // and the asserts below can run.
            QTest::mouseClick(options->Button(QStringLiteral("BtnGeriDon")), Qt::LeftButton);
        });
        QTest::mouseClick(window.btnOpsiyon, Qt::LeftButton);
        QVERIFY(merged);
        QVERIFY(st.ui.messageTexts().contains(QStringLiteral("Lütfen Farklı Masalar Seçiniz.")));
        QCOMPARE(
            st.ui.posMessages.last().text,
            QStringLiteral("1 Nolu Masa 2 Nolu Masa İle Birleştirilecek ; Onaylıyor musunuz ?"));
        // Table 1's header is gone, and table 2's total grows to 111.5 + 135.35 = 246.85.
        QCOMPARE(openTables(sdm), QStringList{QStringLiteral("2")});
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {10000002})
                .toDouble(),
            246.85);
    }

    // "Masa Böl": one cola of two to free table 7, written only by "&Böl".
    void tableSplitHoldsMovesUntilConfirmed_data() { TestStation::addBackendRows(); }
    void tableSplitHoldsMovesUntilConfirmed()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.departmentCode = QStringLiteral("10");
        addCheck(sdm, 10000001, QStringLiteral("1"), {{1, 2, 55.75, 1}, {2, 1, 135.35, 1}});
        TFDM fdm(sdm);
        TFMasaBol dialog(sdm, fdm, 10000001);
        dialog.show();
        // Table 7 comes from prepare and has no check, so it is the free target of the split.
        pick(dialog.ListSonMasa, QStringLiteral("7"));
        QCOMPARE(dialog.Panel->ListSol->count(), 2);
        // Row 0 is the cola line of quantity 2. BtnBirSag moves a single unit, so the new check
        // shows 55,75 with a comma decimal.
        dialog.Panel->ListSol->setCurrentRow(0);
        QTest::mouseClick(dialog.Panel->BtnBirSag, Qt::LeftButton);
        QCOMPARE(dialog.LYeniToplam->text(), QStringLiteral("Yeni Çek Toplamı : 55,75"));
        // Moving a line only stages it in the panel: until BtnBol is confirmed, the database still
        // holds only table 1.
        QCOMPARE(openTables(sdm), QStringList{QStringLiteral("1")});
        st.ui.answer(true);
        QTest::mouseClick(dialog.BtnBol, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(
            st.ui.posMessages.last().text,
            QStringLiteral("1 Nolu Masanın 7 Nolu Masaya Bölme İşlemini Onaylıyor musunuz  ?"));
        // After the split both tables are open, and the grand total stays 246.85 because a split
        // only moves amounts between checks.
        QCOMPARE(openTables(sdm), QStringList({QStringLiteral("1"), QStringLiteral("7")}));
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT SUM(TOPLAM) FROM ADISYON")).toDouble(),
                 246.85);
    }

    // "Ürün Transfer": "Vazgeç" writes nothing; "&Aktar" both checks at once.
    void productTransfer_data() { TestStation::addBackendRows(); }
    void productTransfer()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.departmentCode = QStringLiteral("10");
        addCheck(sdm, 10000001, QStringLiteral("1"), {{1, 3, 55.75, 1}});
        addCheck(sdm, 10000002, QStringLiteral("2"), {{1, 1, 55.75, 1}});
        TFDM fdm(sdm);
        {
            TFUrunTransfer dialog(sdm, fdm, 10000001);
            dialog.show();
            pick(dialog.ListMasaya, QStringLiteral("2"));
            dialog.Panel->ListSol->setCurrentRow(0);
            // Stages all 3 colas; Vazgeç then leaves table 1's line at ADET 3.
            QTest::mouseClick(dialog.Panel->BtnTumuSag, Qt::LeftButton);
            QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
        }
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=?"), {10000001})
                .toDouble(),
            3.0);
        TFUrunTransfer dialog(sdm, fdm, 10000001);
        dialog.show();
        pick(dialog.ListMasaya, QStringLiteral("2"));
        dialog.Panel->ListSol->setCurrentRow(0);
        // This time one unit is staged and confirmed with BtnAktar, so both checks are written
        // together.
        QTest::mouseClick(dialog.Panel->BtnBirSag, Qt::LeftButton);
        st.ui.answer(true);
        QTest::mouseClick(dialog.BtnAktar, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The same line at the same price: one line of 2 on table 2.
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT ADET FROM ADSSATIR WHERE FISCOUNTER=?"), {10000002})
                .toDouble(),
            2.0);
        // Table 1 keeps 2 × 55.75 = 111.5.
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {10000001})
                .toDouble(),
            111.5);
    }

    // "Çek Transfer" onto an occupied table, "Var Olanla Birleştir": no empty header is left.
    void checkTransferMerges_data() { TestStation::addBackendRows(); }
    void checkTransferMerges()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.departmentCode = QStringLiteral("10");
        addCheck(sdm, 10000001, QStringLiteral("1"), {{1, 1, 55.75, 1}});
        addCheck(sdm, 10000002, QStringLiteral("2"), {{2, 1, 135.35, 1}});
        TFDM fdm(sdm);
        TFCekTransfer dialog(sdm, fdm, 10000001);
        int asked = 0;
        // Stands in for the occupied-table choice: it counts each call and always picks Birlestir,
        // the merge with the check already there.
        dialog.askOccupied = [&asked] {
            ++asked;
            return int(TFCekBirles::Birlestir);
        };
        dialog.show();
        // The confirm key stays hidden until the steps are complete. The first step starts on the
        // check that was passed in.
        QVERIFY(!dialog.BtnOnayla->isVisible());
        QCOMPARE(MoveWidgets::CurrentCheck(dialog.ListCek), 10000001);
        // Three BtnSonraki presses, with the target table picked after the first, reveal
        // BtnOnayla.
        QTest::mouseClick(dialog.BtnSonraki, Qt::LeftButton);
        pick(dialog.ListMasa, QStringLiteral("2"));
        QTest::mouseClick(dialog.BtnSonraki, Qt::LeftButton);
        QTest::mouseClick(dialog.BtnSonraki, Qt::LeftButton);
        QVERIFY(dialog.BtnOnayla->isVisible());
        st.ui.answer(true);
        QTest::mouseClick(dialog.BtnOnayla, Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The surviving check is table 2's: 55.75 + 135.35 = 191.1, and table 1 keeps no empty
        // header.
        QCOMPARE(dialog.ResultCheck(), 10000002);
        QCOMPARE(dialog.Summary(), QStringLiteral("2 Nolu Masayla Birles"));
        QCOMPARE(openTables(sdm), QStringList{QStringLiteral("2")});
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT TOPLAM FROM ADISYON WHERE FISCOUNTER=?"), {10000002})
                .toDouble(),
            191.1);
    }

    // Print-and-leave: table 4 with two lines split into two parts of one line each.
    void checkSplitPrintAndLeave_data() { TestStation::addBackendRows(); }
    void checkSplitPrintAndLeave()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("table moves window"), &prepare));
        TFSDM &sdm = *st.sdm;
        sdm.departmentCode = QStringLiteral("10");
        addCheck(sdm, 10000004, QStringLiteral("4"), {{1, 1, 55.75, 1}, {2, 1, 135.35, 1}});
        TFDM fdm(sdm);
        fdm.printAndLeave = true;

        // Leaving with a part open puts everything back.
        QVERIFY(fdm.OpenCheck(QString(), 10000004));
        {
            TFAdisyonBol dialog(sdm, fdm);
            dialog.Panel->ListSol->setCurrentRow(0);
            QTest::mouseClick(dialog.Panel->BtnBirSag, Qt::LeftButton);
            // The queued yes answers the prompt Vazgeç raises; the dialog is rejected and the
            // staged line goes back, leaving only table 4.
            st.ui.answer(true);
            QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        QCOMPARE(openTables(sdm), QStringList{QStringLiteral("4")});

        QList<qint64> paid;
        QList<qint64> printed;
        TFAdisyonBol dialog(sdm, fdm);
        // Records the check ids the dialog sends to payment and to order printing instead of
        // running them.
        dialog.payment = [&paid](qint64 id) {
            paid << id;
            return true;
        };
        dialog.sendOrders = [&printed](qint64 id) {
            printed << id;
            return true;
        };
        dialog.show();
        // Each pass moves the current top line of the left panel into a part and splits it off.
        // Two passes use up both lines, after which the dialog is accepted.
        for (int part = 0; part < 2; ++part) {
            dialog.Panel->ListSol->setCurrentRow(0);
            QTest::mouseClick(dialog.Panel->BtnBirSag, Qt::LeftButton);
            st.ui.answer(true).answer(false); // printer ready; no payment, print only
            QTest::mouseClick(dialog.BtnBol, Qt::LeftButton);
        }
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The parts are numbered after the source table as 4/1 and 4/2, while table 4's header
        // stays.
        QCOMPARE(openTables(sdm),
                 QStringList({QStringLiteral("4"), QStringLiteral("4/1"), QStringLiteral("4/2")}));
        QCOMPARE(printed.size(), 2);
        QCOMPARE(paid, QList<qint64>{10000004});
        // The source check gets a note line with STOKID -1 that records how many parts it was
        // split into.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT ACIKLAMA FROM ADSSATIR WHERE FISCOUNTER=? "
                                            "AND STOKID=-1"),
                             {10000004})
                     .toString(),
                 QStringLiteral("Adisyon 2 Adede Bölündü"));
        QVERIFY(st.ui.posMessages.last().text.startsWith(
            QStringLiteral("Adisyon 2 Adede Bölündü, Eski Çeki Takınız")));
        // Parts printed and left at the table print again.
        QCOMPARE(
            sdm.DB
                .scalar(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR L INNER JOIN ADISYON A "
                                       "ON A.FISCOUNTER=L.FISCOUNTER WHERE SUBSTR(A.MASANO,1,2)="
                                       "'4/' AND L.YAZ=1"))
                .toInt(),
            0);
        // The sum over all headers stays the original 55.75 + 135.35 = 191.1.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT SUM(TOPLAM) FROM ADISYON")).toDouble(),
                 191.1);
    }
};

// QTEST_MAIN builds the application object that the widgets and modal loops in these tests need.
QTEST_MAIN(tst_TableMovesWindow)
#include "tst_TableMovesWindow.moc"
