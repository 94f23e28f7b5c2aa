// The check archive list as the back office uses it: "Liste" switches between the open checks
// of the day, all of the day and the archive; the detail page shows the chosen check's lines
// with their amount; "&Sil" deletes an open check after asking, one with sent lines only after
// the permission (and a log line), and nothing from "Arşiv".

#include "PosFixture.h"
#include "TFAdisyon.h"

#include "TDDSet.h"

#include <QAction>
#include <QRadioButton>
#include <QTableView>
#include <QtTest>

namespace {

void addChecks(PosFixture &f)
{
    for (const QVariantList &h : QList<QVariantList>{{101, "5"}, {102, "6"}, {103, "Z7"}})
        f.exec(QStringLiteral("INSERT INTO ADISYON (FISCOUNTER,DEPKODU,MASANO,TOPLAM,VERSIYON) "
                              "VALUES (?,'05',?,37.04,1)"),
               h);
    f.exec(QStringLiteral("INSERT INTO FISARSIV (FISCOUNTER,DEPKODU,MASANO,TOPLAM) VALUES "
                          "(104,'05','Z8',7.45)"));
    // FISCOUNTER, ADET, SIP
    int counter = 1;
    for (const QVariantList &l : QList<QVariantList>{{101, 3.0, 0}, {102, 3.0, 1}, {103, 1.0, 1}})
        f.exec(QStringLiteral("INSERT INTO ADSSATIR (COUNTER,FISCOUNTER,STOKID,ADET,BIRIMFIYAT,"
                              "SIP,YAZ) VALUES (?,?,1,?,12.345,?,0)"),
               QVariantList{counter++} + l);
}

QList<qint64> shown(TFAdisyon &form)
{
    QList<qint64> ids;
    TDDSet *set = form.tDBG;
    for (int r = 0; r < set->RecordCount(); ++r) {
        set->SetCurrentRow(r);
        ids << set->FieldByName(QStringLiteral("FISCOUNTER")).AsInteger();
    }
    set->First();
    return ids;
}

bool selectCheck(TFAdisyon &form, qint64 id)
{
    TDDSet *set = form.tDBG;
    for (int r = 0; r < set->RecordCount(); ++r) {
        set->SetCurrentRow(r);
        if (set->FieldByName(QStringLiteral("FISCOUNTER")).AsInteger() == id) {
            form.DBG->selectRow(r);
            return true;
        }
    }
    return false;
}

} // namespace

class tst_CheckArchiveWindow : public QObject
{
    Q_OBJECT

private slots:
    void listDetailAndDelete_data() { TestStation::addBackendRows(); }
    void listDetailAndDelete()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        addChecks(f);
        TFSDM &sdm = f.sdm();
        TFAdisyon form(sdm);
        bool permitted = false;
        int asked = 0;
        form.askDeletePermission = [&] {
            ++asked;
            return permitted;
        };
        form.OpenInMode(0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Adisyon Listesi"));
        QCOMPARE(shown(form), (QList<qint64>{102, 101}));
        form.RBGunlukHepsi->click();
        QCOMPARE(shown(form), (QList<qint64>{103, 102, 101}));
        form.RBArsiv->click();
        QCOMPARE(shown(form), (QList<qint64>{104, 103, 102, 101}));

        // The lines of the chosen check, with their amount.
        QVERIFY(selectCheck(form, 102));
        form.ADetayExecute();
        QCOMPARE(form.TDBD->RecordCount(), 1);
        QCOMPARE(form.TDBD->FieldByName(QStringLiteral("TTUTAR")).Value().toDouble(), 37.035);

        // Nothing is deleted from the archive.
        form.ShowPage(TFStdDev::ListPage);
        QVERIFY(selectCheck(form, 101));
        f.st.ui.clear();
        form.ASilExecute();
        QVERIFY(f.st.ui.messageTexts().join(u'|').contains(QStringLiteral("Arşiv")));
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADISYON WHERE FISCOUNTER=101")).toInt(), 1);

        // An open check without sent lines: deleted with its lines after the question.
        form.RBGunlukAcik->click();
        QVERIFY(selectCheck(form, 101));
        f.st.ui.answer(true);
        form.ASilExecute();
        QCOMPARE(shown(form), QList<qint64>{102});
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=101")).toInt(),
            0);
        QCOMPARE(asked, 0);

        // Sent lines: refused without the permission, deleted and logged with it.
        QVERIFY(selectCheck(form, 102));
        f.st.ui.answer(true);
        form.ASilExecute();
        QCOMPARE(asked, 1);
        QCOMPARE(shown(form), QList<qint64>{102});
        permitted = true;
        QVERIFY(selectCheck(form, 102));
        f.st.ui.answer(true);
        form.ASilExecute();
        QCOMPARE(asked, 2);
        QCOMPARE(shown(form), QList<qint64>{});
        QCOMPARE(
            f.cell(QStringLiteral("SELECT COUNT(*) FROM ADSSATIR WHERE FISCOUNTER=102")).toInt(),
            0);
        QCOMPARE(f.cell(QStringLiteral("SELECT COUNT(*) FROM LOG WHERE KAYITNO='102' AND "
                                       "ISLEM='Adisyon Silindi'"))
                     .toInt(),
                 1);
        form.close();
    }
};

QTEST_MAIN(tst_CheckArchiveWindow)
#include "tst_CheckArchiveWindow.moc"
