// The printer assignment window: a department's check, invoice and eleven order printers, each
// with an alternate, stored where check printing and order dispatch read them.

#include "PrinterAssignments.h"
#include "TFYazici.h"
#include "TestStation.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_TFYazici : public QObject
{
    Q_OBJECT

private slots:
    void savesEveryGroupWithAlternates_data();
    void savesEveryGroupWithAlternates();
};

// Four rows: each backend with the printer settings shared by all stations, and with them kept per
// station.
void tst_TFYazici::savesEveryGroupWithAlternates_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<bool>("perStation");
    for (const char *backend : {"sqlite", "postgres"}) {
        QTest::addRow("%s shared", backend) << QString::fromLatin1(backend) << false;
        QTest::addRow("%s per station", backend) << QString::fromLatin1(backend) << true;
    }
}

void tst_TFYazici::savesEveryGroupWithAlternates()
{
    VELMORA_BACKEND(backend);
    QFETCH(bool, perStation);
    TestStation st(backend);
    // The preparer upgrades the framework schema and adds department 7, TERAS; it must return true
    // for the station to start.
    QVERIFY(st.startPrepared(QStringLiteral("departments"), [](TestStation &prepared) {
        return prepared.startQuiet() && prepared.sdm->schema.RunFrameworkUpgrade()
               && prepared.sdm->DB.exec(QStringLiteral(
                   "INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES ('7','TERAS','B',1)"));
    }));
    TFSDM &sdm = *st.sdm;
    // With this switch on, the printer keys live in a section named after the station, and the
    // section chosen below follows that.
    if (perStation)
        sdm.WriteSetting(QStringLiteral("Yazici Ayarlari"),
                         QStringLiteral("Yazicilar Bilgisayar Ismine Gore Tanimlansin"),
                         QStringLiteral("1"));
    const QString section = perStation ? sdm.stationName + QStringLiteral(" Yazici Ayarlari")
                                       : QStringLiteral("Yazici Ayarlari");
    // A check printer stored beforehand must show in the window once department 7 is picked.
    sdm.WriteSetting(
        section, QStringLiteral("7 Nolu Departman Adisyon Yazıcısı"), QStringLiteral("KASA"));

    TFYazici window(sdm, {QStringLiteral("KASA"), QStringLiteral("BAR"), QStringLiteral("MUTFAK")});
    QCOMPARE(window.windowTitle(), QStringLiteral("Yazıcı Ayarları"));
    QCOMPARE(window.LblMod->text(), QStringLiteral("Windows Çıktı Modu"));
    // Thirteen boxes: one check printer, one invoice printer and eleven order group printers, each
    // with an alternate in CbYedek.
    QCOMPARE(window.CbYazici.size(), 13);
    QVERIFY(window.findChild<QLabel *>() != nullptr);
    const int dept = window.CbDepartman->findData(QStringLiteral("7"));
    QVERIFY(dept >= 0);
    window.CbDepartman->setCurrentIndex(dept);
    QCOMPARE(window.CbYazici.at(PrinterAssignments::checkSlot)->currentText(),
             QStringLiteral("KASA"));
    // Group 11 is the last order group; its alternate is a network address that is not among the
    // listed printers.
    window.CbYazici.at(PrinterAssignments::groupSlot(11))->setCurrentText(QStringLiteral("BAR"));
    window.CbYedek.at(PrinterAssignments::groupSlot(11))
        ->setCurrentText(QStringLiteral("socket://10.0.0.7:9100"));
    QVERIFY(window.BtnKaydet->height() >= 60 || window.BtnKaydet->minimumHeight() >= 60);

    // Answers yes to the confirmation in advance so the save goes ahead; any dialog the test did
    // not expect is collected in unexpected.
    st.ui.answer(true);
    QTest::mouseClick(window.BtnKaydet, Qt::LeftButton);
    QVERIFY(st.ui.unexpected.isEmpty());
    QCOMPARE(st.ui.questions,
             QStringList{QStringLiteral(
                 "Yazıcı Ayarları Çalışma Parametrelerine Aktarılacaktır, Emin misiniz ?")});
    QVERIFY(st.ui.messageTexts().contains(QStringLiteral(
        "Yazıcı Ayarları Çalışma Parametrelerine Kaydedilmiştir. Lütfen Konfig den kontrol "
        "ediniz.")));
    QCOMPARE(window.result(), int(QDialog::Accepted));

    // What check printing and order dispatch read, from a fresh look at the database.
    QVERIFY(st.startQuiet());
    // The keys are built from the department code and the group number, with " Yedek" added for
    // the alternate.
    TFSDM &again = *st.sdm;
    QCOMPARE(again.ReadSetting(section, QStringLiteral("7 Nolu Departman 11.GrupYazicisi"), {}),
             QStringLiteral("BAR"));
    QCOMPARE(
        again.ReadSetting(section, QStringLiteral("7 Nolu Departman 11.GrupYazicisi Yedek"), {}),
        QStringLiteral("socket://10.0.0.7:9100"));
    QCOMPARE(again.ReadSetting(section, QStringLiteral("7 Nolu Departman Adisyon Yazıcısı"), {}),
             QStringLiteral("KASA"));
}

QTEST_MAIN(tst_TFYazici)
#include "tst_TFYazici.moc"
