// The password, authorisation, waiter code and login windows, offscreen.

#include "Screenshot.h"
#include "TestStation.h"

#include "CardReaderService.h"
#include "TFGYetki.h"
#include "TFKasiyerSifre.h"
#include "TFLogin.h"
#include "TFSifreGir.h"
#include "TFTSLogin.h"
#include "WaiterFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

class TestLoginForms : public QObject
{
    Q_OBJECT

    template<typename T>
    static T *child(QWidget &w, const char *name)
    {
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
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void cashierPasswordStaysUntilAccepted()
    {
        QStringList tried;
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
        QVERIFY(edit->text().isEmpty());
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(edit, QStringLiteral("2222"));
        QTest::mouseClick(go, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(tried, (QStringList{QStringLiteral("1111"), QStringLiteral("2222")}));
    }

    void waiterCodePrompt()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("01"), QStringLiteral("ALI"), 1, QStringLiteral("1100")));
        TFGYetki dialog(sdm);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Yetki Kontrol"));
        auto *label = child<QLabel>(dialog, "LblMesaj");
        QCOMPARE(label->text(), QStringLiteral("Lütfen Garson Kartınızı Okutunuz"));
        QTest::mouseClick(child<QPushButton>(dialog, "Btn5"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(label->text(), QStringLiteral("Tanımsız Kod ! Lütfen Yeniden Deneyiniz..."));
        QVERIFY(child<QLineEdit>(dialog, "EdKod")->text().isEmpty());
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn2"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnSil"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn1"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "Btn00"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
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
        QCOMPARE(message->text(), QStringLiteral("Kart Onaylanmadı..."));
        QVERIFY(card->text().isEmpty());
        for (int i = 0; i < 4; ++i)
            QTest::mouseClick(child<QPushButton>(dialog, "Btn4"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnLogin"), Qt::LeftButton);
        // Automatic department 10 is not the waiter's: he chooses from his own.
        auto *departments = child<QComboBox>(dialog, "Departman");
        departments->hidePopup();
        QCOMPARE(message->text(), QStringLiteral("Kartınız Onaylandı. Departman Seçiniz...."));
        QCOMPARE(departments->count(), 1);
        QCOMPARE(departments->currentIndex(), -1);
        Screenshot(dialog, QStringLiteral("FTSLogin"));
        st.ui.answer(0);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnDepartmanSec"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnTamam"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.showMainMenu());
        QCOMPARE(sdm.departmentCode, QStringLiteral("20"));
        QCOMPARE(sdm.departmentName, QStringLiteral("BAR"));

        TFTSLogin again(sdm);
        again.show();
        QTest::mouseClick(child<QPushButton>(again, "BtnVazgec"), Qt::LeftButton);
        QCOMPARE(again.result(), int(QDialog::Rejected));
        QVERIFY(sdm.departmentCode.isEmpty());
    }

    void posLoginByCardReader()
    {
        const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
        if (socat.isEmpty())
            QSKIP("socat is not installed");
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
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
        QTRY_VERIFY(QFile::exists(reader) && QFile::exists(device));
        sdm.WriteStationSetting(QStringLiteral("Manyetik"),
                                QStringLiteral(" Manyetik Okuyucu Aktif"),
                                QStringLiteral("1"));
        sdm.WriteStationSetting(QStringLiteral("Seri Port"), QStringLiteral("COM1"), reader);

        TFTSLogin dialog(sdm);
        dialog.show();
        QVERIFY(dialog.reader() && dialog.reader()->isOpen());
        QFile out(device);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        out.write("noise%XY12345");
        out.write("67890?\r\n");
        QTRY_COMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.showMainMenu());
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        QVERIFY(!dialog.reader()->isOpen());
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
        QCOMPARE(st.ui.messageTexts().last(), QStringLiteral("Kullanıcı Kodunu Giriniz"));
        // Cancel, then "No": the dialog stays; closing from the frame does nothing.
        st.ui.answer(false);
        QTest::mouseClick(child<QPushButton>(dialog, "BtnCancel"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        dialog.close();
        QVERIFY(dialog.isVisible());
        QTest::keyClicks(code, QStringLiteral("S"));
        QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(sdm.currentUser, QStringLiteral("S"));
        QVERIFY(sdm.loggedIn);
    }
};

QTEST_MAIN(TestLoginForms)
#include "tst_LoginForms.moc"
