// The program date window and its menu entry, offscreen.

#include "TestStation.h"

#include "TFMain.h"
#include "TFPrgTarih.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

// Offscreen widget tests for the program date window and its main-menu entry, each on a fresh
// SQLite test station.
class TestTFPrgTarih : public QObject
{
    Q_OBJECT

private slots:
    // Seeds a known program date, then checks that the window starts on that date, asks nothing
    // while the date is unchanged, and stores a new date after its two questions.
    void changesTheDateAfterTheQuestions()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.SetProgramDate(QDate(2026, 12, 13)));
        // Clears the recorded prompts so that only what the window asks from here on is counted.
        st.ui.clear();

        TFPrgTarih window(sdm);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Program Tarihi"));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("LblBaslik"))->text(),
                 QStringLiteral("Program Tarihi Değiştirme"));
        auto *picker = window.findChild<QDateEdit *>(QStringLiteral("DtpTarih"));
        auto *button = window.findChild<QPushButton *>(QStringLiteral("BtnDegistir"));
        QVERIFY(picker && button);
        QCOMPARE(picker->date(), QDate(2026, 12, 13));
        // Checks the long displayed form with the weekday as well as the stored value.
        QCOMPARE(picker->text(), QStringLiteral("13 Aralık 2026 Pazar"));

        // The date already set: nothing is asked, nothing changes.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(st.ui.questions.isEmpty());
        QVERIFY(window.isVisible());

        picker->setDate(QDate(2026, 12, 14));
        // Queues answers in the order the window asks: Yes to the first question, false to the
        // second. The size check below shows that both were asked.
        st.ui.answer(UserInteraction::Answer::Yes).answer(false);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(st.ui.questions.size(), 2);
        QCOMPARE(sdm.ProgramDate(), QDate(2026, 12, 14));
        // The window closes itself as accepted once the new date is stored.
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }

    void menuEntryAsksTheSystemPassword()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        TFMain main(sdm, nullptr);
        auto *entry = main.findChild<QAction *>(QStringLiteral("MnProgramTarihi"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Program Tarihi Değiştir"));
        QVERIFY(main.MenuAyarlar->actions().contains(entry));

        // The menu entry compares the typed password with this setting, so a typed 1234 passes and
        // any other value is refused.
        sdm.WriteSetting(
            QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"), QStringLiteral("1234"));
        st.ui.clear();
        st.ui.answer(QStringLiteral("yanlış"));
        QString shown;
        // A zero-delay timer fires only once the modal loop inside trigger() is running. It
        // records and closes whatever window is modal so that trigger() returns. If nothing is
        // modal, shown stays empty.
        QTimer::singleShot(0, [&shown]() {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        entry->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
        // An empty name shows that no modal window appeared after the refusal.
        QVERIFY(shown.isEmpty());

        st.ui.clear();
        st.ui.answer(QStringLiteral("1234"));
        QTimer::singleShot(0, [&shown]() {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                shown = modal->objectName();
                modal->close();
            }
        });
        entry->trigger();
        QCOMPARE(shown, QStringLiteral("FPrgTarih"));
    }
};

// QTEST_MAIN supplies a main with a QApplication, which the widgets need.
QTEST_MAIN(TestTFPrgTarih)
#include "tst_TFPrgTarih.moc"
