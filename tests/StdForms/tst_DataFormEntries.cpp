// The generic data form's entries around its list and detail, offscreen: the detail rows
// (delete a row, unsaved changes when leaving, deleting all, closing), save-and-new, the status
// texts, the SQL text, the cancel question, fitting, copying, automatic edit, closing and
// renaming labels.

#include "StdFormsFixture.h"

#include "DataFormRules.h"
#include "TDDSet.h"
#include "TDDSetTableModel.h"
#include "TFStdDev.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace StdFormsFixture;

namespace {

// FKisi with its movements as the detail (KISIHAREKET.KISIID = KISI.ID).
void linkDetail(TFSDM &sdm)
{
    // Runs before the form is built, so the definition that Initialize reads already names
    // KISIHAREKET as FKisi's detail. A failing QVERIFY here returns only from this helper, but the
    // test is still marked failed.
    QVERIFY(exec(sdm.DB,
                 QStringLiteral("UPDATE FORMLAR SET DETAYTABLO='KISIHAREKET',DETAYKEY='KISIID',"
                                "MASTERKEY='ID' WHERE FORMADI='FKisi'")));
}

// Reuses the fixture's count helper on a SELECT ID query, so the result is the KISI row's ID and
// not a number of rows.
int idOf(TFSDM &sdm, const QString &code)
{
    return count(sdm, QStringLiteral("SELECT ID FROM KISI WHERE KODU=") + QuotedSql(code));
}

// Locate moves the data set to the row with this KODU. The grid's selection is then cleared and
// set to that same row, so the grid and the data set agree before an action is triggered.
void selectCode(TFStdDev &form, const QString &code)
{
    QVERIFY(form.tDBG->Locate(QStringLiteral("KODU"), code));
    form.DBG->clearSelection();
    form.DBG->selectRow(form.tDBG->CurrentRow());
}

} // namespace

class TestDataFormEntries : public QObject
{
    Q_OBJECT

private slots:
    // The backend rows run each test marked this way once per database; VELMORA_BACKEND reads the
    // current row's backend.
    void detailRows_data() { TestStation::addBackendRows(); }
    void detailRows()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        linkDetail(sdm);
        // K1 gets two movement rows and K2 one, so K1's detail page opens with a record count of
        // 2.
        const int k1 = idOf(sdm, QStringLiteral("K1"));
        const int k2 = idOf(sdm, QStringLiteral("K2"));
        for (int id : {k1, k1, k2})
            QVERIFY(exec(sdm.DB,
                         QStringLiteral("INSERT INTO KISIHAREKET (KISIID) VALUES (%1)").arg(id)));
        // Counts straight from the database, apart from the form's data sets, so each check shows
        // what was really written or deleted.
        auto moves = [&sdm](int id) {
            return count(
                sdm, QStringLiteral("SELECT COUNT(*) FROM KISIHAREKET WHERE KISIID=%1").arg(id));
        };
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        // The object name is set first because it picks the FORMLAR row that Initialize reads;
        // FYok in another test shows a different name giving a different table.
        form.Initialize();
        selectCode(form, QStringLiteral("K1"));
        form.ADetay->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::DetailPage));
        QCOMPARE(form.TDBD->RecordCount(), 2);

        // "Satır Sil" deletes the current child row after asking.
        QVERIFY(form.ARecSatirSil->isEnabled());
        QCOMPARE(form.ARecSatirSil->text(), QStringLiteral("Satır Sil"));
        // Clears the recorded questions and messages, then sets the reply to the coming
        // confirmation: No leaves both K1 rows, Yes deletes one.
        st.ui.clear();
        st.ui.answer(false);
        form.ARecSatirSil->trigger();
        QCOMPARE(moves(k1), 2);
        st.ui.answer(true);
        form.ARecSatirSil->trigger();
        // Both triggers asked the same question, but only the one answered Yes took a row.
        QCOMPARE(st.ui.questions,
                 QStringList(2, QStringLiteral("Seçili Satır Silinecektir ; Emin misiniz ?")));
        QCOMPARE(moves(k1), 1);

        // Leaving the detail with an unsaved row asks; No keeps it pending, Yes writes it.
        QVERIFY(form.TDBD->Append());
        form.TDBD->FieldByName(QStringLiteral("KISIID")).SetValue(k1);
        st.ui.clear();
        st.ui.answer(false);
        form.Kapat->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::ListPage));
        QCOMPARE(form.TDBD->State(), TDDSet::DataSetState::Insert);
        QCOMPARE(moves(k1), 1);
        // Going back to the detail page and leaving again with Yes posts the pending row. K1 is
        // back to 2, and the same question has now been asked twice.
        form.ShowPage(TFStdDev::DetailPage);
        st.ui.answer(true);
        form.ShowPage(TFStdDev::ListPage);
        QCOMPARE(st.ui.questions,
                 QStringList(2,
                             QStringLiteral("Yaptığınız Değişiklikler Kaydedilmedi; Kaydetmek "
                                            "İster misiniz ?")));
        QCOMPARE(moves(k1), 2);

        // Deleting the details takes the current row's children only.
        form.ADetay->trigger();
        QVERIFY(form.DeleteDetails());
        QCOMPARE(moves(k1), 0);
        QCOMPARE(moves(k2), 1);
        // A detail set without a master deletes nothing.
        TDDSet loose(sdm);
        loose.eTableName = QStringLiteral("KISIHAREKET");
        QVERIFY(loose.Open());
        st.ui.clear();
        QVERIFY(!DataFormRules::DeleteDetails(sdm, loose, nullptr));
        QCOMPARE(st.ui.messageTexts(),
                 QStringList{QStringLiteral("Master Source Yok, Detail Silinemez")});
        QCOMPARE(moves(k2), 1);

        // Closing with a child row the database refuses keeps the form open and says so.
        QVERIFY(form.TDBD->Append());
        form.TDBD->FieldByName(QStringLiteral("KISIID")).SetValue(987654);
        form.show();
        st.ui.clear();
        // With Yes, close tries to save, the save fails, and close returns false. The form stays
        // visible and shows exactly one message ending in the table error.
        st.ui.answer(true);
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(st.ui.messageTexts().size(), 1);
        QVERIFY2(st.ui.messageTexts().first().endsWith(QStringLiteral(" : Table Kapatılamıyor")),
                 qPrintable(st.ui.messageTexts().first()));
        // With No, the pending row is dropped and the form closes. Only K2's single movement is
        // left in the whole table.
        st.ui.answer(false);
        QVERIFY(form.close());
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISIHAREKET")), 1);
    }

    void saveAndNew_data() { TestStation::addBackendRows(); }
    // Kaydet Yeni writes the record and then starts the next insert on the record page. The KODU
    // editor is empty again, so the same values are not posted twice.
    void saveAndNew()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        form.Initialize();
        form.AEkle->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::RecordPage));
        form.SetEditorText(QStringLiteral("KODU"), QStringLiteral("K7"));
        form.SetEditorText(QStringLiteral("ADI"), QStringLiteral("Yedi"));
        QCOMPARE(form.AKaydetYeni->text(), QStringLiteral("Kaydet Yeni"));
        form.AKaydetYeni->trigger();
        QCOMPARE(count(sdm, QStringLiteral("SELECT COUNT(*) FROM KISI WHERE KODU='K7'")), 1);
        QCOMPARE(form.CurrentPage(), int(TFStdDev::RecordPage));
        QCOMPARE(form.tDBG->State(), TDDSet::DataSetState::Insert);
        QCOMPARE(qobject_cast<QLineEdit *>(form.Editor(QStringLiteral("KODU")))->text(), QString());
    }

    // Runs on SQLite only. The BeforeOpen hook records the status panel text each time the list is
    // about to open.
    void statusAndSqlTexts()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        QStringList shown;
        form.tDBG->BeforeOpen = [&shown, &form](TDDSet &) {
            shown << form.SBarPanel0->text();
            return true;
        };
        form.Initialize();
        // Initialize opens the list once, under "Açılıyor". Adding a filter reopens it under
        // "Filtreleniyor", and the panel is empty again afterwards.
        QCOMPARE(shown, QStringList{QStringLiteral("Açılıyor")});
        form.CBFilterField->setCurrentIndex(form.CBFilterField->findData(QStringLiteral("ADI")));
        form.CBFilterOp->setCurrentText(QStringLiteral("="));
        form.EFilterValue->setText(QStringLiteral("abc"));
        QTest::mouseClick(form.BtnFilterAdd, Qt::LeftButton);
        QCOMPARE(shown.last(), QStringLiteral("Filtreleniyor"));
        QCOMPARE(form.SBarPanel0->text(), QString());

        st.ui.clear();
        form.AShowSQL->trigger();
        // The SQL message holds four lines split on '\r': the list's command, the closed detail
        // with nothing after it, the record set (whose command text equals the list's), and a line
        // starting "DB: ".
        QStringList lines = st.ui.messageTexts().value(0).split(u'\r');
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), form.tDBG->CommandText());
        QCOMPARE(lines.at(1), QStringLiteral("Detay : (Kapalı) "));
        QCOMPARE(lines.at(2), QStringLiteral("Record : (Kapalı) ") + form.tDBG->CommandText());
        QVERIFY(lines.at(3).startsWith(QStringLiteral("DB: ")));
        // Yenile opens the record page, so the record line now reads "(Acık)". Later checks expect
        // the form to be on that page.
        form.AYenile->trigger();
        st.ui.clear();
        form.AShowSQL->trigger();
        lines = st.ui.messageTexts().value(0).split(u'\r');
        QCOMPARE(lines.value(2), QStringLiteral("Record : (Acık) ") + form.tDBG->CommandText());

        // Cancelling changes asks under its own title.
        form.SetEditorText(QStringLiteral("ADI"), QStringLiteral("değişti"));
        // With No the form stays on the record page with the edit; with Yes it returns to the
        // list.
        st.ui.clear();
        st.ui.answer(false);
        form.AVazgec->trigger();
        QCOMPARE(st.ui.questionTitles, QStringList{QStringLiteral("Kaydetmeden Çıkıyorsunuz !")});
        QCOMPARE(st.ui.questions,
                 QStringList{
                     QStringLiteral("Yaptığınız değişiklikler kaydedilmeyecek ! Emin misiniz ?")});
        QCOMPARE(form.CurrentPage(), int(TFStdDev::RecordPage));
        st.ui.answer(true);
        form.AVazgec->trigger();
        QCOMPARE(form.CurrentPage(), int(TFStdDev::ListPage));
    }

    // FYok's FORMLAR row points at KISIYOK, a table the fixture never makes, so opening its list
    // fails.
    void listOpenFailureOffersTheRepair()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("INSERT INTO FORMLAR (FORMADI,CAPTION,ETABLENAME,CLASSNAME) "
                                    "VALUES ('FYok','Yok','KISIYOK','TFStdDev')")));
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FYok"));
        st.ui.clear();
        st.ui.answer(false);
        form.Initialize();
        // Opening asks one repair question; it shows no message, and with No the list stays
        // closed. The question text before the table name does not begin with a blank.
        QCOMPARE(st.ui.questions.size(), 1);
        QVERIFY2(st.ui.questions.first().endsWith(
                     QStringLiteral(" KISIYOK :  Table Açılamadı, Yapısı Kontrol Edilip Versiyon "
                                    "Düzeltilsin mi ?")),
                 qPrintable(st.ui.questions.first()));
        QVERIFY(!st.ui.questions.first().startsWith(u' '));
        QVERIFY(st.ui.messages.isEmpty());
        QVERIFY(!form.tDBG->Active());
        // Yes runs the table repair, then tries once more; what still fails is shown.
        QVERIFY(exec(sdm.DB,
                     QStringLiteral("DELETE FROM CONFIG WHERE SECTIONSTR='Guncelleme' AND "
                                    "KEYNAME='Tablo ve View Guncelleme Yapildi'")));
        st.ui.clear();
        st.ui.answer(true);
        // Filitre reopens the list and asks again. With Yes the repair runs and writes the marker.
        // The table is still missing, so a message naming KISIYOK is shown and the list stays
        // closed.
        form.AFilitre->trigger();
        QCOMPARE(st.ui.questions.size(), 1);
        QCOMPARE(count(sdm,
                       QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR='Guncelleme' "
                                      "AND KEYNAME='Tablo ve View Guncelleme Yapildi'")),
                 1);
        QVERIFY(!st.ui.messageTexts().isEmpty());
        QVERIFY2(st.ui.messageTexts().last().contains(QLatin1String("KISIYOK")),
                 qPrintable(st.ui.messageTexts().join(u'|')));
        QVERIFY(!form.tDBG->Active());
    }

    // This form is only shown, not initialized by hand. The list and grid that the checks below
    // read come from showing it.
    void gridEntries()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(startWithKisi(st));
        TFSDM &sdm = *st.sdm;
        {
            TFStdDev form(sdm);
            form.setObjectName(QStringLiteral("FKisi"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.AEkranaSig->text(), QStringLiteral("Tüm Kolonları Ekrana Sığdır"));
            QVERIFY(form.AEkranaSig->isCheckable());
            // Ekrana Sığdır toggles: the first trigger stretches the columns, the second gives
            // them back to the user.
            form.AEkranaSig->trigger();
            QCOMPARE(form.DBG->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
            form.AEkranaSig->trigger();
            QCOMPARE(form.DBG->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);

            // The selected rows go to the clipboard with their headers, as the grid shows them.
            form.HideField(QStringLiteral("ID"));
            form.ReloadList();
            const QString tutar = form.DBG->model()->index(2, 4).data().toString();
            QCOMPARE(form.ACopyClip->text(), QStringLiteral("Seçili Olanları Clipboarda Kopyala"));
            form.DBG->clearSelection();
            // Rows 0 and 2 are selected and row 1 is skipped, so the copy holds a header line and
            // two row lines.
            form.DBG->selectionModel()->select(form.DBG->model()->index(0, 0),
                                               QItemSelectionModel::Select
                                                   | QItemSelectionModel::Rows);
            form.DBG->selectionModel()->select(form.DBG->model()->index(2, 0),
                                               QItemSelectionModel::Select
                                                   | QItemSelectionModel::Rows);
            form.ACopyClip->trigger();
            const QStringList lines = QApplication::clipboard()->text().split(u'\n');
            QCOMPARE(lines.size(), 4); // and the final line break
            // 3 tabs mean 4 copied columns: KODU, ADI, the number 7 and tutar, with the hidden ID
            // left out.
            QCOMPARE(lines.at(0).count(u'\t'), 3);
            QVERIFY2(lines.at(1).startsWith(QStringLiteral("K1\tabc\t")), qPrintable(lines.at(1)));
            QCOMPARE(lines.at(2), QStringLiteral("K3\tAbx\t7\t") + tutar);

            // Automatic edit belongs to lists the definition lets the user edit.
            QCOMPARE(form.AOtoEdit->text(), QStringLiteral("Listeden Oto Edit"));
            // FKisi's definition does not allow list editing yet. Setting LGIRIS=1 further down
            // enables the action.
            QVERIFY(!form.AOtoEdit->isEnabled());

            // "Yeni Etiket" on a label of the record page renames it and keeps the name.
            form.AYenile->trigger();
            // Yenile opened the record page, where the ADI label lives. Each double-click asks for
            // a new label text and uses the reply.
            auto *label = form.findChild<QLabel *>(QStringLiteral("lblADI"));
            QVERIFY(label);
            st.ui.clear();
            st.ui.answer(QStringLiteral("Adı Soyadı"));
            QTest::mouseDClick(label, Qt::LeftButton);
            QCOMPARE(label->text(), QStringLiteral("Adı Soyadı"));
            // The ';' is taken out of the reply because ETIKETLER separates its pairs with it. The
            // second rename replaces the first, leaving a single pair.
            st.ui.answer(QStringLiteral("Ad; Soyad"));
            QTest::mouseDClick(label, Qt::LeftButton);
            QCOMPARE(
                sdm.DB.scalar(QStringLiteral("SELECT ETIKETLER FROM FORMLAR WHERE FORMADI='FKisi'"))
                    .toString(),
                QStringLiteral("lblADI=Ad Soyad;"));
            form.AVazgec->trigger();

            QCOMPARE(form.AFormKapat->text(), QStringLiteral("Form Kapat"));
            form.AFormKapat->trigger();
            QVERIFY(!form.isVisible());
        }
        // The block has destroyed the first form. LGIRIS=1 makes the definition list-editable for
        // the next one.
        QVERIFY(exec(sdm.DB, QStringLiteral("UPDATE FORMLAR SET LGIRIS=1 WHERE FORMADI='FKisi'")));
        TFStdDev form(sdm);
        form.setObjectName(QStringLiteral("FKisi"));
        form.Initialize();
        QVERIFY(form.AOtoEdit->isEnabled());
        // Oto Edit toggles whether any key press starts editing a grid cell.
        QVERIFY(!form.DBG->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed));
        form.AOtoEdit->trigger();
        QVERIFY(form.DBG->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed));
        form.AOtoEdit->trigger();
        QVERIFY(!form.DBG->editTriggers().testFlag(QAbstractItemView::AnyKeyPressed));
        // The renamed label keeps its name on the next opening.
        form.AYenile->trigger();
        // A fresh form reads the stored ETIKETLER pair, so the label keeps its rename.
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lblADI"))->text(),
                 QStringLiteral("Ad Soyad"));
    }

    // Rows {0,1} and columns {0,2} give the header line "Kod\tNot", then "A\t" for row 0's empty
    // Not cell. Row 1's line break becomes a space, and a tab inside a cell does too. Every line
    // ends with '\n'.
    void selectionText()
    {
        QStandardItemModel model(2, 3);
        model.setHorizontalHeaderLabels(
            {QStringLiteral("Kod"), QStringLiteral("Ad"), QStringLiteral("Not")});
        model.setItem(0, 0, new QStandardItem(QStringLiteral("A")));
        model.setItem(0, 1, new QStandardItem(QStringLiteral("İki\tparça")));
        model.setItem(1, 0, new QStandardItem(QStringLiteral("B")));
        model.setItem(1, 2, new QStandardItem(QStringLiteral("satır\nsonu")));
        QCOMPARE(DataFormRules::SelectionText(model, {0, 1}, {0, 2}),
                 QStringLiteral("Kod\tNot\nA\t\nB\tsatır sonu\n"));
        QCOMPARE(DataFormRules::SelectionText(model, {0}, {1}), QStringLiteral("Ad\nİki parça\n"));
    }

    void labelOverrides_data()
    {
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("expected");
        // The new pair always goes at the end. An existing pair with the same component is dropped
        // first. lblADI2 is a different component and is kept.
        QTest::newRow("first") << QString() << QStringLiteral("lblADI=Yeni;");
        QTest::newRow("replaced") << QStringLiteral("lblKODU=Kod;lblADI=Eski;lblX=x;")
                                  << QStringLiteral("lblKODU=Kod;lblX=x;lblADI=Yeni;");
        QTest::newRow("similar name kept")
            << QStringLiteral("lblADI2=Başka;") << QStringLiteral("lblADI2=Başka;lblADI=Yeni;");
    }
    void labelOverrides()
    {
        QFETCH(QString, labels);
        QFETCH(QString, expected);
        QCOMPARE(DataFormRules::WithLabelOverride(
                     labels, QStringLiteral("lblADI"), QStringLiteral("Yeni")),
                 expected);
    }
};

QTEST_MAIN(TestDataFormEntries)
#include "tst_DataFormEntries.moc"
