// The password, authorisation, waiter code and login windows, offscreen.

#include "Screenshot.h"
#include "TestStation.h"

#include "CardReaderService.h"
#include "PasswordHash.h"
#include "QtUserInteraction.h"

#include "TFGYetki.h"
#include "TFKasiyerSifre.h"
#include "TFLogin.h"
#include "TFSifreGir.h"
#include "TFTSLogin.h"
#include "WaiterFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

class TestLoginForms : public QObject
{
    Q_OBJECT

    template<typename T>
    static T *child(QWidget &w, const char *name)
    {
        // Warns with the object name, so a missing child is named in the log before the caller
        // uses the null pointer.
        T *c = w.findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qWarning("missing %s", name);
        return c;
    }

private slots:
    void passwordDialog()
    {
        TFSifreGir dialog;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Şifre Giriş"));
        QCOMPARE(child<QLabel>(dialog, "LblMesaj")->text(),
                 QStringLiteral("Sistem Şifrenizi Giriniz."));
        auto *edit = child<QLineEdit>(dialog, "EdSifre");
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QTest::keyClicks(edit, QStringLiteral("gizli"));
        QTest::mouseClick(child<QPushButton>(dialog, "BtnTamam"), Qt::LeftButton);
        // Typing a password and pressing OK accepts the dialog.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void cashierPasswordStaysUntilAccepted()
    {
        QStringList tried;
        // The callback records every entry it is asked to check, and only "2222" passes.
        TFKasiyerSifre dialog(QStringLiteral("CEK BOL"), [&tried](const QString &entry) {
            tried << entry;
            return entry == QLatin1String("2222");
        });
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kasiyer Şifre"));
        QCOMPARE(child<QLabel>(dialog, "LblIslem")->text(), QStringLiteral("CEK BOL"));
        auto *edit = child<QLineEdit>(dialog, "EdSifre");
        auto *go = child<QPushButton>(dialog, "BtnDevam");
        QTest::mouseClick(go, Qt::LeftButton); // empty: not even tried
        QVERIFY(tried.isEmpty());
        QTest::keyClicks(edit, QStringLiteral("1111"));
        QTest::mouseClick(go, Qt::LeftButton);
        // A wrong entry empties the field and leaves the dialog open for another try.
        QVERIFY(edit->text().isEmpty());
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(edit, QStringLiteral("2222"));
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Exactly two calls were made: the empty click never reached the callback.
        QCOMPARE(tried, (QStringList{QStringLiteral("1111"), QStringLiteral("2222")}));
    }

    void waiterCodePrompt()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        // Waiter 01 has the code 1100, the only valid code in this test.
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("ALI"), 1, QStringLiteral("1100")));
        TFGYetki dialog(sdm);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Yetki Kontrol"));
        auto *label = child<QLabel>(dialog, "LblMesaj");
        QCOMPARE(label->text(), QStringLiteral("Lütfen Garson Kartınızı Okutunuz"));
        // Code 5 is unknown: the message changes and the field is emptied.
        QTest::mouseClick(child<QPushButton>(dialog, "Btn5"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."));
        QVERIFY(child<QLineEdit>(dialog, "EdKod")->text().isEmpty());
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn2"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnSil"), Qt::LeftButton);
        // After BtnSil, the keys 1, 1 and 00 spell 1100. Acceptance therefore relies on Sil
        // leaving nothing of the earlier 12.
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn00"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // On acceptance the dialog stores the matched waiter's code and name in the data module.
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        QCOMPARE(sdm.waiterName, QStringLiteral("ALI"));
    }

    void posLoginByKeypad()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("20"), QStringLiteral("BAR")));
        // Waiter 01's card is 4444 and his department is 20. Department 10 also exists, so the
        // login cannot just take the first one.
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("01"),
                                         QStringLiteral("ALI"),
                                         1,
                                         QStringLiteral("4444"),
                                         QStringLiteral("3"),
                                         QStringLiteral("20")));
        TFTSLogin dialog(sdm);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Velmora TPOS "));
        auto *message = child<QLabel>(dialog, "LblMesaj");
        QCOMPARE(message->text(), QStringLiteral("Kartınızı Okutunuz...."));
        auto *card = child<QLineEdit>(dialog, "Kasiyer");
        QCOMPARE(card->echoMode(), QLineEdit::Password);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnLogin"), Qt::LeftButton);
        // A wrong card leaves a refusal message and empties the card field, ready for the next
        // swipe.
        QCOMPARE(message->text(), QStringLiteral("Kart Onaylanmadı..."));
        QVERIFY(card->text().isEmpty());
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child<QPushButton>(dialog, "Btn4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnLogin"), Qt::LeftButton);
        // Automatic department 10 is not the waiter's: he chooses from his own.
        auto *departments = child<QComboBox>(dialog, "Departman");
        // Closes the department list's popup so that it neither covers the screenshot nor steals
        // the following clicks.
        departments->hidePopup();
        QCOMPARE(message->text(), QStringLiteral("Kartınız Onaylandı. Departman Seçiniz...."));
        // Only his own department is listed, and none is selected yet, so he must choose.
        QCOMPARE(departments->count(), 1);
        QCOMPARE(departments->currentIndex(), -1);
        Screenshot(dialog, QStringLiteral("FTSLogin"));
        // Queues index 0 as the answer for the picker that BtnDepartmanSec opens, which selects
        // BAR.
        st.ui.answer(0);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnDepartmanSec"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnTamam"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // This keypad login does not ask for the main menu; the card-reader login below does.
        QVERIFY(!dialog.showMainMenu());
        QCOMPARE(sdm.departmentCode, QStringLiteral("20"));
        QCOMPARE(sdm.departmentName, QStringLiteral("BAR"));

        TFTSLogin again(sdm);
        again.show();
        // Leaving a first login with Vazgeç clears the department set by the login above.
        QTest::mouseClick(child<QPushButton>(again, "BtnVazgec"), Qt::LeftButton);
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(sdm.departmentCode.isEmpty());
    }

    // The picker beside "Departman" works before the card too: it offers the departments of
    // the station, and the confirmation checks the waiter against the one chosen.
    void departmentPickerBeforeTheCard()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("20"), QStringLiteral("BAR")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("30"), QStringLiteral("LOBI")));
        // Limits this station to departments 10 and 20, so LOBI is never offered.
        sdm.WriteSetting(sdm.stationName,
                         QStringLiteral("POS un Calısabildigi Departmanlar"),
                         QStringLiteral("10,20"));
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("01"),
                                         QStringLiteral("ALI"),
                                         1,
                                         QStringLiteral("4444"),
                                         QStringLiteral("3"),
                                         QStringLiteral("20")));
        TFTSLogin dialog(sdm);
        dialog.show();
        // The hall, table and waiter definitions have no screen here yet: not a silent button.
        QVERIFY(!child<QPushButton>(dialog, "BtnTanimlar")->isEnabled());
        auto *departments = child<QComboBox>(dialog, "Departman");
        st.ui.answer(1);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnDepartmanSec"), Qt::LeftButton);
        QCOMPARE(st.ui.questions.last(), QStringLiteral("Departman Seç"));
        // The picker offers BAR before RESTORAN, and answer 1 selects RESTORAN, whose data is 10.
        QCOMPARE(st.ui.offeredItems,
                 (QStringList{QStringLiteral("BAR"), QStringLiteral("RESTORAN")}));
        QCOMPARE(departments->currentData().toString(), QStringLiteral("10"));
        // RESTORAN is not his: refused at the confirmation.
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child<QPushButton>(dialog, "Btn4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnTamam"), Qt::LeftButton);
        // The card is valid, but department 10 is not the waiter's. The dialog stays open with the
        // station message.
        QVERIFY(dialog.isVisible());
        QCOMPARE(child<QLabel>(dialog, "LblMesaj")->text(),
                 QStringLiteral("Bu terminalde geçersiz departman..."));
        // Answer 0 selects BAR. The same card then passes, and department 20 is stored.
        st.ui.answer(0);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnDepartmanSec"), Qt::LeftButton);
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child<QPushButton>(dialog, "Btn4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnTamam"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(sdm.departmentCode, QStringLiteral("20"));
        // No prompt appeared beyond those answered above.
        QVERIFY(st.ui.unexpected.isEmpty());

        // A screen given for the definitions makes the button work, behind its password.
        bool opened = false;
        TFTSLogin withDefinitions(sdm);
        // Setting a callback enables the button.
        withDefinitions.openDefinitions = [&opened]() { opened = true; };
        withDefinitions.show();
        QVERIFY(withDefinitions.BtnTanimlar->isEnabled());
        // The password is stored hashed. The button compares the typed answer with it and calls
        // the callback only on a match.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Salon Masa Garson"),
                         PasswordHash::hash(QStringLiteral("55")));
        st.ui.answer(QStringLiteral("54"));
        QTest::mouseClick(withDefinitions.BtnTanimlar, Qt::LeftButton);
        // The wrong answer 54 leaves the screen closed.
        QVERIFY(!opened);
        st.ui.answer(QStringLiteral("55"));
        QTest::mouseClick(withDefinitions.BtnTanimlar, Qt::LeftButton);
        QVERIFY(opened);
    }

    // Leaving a department change (Vazgeç, Esc or the frame) keeps the department and the
    // waiter of the run; leaving the first login leaves nobody logged in.
    void departmentChangeLeftKeepsTheLogin_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Vazgeç") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("escape");
        QTest::newRow("frame") << QStringLiteral("close");
    }
    void departmentChangeLeftKeepsTheLogin()
    {
        QFETCH(QString, way);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("20"), QStringLiteral("BAR")));
        // Waiter 01 has group 2 and code 1234, with no department of his own. The first login
        // below is accepted straight away with department 10.
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("MUDUR"), 2, QStringLiteral("1234")));
        // One of three ways to leave a dialog without confirming it: the Vazgeç button, the Escape
        // key or a window close.
        const auto leave = [&way](TFTSLogin &dialog) {
            if (way == QLatin1String("button"))
                QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
            else if (way == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        };
        {
            TFTSLogin first(sdm);
            first.show();
            QTest::keyClicks(first.Kasiyer, QStringLiteral("1234"));
            QTest::mouseClick(first.BtnLogin, Qt::LeftButton);
            QCOMPARE(first.result(), int(QDialog::Accepted));
        }
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));
        // Kept so that after the change dialog is left, the user and level can be checked as
        // unchanged.
        const QString user = sdm.currentUser;
        const int level = sdm.userLevel;

        // The second argument opens the dialog for a department change on an existing login, not
        // for a first login.
        TFTSLogin change(sdm, true);
        change.show();
        // Waits until the window is shown, so the Escape key and the close reach a live window.
        QVERIFY(QTest::qWaitForWindowExposed(&change));
        leave(change);
        QCOMPARE(change.result(), int(QDialog::Rejected));
        QVERIFY(!change.isVisible());
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));
        QCOMPARE(sdm.departmentName, QStringLiteral("RESTORAN"));
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        QCOMPARE(sdm.waiterGroupId, 2);
        QCOMPARE(sdm.currentUser, user);
        QCOMPARE(sdm.userLevel, level);

        // A plain login left the same way ends with nobody logged in.
        TFTSLogin again(sdm);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        leave(again);
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(sdm.departmentCode.isEmpty());
        QVERIFY(sdm.waiterCode.isEmpty());
    }

    // Every key, button and field of the login and code windows is a finger's size.
    void touchTargets_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("FTSLogin") << QStringLiteral("FTSLogin");
        QTest::newRow("FSifreGir") << QStringLiteral("FSifreGir");
        QTest::newRow("FKasiyerSifre") << QStringLiteral("FKasiyerSifre");
        QTest::newRow("FGYetki") << QStringLiteral("FGYetki");
    }
    void touchTargets()
    {
        QFETCH(QString, window);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        // Each row builds one dialog. Its objectName must equal the row name, which is checked
        // below.
        std::unique_ptr<QDialog> dialog;
        if (window == QLatin1String("FTSLogin"))
            dialog = std::make_unique<TFTSLogin>(*st.sdm);
        else if (window == QLatin1String("FSifreGir"))
            dialog = std::make_unique<TFSifreGir>();
        else if (window == QLatin1String("FKasiyerSifre"))
            dialog = std::make_unique<TFKasiyerSifre>(QStringLiteral("CEK BOL"),
                                                      [](const QString &) { return false; });
        else
            dialog = std::make_unique<TFGYetki>(*st.sdm);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCOMPARE(dialog->objectName(), window);
        int buttons = 0;
        for (QAbstractButton *b : dialog->findChildren<QAbstractButton *>()) {
            // Hidden buttons do not count and are not measured.
            if (!b->isVisible())
                continue;
            ++buttons;
            // Every visible button must be at least 60 pixels in each direction. A failure names
            // the button and its size.
            QVERIFY2(b->height() >= 60 && b->width() >= 60,
                     qPrintable(b->objectName()
                                + QStringLiteral(": %1x%2").arg(b->width()).arg(b->height())));
        }
        // At least one button must be measured, so an empty dialog cannot pass.
        QVERIFY(buttons > 0);
        // Line edits and combo boxes are measured for height only.
        for (QWidget *field : dialog->findChildren<QWidget *>()) {
            if (field->isVisible()
                && (qobject_cast<QLineEdit *>(field) || qobject_cast<QComboBox *>(field)))
                QVERIFY2(field->height() >= 60, qPrintable(field->objectName()));
        }
    }

    // The program's list picker (the department picker of the login): rows a finger can hit,
    // one tap chooses; "&Vazgeç" chooses nothing.
    void listPickerByTouch_data()
    {
        QTest::addColumn<int>("tapRow"); // -1: Vazgeç
        QTest::newRow("second row") << 1;
        QTest::newRow("first row") << 0;
        QTest::newRow("Vazgeç") << -1;
    }
    void listPickerByTouch()
    {
        QFETCH(int, tapRow);
        QtUserInteraction ui;
        QStringList heights;
        // A zero-delay timer runs once the picker's modal loop is spinning, which is when the
        // picker is the active modal widget. The pick is made from there.
        QTimer::singleShot(0, [&]() {
            QWidget *picker = QApplication::activeModalWidget();
            QVERIFY(picker);
            QCOMPARE(picker->objectName(), QStringLiteral("FListeSec"));
            QCOMPARE(picker->windowTitle(), QStringLiteral("Departman Seç"));
            auto *list = child<QListWidget>(*picker, "LstSecim");
            // The third argument of pickFromList, 2, preselects RESTORAN.
            QCOMPARE(list->currentRow(), 2);
            for (int i = 0; i < list->count(); ++i)
                heights << QString::number(list->visualItemRect(list->item(i)).height());
            auto *cancel = child<QPushButton>(*picker, "BtnVazgec");
            QVERIFY(cancel->height() >= 60);
            if (tapRow < 0)
                QTest::mouseClick(cancel, Qt::LeftButton);
            else
                QTest::mouseClick(list->viewport(),
                                  Qt::LeftButton,
                                  {},
                                  list->visualItemRect(list->item(tapRow)).center());
        });
        const int picked = ui.pickFromList(
            QStringLiteral("Departman Seç"),
            {QStringLiteral("BAR"), QStringLiteral("LOBİ"), QStringLiteral("RESTORAN")},
            2);
        // pickFromList returns the tapped row, or -1 when Vazgeç is used.
        QCOMPARE(picked, tapRow);
        QCOMPARE(heights.size(), 3);
        for (const QString &h : heights)
            QVERIFY2(h.toInt() >= 60, qPrintable(h));
    }

    // Questions and notices are answered with a finger too: every key of the box is touch-sized,
    // and the key tapped is the answer.
    void messageBoxesByTouch_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("keys");
        // keys is the number of buttons each kind of box must show: 1, 2 or 3.
        QTest::newRow("notice") << QStringLiteral("info") << 1;
        QTest::newRow("yes/no") << QStringLiteral("yesno") << 2;
        QTest::newRow("yes/no/cancel") << QStringLiteral("yesnocancel") << 3;
    }
    void messageBoxesByTouch()
    {
        QFETCH(QString, kind);
        QFETCH(int, keys);
        QtUserInteraction ui;
        int seen = 0;
        // Runs inside the box's modal loop, measures every button and taps Ok or Yes. That tap is
        // what ends the call below.
        QTimer::singleShot(0, [&]() {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            const QList<QAbstractButton *> buttons = box->buttons();
            seen = int(buttons.size());
            for (QAbstractButton *b : buttons)
                QVERIFY2(b->height() >= 60 && b->width() >= 60, qPrintable(b->text()));
            QAbstractButton *tap
                = box->button(kind == QLatin1String("info") ? QMessageBox::Ok : QMessageBox::Yes);
            QVERIFY(tap);
            QTest::mouseClick(tap, Qt::LeftButton);
        });
        if (kind == QLatin1String("info"))
            ui.showMessage(UserInteraction::MessageKind::Info, QStringLiteral("Kayıt Tamamlandı"));
        else if (kind == QLatin1String("yesno"))
            QVERIFY(ui.askYesNo(QStringLiteral("Emin misiniz ?")));
        else
            QCOMPARE(ui.askYesNoCancel(QStringLiteral("Kaydedilsin mi ?")),
                     UserInteraction::Answer::Yes);
        // Compared after the box closes, so a box with extra or missing keys fails.
        QCOMPARE(seen, keys);
    }

    void posLoginByCardReader()
    {
        // socat joins two pseudo-terminals. The dialog reads from one end, and the test writes
        // card data into the other.
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        // The card number XY1234567890 belongs to waiter 01.
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("01"),
                                         QStringLiteral("ALI"),
                                         1,
                                         QStringLiteral("XY1234567890"),
                                         QStringLiteral("7")));
        const QString reader = st.dir.filePath(QStringLiteral("reader"));
        const QString device = st.dir.filePath(QStringLiteral("device"));
        QProcess line;
        line.start(socat,
                   {QStringLiteral("pty,raw,echo=0,link=") + reader,
                    QStringLiteral("pty,raw,echo=0,link=") + device});
        QVERIFY(line.waitForStarted());
        // socat creates the two links after it starts, so the test waits until both exist.
        QTRY_VERIFY(QFile::exists(reader) && QFile::exists(device));
        // Turns the magnetic reader on and points the COM1 setting at the reader end, so the
        // dialog opens that end when it is shown.
        sdm.WriteStationSetting(QStringLiteral("Manyetik"),
                                QStringLiteral(" Manyetik Okuyucu Aktif"),
                                QStringLiteral("1"));
        sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM1"), reader);

        TFTSLogin dialog(sdm);
        dialog.show();
        QVERIFY(dialog.reader() && dialog.reader()->isOpen());
        QFile out(device);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The card arrives in two writes, with bytes before the opening % and the number split
        // across the writes. Acceptance needs the dialog to join the pieces and skip the leading
        // bytes up to %.
        out.write("noise%XY12345");
        out.write("67890?\r\n");
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.showMainMenu());
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        // The reader is closed once the login is accepted.
        QVERIFY(!dialog.reader()->isOpen());
        // No status line or message may contain the card number.
        for (const QString &text : st.ui.statusHistory + st.ui.messageTexts())
            QVERIFY(!text.contains(QStringLiteral("1234567890")));
        out.close();
        line.terminate();
        line.waitForFinished(3000);
    }

    void fullLogin()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        TFLogin dialog(sdm);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Velmora Login"));
        auto *code = child<QLineEdit>(dialog, "EdKodu");
        Screenshot(dialog, QStringLiteral("FLogin"));
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        // Pressing OK with an empty code shows a message and does not accept the dialog.
        QCOMPARE(st.ui.messageTexts().last(), QStringLiteral("Kullanıcı Kodunu Giriniz"));
        // Cancel, then "No": the dialog stays; closing from the frame does nothing.
        st.ui.answer(false);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnCancel"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // Closing from the window frame is ignored: the dialog stays visible.
        dialog.close();
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(code, QStringLiteral("S"));
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The code S logs in with no password typed, and sets the current user and the logged-in
        // flag.
        QCOMPARE(sdm.currentUser, QStringLiteral("S"));
        QVERIFY(sdm.loggedIn);
    }
};

QTEST_MAIN(TestLoginForms)
#include "tst_LoginForms.moc"
