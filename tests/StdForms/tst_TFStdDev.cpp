// The generic data form over a small table, offscreen on both databases: row limit, server
// filter and sort, duplicate, delete with the foreign-key refusal, rights per action, the open
// modes, and the settings, log and caption forms built on it.

#include "StdFormsFixture.h"

#include "FormOpener.h"
#include "PasswordHash.h"
#include "SchemaCatalog.h"
#include "StandardForms.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFConfig.h"
#include "TFDilCeviri.h"
#include "TFLog.h"
#include "TFStdDev.h"
#include "TFTableEdit.h"
#include "WaiterSecret.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest>

using namespace StdFormsFixture;

namespace {

// Opens the FKisi definition in mode 0 and fetches its window by name. The result is null when
// that window is not a TFStdDev.
TFStdDev *openKisi(FormOpener &opener)
{
    opener.OpenDefinedForm(QStringLiteral("FKisi"), 0);
    return qobject_cast<TFStdDev *>(opener.OpenWindow(QStringLiteral("FKisi")));
}

// Drives the filter bar as a user would. The field is picked by item data, which is the field
// name, and the operator is picked by its shown text. For an unknown field findData gives -1,
// which leaves no field selected.
void filterBy(TFStdDev *form, const QString &field, const QString &op, const QString &value)
{
    form->CBFilterField->setCurrentIndex(form->CBFilterField->findData(field));
    form->CBFilterOp->setCurrentText(op);
    form->EFilterValue->setText(value);
    QTest::mouseClick(form->BtnFilterAdd, Qt::LeftButton);
}

// Reads one grid column as text. The dataset's field index is used directly as the model column,
// and every model row is read, including a new record's empty row.
QStringList column(TFStdDev *form, const QString &field)
{
    QStringList out;
    const int c = form->tDBG->FieldByName(field).Index();
    for (int r = 0; r < form->DBG->model()->rowCount(); ++r)
        out << form->DBG->model()->index(r, c).data().toString();
    return out;
}

// Opens the grid's editor on a cell, types text over what it holds and presses Enter.
QString typeIntoCell(QTableView *view, const QModelIndex &index, const QString &text)
{
    // The current index is set before edit() so the editor opens on this cell and the commit goes
    // to it.
    view->setCurrentIndex(index);
    view->edit(index);
    // A spin box holds a QLineEdit of its own, so finding a line edit alone does not prove a plain
    // text editor. The returned marker makes the caller's comparison fail with a readable value.
    auto *line = view->viewport()->findChild<QLineEdit *>();
    if (!line || view->viewport()->findChild<QAbstractSpinBox *>())
        return QStringLiteral("(no plain text editor)");
    // Returns the text the editor opened with, so the caller can check how a stored value is
    // offered for editing, for example "1234,50".
    const QString shown = line->text();
    // Selecting all first makes the typed text replace the old value instead of being added to it.
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    // The delegate commits and closes its editor through the event loop.
    QCoreApplication::processEvents();
    // Flushing the deferred deletes removes the closed editor. Without this, the next call could
    // find the old QLineEdit still in the viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

// Every column of a row as text, to see that a refused edit changed none of them.
QString rowText(TVelmoraDB &db, const QString &sql)
{
    // Only the first row is read. NULL is written as the word NULL so that it differs from an
    // empty string.
    QSqlQuery q = db.query(sql);
    QStringList values;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return values.join(u'|');
}

} // namespace

class TestTFStdDev : public QObject
{
    Q_OBJECT

private slots:
    // One run per backend row from TestStation::addBackendRows.
    void listFilterSortDuplicateDelete_data() { TestStation::addBackendRows(); }
    void listFilterSortDuplicateDelete()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        // Here KISI holds five rows, coded K1 to K5, and the FKisi definition caps the list at
        // three rows.
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        QCOMPARE(form->objectName(), QStringLiteral("FKisi"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Kişi Listesi"));
        // The unfiltered list stops at the definition's row limit.
        QCOMPARE(form->DBG->model()->rowCount(), 3);
        // The cap reaches the server as LIMIT 3 in the dataset's command text.
        QVERIFY(form->tDBG->CommandText().contains(QLatin1String("LIMIT 3")));

        // A text "=" filter is a begins-with test on the server, quotes doubled.
        filterBy(form, QStringLiteral("ADI"), QStringLiteral("="), QStringLiteral("abc"));
        // The label shows the criterion as it is sent to the server.
        QCOMPARE(form->LblFilter->text(), QStringLiteral(" (ADI LIKE 'abc%')"));
        // Only the three names starting with abc are left, in this order.
        QCOMPARE(
            column(form, QStringLiteral("ADI")),
            (QStringList{QStringLiteral("abc"), QStringLiteral("abc'd"), QStringLiteral("abcde")}));
        // A filtered list carries no LIMIT, so every match is listed even past the definition's
        // cap.
        QVERIFY(!form->tDBG->CommandText().contains(QLatin1String("LIMIT")));
        QTest::mouseClick(form->BtnFilterClear, Qt::LeftButton);
        // The quote in abc'd is doubled in the SQL, so it does not end the string literal, and the
        // only match is K2.
        filterBy(form, QStringLiteral("ADI"), QStringLiteral("="), QStringLiteral("abc'd"));
        QCOMPARE(form->LblFilter->text(), QStringLiteral(" (ADI LIKE 'abc''d%')"));
        QCOMPARE(column(form, QStringLiteral("KODU")), QStringList{QStringLiteral("K2")});
        // "<>" selects the other rows, not the same ones.
        QTest::mouseClick(form->BtnFilterClear, Qt::LeftButton);
        // "<>" is sent as the negation of the prefix test, leaving the two names that do not start
        // with abc.
        filterBy(form, QStringLiteral("ADI"), QStringLiteral("<>"), QStringLiteral("abc"));
        QCOMPARE(column(form, QStringLiteral("ADI")),
                 (QStringList{QStringLiteral("Abx"), QStringLiteral("xyz")}));
        // Clearing the filter puts the limit back.
        QTest::mouseClick(form->BtnFilterClear, Qt::LeftButton);
        // Removing every criterion restores both the cap and the three-row list.
        QCOMPARE(form->DBG->model()->rowCount(), 3);
        QVERIFY(form->tDBG->CommandText().contains(QLatin1String("LIMIT 3")));

        // Sorting by two columns reloads with the server's ORDER BY.
        form->SetGridSort({{QStringLiteral("ADI"), true}, {QStringLiteral("KODU"), false}});
        // The pairs are field and descending flag. (ADI, true) becomes ADI DESC and (KODU, false)
        // becomes plain KODU, so xyz, the largest name, comes first.
        QVERIFY2(form->tDBG->CommandText().contains(QLatin1String("ORDER BY ADI DESC,KODU")),
                 qPrintable(form->tDBG->CommandText()));
        QCOMPARE(column(form, QStringLiteral("ADI")).first(), QStringLiteral("xyz"));
        // A click on a column header sorts by it.
        QHeaderView *header = form->DBG->horizontalHeader();
        // The header section is found through the field's dataset index. The click lands 5 pixels
        // into that section.
        const int kodu = form->tDBG->FieldByName(QStringLiteral("KODU")).Index();
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(kodu) + 5, 5));
        // KODU was sorted ascending: the click turns it round.
        QVERIFY(form->tDBG->CommandText().contains(QLatin1String("ORDER BY KODU DESC ")));
        // Descending order together with LIMIT 3 shows K5, K4, K3. The server sorts before it
        // cuts, so the last codes of the whole table appear, not a re-sorted first three.
        QCOMPARE(column(form, QStringLiteral("KODU")),
                 (QStringList{QStringLiteral("K5"), QStringLiteral("K4"), QStringLiteral("K3")}));
        // A second click turns the order back to ascending, which shows K1, K2, K3.
        QTest::mouseClick(header->viewport(),
                          Qt::LeftButton,
                          {},
                          QPoint(header->sectionViewportPosition(kodu) + 5, 5));
        QCOMPARE(column(form, QStringLiteral("KODU")),
                 (QStringList{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3")}));

        // Duplicate copies everything but the identity and OTOID fields.
        form->DBG->selectRow(0);
        // Duplicating needs a selected row. Row 0 is K1 after the ascending sort.
        QVERIFY(form->ACogalt->isEnabled());
        form->ACogalt->trigger();
        // The duplicate opens on the record page, with the copied values in the editors.
        QCOMPARE(form->CurrentPage(), int(TFStdDev::RecordPage));
        // Reads an editor's text. Each of these fields is expected to use a QLineEdit editor.
        auto text = [form](const char *f) {
            return qobject_cast<QLineEdit *>(form->Editor(QString::fromLatin1(f)))->text();
        };
        QCOMPARE(text("KODU"), QStringLiteral("K1"));
        QCOMPARE(text("ADI"), QStringLiteral("abc"));
        // The OTOID field and the identity field start empty, so the copy gets its own identity on
        // save.
        QCOMPARE(text("KATOTOID"), QString());
        QCOMPARE(text("ID"), QString());
        // The code is changed before saving, and the save returns to the list.
        form->SetEditorText(QStringLiteral("KODU"), QStringLiteral("K9"));
        form->AKaydet->trigger();
        QCOMPARE(form->CurrentPage(), int(TFStdDev::ListPage));
        // Six rows: the five original rows plus the saved copy.
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI")), 6);
        // The copy keeps ADI, leaves KATOTOID null and gets a new ID above the five existing IDs.
        QCOMPARE(count(sdm,
                       QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K9' AND "
                                      "ADI='abc' AND KATOTOID IS NULL AND ID>5")),
                 1);
        // TUTAR 1.5 is carried over from K1.
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT TUTAR FROM KISI WHERE KODU='K9'")).toDouble(),
                 1.5);

        // Deleting a referenced row names the referencing table and keeps the row.
        const int k2 = count(sdm, QStringLiteral("SELECT ID FROM KISI WHERE KODU='K2'"));
        // The count helper reads K2's ID as an int. A KISIHAREKET row pointing at that ID makes K2
        // a referenced row.
        QVERIFY(
            exec(sdm.DB, QStringLiteral("INSERT INTO KISIHAREKET (KISIID) VALUES (%1)").arg(k2)));
        // Locate moves the dataset to K2, and the grid selection is rebuilt from CurrentRow, so
        // the delete acts on that row alone.
        QVERIFY(form->tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("K2")));
        form->DBG->clearSelection();
        form->DBG->selectRow(form->tDBG->CurrentRow());
        st.ui.clear();
        // A single yes answers the confirmation question. Its text gives the number of selected
        // rows.
        st.ui.answer(true);
        form->ASil->trigger();
        QCOMPARE(st.ui.questions.size(), 1);
        QCOMPARE(st.ui.questions.first(),
                 QStringLiteral("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
        // The refusal names the referencing table, and K2 is still stored.
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Silinen kayıtla ilişkili kayıtlar olduğu için kayıt "
                                            "silinemiyor! İlişkili tablo: KISIHAREKET")});
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K2'")), 1);
        // An unreferenced row goes.
        QVERIFY(form->tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("K3")));
        // K3 has no referencing rows, so the same sequence deletes it without any message.
        form->DBG->clearSelection();
        form->DBG->selectRow(form->tDBG->CurrentRow());
        st.ui.clear();
        st.ui.answer(true);
        form->ASil->trigger();
        QVERIFY(st.ui.messages.isEmpty());
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K3'")), 0);
        form->close();
    }

    // A form without a stored definition writes one on Initialize. The caption is the window
    // title, quote included, and MAXKAYIT is 1000.
    void firstOpenWritesDefinition()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisiler"));
        form.setWindowTitle(QStringLiteral("Kişi'ler"));
        // The table and the order are set on the dataset before Initialize is called.
        form.tDBG->eTableName = QStringLiteral("KISI");
        form.tDBG->eOrder = QStringLiteral("ADI");
        form.Initialize();
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT CAPTION FROM FORMLAR WHERE "
                                            "FORMADI='FKisiler'"))
                     .toString(),
                 QStringLiteral("Kişi'ler"));
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT MAXKAYIT FROM FORMLAR WHERE "
                                            "FORMADI='FKisiler'"))
                     .toInt(),
                 1000);
        // With a cap of 1000, all five rows are listed.
        QCOMPARE(form.DBG->model()->rowCount(), 5);
    }

    // The rows are built by hand as backend, level and the two expected rights. Level 2 gets
    // neither right, and level 4 gets both.
    void rightsPerAction_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("change");
        QTest::addColumn<bool>("remove");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString n = QString::fromLatin1(b);
            QTest::newRow(qPrintable(n + QStringLiteral(" level 2"))) << n << 2 << false << false;
            QTest::newRow(qPrintable(n + QStringLiteral(" level 4"))) << n << 4 << true << true;
        }
    }
    void rightsPerAction()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, level);
        QFETCH(bool, change);
        QFETCH(bool, remove);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        // With security on, the level decides whether AYenile and ASil are enabled. Adding,
        // choosing, copying, detail, printing and reports are on at both levels.
        sdm.securityActive = true;
        sdm.userLevel = level;
        sdm.rightsCode = QStringLiteral("KASA");
        FormOpener opener(sdm);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        form->DBG->selectRow(0);
        QVERIFY(form->AEkle->isEnabled());
        QVERIFY(form->ASec->isEnabled());
        QVERIFY(form->ACogalt->isEnabled());
        QVERIFY(form->ADetay->isEnabled());
        QVERIFY(form->rights.print);
        QVERIFY(form->rights.report);
        QCOMPARE(form->AYenile->isEnabled(), change);
        QCOMPARE(form->ASil->isEnabled(), remove);
        // A refused action does nothing even when triggered another way.
        form->AYenileExecute();
        // AYenileExecute is called directly, past the disabled action. Level 2 stays on the list
        // page, while level 4 opens the record page.
        QCOMPARE(form->CurrentPage(), change ? int(TFStdDev::RecordPage) : int(TFStdDev::ListPage));
        // Cancel ends the edit that level 4 opened before the form closes.
        form->tDBG->Cancel();
        form->close();
    }

    // Each row gives the definition's condition, an open mode and the caller's filter. It expects
    // a page, a dataset state, the stored codes listed, and whether the "no such record" message
    // appears.
    void openInMode_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("condition"); // the definition's own
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("rows"); // the codes of the stored rows listed
        QTest::addColumn<bool>("told");        // "no such record" shown
        const int list = TFStdDev::ListPage, record = TFStdDev::RecordPage,
                  detail = TFStdDev::DetailPage;
        // The states are stored as ints so they fit the int column of the table.
        const int browse = int(TDDSet::DataSetState::Browse),
                  edit = int(TDDSet::DataSetState::Edit),
                  insert = int(TDDSet::DataSetState::Insert);
        for (const char *b : {"sqlite", "postgres"}) {
            const QString n = QString::fromLatin1(b);
            // Starts a row named after the backend and puts the backend and the condition first.
            // Each row then appends the remaining columns in the declared order.
            auto row = [&n](const char *name, const char *condition = "TUTAR>2") -> QTestData & {
                return QTest::newRow(qPrintable(n + u' ' + QString::fromLatin1(name)))
                       << n << QString::fromLatin1(condition);
            };
            // The definition's own condition keeps K1 (TUTAR 1.5) out; its limit is 3 rows.
            // mode, filter, page, state, rows, told
            row("list") << 0 << "" << list << browse << QStringList{"K2", "K3", "K4"} << false;
            // TUTAR>2 excludes K1 and the filter excludes K3, so the first three rows left are K2,
            // K4 and K5.
            row("list narrowed by the filter")
                << 0 << "KODU<>'K3'" << list << browse << QStringList{"K2", "K4", "K5"} << false;
            // Mode 1 with a matching filter opens that record for editing, in Edit state.
            row("record found") << 1 << "KODU='K3'" << record << edit << QStringList{"K3"} << false;
            // K1 fails TUTAR>2, so mode 1 finds nothing. It opens an Insert instead and tells the
            // user.
            row("record outside the definition's condition is a new one")
                << 1 << "KODU='K1'" << record << insert << QStringList() << true;
            // Mode -1 goes straight to Insert and reads no rows, so no message is shown.
            row("new record reads nothing")
                << -1 << "KODU='K3'" << record << insert << QStringList() << false;
            // Mode 2 opens the detail page on the listed rows.
            row("detail") << 2 << "" << detail << browse << QStringList{"K2", "K3", "K4"} << false;
            // Mode -2 also opens the detail page, here narrowed by the filter to K4.
            row("detail by a negative mode")
                << -2 << "KODU='K4'" << detail << browse << QStringList{"K4"} << false;
            // The caller's filter narrows a condition made of two tests joined with OR as a
            // whole: the record asked for, or a new one, never another row of the condition.
            const char *either = "KODU='K2' OR KODU='K3'";
            row("record in a condition with OR", either)
                << 1 << "KODU='K3'" << record << edit << QStringList{"K3"} << false;
            // K4 is outside the OR condition, so mode 1 opens a new record. If the filter were
            // appended without parentheses, KODU='K2' OR KODU='K3' AND KODU='K4' would still match
            // K2.
            row("record outside a condition with OR is a new one", either)
                << 1 << "KODU='K4'" << record << insert << QStringList() << true;
            // Inside the OR condition, the filter removes K2 and leaves only K3.
            row("list narrowed inside a condition with OR", either)
                << 0 << "KODU<>'K2'" << list << browse << QStringList{"K3"} << false;
        }
    }
    void openInMode()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, condition);
        QFETCH(int, mode);
        QFETCH(QString, filter);
        QFETCH(int, page);
        QFETCH(int, state);
        QFETCH(QStringList, rows);
        QFETCH(bool, told);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(createKisi(sdm));
        // The definition's EFILTER is replaced with the row's condition, quoted by QuotedSql,
        // before the form opens.
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("UPDATE FORMLAR SET EFILTER=") + QuotedSql(condition)
                         + QStringLiteral(" WHERE FORMADI='FKisi'")));
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        // OpenInMode initializes the form itself, without a FormOpener. Initialized() confirms
        // that it did.
        form.OpenInMode(mode, filter);
        QVERIFY(form.Initialized());
        QCOMPARE(form.openMode, mode);
        QCOMPARE(form.CurrentPage(), page);
        QCOMPARE(int(form.tDBG->State()), state);
        QStringList stored = column(&form, QStringLiteral("KODU"));
        // In Insert state the grid has a row with an empty code for the new record. That row is
        // removed before the stored codes are compared.
        stored.removeAll(QString()); // the new record's row
        QCOMPARE(stored, rows);
        QCOMPARE(st.ui.messageTexts(),
                 told ? QStringList{QStringLiteral(
                     "Aradığınız kayıt olmadığından yeni kayıt açılacaktır!")}
                      : QStringList());
        // A found record shows its own code in the KODU editor.
        if (page == TFStdDev::RecordPage && !rows.isEmpty())
            QCOMPARE(qobject_cast<QLineEdit *>(form.Editor(QStringLiteral("KODU")))->text(),
                     rows.first());
        // Cancel drops the open Edit or Insert.
        form.tDBG->Cancel();
    }

    void typedSecretsAreKeptAsHashes_data() { TestStation::addBackendRows(); }
    void typedSecretsAreKeptAsHashes()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // GARSON is created from the schema catalogue only when it is missing.
        QVERIFY(sdm.schema.CreateTableIfMissing(*SchemaCatalog::table(QStringLiteral("GARSON"))));
        // A waiter's code typed into a generic form is found by its value afterwards.
        TFStdDev waiters(sdm);
        waiters.tDBG->eTableName = QStringLiteral("GARSON");
        waiters.Initialize();
        waiters.show();
        waiters.AEkle->trigger();
        waiters.SetEditorText(QStringLiteral("GKODU"), QStringLiteral("05"));
        waiters.SetEditorText(QStringLiteral("GADI"), QStringLiteral("VELI"));
        // The waiter code is typed as plain text. The stored value must nevertheless be a keyed
        // hash.
        waiters.SetEditorText(QStringLiteral("GSIFRE"), QStringLiteral("5555"));
        waiters.AKaydet->trigger();
        QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));
        const QString code
            = sdm.DB.scalar(QStringLiteral("SELECT GSIFRE FROM GARSON WHERE GKODU='05'"))
                  .toString();
        QVERIFY2(WaiterSecret::isKeyedHash(code), qPrintable(code));
        // matchClause builds the WHERE condition for the plain code. SqlExists shows that the row
        // is found again by the typed value.
        QVERIFY(sdm.SqlExists(
            QStringLiteral("SELECT GKODU FROM GARSON WHERE ")
            + WaiterSecret(sdm.DB, sdm.settings).matchClause(QStringLiteral("5555"))));
        // A user's password typed into a generic form over USER is a password hash.
        TFStdDev users(sdm);
        // The SELECT below writes the name as "user" in double quotes, because USER is a reserved
        // word in SQL.
        users.tDBG->eTableName = QStringLiteral("USER");
        users.Initialize();
        users.show();
        users.AEkle->trigger();
        users.SetEditorText(QStringLiteral("KODU"), QStringLiteral("AYSE"));
        // The password contains a quote, so storing it also exercises quoting.
        users.SetEditorText(QStringLiteral("SIFRESI"), QStringLiteral("gizli'1"));
        users.AKaydet->trigger();
        QVERIFY2(st.ui.messages.isEmpty(), qPrintable(st.ui.messageTexts().join(u'|')));
        const QString password
            = sdm.DB.scalar(QStringLiteral("SELECT SIFRESI FROM \"user\" WHERE KODU='AYSE'"))
                  .toString();
        // The stored text differs from the typed text, and PasswordHash::verify accepts the typed
        // text against it.
        QVERIFY(password != QStringLiteral("gizli'1"));
        QVERIFY(PasswordHash::verify(password, QStringLiteral("gizli'1")));
    }

    void configEditsASetting_data() { TestStation::addBackendRows(); }
    void configEditsASetting()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The first read gives eski. Locate below finds the same key in the config table.
        QCOMPARE(sdm.ReadSetting(
                     QStringLiteral("Test"), QStringLiteral("Ayar'ı"), QStringLiteral("eski")),
                 QStringLiteral("eski"));
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        // Opened by class name, with mode 0 and a filter that limits the list to this program's
        // rows. The window itself is fetched as FConfig.
        opener.OpenForm(QStringLiteral("TFConfig"),
                        0,
                        false,
                        QStringLiteral("PROGNAME=") + QuotedSql(TFSDM::programName));
        auto *form = qobject_cast<TFConfig *>(opener.OpenWindow(QStringLiteral("FConfig")));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Konfigürasyon Tablosu"));
        QCOMPARE(form->LblDatabase->text(), sdm.DatabaseName());
        // The SECTIONSTR column gets the header Bölüm, and CONFIGID is hidden.
        const int section = form->tDBG->FieldByName(QStringLiteral("SECTIONSTR")).Index();
        QCOMPARE(form->DBG->model()->headerData(section, Qt::Horizontal).toString(),
                 QStringLiteral("Bölüm"));
        QVERIFY(
            form->DBG->isColumnHidden(form->tDBG->FieldByName(QStringLiteral("CONFIGID")).Index()));
        QVERIFY(form->tDBG->Locate(QStringLiteral("KEYNAME"), QStringLiteral("Ayar'ı")));
        // AYenile opens the located setting on the record page, and AKaydet saves the new value
        // without any message.
        form->AYenile->trigger();
        form->SetEditorText(QStringLiteral("VALUESTR"), QStringLiteral("yeni"));
        form->AKaydet->trigger();
        QVERIFY(st.ui.messages.isEmpty());
        // The cache still holds the old value until the list closes.
        QCOMPARE(sdm.ReadSetting(QStringLiteral("Test"), QStringLiteral("Ayar'ı"), {}),
                 QStringLiteral("eski"));
        // After the list closes, ReadSetting returns the new value.
        form->close();
        QCOMPARE(sdm.ReadSetting(QStringLiteral("Test"), QStringLiteral("Ayar'ı"), {}),
                 QStringLiteral("yeni"));
    }

    void logRestoresADeletedRow_data() { TestStation::addBackendRows(); }
    void logRestoresADeletedRow()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        // auditUser is set so that the delete below writes a log line, which the log form can then
        // restore.
        sdm.auditUser = QStringLiteral("tester");
        {
            // The scope ends the dataset before the log form opens.
            TDDSet set(sdm);
            set.eTableName = QStringLiteral("KISI");
            set.eFilter = QStringLiteral("KODU='K4'");
            QVERIFY(set.Open());
            QVERIFY(set.Delete());
        }
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K4'")), 0);
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        // Opened by class name, and the window is fetched as FLog.
        opener.OpenForm(QStringLiteral("TFLog"));
        auto *form = qobject_cast<TFLog *>(opener.OpenWindow(QStringLiteral("FLog")));
        QVERIFY(form);
        // Read-only: no add, delete or copy.
        QVERIFY(!form->AEkle->isEnabled());
        QVERIFY(!form->ASil->isEnabled());
        QVERIFY(!form->ACogalt->isEnabled());
        // The log line with ISLEM SIL is the delete made above. MnGeriAl inserts that row again.
        QVERIFY(form->tDBG->Locate(QStringLiteral("ISLEM"), QStringLiteral("SIL")));
        st.ui.clear();
        form->MnGeriAl->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Silinen kayıt tabloya tekrar eklendi.")});
        // K4 is back with its old ADI.
        QCOMPARE(count(sdm,
                       QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K4' AND "
                                      "ADI='xyz'")),
                 1);
        form->close();
    }

    void pickerAndLayouts()
    {
        TestStation st(TestStation::Backend::Sqlite);
        // The table is set up with the argument 10 here, against the default used by the other
        // tests.
        QVERIFY(startWithKisi(st, 10));
        TFSDM &sdm = *st.sdm;
        sdm.currentUser = QStringLiteral("ALI");
        {
            TFStdDev form(sdm);
            form.setObjectName(QStringLiteral("FKisi"));
            // In selection mode, ASec closes the form with selectResult and leaves the chosen
            // row's ID, as text, in selectedRecordValue.
            form.selectionMode = true;
            form.Initialize();
            QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("K3")));
            form.ASec->trigger();
            QCOMPARE(form.result(), TFStdDev::selectResult);
            QCOMPARE(sdm.selectedRecordValue,
                     QString::number(count(sdm,
                                           QStringLiteral("SELECT ID FROM KISI WHERE "
                                                          "KODU='K3'"))));
            // The column layout is kept per user.
            form.DBG->horizontalHeader()->moveSection(2, 0);
            // Saving the layout writes a file under Tnm and the current user's folder in the
            // station's directory.
            form.AFormTasKaydet->trigger();
        }
        // The file still exists after the form's scope has ended.
        QVERIFY(QFile::exists(st.path(QStringLiteral("Tnm/ALI/FKisi2.tnm"))));
        {
            TFStdDev form(sdm);
            form.setObjectName(QStringLiteral("FKisi"));
            form.Initialize();
            // A new form for the same user loads the saved order, so logical section 2 is shown
            // first.
            QCOMPARE(form.DBG->horizontalHeader()->logicalIndex(0), 2);
            // Resetting restores the original order and removes the user's layout file.
            form.AKolonTasSifirla->trigger();
            QCOMPARE(form.DBG->horizontalHeader()->logicalIndex(0), 0);
            QVERIFY(!QFile::exists(st.path(QStringLiteral("Tnm/ALI/FKisi2.tnm"))));
        }
        sdm.currentUser = QStringLiteral("VELI");
        TFStdDev other(sdm);
        other.setObjectName(QStringLiteral("FKisi"));
        other.Initialize();
        // The file was removed above, so another user here sees the default order.
        QCOMPARE(other.DBG->horizontalHeader()->logicalIndex(0), 0);
    }

    void designEntriesAskTheSystemPassword()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        // The system password is stored as a PasswordHash under Sistem.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Sistem Şifresi"),
                         PasswordHash::hash(QStringLiteral("s3")));
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        form.Initialize();
        st.ui.clear();
        // A wrong password is refused with a message, and the FKisi definition stays stored.
        st.ui.answer(QStringLiteral("yanlış"));
        form.AFormSil->trigger();
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !")});
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FKisi'")),
                 1);
        st.ui.clear();
        // The queued answers are used in order: the password, then yes, then no. With the right
        // password the definition row is deleted, and the user is asked to reopen the form.
        st.ui.answer(QStringLiteral("s3")).answer(true).answer(false);
        form.AFormSil->trigger();
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM FORMLAR WHERE FORMADI='FKisi'")),
                 0);
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Lütfen Formu Kapatıp Tekrar Açınız")});
        // The report list and the Excel export are there; design waits for its own window.
        QVERIFY(form.AYazdir->isEnabled());
        QVERIFY(form.AExceleGonder->isEnabled());
        // Printing and the Excel export stay enabled while AFormDizayn is disabled.
        QVERIFY(!form.AFormDizayn->isEnabled());
    }

    // Genel Tablolar, STOK, the price of COLA: a Turkish user types "3,50". The cell shows the
    // amount in the regional format, is edited as text, and "abc" is refused with a message
    // while nothing at all is written.
    void tableEditReadsACommaPrice_data() { TestStation::addBackendRows(); }
    void tableEditReadsACommaPrice()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.auditUser = QStringLiteral("tester");
        // STOK is created from the catalogue only when it is missing, then gets a single row, COLA
        // at 1234.5.
        if (!sdm.DB.tables().contains(QStringLiteral("STOK")))
            for (const QString &sql :
                 sdm.DB.dialect().createTableSql(*SchemaCatalog::table(QStringLiteral("STOK"))))
                QVERIFY(exec(sdm.DB, sql));
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,TURU,SFIYAT1) VALUES "
                                    "(1,'COLA','COLA','Mamul',1234.5)")));
        // The Genel Tablolar password is stored as a hash.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Genel Tablolar"),
                         PasswordHash::hash(QStringLiteral("77")));
        TFTableEdit editor(sdm);
        // The answer is queued before show(), so it is ready for the first password prompt.
        st.ui.answer(QStringLiteral("77"));
        editor.show();
        QVERIFY(editor.SelectTable(QStringLiteral("STOK")));
        const int price = editor.tTable->FieldByName(QStringLiteral("SFIYAT1")).Index();
        const QModelIndex cell = editor.DBG->model()->index(0, price);
        // The grid shows 1234.5 as 1.234,50: a dot for thousands, a comma for decimals, and two
        // decimals.
        QCOMPARE(cell.data().toString(), QStringLiteral("1.234,50"));

        // A refused value first, while the other numbers of the row are still empty.
        const QString stored = rowText(sdm.DB, QStringLiteral("SELECT * FROM STOK"));
        // rowText writes NULL for nulls. A refused edit that stored zeros in the empty numbers
        // would therefore change the snapshot.
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM STOK WHERE MALIYET IS NULL")), 1);
        const int logLines = count(sdm, QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI"));
        st.ui.clear();
        // The editor opens with 1234,50, without the thousands dot. Typing abc is refused with one
        // message that quotes the value.
        QCOMPARE(typeIntoCell(editor.DBG, cell, QStringLiteral("abc")), QStringLiteral("1234,50"));
        QCOMPARE(st.ui.messageTexts().size(), 1);
        QVERIFY2(st.ui.messageTexts().constFirst().contains(QStringLiteral("'abc'")),
                 qPrintable(st.ui.messageTexts().constFirst()));
        // The dataset is back in Browse, and CheckBrowseMode succeeds, so no edit is left open.
        QCOMPARE(int(editor.tTable->State()), int(TDDSet::DataSetState::Browse));
        QVERIFY(editor.tTable->CheckBrowseMode());
        QCOMPARE(rowText(sdm.DB, QStringLiteral("SELECT * FROM STOK")), stored);
        // The refused value added no activity-log line.
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI")), logLines);
        // Closing an editor without a change writes nothing either.
        typeIntoCell(editor.DBG, cell, QStringLiteral("1234,5"));
        // 1234,5 equals the stored 1234.5, so neither the row nor the log changes.
        QCOMPARE(rowText(sdm.DB, QStringLiteral("SELECT * FROM STOK")), stored);
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI")), logLines);

        // 3,50 is accepted and stored as 3.5. The dataset returns to Browse, and the cell then
        // shows 3,50.
        QCOMPARE(typeIntoCell(editor.DBG, cell, QStringLiteral("3,50")), QStringLiteral("1234,50"));
        QCOMPARE(int(editor.tTable->State()), int(TDDSet::DataSetState::Browse));
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT SFIYAT1 FROM STOK WHERE KODU='COLA'")).toDouble(),
            3.5);
        QCOMPARE(editor.DBG->model()->index(0, price).data().toString(), QStringLiteral("3,50"));
        // "." is read as the decimal mark too; the amount keeps its cents.
        typeIntoCell(editor.DBG, editor.DBG->model()->index(0, price), QStringLiteral("2.75"));
        // A dot is read as the decimal mark, so 2.75 is stored as 2.75 and not as 275.
        QCOMPARE(
            sdm.DB.scalar(QStringLiteral("SELECT SFIYAT1 FROM STOK WHERE KODU='COLA'")).toDouble(),
            2.75);
    }

    // The record page reads a comma amount as well, and a refused value leaves the row as it
    // was, with no activity-log line.
    void recordPageReadsACommaAmount_data() { TestStation::addBackendRows(); }
    void recordPageReadsACommaAmount()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        sdm.auditUser = QStringLiteral("tester");
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        // K2 is located and opened on the record page with AYenile. Its TUTAR is shown as 2,50.
        QVERIFY(form->tDBG->Locate(QStringLiteral("KODU"), QStringLiteral("K2")));
        form->AYenile->trigger();
        QCOMPARE(form->CurrentPage(), int(TFStdDev::RecordPage));
        auto *amount = qobject_cast<QLineEdit *>(form->Editor(QStringLiteral("TUTAR")));
        QVERIFY(amount);
        QCOMPARE(amount->text(), QStringLiteral("2,50"));
        const QString before
            = rowText(sdm.DB, QStringLiteral("SELECT * FROM KISI WHERE KODU='K2'"));
        const int logLines = count(sdm, QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI"));
        st.ui.clear();
        // abc is refused with one message. The form stays on the record page, and neither the row
        // nor the log changes.
        amount->setText(QStringLiteral("abc"));
        form->AKaydet->trigger();
        QCOMPARE(st.ui.messageTexts().size(), 1);
        QCOMPARE(form->CurrentPage(), int(TFStdDev::RecordPage));
        QCOMPARE(rowText(sdm.DB, QStringLiteral("SELECT * FROM KISI WHERE KODU='K2'")), before);
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM LOGLISTESI")), logLines);
        // 3,35 is saved as 3.35, and the form returns to the list.
        amount->setText(QStringLiteral("3,35"));
        form->AKaydet->trigger();
        QCOMPARE(form->CurrentPage(), int(TFStdDev::ListPage));
        QCOMPARE(sdm.DB.scalar(QStringLiteral("SELECT TUTAR FROM KISI WHERE KODU='K2'")).toDouble(),
                 3.35);
    }

    // After a value that does not fit its column the refused criterion is dropped: the next
    // filter works, and the error is not repeated.
    void refusedFilterValueIsDropped_data() { TestStation::addBackendRows(); }
    void refusedFilterValueIsDropped()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        st.ui.clear();
        // abc does not fit KATOTOID, so it is refused with one message. The label stays empty and
        // the list keeps its three capped rows.
        filterBy(form, QStringLiteral("KATOTOID"), QStringLiteral("="), QStringLiteral("abc"));
        QCOMPARE(st.ui.messageTexts().size(), 1);
        QVERIFY(form->LblFilter->text().isEmpty());
        QCOMPARE(form->DBG->model()->rowCount(), 3);
        st.ui.clear();
        filterBy(form, QStringLiteral("KODU"), QStringLiteral("="), QStringLiteral("K2"));
        QCOMPARE(st.ui.messageTexts(), QStringList());
        // After the refusal only the KODU criterion is kept, so the error is not shown again.
        QCOMPARE(form->LblFilter->text(), QStringLiteral(" (KODU LIKE 'K2%')"));
        QCOMPARE(form->GridFilterCriteria().criteria.size(), 1);
        QCOMPARE(column(form, QStringLiteral("KODU")), QStringList{QStringLiteral("K2")});
        // inf is refused for TUTAR. The criterion count stays at 1, and the list still shows K2.
        filterBy(form, QStringLiteral("TUTAR"), QStringLiteral(">"), QStringLiteral("inf"));
        QCOMPARE(st.ui.messageTexts().size(), 1);
        QCOMPARE(form->GridFilterCriteria().criteria.size(), 1);
        QCOMPARE(column(form, QStringLiteral("KODU")), QStringList{QStringLiteral("K2")});
    }

    // "Detay" on a list without child rows shows the current record at once, and again on a
    // second press.
    void detailShowsTheRecord_data() { TestStation::addBackendRows(); }
    void detailShowsTheRecord()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        FormOpener opener(sdm);
        StandardForms::RegisterAll(opener.registry);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        // Selecting row 1 makes K2 the dataset's current record.
        form->DBG->selectRow(1);
        const QString code = form->tDBG->FieldByName(QStringLiteral("KODU")).AsString();
        QCOMPARE(code, QStringLiteral("K2"));
        for (int press = 0; press < 2; ++press) {
            form->ADetay->trigger();
            QCOMPARE(form->CurrentPage(), int(TFStdDev::RecordPage));
            QCOMPARE(qobject_cast<QLineEdit *>(form->Editor(QStringLiteral("KODU")))->text(), code);
            // Detail opens the record read-only, in Browse state, on both presses.
            QCOMPARE(int(form->tDBG->State()), int(TDDSet::DataSetState::Browse));
        }
        // Kapat returns from the record page to the list.
        form->Kapat->trigger();
        QCOMPARE(form->CurrentPage(), int(TFStdDev::ListPage));
        form->close();
    }

    void captionsCopiedToEveryForm_data() { TestStation::addBackendRows(); }
    void captionsCopiedToEveryForm()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // Two forms get the same BtnKaydet caption, and only FA gets translations.
        for (const char *form : {"FA", "FB"})
            QVERIFY(exec(sdm.DB,
                         QStringLiteral("INSERT INTO LANGCAPT (FORMNAME,COMPNAME,CAPTION) "
                                        "VALUES ('%1','BtnKaydet','Kaydet')")
                             .arg(QString::fromLatin1(form))));
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("UPDATE LANGCAPT SET LANG1='Save', LANG2='Speichern' "
                                    "WHERE FORMNAME='FA'")));
        TFDilCeviri form(sdm);
        form.Initialize();
        QVERIFY(form.tDBG->Locate(QStringLiteral("FORMNAME"), QStringLiteral("FA")));
        st.ui.answer(true);
        // ADetay on FA asks one confirmation, which names the caption. After a yes, the
        // translations go to every row with that caption.
        form.ADetay->trigger();
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("Tüm Formlarda Kaydet  Çevrilecektir. "
                                "Onaylayınız"));
        // The || operator joins the two translations, so FB's LANG1 and LANG2 are checked
        // together.
        QCOMPARE(sdm.DB
                     .scalar(QStringLiteral("SELECT LANG1 || LANG2 FROM LANGCAPT WHERE "
                                            "FORMNAME='FB'"))
                     .toString(),
                 QStringLiteral("SaveSpeichern"));
        // Copying the translations added no rows, so two remain.
        QCOMPARE(form.DBG->model()->rowCount(), 2);
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestTFStdDev)
#include "tst_TFStdDev.moc"
