// The openers and the tab strip, the simple dialog base, the help window and the table editor.

#include "StdFormsFixture.h"

#include "FormOpener.h"
#include "PasswordHash.h"
#include "StandardForms.h"
#include "TDDSet.h"
#include "TFHelp.h"
#include "TFSimple.h"
#include "TFStdDev.h"
#include "TFTableEdit.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

using namespace StdFormsFixture;

// Each slot builds its own SQLite test station, so no slot depends on another's data, settings or
// open windows.
class TestFormOpener : public QObject
{
    Q_OBJECT

private slots:
    void oneWindowAndOneTabPerName()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        QWidget host;
        // The host gets a layout before the opener is built; the test later finds the tab strip
        // PCForms as a child of this host.
        new QVBoxLayout(&host);
        FormOpener opener(sdm, &host);
        StandardForms::RegisterAll(opener.registry);
        // Forms are opened by class name, TFLog, and looked up by window name, FLog.
        opener.OpenForm(QStringLiteral("TFLog"));
        QWidget *log = opener.OpenWindow(QStringLiteral("FLog"));
        QVERIFY(log);
        // Opening the same form a second time reuses the window: OpenWindow still returns the
        // first pointer, and the strip keeps one tab titled with the form's caption rather than
        // its class or object name.
        opener.OpenForm(QStringLiteral("TFLog"));
        QCOMPARE(opener.OpenWindow(QStringLiteral("FLog")), log);
        QTabWidget *tabs = host.findChild<QTabWidget *>(QStringLiteral("PCForms"));
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Log Listesi"));
        QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("FLog"));
        // Through the system data module, by name: a defined form gets its own tab.
        QCOMPARE(sdm.OpenFormByName(QStringLiteral("FKisi"), 0), 0);
        QCOMPARE(tabs->count(), 2);
        // Closing a window removes its tab.
        opener.OpenWindow(QStringLiteral("FKisi"))->close();
        // The count is read only after pending deferred deletions run, so the tab's removal is
        // checked once the closed window is really gone, not on the close alone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(tabs->count(), 1);
        // A tab whose window was destroyed behind the strip's back disappears when clicked.
        opener.OpenForm(QStringLiteral("TFDilCeviri"));
        QCOMPARE(tabs->count(), 2);
        {
            // blockSignals does not stop destroyed(), so it is the disconnect from the opener that
            // keeps the strip from hearing about the deletion; the count stays at two until the
            // stale tab is clicked.
            const QSignalBlocker block(log);
            // The window vanishes without telling the strip (as a crash of its owner would).
            log->disconnect(&opener);
            delete log;
        }
        QCOMPARE(tabs->count(), 2);
        // Clicking tab 0, whose widget is gone, drops that tab; FDilCeviri moves to index 0 and
        // the opener no longer reports an FLog window.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->widget(0)->objectName(), QStringLiteral("FDilCeviri"));
        QVERIFY(!opener.OpenWindow(QStringLiteral("FLog")));
    }

    void refusedFormLeavesNothing()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        sdm.userLevel = 7;
        sdm.currentUser = QStringLiteral("ALI");
        sdm.rightsCode = QStringLiteral("KASA");
        // The rights row names the form by its caption, the same text shown on the Log tab, with
        // LISTE 0 for the group held in rightsCode; with security on, OpenForm refuses and the
        // message starts with currentUser.
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO USERD (KODU,FORM,LISTE) VALUES "
                                          "('KASA','Log Listesi',0)")));
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        opener.OpenForm(QStringLiteral("TFLog"));
        QVERIFY(!opener.OpenWindow(QStringLiteral("FLog")));
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("ALI Kodlu Grup veya Kullanıcının Log Listesi Formunu "
                                            "Açma Yetkisi Yok")});
        // Mode 1 on a filter that matches nothing starts a new record.
        st.ui.clear();
        // Security is switched off so the next open is not checked against the KASA row.
        sdm.securityActive = false;
        // Arguments: form class, mode 1, a false third argument and a filter no row can match; the
        // call still returns 0 and leaves the form on the record page in Insert state.
        QCOMPARE(opener.OpenForm(
                     QStringLiteral("TFDilCeviri"), 1, false, QStringLiteral("FORMNAME='YOK'")),
                 0);
        auto *form = qobject_cast<TFStdDev *>(opener.OpenWindow(QStringLiteral("FDilCeviri")));
        QVERIFY(form);
        QCOMPARE(
            st.ui.messageTexts(),
            QStringList{QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")});
        QCOMPARE(form->CurrentPage(), int(TFStdDev::RecordPage));
        QVERIFY(form->tDBG->State() == TDDSet::DataSetState::Insert);
        // The pending insert is cancelled before closing so nothing is posted to the table.
        form->tDBG->Cancel();
        form->close();
    }

    void simpleDialog()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.securityActive = true;
        sdm.userLevel = 0;
        sdm.WriteSetting(
            QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"), QStringLiteral("1"));
        TFSimple dialog(sdm);
        dialog.setWindowTitle(QStringLiteral("Masa Transfer"));
        auto *layout = new QVBoxLayout(dialog.Panel3);
        auto *first = new QLineEdit(dialog.Panel3);
        first->setObjectName(QStringLiteral("EFirst"));
        auto *second = new QLineEdit(dialog.Panel3);
        second->setObjectName(QStringLiteral("ESecond"));
        auto *grid = new QTableView(dialog.Panel3);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(grid);
        // Only the marked editor counts as data-aware, so the rights check disables it while the
        // unmarked first editor stays enabled.
        TFSimple::MarkDataAware(second);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.LblTitle->text(), QStringLiteral("Masa Transfer"));
        // Level 0 without a rights row: save and data controls off, cancel still works.
        QVERIFY(!dialog.BtnPost->isEnabled());
        QVERIFY(!second->isEnabled());
        QVERIFY(first->isEnabled());
        QVERIFY(dialog.BtnVazgec->isEnabled());
        // Enter moves on; in a grid it stays.
        first->setFocus();
        // Return acts as a focus move rather than pressing a default button: the dialog stays open
        // and focus leaves the editor. In a table view the key is left to the view, which keeps
        // focus.
        QTest::keyClick(first, Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QVERIFY(!first->hasFocus());
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QVERIFY(grid->hasFocus());
        QTest::mouseClick(dialog.BtnVazgec, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        // ShowFormModal refuses the dialog when the list right is missing.
        st.ui.clear();
        // No host widget is passed; ShowFormModal checks the list right before showing and returns
        // 0 with the refusal message. No current user is set here, so the name slot before the
        // message is empty and the text begins with a space.
        FormOpener opener(sdm);
        auto *refused = new TFSimple(sdm);
        refused->setWindowTitle(QStringLiteral("Masa Transfer"));
        QCOMPARE(opener.ShowFormModal(refused, 0), 0);
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral(" Kodlu Grup veya Kullanicinin Masa Transfer Formunu "
                                            "Acma Yetkisi Yok")});
    }

    void helpWindow()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFHelp help(*st.sdm, QStringLiteral("FMasaTransfer"));
        // A form without saved help shows two empty memos; the manual memo is read-only and only
        // the notes can be edited.
        QVERIFY(help.MemoManual->toPlainText().isEmpty());
        QVERIFY(help.MemoNotes->toPlainText().isEmpty());
        QVERIFY(help.MemoManual->isReadOnly());
        // Closing with unchanged notes asks nothing, yet the notes file exists afterwards, which
        // the next line checks.
        QTest::mouseClick(help.BtnClose, Qt::LeftButton);
        QVERIFY(QFile::exists(help.NotesPath()));
        TFHelp again(*st.sdm, QStringLiteral("FMasaTransfer"));
        again.MemoNotes->insertPlainText(QStringLiteral("Not"));
        // The notes were changed, so closing asks once; the answer is no, and the file on disk
        // keeps its earlier empty content.
        st.ui.answer(false);
        QTest::mouseClick(again.BtnClose, Qt::LeftButton);
        QCOMPARE(st.ui.questions.size(), 1);
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("Kullanıcı Notlarında Yaptığınız "
                                "Değişiklikler Kaydedilecektir; Emin misiniz ?"));
        QFile f(again.NotesPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll().isEmpty());
    }

    void tableEditBehindItsPassword()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        // The setting holds only the hash of the password, never "77" itself.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Genel Tablolar"),
                         PasswordHash::hash(QStringLiteral("77")));
        {
            TFTableEdit editor(sdm);
            // The wrong answer makes show() leave the editor hidden; SelectTable then fails and
            // exec() returns Rejected. The scope ends this editor before the second one is made.
            st.ui.answer(QStringLiteral("1"));
            editor.show();
            QVERIFY(!editor.isVisible());
            QVERIFY(!editor.SelectTable(QStringLiteral("KISI")));
            QCOMPARE(editor.exec(), int(QDialog::Rejected));
        }
        TFTableEdit editor(sdm);
        st.ui.answer(QStringLiteral("77"));
        editor.show();
        QVERIFY(editor.isVisible());
        QVERIFY(editor.CBTablo->findText(QStringLiteral("KISI")) >= 0);
        QVERIFY(editor.SelectTable(QStringLiteral("KISI")));
        // The grid shows all five KISI rows, the same count the last check reads by SQL.
        QCOMPARE(editor.DBG->model()->rowCount(), 5);
        st.ui.clear();
        // A table name carrying extra SQL is refused, and the unchanged row count of KISI shows
        // nothing ran.
        QVERIFY(!editor.SelectTable(QStringLiteral("KISI; DROP TABLE KISI")));
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI")), 5);
    }
};

QTEST_MAIN(TestFormOpener)
#include "tst_FormOpener.moc"
