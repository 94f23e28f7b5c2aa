// The main menu's department change and check-table repair, shown offscreen.

#include "TestStation.h"

#include "SchemaSteps.h"
#include "SqlText.h"
#include "TFMain.h"
#include "TFTSLogin.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Runs work on the POS login once it is shown modally.
void onLoginShown(const std::function<void(TFTSLogin &)> &work)
{
    // A zero timer fires once the caller has entered the login's modal event loop, when the active
    // modal widget is the login.
    QTimer::singleShot(0, [work]() {
        auto *login = qobject_cast<TFTSLogin *>(QApplication::activeModalWidget());
        QVERIFY(login);
        work(*login);
        // A login the work did not end would wait for a user: it is left, and the test fails.
        if (login->isVisible()) {
            qWarning("the POS login stayed open");
            // Rejecting ends the modal loop, so the test does not hang waiting for input.
            login->reject();
        }
    });
}

// True while the program goes on: after QCoreApplication::exit() an event loop returns at once.
bool programGoesOn()
{
    // The code 7 can only come from the timer queued here. Any other result means the loop was
    // ended before the timer ran.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop]() { loop.exit(7); });
    return loop.exec() == 7;
}

QString flag(TFSDM &sdm, const QString &key)
{
    // The cache is dropped first so the value read is the stored one, not one cached earlier. The
    // default "0" stands for a flag never written.
    sdm.ClearSettingsCache();
    return sdm.ReadSetting(SchemaSteps::updateSection, key, QStringLiteral("0"));
}

} // namespace

class TestMainMenuTools : public QObject
{
    Q_OBJECT

private slots:
    void departmentChangeLeftKeepsTheSession()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr); // completes the check tables: department 01, waiter 01
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waiter 01's password is stored as a keyed hash of 1234, so typing 1234 in the login
        // matches it.
        QVERIFY(sdm.RunSql(
            QStringLiteral("UPDATE GARSON SET GSIFRE=")
            + QuotedSql(WaiterSecret(sdm.DB, sdm.settings).keyedHash(QStringLiteral("1234")))
            + QStringLiteral(" WHERE GKODU='01'")));
        // The sample department becomes a POS department, the one this station opens.
        QVERIFY(sdm.RunSql(QStringLiteral("UPDATE DEPART SET ISLEMTURU=1 WHERE KODU='01'")));
        onLoginShown([](TFTSLogin &login) {
            QTest::keyClicks(login.Kasiyer, QStringLiteral("1234"));
            QTest::mouseClick(login.BtnLogin, Qt::LeftButton);
        });
        QVERIFY(window.RunPosLogin());
        QCOMPARE(sdm.departmentCode, QStringLiteral("01"));
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        QVERIFY(window.menuBar()->isVisible());
        // Kept to show later that cancelling the department change leaves the logged-in user as it
        // was.
        const QString loginLine = sdm.currentUser;

        // First the change is cancelled with the "Vazgeç" button, then with Escape. Each time the
        // program must keep running with the same department, waiter and user.
        onLoginShown([](TFTSLogin &login) { QTest::mouseClick(login.BtnVazgec, Qt::LeftButton); });
        window.MnDepartmanSec->trigger();
        // The cancel must not have ended the application.
        QVERIFY(programGoesOn());
        QVERIFY(window.isVisible());
        QVERIFY(window.menuBar()->isVisible());
        QCOMPARE(sdm.departmentCode, QStringLiteral("01"));
        QCOMPARE(sdm.departmentName, QStringLiteral("RESTORAN"));
        QCOMPARE(sdm.waiterCode, QStringLiteral("01"));
        QCOMPARE(sdm.currentUser, loginLine);

        onLoginShown([](TFTSLogin &login) { QTest::keyClick(&login, Qt::Key_Escape); });
        window.MnDepartmanSec->trigger();
        QVERIFY(programGoesOn());
        QCOMPARE(sdm.departmentCode, QStringLiteral("01"));
    }

    void checkTableRepairAsksAndReports()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        const QString doneKey = QStringLiteral("Tablo ve View Guncelleme Yapildi");
        // Building the main window already ran the table and view update, so the done flag reads 1
        // before the menu is used.
        QCOMPARE(flag(sdm, doneKey), QStringLiteral("1"));

        // "No": nothing is deleted or run.
        st.ui.clear();
        // The repair's confirmation is answered with No.
        st.ui.answer(false);
        window.MnAdisyonTabloDuzelt->trigger();
        // Only the repair question was asked, and no message followed it.
        QCOMPARE(st.ui.questions, QStringList{SchemaSteps::repairQuestion});
        QVERIFY(st.ui.messageTexts().isEmpty());
        // The single TUMADS entry in the update section is still there, so nothing was deleted.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE "
                                            "SECTIONSTR='Guncelleme' AND KEYNAME LIKE "
                                            "'TUMADS %'"))
                     .toInt(),
                 1);

        // "Yes": the repair runs and says what it did.
        st.ui.clear();
        st.ui.answer(true);
        window.MnAdisyonTabloDuzelt->trigger();
        QCOMPARE(st.ui.messages.size(), 1);
        QCOMPARE(st.ui.messages.first().first, UserInteraction::MessageKind::Info);
        // Every busy indicator the repair opened was closed again.
        QCOMPARE(st.ui.busyDepth, 0);
        const QString report = st.ui.messages.first().second;
        QVERIFY2(report.startsWith(QStringLiteral("Adisyon Tablo ve View Düzeltme Tamamlandı.")),
                 qPrintable(report));
        QVERIFY2(report.contains(QStringLiteral("Yenilenen View'lar : ")), qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("TUMADSSATIR")));
        QVERIFY2(report.contains(QStringLiteral("Tablolarda Eksik Bulunmadı.")),
                 qPrintable(report));
        // The done flag is still 1 after the repair has run.
        QCOMPARE(flag(sdm, doneKey), QStringLiteral("1"));
    }
};

// QTEST_MAIN provides the QApplication that the main window and the login need.
QTEST_MAIN(TestMainMenuTools)
#include "tst_MainMenuTools.moc"
