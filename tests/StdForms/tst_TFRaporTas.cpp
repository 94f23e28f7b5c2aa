// The report design workbench window: the SQL chain from a table to a shown report, F2's
// refusals, F3 without a result, the grid editing switch, the Excel export, closing; the field
// choice window; the generic form's "Rapor Tasarım" entry.

#include "FormOpener.h"
#include "QueryReportCatalogue.h"
#include "SchemaCatalog.h"
#include "Screenshot.h"
#include "StandardForms.h"
#include "StdFormsFixture.h"
#include "TFAlanSec.h"
#include "TFFilitre.h"
#include "TFRaporTas.h"
#include "TFStdDev.h"
#include "TestStation.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// Each private slot is one Qt test. workbench_data fills its rows from
// TestStation::addBackendRows, so workbench runs once per row, and VELMORA_BACKEND reads the
// backend from that row. fromGenericForm runs on SQLite only.
class TestTFRaporTas : public QObject
{
    Q_OBJECT

    // A station with three products.
    static bool prepare(TestStation &st)
    {
        // When the station fails to start, prepare returns false, and the caller's QVERIFY turns
        // that into a test failure.
        if (!st.startQuiet())
            return false;
        TFSDM &sdm = *st.sdm;
        // STOK is built from the schema catalogue's definition, in the statements of the current
        // dialect, and only when the table is missing. Any statement that fails stops the
        // preparation.
        if (!sdm.DB.tables().contains(QStringLiteral("STOK"))) {
            for (const QString &sql :
                 sdm.DB.dialect().createTableSql(*SchemaCatalog::table(QStringLiteral("STOK"))))
                if (!sdm.DB.exec(sql))
                    return false;
        }
        // Emptying STOK first makes the row counts below exactly three, whatever an earlier run
        // left behind. The result of this DELETE is not checked.
        sdm.DB.exec(QStringLiteral("DELETE FROM STOK"));
        // The third price has three decimals, and the third code has a non-ASCII letter. The
        // filter form's output is later searched for that code.
        for (const char *row : {"(1,'AYRAN','Ayran','Mamul',12.5)",
                                "(2,'COLA','Kola','Mamul',20.75)",
                                "(3,'ÇAY','Çay','Mamul',7.005)"}) {
            // Each tuple is appended to a fixed column list, so its values must follow the order
            // STOKID, KODU, ADI, TURU, SFIYAT1.
            if (!sdm.DB.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,TURU,SFIYAT1) "
                                            "VALUES ")
                             + QString::fromUtf8(row)))
                return false;
        }
        return true;
    }

    // Counts the rows straight from the database, so a refused statement can be shown to have left
    // STOK unchanged.
    static int stockRows(TFSDM &sdm)
    {
        return sdm.DB.scalar(QStringLiteral("SELECT COUNT(*) FROM STOK")).toInt();
    }

private slots:
    void workbench_data() { TestStation::addBackendRows(); }
    void workbench()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(prepare(st));
        TFSDM &sdm = *st.sdm;
        // With level 5 the workbench runs SELECTs, refuses writes and refuses grid editing. The
        // user code comes back below as the name of the shown report.
        sdm.currentUser = QStringLiteral("MUDUR");
        sdm.userLevel = 5;
        TFRaporTas w(sdm);
        // The trailing space is part of the expected title.
        QCOMPARE(w.windowTitle(), QStringLiteral("Rapor Tasarim "));
        // Every button of the workbench must be at least 60 pixels tall. The failure message names
        // the button that is too short.
        for (QPushButton *b : w.findChildren<QPushButton *>())
            QVERIFY2(b->minimumHeight() >= 60, qPrintable(b->objectName()));
        // Before SetTable is called, the SQL wizard and the field choice stay disabled.
        QVERIFY(!w.BtnSqlSihirbazi->isEnabled());
        QVERIFY(!w.BtnAlanSec->isEnabled()); // no table yet
        // The lower-case table name is accepted, and the combo box shows it as STOK.
        w.SetTable(QStringLiteral("stok"));
        QCOMPARE(w.CBTablo->currentText(), QStringLiteral("STOK"));
        QVERIFY(w.BtnSqlOlustur->isEnabled());
        w.show();
        Screenshot(w, QStringLiteral("FRaporTas"));

        // F3 needs a result first.
        QVERIFY(!w.BtnSablonClick());
        // BtnSablonClick returns false and explains itself while no statement has been run.
        QVERIFY(
            st.ui.messageTexts().contains(QStringLiteral("Önce SQL i Yazıp, Çalıştırmalısınız.")));

        // "SQL Olustur": fields chosen, run, layout, shown.
        QString shownReport;
        // Both callbacks are replaced, so the report name is captured and the field dialog is
        // driven in code without waiting for a user.
        w.showReport = [&](const QString &name) { shownReport = name; };
        // The callback's return value tells BtnSqlOlusturClick whether to go on. It gives up when
        // a dialog button is under 60 pixels or a field is not listed exactly once.
        w.chooseFields = [&](TFAlanSec &d) {
            Screenshot(d, QStringLiteral("FAlanSec"));
            for (QPushButton *b : d.findChildren<QPushButton *>())
                if (b->minimumHeight() < 60)
                    return false;
            // SFIYAT1 and then KODU are each selected alone and moved with BtnSec, so the chosen
            // list reads SFIYAT1, KODU.
            for (const char *field : {"SFIYAT1", "KODU"}) {
                const auto found
                    = d.LBAlanlar->findItems(QString::fromLatin1(field), Qt::MatchExactly);
                if (found.size() != 1)
                    return false;
                d.LBAlanlar->clearSelection();
                found.first()->setSelected(true);
                QTest::mouseClick(d.BtnSec, Qt::LeftButton);
            }
            // KODU first.
            d.LBSecilenler->setCurrentRow(1);
            // Row 1 is KODU. Moving it up gives KODU, SFIYAT1, which is the column order of the
            // SELECT checked below.
            QTest::mouseClick(d.BtnYukari, Qt::LeftButton);
            // Choosing KODU as the sort field yields the ORDER BY KODU at the end of the
            // statement.
            d.CBSiralama->setCurrentText(QStringLiteral("KODU"));
            QTest::mouseClick(d.BtnAktar, Qt::LeftButton);
            // The result is Accepted only if BtnAktar closed the dialog with acceptance.
            return d.result() == QDialog::Accepted;
        };
        // Three yes answers are queued for the questions the build asks in turn. st.ui.unexpected
        // is checked further down and must stay empty.
        st.ui.answer(true).answer(true).answer(true);
        w.BtnSqlOlusturClick();
        // MemoSQL holds the statement on its first line and the report layout on its last line.
        const QStringList lines = w.MemoSQL->toPlainText().split(u'\n');
        // The expected text includes the WHERE 1=1 and the two spaces before ORDER BY exactly as
        // the workbench writes them.
        QCOMPARE(lines.first(),
                 QStringLiteral("SELECT KODU,SFIYAT1 FROM STOK WHERE 1=1  ORDER BY KODU"));
        // All three rows written by prepare are listed.
        QCOMPARE(w.ResultRows(), 3);
        QCOMPARE(w.LblDurum->text(), QStringLiteral(" Listelenen  : 3"));
        QCOMPARE(w.EBaslik->text(), QStringLiteral("STOK Listesi"));
        // The layout opens with the KODU field and carries SFIYAT1:N.
        QVERIFY2(lines.last().startsWith(QStringLiteral("{ [KODU")), qPrintable(lines.last()));
        QVERIFY2(lines.last().contains(QStringLiteral("SFIYAT1:N")), qPrintable(lines.last()));
        // The report handed to showReport is named after the current user code set above.
        QCOMPARE(shownReport, QStringLiteral("MUDUR"));
        QVERIFY(st.ui.messageTexts().contains(QStringLiteral(
            "Gerekli Değişiklikleri Yaptıktan Sonra Tasarımı Kaydetmeyi Unutmayınız")));
        QVERIFY(st.ui.unexpected.isEmpty());

        // The scratch report runs through the filter form and prints the rows.
        {
            // TFFilitre loads the report by the captured name, so IsLoaded proves that the
            // workbench stored it.
            TFFilitre form(sdm, shownReport);
            QVERIFY(form.IsLoaded());
            QStringList shown;
            // showText is replaced so the printed lines are collected instead of shown.
            form.showText = [&](const QString &, const QStringList &text) { shown = text; };
            QTest::mouseClick(form.BtnRaporla, Qt::LeftButton);
            const QString text = shown.join(u'\n');
            QVERIFY2(text.contains(QStringLiteral("AYRAN")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("ÇAY")), qPrintable(text));
            // The upper-case form uses the Turkish dotted İ, so an upper-casing that ignores
            // Turkish letters would not match.
            QVERIFY2(text.contains(QStringLiteral("LİSTESİ")), qPrintable(text));
        }

        // F2 refuses a write for level 5; the rows stay.
        st.ui.clear();
        // SetSql replaces the statement. BtnSqlCalistirClick returns false when it refuses to run
        // it.
        w.SetSql(QStringLiteral("DELETE FROM STOK"));
        QVERIFY(!w.BtnSqlCalistirClick());
        // The refused DELETE left all three rows in place.
        QCOMPARE(stockRows(sdm), 3);
        // A SELECT is refused too when a subquery reads CONFIG. The refusal shows the message
        // checked next.
        w.SetSql(QStringLiteral("SELECT * FROM STOK WHERE KODU IN (SELECT KODU FROM CONFIG)"));
        QVERIFY(!w.BtnSqlCalistirClick());
        QVERIFY(
            st.ui.messageTexts().contains(QStringLiteral("Bu tablolarla bu islemler yapilamaz")));
        // The refused runs did not replace the earlier result of three rows.
        QCOMPARE(w.ResultRows(), 3); // the last result stays

        // Editing the grid needs level 7.
        QTest::mouseClick(w.BtnListeDegistir, Qt::LeftButton);
        // The refused toggle is put back to unchecked, and the user is told why.
        QVERIFY(!w.BtnListeDegistir->isChecked());
        QVERIFY(st.ui.messageTexts().contains(QStringLiteral("Yetki Seviyeni Yetersiz !")));

        // Excel: the visible columns of the result, one workbook opened.
        QStringList opened;
        // The path is collected instead of opening the workbook, so the test can count the exports
        // and inspect the file.
        w.openExportedFile = [&](const QString &path) { opened.append(path); };
        // The Excel export is reached as the action named MnExcel.
        auto *excel = w.findChild<QAction *>(QStringLiteral("MnExcel"));
        QVERIFY(excel);
        excel->trigger();
        QCOMPARE(opened.size(), 1);
        // QFileInfo::size is above zero only for a file that exists and has content.
        QVERIFY(QFileInfo(opened.first()).size() > 0);

        // Closing asks first.
        st.ui.clear();
        // Each click takes one queued answer. A no keeps the window open, and the following yes
        // hides it.
        st.ui.answer(false);
        QTest::mouseClick(w.BtnKapat, Qt::LeftButton);
        QVERIFY(w.isVisible());
        st.ui.answer(true);
        QTest::mouseClick(w.BtnKapat, Qt::LeftButton);
        QVERIFY(!w.isVisible());
        sdm.userLevel = 0;
    }

    // The generic form's "Rapor Tasarım" primes the workbench with the list's statement.
    void fromGenericForm()
    {
        // SQLite only. The statement the generic form builds is checked, not how each backend runs
        // it.
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(StdFormsFixture::startWithKisi(st, 3));
        FormOpener opener(*st.sdm);
        StandardForms::RegisterAll(opener.registry);
        opener.OpenDefinedForm(QStringLiteral("FKisi"), 0);
        // OpenDefinedForm comes first, so that OpenWindow can return the window it created under
        // the name FKisi.
        auto *form = qobject_cast<TFStdDev *>(opener.OpenWindow(QStringLiteral("FKisi")));
        QVERIFY(form);
        QVERIFY(form->ARaporlama->isEnabled());
        QString sql, table;
        // openReportDesign is replaced so the statement and the table are captured instead of
        // opening a workbench window.
        form->openReportDesign = [&](const QString &s, const QString &t) {
            sql = s;
            table = t;
        };
        form->ARaporlama->trigger();
        QVERIFY2(sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive), qPrintable(sql));
        // The table handed over must be named inside the statement, and it must not be empty.
        QVERIFY2(sql.contains(table), qPrintable(sql + u'|' + table));
        QVERIFY(!table.isEmpty());
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestTFRaporTas)
#include "tst_TFRaporTas.moc"
