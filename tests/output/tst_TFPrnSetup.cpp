// The screen and printer settings window: what it shows and what it keeps for the station.

#include "PrnSetupSettings.h"
#include "RawOutput.h"
#include "Screenshot.h"
#include "TFPrnSetup.h"
#include "TestStation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QtTest>

class tst_TFPrnSetup : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheStationsPrinterSettings_data() { TestStation::addBackendRows(); }
    void keepsTheStationsPrinterSettings();
};

void tst_TFPrnSetup::keepsTheStationsPrinterSettings()
{
    // One run for each storage backend in the data rows.
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    QVERIFY(st.startQuiet());
    TFSDM &sdm = *st.sdm;
    // Zeroed so that the check for 3 below shows the save wrote the chosen kind back into the
    // shared object.
    sdm.listOutputKind = 0;
    {
        // The window lives in its own scope, so it is destroyed before the settings are read back.
        TFPrnSetup window(sdm);
        QCOMPARE(window.windowTitle(), QStringLiteral("Ekran ve Yazici Ayarlari"));
        // The fields start at 55 lines, code page 857 and euro byte 213.
        QCOMPARE(window.CbDosSatir->currentText(), QStringLiteral("55"));
        QCOMPARE(window.EdKodSayfasi->text(), QStringLiteral("857"));
        QCOMPARE(window.EdEuro->text(), QStringLiteral("213"));
        // The kinds this program cannot deliver yet cannot be picked.
        auto *model = qobject_cast<QStandardItemModel *>(window.CbCiktiTuru->model());
        QVERIFY(model && !model->item(1)->isEnabled() && !model->item(2)->isEnabled());
        Screenshot(window, QStringLiteral("TFPrnSetup"));
        window.CbDosSatir->setCurrentText(QStringLiteral("60"));
        window.EdEuro->setText(QStringLiteral("238"));
        // Clearing this field must store an empty command, as the read-back check for
        // condensedCommand shows, and not keep the previous one.
        window.EdDarYazi->clear();
        window.EdAgYazicilari->setText(QStringLiteral("socket://10.0.0.5:9100"));
        window.CbCiktiTuru->setCurrentIndex(3);
        QTest::mouseClick(window.BtnKaydet, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Accepted));
    }
    QCOMPARE(sdm.listOutputKind, 3);
    // Starting again gives a new TFSDM, so the values below come from the database and not from
    // the window.
    QVERIFY(st.startQuiet());
    TFSDM &again = *st.sdm;
    const PrnSetupSettings s = PrnSetupSettings::Read(again);
    QCOMPARE(s.dosLines, QStringLiteral("60"));
    QCOMPARE(s.condensedCommand, QString()); // the printer commands are written even empty
    const RawPrintSettings raw = RawPrintSettings::Read(again);
    QCOMPARE(raw.paging.linesPerPage, 60);
    QCOMPARE(int(raw.encoding.euroByte), 238);
    QCOMPARE(raw.networkPrinters, QStringLiteral("socket://10.0.0.5:9100"));
}

QTEST_MAIN(tst_TFPrnSetup)
#include "tst_TFPrnSetup.moc"
