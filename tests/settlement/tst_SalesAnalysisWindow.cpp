// "Pos Satış Analiz" as a manager uses it: the month's dates, "Hazırla", fields put on the
// rows, the columns and the data, a design saved (with the overwrite question), loaded again,
// a file name that leads out of the design folder refused, and the sheet sent to Excel.

#include "PivotDesignFiles.h"
#include "SalesAnalysisFixture.h"
#include "Screenshot.h"
#include "TFPOSANALIZ.h"

#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

void pick(QListWidget *list, const QString &text)
{
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        qFatal("no item %s", qPrintable(text));
    list->setCurrentItem(found.constFirst());
}

} // namespace

class tst_SalesAnalysisWindow : public QObject
{
    Q_OBJECT

private slots:
    void arrangeSaveLoad_data() { TestStation::addBackendRows(); }
    void arrangeSaveLoad()
    {
        VELMORA_BACKEND(backend);
        SalesAnalysisFixture f(backend);
        f.st.clock.time = QDateTime(QDate(2026, 12, 14), QTime(23, 0));
        TFSDM &sdm = f.sdm();
        TFPOSANALIZ window(sdm);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("Pos Satış Analiz"));
        // The view is made as the window first shows.
        QCOMPARE(sdm.ReadSetting(QStringLiteral("Guncelleme"),
                                 QStringLiteral("QKRM_ADISYONISLEM 2 Olusturuldu"),
                                 QStringLiteral("0")),
                 QStringLiteral("1"));
        QCOMPARE(window.firstDate(), QDate(2026, 12, 1));
        QCOMPARE(window.secondDate(), QDate(2026, 12, 31));

        QTest::mouseClick(window.BtnHazirla, Qt::LeftButton);
        QVERIFY2(f.st.ui.messages.isEmpty(), qPrintable(f.st.ui.messageTexts().join(u'|')));
        Pivot::Model &model = window.model();
        // The first arrangement: by group and product, quantity and amount.
        QCOMPARE(model.design().rowFields,
                 (QStringList{QStringLiteral("SGRUPADI"), QStringLiteral("STOKADI")}));
        QCOMPARE(model.grandTotal(1), 61.27);

        // Rearranged: the product group down, the type of check across, the amount summed.
        window.LstSatirlar->setCurrentRow(1);
        window.LstSatirlar->item(1)->setSelected(true);
        QTest::mouseClick(window.BtnCikar, Qt::LeftButton);
        window.LstVeriler->setCurrentRow(0);
        window.LstVeriler->item(0)->setSelected(true);
        QTest::mouseClick(window.BtnCikar, Qt::LeftButton);
        pick(window.LstAlanlar, QStringLiteral("AYINGUNU"));
        QTest::mouseClick(window.BtnSutunaEkle, Qt::LeftButton);
        pick(window.LstAlanlar, QStringLiteral("STOKID"));
        QTest::mouseClick(window.BtnAdetEkle, Qt::LeftButton);
        const Pivot::Design arranged{{QStringLiteral("SGRUPADI")},
                                     {QStringLiteral("AYINGUNU")},
                                     {{QStringLiteral("TUTAR"), Pivot::Summary::Sum},
                                      {QStringLiteral("STOKID"), Pivot::Summary::Count}}};
        QVERIFY2(model.design() == arranged, model.design().toJson().constData());
        QCOMPARE(model.rowKeyText(0), QStringList{QStringLiteral("İÇECEKLER")});
        QCOMPARE(model.value(0, -1, 0), 10.68);
        QCOMPARE(model.value(-1, 0, 0), 35.70); // the 3rd: 28.36 + 7.34
        QCOMPARE(model.grandTotal(0), 61.27);
        QCOMPARE(model.grandTotal(1), 4.0);
        for (QPushButton *b : window.findChildren<QPushButton *>())
            QVERIFY2(b->height() >= 60, qPrintable(b->objectName()));
        Screenshot(window, QStringLiteral("FPOSANALIZ"));

        // Saved, then saved again over itself after the question.
        f.st.ui.answer(true).answer(QStringLiteral("Aylık Grup"));
        QTest::mouseClick(window.BtnTasarimKaydet, Qt::LeftButton);
        QCOMPARE(f.st.ui.questions.value(0),
                 QStringLiteral("Rapor Tasarımı Saklanacak ; Emin misiniz ?"));
        QVERIFY(f.st.ui.unexpected.isEmpty());
        const QString folder = f.st.station.path(QStringLiteral("Cross/FPOSANALIZ"));
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/Aylık Grup.CRS")));
        f.st.ui.clear();
        f.st.ui.answer(true).answer(QStringLiteral("Aylık Grup")).answer(false);
        QTest::mouseClick(window.BtnTasarimKaydet, Qt::LeftButton);
        QCOMPARE(
            f.st.ui.questions.value(2),
            QStringLiteral("Aylık Grup.CRS Eski Tasarımın Üzerine Kopyalanacak ; Emin misiniz ?"));

        // A name that leads out of the folder is refused and nothing is written.
        f.st.ui.clear();
        f.st.ui.answer(true).answer(QStringLiteral("../Disari"));
        QTest::mouseClick(window.BtnTasarimKaydet, Qt::LeftButton);
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("../Disari : Geçersiz Dosya Adı")});
        QVERIFY(!QFileInfo::exists(f.st.station.path(QStringLiteral("Cross/Disari.CRS"))));
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 QStringList{QStringLiteral("Aylık Grup.CRS")});

        // Loaded back over another arrangement.
        model.setDesign(
            {{QStringLiteral("STOKADI")}, {}, {{QStringLiteral("MIKTAR"), Pivot::Summary::Sum}}});
        f.st.ui.clear();
        f.st.ui.answer(0);
        QTest::mouseClick(window.BtnTasarimYukle, Qt::LeftButton);
        QCOMPARE(f.st.ui.offeredItems, QStringList{QStringLiteral("Aylık Grup.CRS")});
        QCOMPARE(model.design(), arranged);
        QCOMPARE(window.LstSutunlar->item(0)->text(), QStringLiteral("AYINGUNU"));
        QCOMPARE(window.LstVeriler->item(1)->text(), QStringLiteral("STOKID (Adet)"));

        // The first date copied into the second: one day.
        window.EdTarih1->setDate(QDate(2026, 12, 5));
        QTest::mouseClick(window.BtnTarihKopyala, Qt::LeftButton);
        QCOMPARE(window.secondDate(), QDate(2026, 12, 5));
        QTest::mouseClick(window.BtnHazirla, Qt::LeftButton);
        QCOMPARE(model.grandTotal(0), 25.57); // 22.23 + 3.34

        // The sheet as a workbook under Excel/.
        QString opened;
        window.openExport = [&](const QString &path) { opened = path; };
        QTest::mouseClick(window.BtnExcel, Qt::LeftButton);
        QVERIFY2(!window.lastExport.isEmpty(), qPrintable(f.st.ui.messageTexts().join(u'|')));
        QCOMPARE(opened, window.lastExport);
        QVERIFY(QFileInfo(window.lastExport).size() > 0);
    }
};

QTEST_MAIN(tst_SalesAnalysisWindow)
#include "tst_SalesAnalysisWindow.moc"
