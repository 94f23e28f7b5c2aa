// "Salon Masa ve Garson Tanımları" as the manager works it: from the main menu behind its
// password, a table added to the hall (a refused number first) shows on the table page at
// once; the waiter list shows codes masked; the login window's button opens the same window.

#include "PosLoginScript.h"
#include "Screenshot.h"
#include "TableDialogScript.h"
#include "TestStation.h"

#include "PasswordHash.h"
#include "SecretMask.h"
#include "TFMain.h"
#include "TFSalonMasa.h"
#include "TFTSLogin.h"
#include "TableOperations.h"
#include "WaiterSecret.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// Seeds hall 10 with tables 1 and 2, waiter G01 and the window's password; any failed step returns
// false so that startPrepared fails the test.
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    // GSIFRE is stored as the keyed hash of 1111, which is the code scriptLogin enters in the
    // tests.
    WaiterSecret secrets(sdm.DB, sdm.settings);
    if (!sdm.DB.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,YI,ISLEMTURU) VALUES "
                                    "('10','RESTORAN','B',1,1)")))
        return false;
    if (!sdm.DB.exec(QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU) "
                                    "VALUES (?,?,?,'','10')"),
                     {"G01", "GARSON AHMET", secrets.keyedHash(QStringLiteral("1111"))}))
        return false;
    for (const char *no : {"1", "2"})
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS) "
                                        "VALUES ('10',?,0,4)"),
                         {QString::fromLatin1(no)}))
            return false;
    // The setting holds the hash of 55, so the password prompts below accept 55 and refuse 54.
    sdm.WriteSetting(QStringLiteral("Sistem"),
                     QStringLiteral("Salon Masa Garson"),
                     PasswordHash::hash(QStringLiteral("55")));
    return true;
}

// A table tile is recognised by the table number kept in its Qt::UserRole data, not by its label.
bool hasTile(TFMain &window, const QString &tableNo)
{
    for (int i = 0; i < window.RMasa->count(); ++i)
        if (window.RMasa->item(i)->data(Qt::UserRole).toString() == tableNo)
            return true;
    return false;
}

// Looks the entry up by object name and returns null when no action carries it.
QAction *menuEntry(TFMain &window)
{
    for (QAction *a : window.findChildren<QAction *>())
        if (a->objectName() == QStringLiteral("MnSalonMasaGarson"))
            return a;
    return nullptr;
}

// Only column 0 is compared, and empty cells are skipped; -1 means no row matched.
int rowOf(QTableWidget *grid, const QString &text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->item(row, 0) && grid->item(row, 0)->text() == text)
            return row;
    return -1;
}

} // namespace

class tst_SalonMasaWindow : public QObject
{
    Q_OBJECT

private slots:
    void addTableFromTheMenu_data() { TestStation::addBackendRows(); }
    void addTableFromTheMenu()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("Salon window"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        // A waiter login lands on the table page, where the seeded table 2 shows and table 7 does
        // not exist yet.
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);
        QVERIFY(hasTile(window, QStringLiteral("2")));
        QVERIFY(!hasTile(window, QStringLiteral("7")));

        QAction *entry = menuEntry(window);
        QVERIFY(entry);
        QVERIFY(entry->isEnabled());

        // A wrong password keeps the window shut.
        st.ui.answer(QStringLiteral("54"));
        entry->trigger();
        QVERIFY(!QApplication::activeModalWidget());

        bool worked = false;
        // The callback has to be registered before the trigger below, because opening the dialog
        // blocks until it closes.
        whenDialogUp(QStringLiteral("FSalonMasa"), [&](QDialog *d) {
            auto *dialog = static_cast<TFSalonMasa *>(d);
            // A failed check still closes the window.
            const auto close = qScopeGuard([dialog] { dialog->reject(); });
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Salon Masa ve Garson Tanımları"));
            QCOMPARE(dialog->PageControl->tabText(0), QStringLiteral("Salon ve Masa"));
            QCOMPARE(dialog->PageControl->tabText(1), QStringLiteral("Garson ve Yetkileri"));
            // Every button must be at least 60 pixels high; a failure names the button.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
            const int hall = rowOf(dialog->GridSalon, QStringLiteral("10"));
            QVERIFY(hall >= 0);
            dialog->GridSalon->selectRow(hall);
            QCOMPARE(dialog->CurrentHall(), QStringLiteral("10"));
            // Selecting hall 10 fills the table grid with its two seeded tables.
            QCOMPARE(dialog->GridMasa->rowCount(), 2);

            // A number that would read as a closed check is refused and nothing is written.
            st.ui.clear();
            QTest::keyClicks(dialog->EMasaNo, QStringLiteral("Z7"));
            QTest::mouseClick(dialog->BtnMasaEkle, Qt::LeftButton);
            QVERIFY(st.ui.messageTexts().join(u'|').contains(TableOperations::badTableText));
            QCOMPARE(dialog->GridMasa->rowCount(), 2);

            dialog->EMasaNo->clear();
            QTest::keyClicks(dialog->EMasaNo, QStringLiteral("7"));
            QTest::keyClicks(dialog->EKisi, QStringLiteral("6"));
            QTest::keyClicks(dialog->EMasaGrup, QStringLiteral("BAHÇE"));
            QTest::mouseClick(dialog->BtnMasaEkle, Qt::LeftButton);
            QCOMPARE(dialog->GridMasa->rowCount(), 3);
            QVERIFY(rowOf(dialog->GridMasa, QStringLiteral("7")) >= 0);
            // Chosen again, its persons change.
            dialog->GridMasa->selectRow(rowOf(dialog->GridMasa, QStringLiteral("7")));
            QCOMPARE(dialog->EKisi->text(), QStringLiteral("6"));
            dialog->EKisi->clear();
            QTest::keyClicks(dialog->EKisi, QStringLiteral("8"));
            QTest::mouseClick(dialog->BtnMasaKaydet, Qt::LeftButton);
            const int seven = rowOf(dialog->GridMasa, QStringLiteral("7"));
            QCOMPARE(dialog->GridMasa->item(seven, 1)->text(), QStringLiteral("8"));
            // The grid has five columns.
            QCOMPARE(dialog->GridMasa->columnCount(), 5);
            Screenshot(*dialog, QStringLiteral("FSalonMasa"));

            // The waiter page lists the code masked.
            dialog->PageControl->setCurrentIndex(1);
            const int waiter = rowOf(dialog->GridGarson, QStringLiteral("G01"));
            QVERIFY(waiter >= 0);
            // Column 3 shows SecretMask::mask, never the stored hash.
            QCOMPARE(dialog->GridGarson->item(waiter, 3)->text(), SecretMask::mask);
            dialog->GridGarson->selectRow(waiter);
            QCOMPARE(dialog->EGAdi->text(), QStringLiteral("GARSON AHMET"));
            // Selecting a waiter leaves the password field empty.
            QVERIFY(dialog->EGSifre->text().isEmpty());
            Screenshot(*dialog, QStringLiteral("FSalonMasaGarson"));
            // A failed QCOMPARE returns from the lambda before this line, so worked stays false
            // and the check after the trigger fails.
            worked = true;
            QTest::mouseClick(dialog->BtnKapat, Qt::LeftButton);
        });
        // The correct password opens the window, and the callback above runs inside it.
        st.ui.answer(QStringLiteral("55"));
        entry->trigger();
        QVERIFY(worked);

        // The change of persons to 8 has been written to MASALAR.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT KISIS FROM MASALAR WHERE DEPART='10' AND "
                                            "MASANO='7'"))
                     .toInt(),
                 8);
        // The refused Z7 left no row whose MASANO starts with Z.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM MASALAR WHERE MASANO LIKE "
                                            "'Z%'"))
                     .toInt(),
                 0);
        // The table page shows the new table at once.
        QVERIFY(hasTile(window, QStringLiteral("7")));
    }

    void loginButtonOpensTheWindow_data() { TestStation::addBackendRows(); }
    void loginButtonOpensTheWindow()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("Salon window"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool opened = false;
        // A zero-delay timer fires once RunPosLogin's event loop is running, when the login dialog
        // is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto *login = qobject_cast<TFTSLogin *>(QApplication::activeModalWidget());
            QVERIFY(login);
            QVERIFY(login->BtnTanimlar->isEnabled());
            whenDialogUp(QStringLiteral("FSalonMasa"), [&](QDialog *d) {
                opened = true;
                QTest::mouseClick(static_cast<TFSalonMasa *>(d)->BtnKapat, Qt::LeftButton);
            });
            // BtnTanimlar asks for the same password, which opens the same FSalonMasa window.
            st.ui.answer(QStringLiteral("55"));
            QTest::mouseClick(login->BtnTanimlar, Qt::LeftButton);
            // Rejecting the login afterwards makes RunPosLogin return false.
            login->reject();
        });
        QVERIFY(!window.RunPosLogin());
        // On failure, both the shown messages and any unexpected prompts are printed.
        QVERIFY2(opened, qPrintable(st.ui.messageTexts().join(u'|') + st.ui.unexpected.join(u'|')));
    }
};

QTEST_MAIN(tst_SalonMasaWindow)
#include "tst_SalonMasaWindow.moc"
