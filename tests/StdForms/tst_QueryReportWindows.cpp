// The query report windows: the filter form over a shipped report (rows, operators, output
// kinds, the menu entry, the design page), the runner's refusals, the chart window and the
// output kind choice.

#include "ChartData.h"
#include "FormOpener.h"
#include "MemoryDataSet.h"
#include "PasswordHash.h"
#include "QueryReportCatalogue.h"
#include "QueryReportService.h"
#include "QueryReportWindows.h"
#include "RecordingPrinterService.h"
#include "SchemaCatalog.h"
#include "Screenshot.h"
#include "StandardForms.h"
#include "StdFormsFixture.h"
#include "TFFilitre.h"
#include "TFLCTuru.h"
#include "TFStdDev.h"
#include "TestStation.h"
#include "charts/TFGrafik.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

class TestQueryReportWindows : public QObject
{
    Q_OBJECT

    // A station with three products and the shipped reports.
    static bool prepare(TestStation &st)
    {
        // Returns false at the first failed step so callers can QVERIFY it. STOK is created from
        // the schema catalogue only when missing, then emptied, so the three rows below are the
        // only ones.
        if (!st.startQuiet())
            return false;
        TFSDM &sdm = *st.sdm;
        if (!sdm.DB.tables().contains(QStringLiteral("STOK"))) {
            for (const QString &sql :
                 sdm.DB.dialect().createTableSql(*SchemaCatalog::table(QStringLiteral("STOK"))))
                if (!sdm.DB.exec(sql))
                    return false;
        }
        sdm.DB.exec(QStringLiteral("DELETE FROM STOK"));
        // The prices matter below: 7,5 and 10 both drop ÇAY at 7.005, while AYRAN at 12.5 and COLA
        // at 20.75 stay.
        for (const char *row : {"(1,'AYRAN','Ayran','Mamul',12.5)",
                                "(2,'COLA','Kola','Mamul',20.75)",
                                "(3,'ÇAY','Çay','Mamul',7.005)"}) {
            if (!sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,TURU,SFIYAT1) "
                                            "VALUES ")
                             + QString::fromUtf8(row)))
                return false;
        }
        // The installed reports include TPStokListe.RPR, which every form test here opens.
        QueryReportCatalogue::InstallShippedReports(sdm.station);
        return true;
    }

private slots:
    // filterForm runs once for each row addBackendRows adds.
    void filterForm_data() { TestStation::addBackendRows(); }
    void filterForm()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        TFFilitre form(sdm, QStringLiteral("TPStokListe.RPR"));
        QVERIFY(form.IsLoaded());
        QCOMPARE(form.LblBaslik->text(), QStringLiteral("ÜRÜN FİYAT LİSTESİ"));
        QCOMPARE(form.TableCB[0]->count(), 5); // empty, KODU, ADI, TURU, SFIYAT1
        QVERIFY(form.BtnRaporla->minimumHeight() >= 60);
        QVERIFY(form.EDeger[6]->minimumHeight() >= 60);
        form.show();
        Screenshot(form, QStringLiteral("FFilitre"));
        QStringList shown;
        // showText is replaced so the report's lines are captured instead of displayed; the checks
        // after each click read them.
        form.showText = [&](const QString &, const QStringList &lines) { shown = lines; };

        // "=" chosen: only that code; the number field takes a decimal comma.
        form.TableCB[0]->setCurrentText(QStringLiteral("KODU"));
        form.KosulCB[0]->setCurrentText(QStringLiteral("<>"));
        form.EDeger[0]->setText(QStringLiteral("cola"));
        form.TableCB[1]->setCurrentText(QStringLiteral("SFIYAT1"));
        form.EDeger[1]->setText(QStringLiteral("7,5"));
        // KODU <> cola drops COLA even though the value is lower case, and 7,5 on SFIYAT1 drops
        // ÇAY, leaving AYRAN alone.
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        const QString text = shown.join(u'\n');
        QVERIFY2(text.contains(QStringLiteral("AYRAN")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("COLA")));
        QVERIFY(!text.contains(QStringLiteral("ÇAY")));

        // A value that is not a number is refused with a message; nothing is shown.
        shown.clear();
        form.EDeger[1]->setText(QStringLiteral("7 OR 1=1"));
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        QVERIFY(shown.isEmpty());
        QVERIFY(st.ui.messageTexts().join(u'\n').contains(QStringLiteral("Sayı Giriniz")));

        // Excel: one workbook, opened once.
        form.EDeger[1]->clear();
        QStringList opened;
        // openExportedFile is replaced so the path is recorded instead of opened.
        form.openExportedFile = [&](const QString &path) { opened.append(path); };
        form.RGCiktiSekli->button(2)->setChecked(true);
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QVERIFY(QFileInfo(opened.first()).size() > 0);

        // The chart kind hands the result to the chart window.
        int charted = -1;
        // The callback walks the whole dataset to count it. With the price box cleared only KODU
        // <> cola filters, so AYRAN and ÇAY make two rows.
        form.showChart = [&](OutputDataSet &data, const QString &) {
            charted = 0;
            for (data.first(); !data.atEnd(); data.next())
                ++charted;
        };
        form.RGCiktiSekli->button(4)->setChecked(true);
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        QCOMPARE(charted, 2);

        // Down in a value box fetches the next code.
        form.EDeger[0]->setText(QStringLiteral("AYRAN"));
        // The code after AYRAN in KODU order is COLA, and its name box must be filled as well.
        QTest::keyClick(form.EDeger[0], Qt::Key_Down);
        QCOMPARE(form.EDeger[0]->text(), QStringLiteral("COLA"));
        QCOMPARE(form.EDegeradi[0]->text(), QStringLiteral("Kola"));
    }

    // "&Menüye Ekle": one line in the station's menu file, whose name stays in MNU/.
    void addToMenu()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        // The expected file name shows how this name is mapped so the file stays in MNU/:
        // ../KASA/1 becomes _._KASA_1.MNU.
        sdm.stationName = QStringLiteral("../KASA/1");
        TFFilitre form(sdm, QStringLiteral("TPStokListe.RPR"));
        st.ui.answer(true);
        QTest::mouseClick(form.BtnMenuyeEkle, Qt::LeftButton);
        QFile menu(st.path(QStringLiteral("MNU/_._KASA_1.MNU")));
        QVERIFY(menu.open(QIODevice::ReadOnly));
        // One line holding title=report file, ended by CR LF.
        QCOMPARE(QString::fromUtf8(menu.readAll()),
                 QStringLiteral("ÜRÜN FİYAT LİSTESİ=TPStokListe.RPR\r\n"));
        QVERIFY(st.ui.messageTexts().contains(
            QStringLiteral("Seçtiğiniz Rapor Raporlar Menüsüne Eklendi.")));
    }

    // The runner: a missing report, a name leaving Rpr/, the report password.
    void runnerRefusals()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        QueryReportService service(sdm);
        // An empty result from PrepareRun is the refusal in every case here.
        QVERIFY(service.PrepareRun(QStringLiteral("YOK.RPR")).isEmpty());
        QVERIFY(st.ui.messageTexts().last().endsWith(QStringLiteral("YOK.RPR Dosyası Bulunamadı")));
        QVERIFY(service.PrepareRun(QStringLiteral("../Database.Ini")).isEmpty());
        // The report password is stored hashed; the answer 41 is refused and 42 lets the same
        // report through.
        sdm.WriteSetting(QStringLiteral("Sistem"),
                         QStringLiteral("Raporlama Şifresi"),
                         PasswordHash::hash(QStringLiteral("42")));
        st.ui.answer(QStringLiteral("41"));
        QVERIFY(service.PrepareRun(QStringLiteral("TPStokListe.RPR")).isEmpty());
        st.ui.answer(QStringLiteral("42"));
        QVERIFY(!service.PrepareRun(QStringLiteral("TPStokListe.RPR")).isEmpty());
    }

    // The design page: hidden below level 6; a saved change is the report from then on.
    void designPage()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        // Each form is built after its level is set. The first lives in its own block, so it is
        // gone before the second is made.
        sdm.userLevel = 5;
        {
            TFFilitre form(sdm, QStringLiteral("TPStokListe.RPR"));
            QVERIFY(!form.Pages->isTabVisible(1));
        }
        sdm.userLevel = 6;
        TFFilitre form(sdm, QStringLiteral("TPStokListe.RPR"));
        QVERIFY(form.Pages->isTabVisible(1));
        form.Pages->setCurrentIndex(1);
        // On the design page, the report button becomes the save button.
        QCOMPARE(form.BtnRaporla->text(), QStringLiteral("Kayde&t"));
        QString text = form.MemoTasarim->toPlainText();
        text.replace(QStringLiteral("ÜRÜN FİYAT LİSTESİ"), QStringLiteral("FİYAT LİSTESİ"));
        form.MemoTasarim->setPlainText(text);
        st.ui.answer(QString()).answer(true); // the (empty) system password, then Yes
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        // After the save, the title shown comes from the edited design text.
        QCOMPARE(form.LblBaslik->text(), QStringLiteral("FİYAT LİSTESİ"));
    }

    // A date X draws bars of the values; the summary adds them up per date; it renders.
    void chart()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        MemoryDataSet data;
        data.addField(QStringLiteral("TARIH"), ColumnKind::Date);
        data.addField(QStringLiteral("DEPKODU"), ColumnKind::Text);
        data.addField(QStringLiteral("TUTAR"), ColumnKind::Currency);
        data.appendRow({QDate(2026, 12, 1), QStringLiteral("10"), 12.5});
        data.appendRow({QDate(2026, 12, 1), QStringLiteral("20"), 7.25});
        data.appendRow({QDate(2026, 12, 2), QStringLiteral("10"), 30.0});
        TFGrafik chart(*st.sdm, data, QStringLiteral("Satış"));
        // The date column is picked as X first, giving a date axis with one point per row.
        QCOMPARE(chart.CBX->currentText(), QStringLiteral("TARIH"));
        QVERIFY(chart.Shown().dateAxis);
        QCOMPARE(chart.Shown().points.size(), 3);
        // The two rows of 2026-12-01 merge in the summary, so three rows become two points and the
        // first one is 12.5 + 7.25 = 19.75.
        chart.TabOzet->setCurrentIndex(1);
        QCOMPARE(chart.Shown().points.size(), 2);
        QCOMPARE(chart.Shown().points[0].value, 19.75);
        const QImage image = chart.Render(QSize(640, 480));
        if (qEnvironmentVariableIsSet("VELMORA_SCREENSHOTS"))
            image.save(qEnvironmentVariable("VELMORA_SCREENSHOTS")
                       + QStringLiteral("/FGrafik.png"));
        // Samples every fourth pixel each way and counts non-white ones, so a blank render fails.
        int coloured = 0;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                coloured += image.pixel(x, y) != qRgb(255, 255, 255);
        QVERIFY(coloured > 100);
        // A text X: a pie.
        chart.CBX->setCurrentText(QStringLiteral("DEPKODU"));
        // By DEPKODU, the values 10 and 20 give two points and no date axis.
        QVERIFY(!chart.Shown().dateAxis);
        QCOMPARE(chart.Shown().points.size(), 2);
    }

    // A back-office list goes to Excel with one click: the grid's visible columns only.
    void listToExcel()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(StdFormsFixture::startWithKisi(st, 10));
        FormOpener opener(*st.sdm);
        StandardForms::RegisterAll(opener.registry);
        opener.OpenDefinedForm(QStringLiteral("FKisi"), 0);
        // Every standard form is registered before FKisi is opened by name and its window is taken
        // as a TFStdDev.
        auto *form = qobject_cast<TFStdDev *>(opener.OpenWindow(QStringLiteral("FKisi")));
        QVERIFY(form);
        int adi = -1;
        for (int i = 0; i < form->tDBG->FieldCount(); ++i) {
            if (form->tDBG->Fields(i).FieldName() == QLatin1String("ADI"))
                adi = i;
        }
        QVERIFY(adi >= 0);
        // The field index is used as the grid column to hide, so the grid must show fields in
        // dataset order.
        form->DBG->setColumnHidden(adi, true);
        QStringList opened;
        form->openExportedFile = [&](const QString &path) { opened.append(path); };
        QVERIFY(form->AExceleGonder->isEnabled());
        form->AExceleGonder->trigger();
        QCOMPARE(opened.size(), 1);
        // The workbook is read back only where soffice is on the PATH; otherwise the test ends
        // after the export check.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the workbook was not read back");
        QTemporaryDir out;
        QProcess lo;
        // A private user installation in the temporary directory keeps soffice off any existing
        // profile, and --convert-to writes a CSV named after the workbook into that directory.
        lo.start(
            soffice,
            {QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("lo")),
             QStringLiteral("--headless"),
             QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"),
             out.path(),
             opened.first()});
        QVERIFY(lo.waitForFinished(120000));
        QFile csv(
            out.filePath(QFileInfo(opened.first()).completeBaseName() + QStringLiteral(".csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        QVERIFY(lines.size() > 10);
        // The title must be in the third CSV row, the header without ADI in the fifth and K1 in
        // the sixth.
        QVERIFY2(lines[2].contains(QStringLiteral("Kişi Listesi")), qPrintable(lines[2]));
        QVERIFY2(lines[4].contains(QStringLiteral("KODU"))
                     && !lines[4].contains(QStringLiteral("ADI")),
                 qPrintable(lines[4]));
        QVERIFY2(lines[5].contains(QStringLiteral("K1")), qPrintable(lines[5]));
        // The amounts 1.5 to 5.5 add up in the summary row.
        QVERIFY2(lines[10].contains(QStringLiteral("17.5")), qPrintable(lines[10]));
    }

    void formLetters_data() { TestStation::addBackendRows(); }
    // A form letter goes to the template printer, one job per row, counted only when taken; a
    // printer that fails stops the series at that letter.
    void formLetters()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        // The query comes first; the bracketed fields of the letter body are filled from each row.
        QFile letter(sdm.station.pathForWriting(QStringLiteral("Rpr/URUN.SBL")));
        QVERIFY(letter.open(QIODevice::WriteOnly));
        letter.write(QStringLiteral("SELECT KODU, ADI, SFIYAT1 FROM STOK WHERE 1=1 ORDER BY KODU\n"
                                    "0\n"
                                    "Sayın [ADI       ]\n"
                                    "Fiyat [~2SFIYAT1:N   ]\n")
                         .toUtf8());
        letter.close();
        // ETIKET is the station's template printer and one of the two printers the recorder lists,
        // so every job must go there.
        sdm.WriteStationSetting(QStringLiteral("Printer"),
                                QStringLiteral("Şablon Standart Printer"),
                                QStringLiteral("ETIKET"));
        RecordingPrinterService printers;
        printers.setPrinters({"ETIKET", "KASA"});
        TFFilitre form(sdm, QStringLiteral("URUN.SBL"));
        QVERIFY(form.IsLoaded());
        form.printerService = &printers;
        // SFIYAT1 with 10 keeps AYRAN and COLA and drops ÇAY, so two letters are expected.
        form.RGCiktiSekli->button(0)->setChecked(true);
        form.TableCB[0]->setCurrentText(QStringLiteral("SFIYAT1"));
        form.EDeger[0]->setText(QStringLiteral("10"));
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        // QTRY_COMPARE keeps processing events until the count reaches 2 or times out, so printing
        // may end after the click returns.
        QTRY_COMPARE(form.lettersPrinted, 2);
        QVERIFY(form.BtnRaporla->isEnabled());
        auto jobs = printers.jobs();
        QCOMPARE(jobs.size(), size_t(2));
        // Job bytes are read as Latin-1 only to search them for names and the price.
        const auto text = [](const PrintJob &job) {
            return QString::fromLatin1(reinterpret_cast<const char *>(job.bytes.data()),
                                       int(job.bytes.size()));
        };
        QCOMPARE(jobs[0].printer, std::string("ETIKET"));
        QVERIFY2(text(jobs[0]).contains(QStringLiteral("Ayran"))
                     && !text(jobs[0]).contains(QStringLiteral("Kola")),
                 qPrintable(text(jobs[0])));
        QVERIFY2(text(jobs[1]).contains(QStringLiteral("Kola"))
                     && text(jobs[1]).contains(QStringLiteral("20")),
                 qPrintable(text(jobs[1])));

        printers.clear();
        // Only ETIKET fails, and its text kağıt yok must appear in exactly one message.
        printers.setResult("ETIKET", PrintResult::Status::Failed, "kağıt yok");
        QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
        QTRY_COMPARE(form.lettersPrinted, 0);
        QVERIFY(form.BtnRaporla->isEnabled());
        // The first letter failed, was told once, and the second was never sent.
        QVERIFY(printers.jobs().empty());
        QCOMPARE(st.ui.messageTexts().filter(QStringLiteral("kağıt yok")).size(), 1);
    }

    void outputKind()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        // listOutputKind preselects the dialog's choice, and accepting the dialog writes the new
        // choice back into it.
        st.sdm->listOutputKind = 3;
        TFLCTuru dialog(*st.sdm);
        QCOMPARE(dialog.RGCiktiTuru->checkedId(), 3);
        dialog.RGCiktiTuru->button(2)->setChecked(true);
        QTest::mouseClick(dialog.BtnRaporla, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(st.sdm->listOutputKind, 2);
    }
};

QTEST_MAIN(TestQueryReportWindows)
#include "tst_QueryReportWindows.moc"
