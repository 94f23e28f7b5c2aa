// The main window and the database selection window, shown offscreen on fresh station folders.

#include "Screenshot.h"
#include "TestStation.h"

#include "DemoData.h"
#include "FormOpener.h"
#include "PasswordHash.h"
#include "QtUserInteraction.h"
#include "TFDYSec.h"
#include "TFMain.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Each private slot is one test case that builds its own station folder and data module, so no
// case relies on state left by another.
class TestTFMain : public QObject
{
    Q_OBJECT

private slots:
    // Fills a temporary station with demo data, starts the data module on the fixed clock, then
    // shows the main window and checks its object names, status panels, menu entries and the
    // effects of its first start on the database.
    void mainWindowOnAFreshDemoStation()
    {
        // The temporary folder, and the station inside it, lives only until this case returns.
        QTemporaryDir dir;
        const StationFolder station(dir.path());
        FixedClock clock;
        QString error;
        // On failure Prepare fills error, and QVERIFY2 prints it with the failed check.
        QVERIFY2(DemoData::Prepare(station, clock, &error), qPrintable(error));
        QtUserInteraction ui;
        TFSDM sdm(station, ui, clock, {QStringLiteral("KASA1"), QStringLiteral("tester")});
        // The data module must be started before the window is built on it, since the checks below
        // read its database through the window.
        QVERIFY(sdm.Start({}));

        TFMain window(sdm, &ui);
        window.show();
        // The widget checks below run only after the window has been exposed, so the window's
        // setup on show has already run.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.objectName(), QStringLiteral("FMain"));
        QCOMPARE(window.statusBar()->objectName(), QStringLiteral("SB"));
        auto *login = window.findChild<QLabel *>(QStringLiteral("SBPanel1"));
        QVERIFY(login);
        // The panel text begins with the date from FixedClock, so changing that clock breaks this
        // prefix; the actual text is printed when the check fails.
        QVERIFY2(login->text().startsWith(QStringLiteral("14.12.2026 :  (0) Logged In ")),
                 qPrintable(login->text()));
        // The same panel also names the opened database file, given here as its path inside the
        // station folder.
        QVERIFY(login->text().contains(station.path(QStringLiteral("DB/VELMORA.db"))));
        // Messages of the status panel 0 reach the window.
        sdm.ShowStatus(QStringLiteral("Hazır"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("SBPanel0"))->text(),
                 QStringLiteral("Hazır"));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("MnVeritabaniBelirle")));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("MnYeniVeritabani")));
        // Reading the hotel name straight from the database shows that the window runs on the demo
        // data just prepared.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT OTELADI FROM OTEL")).toString(),
                 QStringLiteral("Velmora Resort"));
        // The first start of the main window completes the check tables and views.
        QCOMPARE(sdm.ReadSetting(QStringLiteral("Guncelleme"),
                                 QStringLiteral("Tablo ve View Guncelleme Yapildi"),
                                 QStringLiteral("0")),
                 QStringLiteral("1"));
        // This view exists only once the first-start update has run.
        QVERIFY(sdm.DB.views().contains(QStringLiteral("TUMADSSATIR")));
        QVERIFY(window.findChild<QAction *>(QStringLiteral("MnAdisyonTabloDuzelt")));
        Screenshot(window, QStringLiteral("FMain"));
    }

    // Opens back-office forms from the menu as tabs, and checks that the settings entry is refused
    // when the entered password does not match the stored system password.
    void backOfficeEntries()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.MnLogListesi->trigger();
        auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("PCForms"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("FLog"));
        window.MnDilCeviri->trigger();
        window.MnLogListesi->trigger();
        // Two tabs after three triggers: the second log-list trigger does not add another log tab,
        // so the count rises only by the translation form.
        QCOMPARE(tabs->count(), 2);
        // The short wait lets pending events run before the screenshot is taken.
        QTest::qWait(20);
        Screenshot(window, QStringLiteral("FMain-FLog"));
        Screenshot(*window.Forms->OpenWindow(QStringLiteral("FLog")), QStringLiteral("FLog"));
        // The settings list is behind the system password.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Sistem Şifresi"),
                         PasswordHash::hash(QStringLiteral("9")));
        // Earlier messages are cleared so that the comparison below sees only the refusal.
        st.ui.clear();
        // The queued answer "8" does not match the stored hash of "9", so the entry shows its
        // refusal message.
        st.ui.answer(QStringLiteral("8"));
        window.MnCalismaParametreleri->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
    }

    // The checkable "SQL Loga Yaz" entry turns statement logging on and off; only the statement
    // run while it is checked may reach the LOG table.
    void sqlToLogEntry()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        auto *entry = window.findChild<QAction *>(QStringLiteral("MnSqlLogaYaz"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("SQL Loga Yaz"));
        QVERIFY(window.MenuAyarlar->actions().contains(entry));
        QVERIFY(entry->isCheckable());
        QVERIFY(!entry->isChecked());
        // Existing SQL log rows are counted first, so the test does not depend on the log being
        // empty.
        const QString count = QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='SQL'");
        const QString before = sdm.DB.scalar(count).toString();
        entry->trigger();
        QVERIFY(entry->isChecked());
        QVERIFY(sdm.SqlToLog());
        // This update changes no data but is still run, so it is logged while the flag is on.
        QVERIFY(sdm.RunSql(QStringLiteral("UPDATE DOVIZ SET ADI=ADI WHERE KODU='TL'")));
        entry->trigger();
        QVERIFY(!sdm.SqlToLog());
        // Run after the flag is turned off; it must not add a log row.
        QVERIFY(sdm.RunSql(QStringLiteral("UPDATE DOVIZ SET ADI=ADI WHERE KODU='USD'")));
        QSqlQuery q = sdm.DB.query(
            QStringLiteral("SELECT ICERIK1 FROM LOG WHERE ISLEM='SQL' ORDER BY LOGID"));
        QStringList logged;
        while (q.next())
            logged << q.value(0).toString();
        // Exactly one new row, and in LOGID order the last one is the statement run while logging
        // was on.
        QCOMPARE(logged.size(), before.toInt() + 1);
        QCOMPARE(logged.last(), QStringLiteral("UPDATE DOVIZ SET ADI=ADI WHERE KODU='TL'"));
    }

    // Removing Database.Ini before the data module is built leaves the station without a stored
    // connection, so the selection dialog opens on its defaults.
    void selectionWindowOnANewStation()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QFile::remove(st.path(QStringLiteral("Database.Ini")));
        TFSDM &sdm = st.newSdm();
        TFDYSec dialog(sdm);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Database Seç"));
        // The server kind is the default; its list stays empty without a server name.
        QCOMPARE(dialog.PageControl->currentIndex(), 1);
        QVERIFY(st.ui.messages.isEmpty());
        QCOMPARE(dialog.EPassword->echoMode(), QLineEdit::Password);
        // Button 0 of the group switches to page 0, the file page, whose list shows the station's
        // single SQLite file.
        dialog.rgAktifDatabase->button(0)->click();
        QCOMPARE(dialog.PageControl->currentIndex(), 0);
        QCOMPARE(dialog.FileList->count(), 1);
        QCOMPARE(dialog.FileList->item(0)->text(), QStringLiteral("TEST.db"));
        Screenshot(dialog, QStringLiteral("FDYSec"));

        // The queued yes answers the question that pressing BtnSec asks.
        st.ui.answer(true);
        QTest::mouseClick(dialog.BtnSec, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(sdm.DB.isOpen());
        // Accepting the dialog both opens the database and marks the connection as configured.
        QVERIFY(sdm.connection.configured);
    }
};

// QTEST_MAIN builds a full GUI application, which the shown windows need.
QTEST_MAIN(TestTFMain)
#include "tst_TFMain.moc"
