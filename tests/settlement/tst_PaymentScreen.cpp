// The payment screen as a cashier uses it: a table's check, "&Kapat", the guest or cash, and
// "&Yazdır+Kapat", on both databases.
#include "PosLoginScript.h"
#include "Screenshot.h"
#include "TestStation.h"

#include "TFDM.h"
#include "TFMain.h"
#include "TFOdaNo.h"
#include "TFTSLogin.h"
#include "WaiterSecret.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
bool prepare(TestStation &st)
{
    if (!st.startQuiet())
        return false;
    TFSDM &sdm = *st.sdm;
    if (!sdm.schema.RunFrameworkUpgrade())
        return false;
    WaiterSecret secrets(sdm.DB, sdm.settings);
    const QList<QPair<QString, QVariantList>> rows{
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR,ISLEMTURU) VALUES (?,?,'B',1)"),
         {"10", "RESTORAN"}},
        {QStringLiteral("INSERT INTO DEPART (KODU,ADI) VALUES (?,?)"), {"090", "KASA"}},
        {QStringLiteral("INSERT INTO GELIRGRUP (KODU,ADI) VALUES (?,?)"), {"ICK", "ICECEK"}},
        {QStringLiteral("INSERT INTO GARSON (GKODU,GADI,GSIFRE,GYETKI,DEPKODU,GGRUPID) VALUES "
                        "(?,?,?,?,?,2)"),
         {"G01", "GARSON AHMET", secrets.keyedHash("1111"), "", "10"}},
        {QStringLiteral("INSERT INTO STOKGRUP (KODU,ADI,TURU,POSAKTIF) VALUES (?,?,'URUN',1)"),
         {"20", "SOĞUK İÇECEKLER"}},
        {QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,KISI,GARSONKODU,"
                        "YETKILIKODU,TUR,FKISINO,TOPLAM,VERSIYON) VALUES "
                        "(?,?,?,2,?,?,'SATIS','1',?,0)"),
         {10000001, "10", "3", "G01", "G01", 85.5}},
        {QStringLiteral("INSERT INTO MISAFIR (MID,AD,SOYAD,ADI) VALUES (?,?,?,?)"),
         {1, "AYLİN", "YILDIZ", "AYLİN YILDIZ"}},
        {QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,MADI1,HLIMITI) VALUES "
                        "(?,'I',?,'SOLD',?,5000)"),
         {1, "101", "AYLİN YILDIZ"}},
        {QStringLiteral("INSERT INTO REZKISI (KNO,SIRA,MID) VALUES (?,1,?)"), {1, 1}},
        {QStringLiteral("INSERT INTO RES (KNO,DURUM,ODANO,KONAKLAMA,MADI1) VALUES "
                        "(?,'I',?,'SOLD',?)"),
         {2, "T9999", "PEŞİN"}}};
    for (const auto &row : rows)
        if (!sdm.DB.exec(row.first, row.second))
            return false;
    for (int i = 1; i <= 4; ++i)
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO MASALAR (DEPART,MASANO,STATU,KISIS,MASAGRUP) "
                                        "VALUES ('10',?,0,4,'SALON')"),
                         {QString::number(i)}))
            return false;
    const QList<QVariantList> products{{1, "KOLA", 55.75, "20", "ICK"},
                                       {2, "AYRAN", 29.75, "20", "ICK"}};
    for (const QVariantList &p : products)
        if (!sdm.DB.exec(
                QStringLiteral("INSERT INTO STOK (STOKID,ADI,SFIYAT1,GRUP,GGRUP,TURU,"
                               "POSTURU,SDEPART,HLISTE) VALUES (?,?,?,?,?,'Mamul',2,'10',1)"),
                p))
            return false;
    for (int product : {1, 2})
        if (!sdm.DB.exec(QStringLiteral("INSERT INTO ADSSATIR (FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                                        "SIP,H) SELECT 10000001,STOKID,1,SFIYAT1,1,0 FROM STOK "
                                        "WHERE STOKID=?"),
                         {product}))
            return false;
    return true;
}

} // namespace

class tst_PaymentScreen : public QObject
{
    Q_OBJECT

private slots:
    void closeTheCheck_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("room");
        TestStation::forEachBackend([](const char *b) {
            QTest::newRow(qPrintable(QStringLiteral("%1 on the room").arg(b)))
                << QString::fromLatin1(b) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1 in cash").arg(b)))
                << QString::fromLatin1(b) << false;
        });
    }
    void closeTheCheck()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, room);
        TestStation st(backend);
        QVERIFY(st.startPrepared(QStringLiteral("payment screen"), &prepare));
        TFSDM &sdm = *st.sdm;
        TFMain window(sdm, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        scriptLogin(st, QStringLiteral("1111"));
        QVERIFY(window.RunPosLogin());
        QListWidgetItem *three = window.RMasa->item(2);
        QTest::mouseClick(window.RMasa->viewport(),
                          Qt::LeftButton,
                          {},
                          window.RMasa->visualItemRect(three).center());
        QVERIFY(window.FDM->CheckLoaded());
        QVERIFY(window.BtnOdemeAl->isEnabled());

        bool driven = false;
        QString guestShown;
        QTimer::singleShot(0, [&] {
            auto *screen = qobject_cast<TFOdaNo *>(QApplication::activeModalWidget());
            QVERIFY(screen);
            QCOMPARE(screen->LNet->text(), QStringLiteral("85.50"));
            QCOMPARE(screen->EFolyo->text(), QStringLiteral("85.50"));
            if (room) {
                screen->EOdaNo->setFocus();
                for (const QString key : {"Btn1", "Btn0", "Btn1"})
                    QTest::mouseClick(screen->findChild<QPushButton *>(key), Qt::LeftButton);
                QCOMPARE(screen->EOdaNo->text(), QStringLiteral("101"));
                QTest::mouseClick(screen->BtnOdaBul, Qt::LeftButton);
                guestShown = screen->LMisafir->text();
                Screenshot(*screen, QStringLiteral("FOdaNo-Misafir"));
                QTest::mouseClick(screen->BtnFolyo, Qt::LeftButton);
            } else {
                QTest::mouseClick(screen->BtnNakit, Qt::LeftButton);
                QCOMPARE(screen->ENakit->text(), QStringLiteral("85.50"));
                screen->EVerilen->setText(QStringLiteral("100"));
                QCOMPARE(screen->LParaUstu->text(), QStringLiteral("14.50"));
            }
            driven = true;
            QTest::mouseClick(screen->BtnYazdirKapat, Qt::LeftButton);
        });
        QTest::mouseClick(window.BtnOdemeAl, Qt::LeftButton);
        QVERIFY(driven);
        QVERIFY2(!window.FDM->CheckLoaded(), qPrintable(st.ui.messageTexts().join(u'|')));
        QCOMPARE(window.PageControl->currentWidget(), window.TSMasa);
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT MASANO FROM ADISYON WHERE FISCOUNTER=10000001"))
                     .toString(),
                 QStringLiteral("Z3"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT FISNO FROM ADISYON WHERE FISCOUNTER=10000001"))
                     .toInt(),
                 1);
        if (room) {
            QCOMPARE(guestShown, QStringLiteral("AYLİN YILDIZ"));
            QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=1"))
                         .toDouble(),
                     85.5);
        } else {
            QCOMPARE(
                db->scalar(QStringLiteral("SELECT COUNT(*) FROM FOLYOISL WHERE FOLYONO=2")).toInt(),
                2);
            QCOMPARE(db->scalar(QStringLiteral("SELECT SUM(BORC) FROM FOLYOISL WHERE FOLYONO=2"))
                         .toDouble(),
                     0.0);
        }
    }
};

QTEST_MAIN(tst_PaymentScreen)
#include "tst_PaymentScreen.moc"
