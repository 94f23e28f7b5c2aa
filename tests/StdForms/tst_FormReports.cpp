// The report list of the generic data form: the form's layouts in RPRTSR/ run once for every
// chosen row, on screen or on the fixed printer; copies, deletions, renames and new layouts
// stay in the form's folder.

#include "FormOpener.h"
#include "FormReportPrint.h"
#include "OutputWindows.h"
#include "RecordPrintForms.h"
#include "ReportLayoutFile.h"
#include "Screenshot.h"
#include "StandardForms.h"
#include "StdFormsFixture.h"
#include "TDDSet.h"
#include "TFLCTuru.h"
#include "TFRPFSec.h"
#include "TFRaporSec.h"
#include "TFStdDev.h"
#include "TestStation.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace Report;

namespace {

// One card per row: the title, then the record's code, name and amount.
bool writeCardLayout(TestStation &st, const QString &name)
{
    // Parses an inline layout: a title band with a Baslik memo of no text, then a master-data band
    // bound to frDB2 whose memos print KODU, ADI and TUTAR for each record, TUTAR as a number with
    // two decimals. A parse or save failure returns false and the error text is dropped.
    ReportLayout layout;
    QString error;
    if (!ParseLayout(R"(<VelmoraReport version="1"><Page name="Page1">
        <Band name="ReportTitle1" kind="ReportTitle" height="20">
         <Memo name="Baslik" left="0" top="0" width="300" height="16"/>
        </Band>
        <Band name="MasterData1" kind="MasterData" height="16" data="frDB2">
         <Memo name="Kod" left="0" top="0" width="200" height="16">Kart [frDB2."KODU"] [frDB2."ADI"]</Memo>
         <Memo name="Tutar" left="200" top="0" width="80" height="16" display="numeric" format="%2.2f">[frDB2."TUTAR"]</Memo>
        </Band></Page></VelmoraReport>)",
                     &layout,
                     &error))
        return false;
    // The file goes under RPRTSR/FKisi, the folder the FKisi report list reads its layouts from;
    // pathForWriting gives the station's writable location for that relative path.
    const QString path = st.sdm->station.pathForWriting(QStringLiteral("RPRTSR/FKisi/") + name);
    return SaveLayout(path, layout, &error);
}

// Replaces a report list's output services with recorders, so the test can read what each run
// produced without opening a preview, a printer or the designer.
struct Recorded
{
    QStringList previews; // the texts of each preview, joined
    // One entry per print call: the printer name passed in and whether the print dialog was asked
    // for.
    QList<QPair<QString, bool>> printed;
    QStringList designed;

    // Must run before the list is used: it swaps the three services and the printer source, then
    // ReloadPrinters refills the printer box from the two fixed names. The lambdas keep this
    // object's address, so it must outlive the list's use.
    void install(TFRaporSec &list)
    {
        list.services.preview = [this](const PreparedReport &r, const QString &) {
            previews << r.texts().join(u'|');
        };
        // A print also appends the report text to previews, so previews counts screen and printer
        // runs together; every print reports Delivered.
        list.services.print = [this](const PreparedReport &r, const QString &printer, bool dialog) {
            printed << qMakePair(printer, dialog);
            previews << r.texts().join(u'|');
            return PrintResult{PrintResult::Status::Delivered, {}};
        };
        list.services.design = [this](const QString &path) { designed << path; };
        list.printers = [] { return QStringList{QStringLiteral("KASA"), QStringLiteral("OFIS")}; };
        list.ReloadPrinters();
    }
};

// The text preview and the save box of the list print, answered by the test.
class ListWindows : public OutputWindows
{
public:
    // Keeps the title and lines instead of showing a window, so the listed text can be searched.
    void ShowTextOutput(const QString &title, const QStringList &lines) override
    {
        titles << title;
        shown = lines;
    }
    // Answers the save box with an empty name, as the printer choice below does.
    QString
    AskSaveFileName(const QString &, const QString &, const QString &, const QString &) override
    {
        return QString();
    }
    QString ChoosePrinter(const QStringList &) override { return QString(); }
    // Records the file that would go to the editor and reports success; the design output kind is
    // checked through this list.
    bool OpenInEditor(const QString &path) override
    {
        edited << path;
        return true;
    }
    QStringList titles, shown, edited;
};

// Registers the standard forms, opens the defined form FKisi in mode 0 and returns its window; the
// result is null if the window did not open or is not a TFStdDev.
TFStdDev *openKisi(FormOpener &opener)
{
    StandardForms::RegisterAll(opener.registry);
    opener.OpenDefinedForm(QStringLiteral("FKisi"), 0);
    return qobject_cast<TFStdDev *>(opener.OpenWindow(QStringLiteral("FKisi")));
}

} // namespace

class TestFormReports : public QObject
{
    Q_OBJECT

private slots:
    // One data row for each backend the station offers, so eachChosenRow runs once per backend.
    void eachChosenRow_data() { TestStation::addBackendRows(); }
    // "Ya&zdır" on two selected rows: one card each, on screen and then on the fixed printer.
    void eachChosenRow()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(StdFormsFixture::startWithKisi(st, 10));
        TFSDM &sdm = *st.sdm;
        QVERIFY(writeCardLayout(st, QStringLiteral("Kart.FR3")));
        FormOpener opener(sdm);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        // The form's data set holds five KISI records.
        QCOMPARE(form->tDBG->RecordCount(), 5);
        auto *selection = form->DBG->selectionModel();
        selection->clearSelection();
        // Rows 1 and 3 are selected as whole rows; with this selection the print action must be
        // enabled.
        for (int row : {1, 3})
            selection->select(form->DBG->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QVERIFY(form->AYazdir->isEnabled());

        Recorded rec;
        int shown = 0;
        // Runs inside the form's dialog hook: it installs the recorders, checks the list shows the
        // single layout Kart.FR3 as current, and counts how often it ran.
        const auto check = [&](TFRaporSec &list) {
            ++shown;
            rec.install(list);
            QCOMPARE(list.windowTitle(), QStringLiteral("Rapor Seç"));
            QCOMPARE(list.LBRaporlar->count(), 1);
            QCOMPARE(list.LBRaporlar->currentItem()->text(), QStringLiteral("Kart.FR3"));
            QVERIFY(list.BtnEkran->minimumHeight() >= 60);
            list.show();
            Screenshot(list, QStringLiteral("FRaporSec"));
            // The screen button runs the layout once per selected row, giving two previews: the
            // first for row 1 (K2) with amount 2,50 and the form's list title, although the Baslik
            // memo has no text of its own, and without K4, so each card holds one record; the
            // second for row 3 (K4).
            QTest::mouseClick(list.BtnEkran, Qt::LeftButton);
            QCOMPARE(rec.previews.size(), 2);
            // The list moved to each row before its card; the amounts keep their cents.
            QVERIFY2(rec.previews[0].contains(QStringLiteral("Kart K2 abc'd"))
                         && rec.previews[0].contains(QStringLiteral("2,50"))
                         && rec.previews[0].contains(QStringLiteral("Kişi Listesi"))
                         && !rec.previews[0].contains(QStringLiteral("K4")),
                     qPrintable(rec.previews[0]));
            QVERIFY2(rec.previews[1].contains(QStringLiteral("Kart K4 xyz")),
                     qPrintable(rec.previews[1]));
            // After the runs the data set is left on the last chosen row.
            QCOMPARE(form->tDBG->CurrentRow(), 3);

            // The fixed printer of this computer is chosen the next time, and prints at once.
            list.CBYazici->setCurrentText(QStringLiteral("OFIS"));
            // Fixing OFIS stores it as this computer's printer; after the box is reset and the
            // printers reloaded, OFIS is chosen again.
            QTest::mouseClick(list.BtnSabitle, Qt::LeftButton);
            QCOMPARE(FormReportPrint::FixedPrinter(sdm), QStringLiteral("OFIS"));
            list.CBYazici->setCurrentIndex(0);
            list.ReloadPrinters();
            QCOMPARE(list.CBYazici->currentText(), QStringLiteral("OFIS"));
            // With a fixed printer both rows print at once: two print calls to OFIS without the
            // dialog, and the outcome is ok with two runs.
            QTest::mouseClick(list.BtnYazici, Qt::LeftButton);
            QCOMPARE(rec.printed.size(), 2);
            QCOMPARE(rec.printed[0], qMakePair(QStringLiteral("OFIS"), false));
            QVERIFY(list.LastOutcome().ok());
            QCOMPARE(list.LastOutcome().runs, 2);

            // Without a printer the dialog asks.
            list.CBYazici->setCurrentIndex(0);
            QTest::mouseClick(list.BtnYazici, Qt::LeftButton);
            QCOMPARE(rec.printed.last(), qMakePair(QString(), true));
        };
        // The form calls execDialog instead of a modal loop, so the checks run while the list is
        // open; returning Rejected ends it without a choice, and shown proves it opened exactly
        // once.
        form->execDialog = [&](QDialog &dialog) {
            check(*qobject_cast<TFRaporSec *>(&dialog));
            return int(QDialog::Rejected);
        };
        form->AYazdir->trigger();
        QCOMPARE(shown, 1);

        // Nothing selected: the focused row only.
        selection->clearSelection();
        // With no selection the list falls back to the current row, set to 0, so one preview is
        // made, for K1.
        form->tDBG->SetCurrentRow(0);
        // The recorder is reset so the count starts from zero for this run.
        rec = Recorded();
        form->execDialog = [&](QDialog &dialog) {
            auto &list = *qobject_cast<TFRaporSec *>(&dialog);
            rec.install(list);
            QTest::mouseClick(list.BtnEkran, Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        form->AYazdir->trigger();
        QCOMPARE(rec.previews.size(), 1);
        QVERIFY2(rec.previews[0].contains(QStringLiteral("Kart K1 abc")),
                 qPrintable(rec.previews[0]));
    }

    void listPrint_data()
    {
        // kind is the button id in the output-kind group; expect names which side effect is
        // checked.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expect");
        QTest::newRow("Ekran I") << 0 << "text";
        QTest::newRow("Excel") << 2 << "excel";
        QTest::newRow("Tasarımı Göster") << 4 << "design";
    }
    // "&Listele": the output kind first, then the list's layout made from the grid's visible
    // columns, the question, and the list where the kind sends it.
    void listPrint()
    {
        QFETCH(int, kind);
        QFETCH(QString, expect);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(StdFormsFixture::startWithKisi(st, 10));
        TFSDM &sdm = *st.sdm;
        FormOpener opener(sdm);
        TFStdDev *form = openKisi(opener);
        QVERIFY(form);
        // Hiding the ADI column must keep its values out of the list made from the visible
        // columns; the text check expects K5 and its amount but not abcde.
        for (int i = 0; i < form->tDBG->FieldCount(); ++i) {
            if (form->tDBG->Fields(i).FieldName() == QLatin1String("ADI"))
                form->DBG->setColumnHidden(i, true);
        }
        ListWindows windows;
        form->outputWindows = &windows;
        QStringList opened;
        form->openExportedFile = [&](const QString &path) { opened << path; };
        bool cancel = true;
        // Only the output-kind dialog is answered: the kind's button is checked and Kapat or
        // Raporla clicked depending on cancel; any other dialog is rejected. The hook returns the
        // result the click left on the dialog.
        form->execDialog = [&](QDialog &dialog) {
            auto *kindDialog = qobject_cast<TFLCTuru *>(&dialog);
            if (!kindDialog)
                return int(QDialog::Rejected);
            kindDialog->RGCiktiTuru->button(kind)->setChecked(true);
            QTest::mouseClick(cancel ? kindDialog->BtnKapat : kindDialog->BtnRaporla,
                              Qt::LeftButton);
            return dialog.result();
        };
        QVERIFY(form->AListele->isEnabled());
        // "&Kapat" on the output kind: nothing is asked, nothing written.
        form->AListele->trigger();
        QVERIFY(st.ui.questions.isEmpty());
        QVERIFY(!QFileInfo::exists(sdm.station.path(QStringLiteral("Tsr/FKisi.Lst"))));

        cancel = false;
        // The yes answer confirms the print question; the chosen kind is kept in listOutputKind
        // and the layout file is written.
        st.ui.answer(true);
        form->AListele->trigger();
        QCOMPARE(sdm.listOutputKind, kind);
        QVERIFY(QFileInfo::exists(sdm.station.path(QStringLiteral("Tsr/FKisi.Lst"))));
        QVERIFY(st.ui.questions.contains(
            QStringLiteral("Kişi Listesi Yazdırılacaktır. Emin misiniz ? ")));
        if (expect == QLatin1String("text")) {
            // Text output arrives through ShowTextOutput; the fifth record and its amount, with a
            // comma decimal, must appear.
            const QString text = windows.shown.join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("K5")) && text.contains(QStringLiteral("5,50"))
                         && !text.contains(QStringLiteral("abcde")),
                     qPrintable(text));
        } else if (expect == QLatin1String("excel")) {
            // The Excel kind hands one exported file to openExportedFile and shows no text.
            QCOMPARE(opened.size(), 1);
            QVERIFY(windows.shown.isEmpty());
        } else {
            // The design kind opens the written .Lst layout in the editor instead of producing
            // output.
            QCOMPARE(windows.edited.size(), 1);
            QVERIFY(windows.edited.first().endsWith(QStringLiteral("FKisi.Lst")));
        }
    }

    // Copy, delete, rename, new and design: in the form's folder, under names of its own.
    void layoutFiles()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(StdFormsFixture::startWithKisi(st, 10));
        TFSDM &sdm = *st.sdm;
        QVERIFY(writeCardLayout(st, QStringLiteral("Kart.FR3")));
        // Every file operation below must stay inside this folder or its SIL subfolder.
        const QString folder = sdm.station.path(QStringLiteral("RPRTSR/FKisi"));
        FormReportPrint::Source source;
        source.formName = QStringLiteral("FKisi");
        // At level 5 the copy, delete, rename, new and design buttons show; at level 4 they are
        // hidden.
        sdm.userLevel = 5;
        TFRaporSec list(sdm, source);
        Recorded rec;
        rec.install(list);
        QVERIFY(list.BtnKopyala->isVisibleTo(&list));

        // A copy is named after its source with " Kopya " and the first unused number, and becomes
        // the current item; copying Kart.FR3 again gives Kopya 2 because Kopya 1 exists.
        QTest::mouseClick(list.BtnKopyala, Qt::LeftButton);
        QCOMPARE(list.LBRaporlar->currentItem()->text(), QStringLiteral("Kart Kopya 1.FR3"));
        const QList<QListWidgetItem *> kart
            = list.LBRaporlar->findItems(QStringLiteral("Kart.FR3"), Qt::MatchExactly);
        QCOMPARE(kart.size(), 1);
        list.LBRaporlar->setCurrentItem(kart.first());
        QTest::mouseClick(list.BtnKopyala, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Kart Kopya 1.FR3")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Kart Kopya 2.FR3")));
        QCOMPARE(list.LBRaporlar->currentItem()->text(), QStringLiteral("Kart Kopya 2.FR3"));

        // Deleting keeps the file in SIL/.
        st.ui.answer(true);
        // After the yes answer the file leaves the folder and is kept in SIL under its name plus "
        // Sil-1".
        QTest::mouseClick(list.BtnSil, Qt::LeftButton);
        QVERIFY(st.ui.questions.contains(
            QStringLiteral("Kart Kopya 2.FR3 Silinecektir ; Emin misiniz")));
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Kart Kopya 2.FR3")));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/SIL/Kart Kopya 2.FR3 Sil-1")));

        // Renaming: a plain name keeps the extension; a path is refused and nothing moves.
        list.LBRaporlar->setCurrentItem(
            list.LBRaporlar->findItems(QStringLiteral("Kart Kopya 1.FR3"), Qt::MatchExactly)
                .first());
        st.ui.answer(QStringLiteral("Fatura"));
        // The answer Fatura gets the .FR3 extension and the item is renamed in the list.
        QTest::mouseClick(list.BtnAdDegistir, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Fatura.FR3")));
        QCOMPARE(list.LBRaporlar->currentItem()->text(), QStringLiteral("Fatura.FR3"));
        st.ui.answer(QStringLiteral("../../Database"));
        // A name with path parts is refused with the invalid file name message, and Fatura.FR3
        // stays where it is.
        QTest::mouseClick(list.BtnAdDegistir, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Fatura.FR3")));
        QVERIFY(st.ui.messageTexts().last().contains(QStringLiteral("Geçersiz Dosya Adı")));

        // A new layout is made in the folder and opened in the designer; so is the chosen one.
        st.ui.answer(QStringLiteral("Zarf"));
        // Zarf is created as Zarf.FR3 and passed to the designer at once; the design button then
        // opens the current item, which is Zarf.
        QTest::mouseClick(list.BtnYeniRapor, Qt::LeftButton);
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Zarf.FR3")));
        QCOMPARE(rec.designed, QStringList{folder + QStringLiteral("/Zarf.FR3")});
        QTest::mouseClick(list.BtnTasarla, Qt::LeftButton);
        QCOMPARE(rec.designed.last(), folder + QStringLiteral("/Zarf.FR3"));

        // Below level 5 the layouts are only run.
        sdm.userLevel = 4;
        // A second list is made at level 4; of the buttons checked, only the screen button is
        // visible.
        TFRaporSec user(sdm, source);
        for (QPushButton *b :
             {user.BtnKopyala, user.BtnSil, user.BtnAdDegistir, user.BtnYeniRapor, user.BtnTasarla})
            QVERIFY(!b->isVisibleTo(&user));
        QVERIFY(user.BtnEkran->isVisibleTo(&user));
    }

    // The record print forms of an older form: a missing list gets the form's own entry; with
    // two the user picks one; "+" opens the definition file after the system password.
    void recordPrintForms()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        RecordPrintForms::Entry entry;
        // With no definition file, Choose returns the form's own entry, named after the form plus
        // " Formu" with the form name as file, and writes it into Tnm/FCariKar.tnm.
        QVERIFY(TFRPFSec::Choose(sdm, QStringLiteral("FCariKart"), &entry));
        QCOMPARE(entry.name, QStringLiteral("FCariKart Formu"));
        QCOMPARE(entry.file, QStringLiteral("FCariKart"));
        QFile definition(sdm.station.path(QStringLiteral("Tnm/FCariKar.tnm")));
        QVERIFY(definition.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(definition.readAll())
                    .contains(QStringLiteral("FCariKart Formu=FCariKart")));
        definition.close();
        // The definition as first written asks for the FRF layout.
        QVERIFY(RecordPrintForms::UseFrfLayout(sdm.station, QStringLiteral("FCariKart")));

        QVERIFY(definition.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Replaces the definition with two report entries and FRF Dizaynı Kullan=0, which turns
        // UseFrfLayout off; the second entry points outside its folder.
        definition.write(
            QStringLiteral("[Raporlar]\r\nCari Kart=CARIKART.RPF\r\nZarf=../ZARF.RPF\r\n"
                           "[Yazdır]\r\nFRF Dizaynı Kullan=0\r\n")
                .toUtf8());
        definition.close();
        QVERIFY(!RecordPrintForms::UseFrfLayout(sdm.station, QStringLiteral("FCariKart")));
        TFRPFSec window(sdm, QStringLiteral("FCariKart"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Formu Seçiniz"));
        // The two entries of the Raporlar section fill the list.
        QCOMPARE(window.LBFormlar->count(), 2);
        QVERIFY(window.BtnHazirla->minimumHeight() >= 60);
        window.show();
        Screenshot(window, QStringLiteral("FRPFSec"));
        QStringList edited;
        // The hook keeps the path instead of starting an editor.
        window.openInEditor = [&](const QString &path) {
            edited << path;
            return true;
        };
        st.ui.answer(QString()); // the (empty) system password
        // The add button asks for the system password first; after it, the definition file is the
        // one opened.
        QTest::mouseClick(window.BtnEkle, Qt::LeftButton);
        QCOMPARE(edited, QStringList{sdm.station.path(QStringLiteral("Tnm/FCariKar.tnm"))});
        window.LBFormlar->setCurrentRow(1);
        // Row 1 is Zarf; Hazirla accepts the dialog with that entry chosen.
        QTest::mouseClick(window.BtnHazirla, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Accepted));
        QCOMPARE(window.Chosen().name, QStringLiteral("Zarf"));
        // A layout outside its folder is never taken.
        QVERIFY(RecordPrintForms::LayoutFile(window.Chosen()).isEmpty());
        // The first entry's file CARIKART.RPF has no path part and is returned as it stands.
        QCOMPARE(RecordPrintForms::LayoutFile(window.Entries().first()),
                 QStringLiteral("CARIKART.RPF"));
    }
};

QTEST_MAIN(TestFormReports)
#include "tst_FormReports.moc"
