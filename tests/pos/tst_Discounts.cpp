// The check discount and service with their limit, rounding and cancel; the definition picker;
// the "HH" key; the treat and its time window; the happy-hour list's table work; and the
// activity-log line each money change leaves.

#include "Discounts.h"
#include "PosFixture.h"
#include "WaiterSecret.h"

#include <QtTest>

using namespace Discounts;

namespace {

// A saved check of 3 × 12.35 = 37.05 on table 1.
bool openCheck(PosFixture &f)
{
    f.exec(QStringLiteral("INSERT INTO STOK (STOKID,KODU,ADI,SFIYAT1,GGRUP,POSTURU,TURU) VALUES "
                          "(8,'1008','MEZE',12.35,'YIY',1,'Mamul')"));
    TFDM &fdm = *f.fdm;
    // A negative index from AddLine counts as failure.
    if (!fdm.NewCheck(QStringLiteral("1")) || fdm.AddLine(8, 3) < 0)
        return false;
    fdm.RecalculateTotals();
    return fdm.SaveCheck();
}

// Reads one header field of the loaded check as a double; field names are Latin-1 literals.
double header(PosFixture &f, const char *field)
{
    return f.fdm->Header(QString::fromLatin1(field)).toDouble();
}

// Returns the text of the newest log line for this operation and check; LOGID descending puts the
// newest first. KAYITNO is matched against the check id as text. When there is no such line, the
// result is an empty string, which the tests use as "nothing logged".
QString logText(PosFixture &f, const QString &operation)
{
    return f
        .cell(QStringLiteral("SELECT ICERIK1 FROM LOG WHERE ISLEM=? AND KAYITNO=? ORDER BY "
                             "LOGID DESC"),
              {operation, QString::number(f.fdm->CheckId())})
        .toString();
}

} // namespace

class tst_Discounts : public QObject
{
    Q_OBJECT

private slots:
    void capRoundingAndCancel_data() { TestStation::addBackendRows(); }
    void capRoundingAndCancel()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Caps the discount rate at 20 %.
        f.setting(
            QStringLiteral("Adisyon"), QStringLiteral("Max Indirim Orani"), QStringLiteral("20"));
        QVERIFY(openCheck(f));
        DiscountMenu menu(f.sdm(), *f.fdm);
        QVERIFY(menu.Begin());
        // 30 is refused with the limit message, yet the header then holds the cap. 20 % of 37.05 =
        // 7.41, and 37.05 − 7.41 = 29.64.
        QVERIFY(!menu.SetField(QStringLiteral("INDORAN"), QStringLiteral("30")));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Maximum İndirim Oranı Aşıldı!..")});
        QCOMPARE(header(f, "INDORAN"), 20.0);
        QCOMPARE(header(f, "INDTUTAR"), 7.41); // 20 % of 37.05 = 7.41
        QCOMPARE(header(f, "TOPLAM"), 29.64);
        // Service is taken on the discounted total: 10 % of 29.64 = 2.964, rounded to 2.96. The
        // total becomes 29.64 + 2.96 = 32.60.
        QVERIFY(menu.SetField(QStringLiteral("SERVISORAN"), QStringLiteral("10")));
        QCOMPARE(header(f, "SERVISTUTAR"), 2.96); // 10 % of 29.64 = 2.964
        QCOMPARE(header(f, "TOPLAM"), 32.6);
        // A note is set so that Cancel is also shown to clear INDSEBEP.
        menu.SetNote(QStringLiteral("yanlış"));

        // "Vazgeç": the header as it was, and the next save keeps it so.
        menu.Cancel();
        QCOMPARE(header(f, "INDORAN"), 0.0);
        QCOMPARE(header(f, "INDTUTAR"), 0.0);
        QCOMPARE(header(f, "SERVISORAN"), 0.0);
        QCOMPARE(header(f, "SERVISTUTAR"), 0.0);
        QCOMPARE(header(f, "TOPLAM"), 37.05);
        QVERIFY(f.fdm->Header(QStringLiteral("INDSEBEP")).toString().isEmpty());
        // After Cancel, the check is saved and read through a separate direct connection, so the
        // database row is checked rather than memory.
        QVERIFY(f.fdm->SaveCheck());
        auto db = f.st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT INDORAN,INDTUTAR,SERVISTUTAR,TOPLAM,INDSEBEP "
                                       "FROM ADISYON WHERE FISCOUNTER=?"),
                        {f.fdm->CheckId()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 0.0);
        QCOMPARE(q.value(1).toDouble(), 0.0);
        QCOMPARE(q.value(2).toDouble(), 0.0);
        QCOMPARE(q.value(3).toDouble(), 37.05);
        QVERIFY(q.value(4).toString().isEmpty());
        // Nothing was applied, so nothing was logged.
        QVERIFY(logText(f, QStringLiteral("INDIRIM")).isEmpty());
    }

    void quickRateNoteRuleAndLog_data() { TestStation::addBackendRows(); }
    void quickRateNoteRuleAndLog()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.setting(QStringLiteral("Adisyon"),
                  QStringLiteral("Ind Varsa Aciklama Zorunlu"),
                  QStringLiteral("1"));
        QVERIFY(openCheck(f));
        DiscountMenu menu(f.sdm(), *f.fdm);
        QVERIFY(menu.Begin());
        // QuickRate sets the rate as the menu's rate buttons do: 25 % gives 9.2625, rounded to
        // 9.26, and a total of 27.79.
        QVERIFY(menu.QuickRate(25));
        QCOMPARE(header(f, "INDORAN"), 25.0);
        QCOMPARE(header(f, "INDTUTAR"), 9.26); // 25 % of 37.05 = 9.2625
        QCOMPARE(header(f, "TOPLAM"), 27.79);
        // Refused because the note rule is on and no note is set yet; the header keeps the quick
        // rate.
        QVERIFY(!menu.Apply());
        QCOMPARE(f.st.ui.messageTexts(), QStringList{DiscountMenu::noteMissing});
        menu.SetNote(QStringLiteral("Müdür onayı"));
        // The approver is set directly; it appears in the log as "Onaylayan".
        menu.approver = QStringLiteral("GARSON VELİ");
        QVERIFY(menu.Apply());
        QVERIFY(f.fdm->SaveCheck());
        QCOMPARE(f.cell(QStringLiteral("SELECT INDTUTAR FROM ADISYON WHERE FISCOUNTER=?"),
                        {f.fdm->CheckId()})
                     .toDouble(),
                 9.26);
        const QString line = logText(f, QStringLiteral("INDIRIM"));
        // The log line's amount uses the decimal comma, and the waiter is the fixture's logged-in
        // G1.
        for (const QString &part : {QStringLiteral("Adisyon: ") + QString::number(f.fdm->CheckId()),
                                    QStringLiteral("Tutar: 9,26"),
                                    QStringLiteral("Sebep: Müdür onayı"),
                                    QStringLiteral("Garson: G1 GARSON 1"),
                                    QStringLiteral("Onaylayan: GARSON VELİ")})
            QVERIFY2(line.contains(part), qPrintable(line));
    }

    // A waiter without the right goes on with another waiter's code: that waiter is named as
    // the approver of the discount.
    void overrideNamesTheApprover_data() { TestStation::addBackendRows(); }
    void overrideNamesTheApprover()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        TFSDM &sdm = f.sdm();
        const QString operation = QStringLiteral("Adisyonda Indirim Oranı Secme");
        // Stores G9's code only as the keyed hash that WaiterSecret computes from the settings.
        WaiterSecret secrets(sdm.DB, sdm.settings);
        f.exec(QStringLiteral(
                   "INSERT INTO GARSON (GKODU,GADI,GSIFRE,GGRUPID) VALUES ('G9','ŞEF VELİ',?,5)"),
               {secrets.keyedHash(QStringLiteral("9999"))});
        // Group 1 lacks the operation's right and group 5 has it; G9 is in group 5.
        f.exec(
            QStringLiteral(
                "INSERT INTO GARSONGRUPYETKI (GGRUPID,ISLEMADI,YETKIVAR) VALUES (1,?,0),(5,?,1)"),
            {operation, operation});
        QVERIFY(openCheck(f));
        // Prefilled with "x" to show OperationAllowed clears it when the waiter's own group has
        // the right.
        QString approver = QStringLiteral("x");
        sdm.waiterGroupId = 5;
        QVERIFY(Discounts::OperationAllowed(sdm, operation, &approver));
        QVERIFY(approver.isEmpty());
        sdm.waiterGroupId = 1;
        // Group 1 lacks the right, so the code asked for is answered with 9999. That is G9's code,
        // so the operation is allowed and G9's name becomes the approver.
        f.st.ui.answer(QStringLiteral("9999"));
        QVERIFY(Discounts::OperationAllowed(sdm, operation, &approver));
        QCOMPARE(approver, QStringLiteral("ŞEF VELİ"));
        // An empty answer refuses the operation and still clears the approver.
        f.st.ui.answer(QVariant());
        QVERIFY(!Discounts::OperationAllowed(sdm, operation, &approver));
        QVERIFY(approver.isEmpty());
    }

    void badValuesAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Text that is not a number gives "<text> : Sayı Giriniz"; "1,2,3" fails because it has
        // more than one comma. Negative amounts and rates give negativeValue.
        QTest::newRow("rate text") << "INDORAN"
                                   << "abc"
                                   << "abc : Sayı Giriniz";
        QTest::newRow("negative amount") << "INDTUTAR"
                                         << "-5" << DiscountMenu::negativeValue;
        QTest::newRow("negative service rate") << "SERVISORAN"
                                               << "-10" << DiscountMenu::negativeValue;
        QTest::newRow("service text") << "SERVISTUTAR"
                                      << "1,2,3"
                                      << "1,2,3 : Sayı Giriniz";
    }
    void badValuesAreRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        PosFixture f(TestStation::Backend::Sqlite);
        QVERIFY(openCheck(f));
        DiscountMenu menu(f.sdm(), *f.fdm);
        QVERIFY(menu.Begin());
        // Each refusal must leave discount, service and the 37.05 total untouched.
        QVERIFY(!menu.SetField(field, text));
        QCOMPARE(f.st.ui.messageTexts(), QStringList{message});
        QCOMPARE(header(f, "INDTUTAR"), 0.0);
        QCOMPARE(header(f, "SERVISTUTAR"), 0.0);
        QCOMPARE(header(f, "TOPLAM"), 37.05);
    }

    void definitionPicker_data() { TestStation::addBackendRows(); }
    void definitionPicker()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        // Four definitions: PERSONEL for 05 and 12, DİĞER for 105, KAPALI for 05 but with POSIND
        // 0, and HEPSİ for " 12 , 05" with blanks.
        for (const QVariantList &d : QList<QVariantList>{{"PERSONEL", 10, "05,12", 1},
                                                         {"DİĞER", 15, "105", 1},
                                                         {"KAPALI", 20, "05", 0},
                                                         {"HEPSİ", 5, " 12 , 05", 1}})
            f.exec(QStringLiteral(
                       "INSERT INTO INDTANIM (INDADI,INDORAN,DEPART,POSIND) VALUES (?,?,?,?)"),
                   d);
        QVERIFY(openCheck(f));
        DefinitionPicker picker(f.sdm(), *f.fdm);
        const QList<DefinitionPicker::Definition> defs = picker.Definitions();
        QStringList names;
        for (const auto &d : defs)
            names << d.name;
        // Whole department codes: "05" is not in "105".
        QCOMPARE(names, (QStringList{QStringLiteral("PERSONEL"), QStringLiteral("HEPSİ")}));

        // Five characters are too few: one maroon message is shown and no SECINDID is set.
        QCOMPARE(picker.Choose(defs.at(0), QStringLiteral("kısa5")),
                 DefinitionPicker::Result::ReasonTooShort);
        QCOMPARE(f.st.ui.posMessages.size(), 1);
        QCOMPARE(f.st.ui.posMessages.at(0).text,
                 DefinitionPicker::reasonTooShort + u'\n' + DefinitionPicker::reasonHint);
        QCOMPARE(f.st.ui.posMessages.at(0).colour, QStringLiteral("maroon"));
        QCOMPARE(f.fdm->Header(QStringLiteral("SECINDID")).toLongLong(), 0);

        // Six characters pass; a reason longer than its column is cut to it.
        const QString longReason = QStringLiteral("ç").repeated(60);
        QCOMPARE(picker.Choose(defs.at(0), longReason), DefinitionPicker::Result::Chosen);
        QCOMPARE(f.st.ui.posMessages.last().text, QStringLiteral("PERSONEL Seçilmiştir "));
        auto db = f.st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT SECINDID,INDSEBEP FROM ADISYON WHERE FISCOUNTER=?"),
                        {f.fdm->CheckId()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toLongLong(), defs.at(0).id);
        QCOMPARE(q.value(1).toString(), QStringLiteral("ç").repeated(50));
        QVERIFY(logText(f, QStringLiteral("INDIRIM SECIMI")).contains(QStringLiteral("PERSONEL")));

        // Another station saved the check meanwhile: the save is refused, no success is shown
        // and the earlier choice stays.
        f.exec(QStringLiteral("UPDATE ADISYON SET VERSIYON=VERSIYON+1 WHERE FISCOUNTER=?"),
               {f.fdm->CheckId()});
        f.st.ui.clear();
        QCOMPARE(picker.Choose(defs.at(1), QStringLiteral("abcdef")),
                 DefinitionPicker::Result::SaveFailed);
        for (const auto &m : std::as_const(f.st.ui.posMessages))
            QVERIFY(!m.text.contains(QStringLiteral("Seçilmiştir")));
        // Some message, of either kind, must tell the user the choice failed.
        QVERIFY(!f.st.ui.messageTexts().isEmpty() || !f.st.ui.posMessages.isEmpty());
        QCOMPARE(f.fdm->Header(QStringLiteral("SECINDID")).toLongLong(), defs.at(0).id);
    }

    void treatWindow_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("inside");
        // A window can cross midnight; the start is inside and the end is not, so 22:00-02:00
        // holds 01:59 but not 02:00.
        const QString night = QStringLiteral("22:00-02:00");
        QTest::newRow("night 23:30") << night << QTime(23, 30) << true << true;
        QTest::newRow("night 01:59") << night << QTime(1, 59) << true << true;
        QTest::newRow("night 02:00") << night << QTime(2, 0) << true << false;
        QTest::newRow("night 21:00") << night << QTime(21, 0) << true << false;
        const QString evening = QStringLiteral("18:00-20:00");
        QTest::newRow("17:59:59") << evening << QTime(17, 59, 59) << true << false;
        QTest::newRow("18:00:00") << evening << QTime(18, 0) << true << true;
        QTest::newRow("19:59:59") << evening << QTime(19, 59, 59) << true << true;
        QTest::newRow("20:00:00") << evening << QTime(20, 0) << true << false;
        // One-digit hours and blanks around the parts parse. 24:00 is allowed as an end, so
        // 23:59:59 falls inside the whole day.
        QTest::newRow("one-digit hour")
            << QStringLiteral("9:00-17:00") << QTime(10, 0) << true << true;
        QTest::newRow("blanks") << QStringLiteral(" 09:00 - 17:00 ") << QTime(8, 59) << true
                                << false;
        QTest::newRow("whole day")
            << QStringLiteral("00:00-24:00") << QTime(23, 59, 59) << true << true;
        // Missing minutes, hour 25 and an empty text are invalid, and an invalid window contains
        // no time.
        QTest::newRow("no minutes") << QStringLiteral("9-17") << QTime(10, 0) << false << false;
        QTest::newRow("hour 25") << QStringLiteral("25:00-02:00") << QTime(1, 0) << false << false;
        QTest::newRow("empty") << QString() << QTime(1, 0) << false << false;
    }
    void treatWindow()
    {
        QFETCH(QString, window);
        QFETCH(QTime, time);
        QFETCH(bool, valid);
        QFETCH(bool, inside);
        const TreatWindow w = TreatWindow::Parse(window);
        QCOMPARE(w.valid, valid);
        QCOMPARE(w.Contains(time), inside);
    }

    void treatOnCheck_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("message");
        for (const char *b : {"sqlite", "postgres"}) {
            const QString be = QString::fromLatin1(b);
            const QString night = QStringLiteral("22:00-02:00");
            QTest::addRow("%s 23:30", b) << be << night << QTime(23, 30) << QString();
            QTest::addRow("%s 01:59", b) << be << night << QTime(1, 59) << QString();
            QTest::addRow("%s 02:00", b) << be << night << QTime(2, 0) << Treat::outsideHours;
            QTest::addRow("%s 21:00", b) << be << night << QTime(21, 0) << Treat::outsideHours;
            // Dots instead of colons make the window invalid; the message is badWindow followed by
            // the setting's text.
            QTest::addRow("%s malformed", b) << be << QStringLiteral("22.00-02.00") << QTime(23, 30)
                                             << Treat::badWindow + QStringLiteral("22.00-02.00");
        }
    }
    void treatOnCheck()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, window);
        QFETCH(QTime, time);
        QFETCH(QString, message);
        PosFixture f(backend);
        // The treat reads its time window from this happy-hour setting.
        f.setting(QStringLiteral("Happy Hour"), QStringLiteral("BAR Happy Hour Saatleri"), window);
        // The station clock is fixed to this date and time, so Give checks the window against it.
        f.st.clock.time = QDateTime(QDate(2026, 12, 14), time);
        QVERIFY(openCheck(f));
        // Queues "yes" for the treat's question; in the refused cases no question is expected.
        f.st.ui.answer(true);
        const bool given = Treat(f.sdm(), *f.fdm).Give(0);
        QCOMPARE(given, message.isEmpty());
        // A refusal shows only its message, keeps the 12.35 price, and writes no IKRAM log line.
        if (!given) {
            QCOMPARE(f.st.ui.messageTexts(), QStringList{message});
            QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 12.35);
            QVERIFY(logText(f, QStringLiteral("IKRAM")).isEmpty());
            return;
        }
        QCOMPARE(f.st.ui.questions, QStringList{Treat::question});
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 0.0);
        QCOMPARE(f.fdm->Line(0, QStringLiteral("ACIKLAMA")).toString(), Treat::note);
        QCOMPARE(header(f, "TOPLAM"), 0.0);
        const QString line = logText(f, QStringLiteral("IKRAM"));
        // The log records the value given away: 3 × 12.35 = 37,05.
        for (const QString &part : {QStringLiteral("Ürün: MEZE"),
                                    QStringLiteral("Adet: 3"),
                                    QStringLiteral("Tutar: 37,05"),
                                    QStringLiteral("Sebep: Happy Hour Ikramı"),
                                    QStringLiteral("Garson: G1 GARSON 1")})
            QVERIFY2(line.contains(part), qPrintable(line));
    }

    void treatOnPrintedLineIsRefused()
    {
        PosFixture f(TestStation::Backend::Sqlite);
        QVERIFY(openCheck(f));
        QVERIFY(f.fdm->SetLine(0, QStringLiteral("YAZ"), 1));
        f.st.ui.answer(true);
        // The queued "yes" makes no difference; a printed line is refused and keeps its price.
        QVERIFY(!Treat(f.sdm(), *f.fdm).Give(0));
        QCOMPARE(f.st.ui.messageTexts(),
                 QStringList{QStringLiteral("Yazılmış Adisyonda Satır Değiştirilemez.")});
        QCOMPARE(f.fdm->Line(0, QStringLiteral("BIRIMFIYAT")).toDouble(), 12.35);
    }

    void happyHourKey()
    {
        PosFixture f(TestStation::Backend::Sqlite);
        TFDM &fdm = *f.fdm;
        QVERIFY(fdm.NewCheck(QStringLiteral("1")));
        QCOMPARE(PressHappyHourKey(fdm), HappyHourKeyResult::Started);
        QVERIFY(fdm.manualHappyHour);
        // A line is added while happy hour is on.
        QVERIFY(fdm.AddLine(1) >= 0);
        // AlreadyOn is reported even though the check now has a line, so the "on" state is tested
        // before emptiness.
        QCOMPARE(PressHappyHourKey(fdm), HappyHourKeyResult::AlreadyOn);
        fdm.manualHappyHour = false;
        // With the flag off and a line present, the key refuses and the flag stays off.
        QCOMPARE(PressHappyHourKey(fdm), HappyHourKeyResult::NotEmpty);
        QVERIFY(!fdm.manualHappyHour);
        // One message for each press, in press order, each with its own colour.
        const QList<QPair<QString, QString>> expected{
            {QStringLiteral("Bu Adisyon için Happy Hour Uygulaması Başlatıldı....."),
             QStringLiteral("maroon")},
            {QStringLiteral("Happy Hour Uygulamasi Bu Adisyon İçin Devrede..."),
             QStringLiteral("blue")},
            {QStringLiteral("Happy Hour Uygulamasını Adisyon Boş İken Başlatabilirsiniz..."),
             QStringLiteral("black")}};
        QCOMPARE(f.st.ui.posMessages.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(f.st.ui.posMessages.at(i).text, expected.at(i).first);
            QCOMPARE(f.st.ui.posMessages.at(i).colour, expected.at(i).second);
        }
    }

    void validDays_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<bool>("valid");
        // Valid days are a non-empty run of digits 1 to 7, each at most once, with no blanks or
        // letters; "01" fails on the 0.
        QTest::newRow("week") << "1234567" << true;
        QTest::newRow("some") << "135" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("eight") << "8" << false;
        QTest::newRow("zero") << "01" << false;
        QTest::newRow("letter") << "1a" << false;
        QTest::newRow("twice") << "11" << false;
        QTest::newRow("blank inside") << "1 3" << false;
    }
    void validDays()
    {
        QFETCH(QString, days);
        QFETCH(bool, valid);
        QCOMPARE(ValidDays(days), valid);
    }

    void happyHourList_data() { TestStation::addBackendRows(); }
    void happyHourList()
    {
        VELMORA_BACKEND(backend);
        PosFixture f(backend);
        f.exec(QStringLiteral("DELETE FROM DEPART"));
        // Two departments of type B and one of type D.
        for (const QVariantList &d :
             QList<QVariantList>{{"05", "BAR", "B"}, {"10", "RESTORAN", "B"}, {"99", "DEPO", "D"}})
            f.exec(QStringLiteral("INSERT INTO DEPART (KODU,ADI,TUR) VALUES (?,?,?)"), d);
        HappyHourList list(f.sdm());
        QCOMPARE(list.TransferProducts(), HappyHourList::Transfer::Done);
        const auto count = [&f](const QString &where) {
            return f.cell(QStringLiteral("SELECT COUNT(*) FROM HHOUR WHERE ") + where).toInt();
        };
        // Only the two type-B departments get rows, seven products each; the D department gets
        // none.
        QCOMPARE(count(QStringLiteral("1=1")), 14); // 7 products × 2 outlets
        QCOMPARE(count(QStringLiteral("DEPART='05'")), 7);
        QCOMPARE(count(QStringLiteral("DEPART='99'")), 0);
        // A second transfer onto a filled list reports NotEmpty and adds nothing.
        QCOMPARE(list.TransferProducts(), HappyHourList::Transfer::NotEmpty);
        QCOMPARE(count(QStringLiteral("1=1")), 14);

        // Gives product 1 a fixed happy-hour price so the rate update can be shown to leave it.
        f.exec(QStringLiteral("UPDATE HHOUR SET HFIYAT=6 WHERE STOKID=1"));
        const QList<qint64> ids{
            f.cell(QStringLiteral("SELECT HHOURID FROM HHOUR WHERE STOKID=1 AND DEPART='05'"))
                .toLongLong(),
            f.cell(QStringLiteral("SELECT HHOURID FROM HHOUR WHERE STOKID=2 AND DEPART='05'"))
                .toLongLong()};
        const QTime six(18, 0), eight(20, 0);
        // A word as the rate and a day 8 are each refused. Both messages appear in order, and no
        // row gets days.
        QVERIFY(!list.UpdateRows(ids, six, eight, QStringLiteral("abc"), QStringLiteral("135")));
        QVERIFY(!list.UpdateRows(ids, six, eight, QStringLiteral("80"), QStringLiteral("1238")));
        QCOMPARE(f.st.ui.messageTexts(),
                 (QStringList{HappyHourList::badRate, HappyHourList::badDays}));
        QCOMPARE(count(QStringLiteral("GUNLER IS NOT NULL")), 0);
        // The decimal comma is accepted: "80,5" is stored as 80.5 on both selected rows.
        QVERIFY(list.UpdateRows(ids, six, eight, QStringLiteral("80,5"), QStringLiteral("135")));
        QCOMPARE(count(QStringLiteral("GUNLER='135' AND HORAN=80.5")), 2);
        // A fixed price stays: it still wins over the rate.
        QCOMPARE(f.cell(QStringLiteral("SELECT HFIYAT FROM HHOUR WHERE HHOURID=?"), {ids.at(0)})
                     .toDouble(),
                 6.0);
        // The stored start time is turned back into a QTime by SqlDialect::toTime, so the
        // comparison holds on either backend.
        QCOMPARE(SqlDialect::toTime(f.cell(
                     QStringLiteral("SELECT HBASSAAT FROM HHOUR WHERE HHOURID=?"), {ids.at(1)})),
                 six);
    }
};

// No windows are opened, so the test runs without a GUI.
QTEST_GUILESS_MAIN(tst_Discounts)
#include "tst_Discounts.moc"
