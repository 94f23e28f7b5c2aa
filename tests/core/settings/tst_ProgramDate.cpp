// The business date: its repair, the switch that makes it today, storing it with its copies,
// and the questions of a manual change.

#include "TestStation.h"

#include "IniFile.h"

#include <QSqlQuery>
#include <QtTest>

using Answer = UserInteraction::Answer;
using Change = ProgramDateService::Change;

namespace {

// Returns the Program Tarihi value from section Otel of a station file, or "?" when the file will
// not load, so a missing file fails the comparison instead of matching an empty value.
QString iniValue(const TestStation &st, const QString &file)
{
    IniFile ini(st.path(file));
    if (!ini.load())
        return QStringLiteral("?");
    return ini.value(QStringLiteral("Otel"), QStringLiteral("Program Tarihi"));
}

// Returns every TARIH in PTARIH; tests compare the whole list, so a leftover second row fails
// them.
QList<QDate> ptarihRows(TestStation &st)
{
    auto db = st.openDirect();
    QSqlQuery q = db->query(QStringLiteral("SELECT TARIH FROM PTARIH"));
    QList<QDate> out;
    while (q.next())
        out << SqlDialect::toDate(q.value(0));
    return out;
}

} // namespace

class TestProgramDate : public QObject
{
    Q_OBJECT

private slots:
    void emptyTableIsRepairedWithToday_data() { TestStation::addBackendRows(); }
    // Emptying PTARIH makes the next read fall back to the station's today, 14.12.2026, store it
    // as the only row, show three notices and one error, and write one key under that date's
    // section of ErrorLog.Txt.
    void emptyTableIsRepairedWithToday()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        QVERIFY(st.openDirect()->exec(QStringLiteral("DELETE FROM PTARIH")));
        TFSDM &sdm = *st.sdm;
        QCOMPARE(sdm.ProgramDate(), QDate(2026, 12, 14));
        using Kind = UserInteraction::MessageKind;
        // Compared as a whole list, so the order and kind of the messages, three Info then one
        // Error, are part of what is checked.
        const QList<QPair<Kind, QString>> expected = {
            {Kind::Info, QStringLiteral("Tarih Okunamıyor; Yeniden Denenecek")},
            {Kind::Info,
             QStringLiteral("Tarih Programdan Okunmadı; Değeri 14.12.2026 Olarak Ayarlanacak.")},
            {Kind::Info,
             QStringLiteral("Tarih Değeri 14.12.2026 Olarak Ayarlandı. \rYanlış ise "
                            "Sistem-Kuruluş-Program Tarihi Değiştir den Düzeltiniz...")},
            {Kind::Error,
             QStringLiteral("Günün Tarihi Okunmadı ve Yeni Tarih 14.12.2026 Olarak "
                            "Set Edildi.")},
        };
        QCOMPARE(st.ui.messages, expected);
        QCOMPARE(ptarihRows(st), QList<QDate>{QDate(2026, 12, 14)});
        IniFile errors(st.path(QStringLiteral("Errors/ErrorLog.Txt")));
        QVERIFY(errors.load());
        QCOMPARE(errors.keys(QStringLiteral("14.12.2026")).size(), 1);
        // Repaired: the next reading is quiet.
        st.ui.clear();
        QCOMPARE(sdm.ProgramDate(), QDate(2026, 12, 14));
        QVERIFY(st.ui.messages.isEmpty());
    }

    void todayWhenTheDateDoesNotFollowTheZReport_data() { TestStation::addBackendRows(); }
    // With the switch in Database.Ini set to 0, ProgramDate() and its SQL literal give today, the
    // 14th, while PTARIH keeps the stored 1st untouched.
    void todayWhenTheDateDoesNotFollowTheZReport()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        QVERIFY(st.sdm->SetProgramDate(QDate(2026, 12, 1)));
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        ini.setValue(QStringLiteral("Otel"),
                     QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                     QStringLiteral("0"));
        QVERIFY(ini.save());
        // The file was changed behind the running station, so the station is started again for the
        // switch to be read.
        QVERIFY(st.startQuiet());
        QCOMPARE(st.sdm->ProgramDate(), QDate(2026, 12, 14));
        QCOMPARE(st.sdm->ProgramDateLiteral(), st.sdm->SqlDateLiteral(QDate(2026, 12, 14)));
        QCOMPARE(ptarihRows(st), QList<QDate>{QDate(2026, 12, 1)});
    }

    void setProgramDateStoresRowAndCopies_data() { TestStation::addBackendRows(); }
    // The date is set to the 14th at 02:00 on the 15th, then moved on a day: PTARIH keeps only the
    // newest row, Date.Ini and Database.Ini get the serial day number, Hotel.Ini gets the
    // dd.MM.yyyy text, and nothing is shown.
    void setProgramDateStoresRowAndCopies()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The day close after midnight: 02:00 on the 15th, the business day is the 14th.
        st.clock.time = QDateTime(QDate(2026, 12, 15), QTime(2, 0));
        QVERIFY(sdm.SetProgramDate(QDate(2026, 12, 14)));
        // Adds a day to the value just read, so setting and reading must agree on the stored date.
        QVERIFY(sdm.SetProgramDate(sdm.ProgramDate().addDays(1)));
        QCOMPARE(sdm.ProgramDate(), QDate(2026, 12, 15));
        QCOMPARE(ptarihRows(st), QList<QDate>{QDate(2026, 12, 15)});
        // 30 December 1899 is day 0.
        QCOMPARE(ProgramDateService::serialText(QDate(1899, 12, 31)), QStringLiteral("1"));
        const QString serial = ProgramDateService::serialText(QDate(2026, 12, 15));
        // 1.1.2026 is day 46023 and 15.12 is 348 days later: 46023 + 348 = 46371.
        QCOMPARE(serial, QStringLiteral("46371"));
        QCOMPARE(iniValue(st, QStringLiteral("Date.Ini")), serial);
        QCOMPARE(iniValue(st, QStringLiteral("Database.Ini")), serial);
        QCOMPARE(iniValue(st, QStringLiteral("Hotel.Ini")), QStringLiteral("15.12.2026"));
        QVERIFY(st.ui.messages.isEmpty());
    }

    // Storing the date rewrites Database.Ini, so the connection settings held in memory are
    // read again from it: a switch changed in the file meanwhile takes effect.
    void storingTheDateReadsTheConnectionFileAgain_data() { TestStation::addBackendRows(); }
    void storingTheDateReadsTheConnectionFileAgain()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.connection.programDateFollowsZ);
        sdm.WriteConnectionSetting(QStringLiteral("Otel"),
                                   QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                                   QStringLiteral("0"));
        // Writing the file alone leaves the switch held in memory unchanged.
        QVERIFY(sdm.connection.programDateFollowsZ);
        QVERIFY(sdm.SetProgramDate(QDate(2026, 12, 14)));
        QVERIFY(!sdm.connection.programDateFollowsZ);
        // Reading the file again must not drop the configured flag.
        QVERIFY(sdm.connection.configured);
        QVERIFY(st.ui.messages.isEmpty());
    }

    void failedSetKeepsTheOldDate_data() { TestStation::addBackendRows(); }
    // A failed insert after the DELETE leaves SetProgramDate returning false with a message, and
    // both PTARIH and Date.Ini still hold the 10th.
    void failedSetKeepsTheOldDate()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.SetProgramDate(QDate(2026, 12, 10)));
        // A PTARIH that refuses the new row: the change fails after its DELETE has run.
        QVERIFY(st.openDirect()->exec(QStringLiteral("DROP TABLE PTARIH")));
        // The extra NOT NULL column X has no default, so any insert that leaves X out fails, while
        // the old row, inserted with X, is there for the DELETE.
        QVERIFY(st.openDirect()->exec(QStringLiteral("CREATE TABLE PTARIH (TARIH DATE NOT NULL, "
                                                     "X INTEGER NOT NULL)")));
        QVERIFY(st.openDirect()->exec(QStringLiteral("INSERT INTO PTARIH (TARIH,X) VALUES (")
                                      + sdm.SqlDateLiteral(QDate(2026, 12, 10))
                                      + QStringLiteral(",1)")));
        st.ui.clear();
        QVERIFY(!sdm.SetProgramDate(QDate(2026, 12, 11)));
        QVERIFY(!st.ui.messages.isEmpty()); // reported
        QCOMPARE(ptarihRows(st), QList<QDate>{QDate(2026, 12, 10)});
        // Date.Ini also keeps the old serial, so no copy is written when the row cannot be stored.
        QCOMPARE(iniValue(st, QStringLiteral("Date.Ini")),
                 ProgramDateService::serialText(QDate(2026, 12, 10)));
    }

    // Each outcome runs on both backends: the same date asks nothing; Cancel or No to the first
    // question declines; Yes then true to the second abandons; Yes then false changes. questions
    // is how many prompts must appear.
    void manualChange_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QVariantList>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("change");
        const QDate other(2026, 12, 20);
        // Unlike addBackendRows, this adds the backend column by hand next to this test's own
        // columns.
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            QTest::addRow("%s/same date", b)
                << backend << QDate(2026, 12, 14) << QVariantList() << 0 << int(Change::Unchanged);
            QTest::addRow("%s/cancelled", b)
                << backend << other << QVariantList{int(Answer::Cancel)} << 1
                << int(Change::Declined);
            QTest::addRow("%s/not sure", b)
                << backend << other << QVariantList{int(Answer::No)} << 1 << int(Change::Declined);
            QTest::addRow("%s/abandoned", b)
                << backend << other << QVariantList{int(Answer::Yes), true} << 2
                << int(Change::Abandoned);
            QTest::addRow("%s/changed", b)
                << backend << other << QVariantList{int(Answer::Yes), false} << 2
                << int(Change::Changed);
        }
    }
    void manualChange()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QDate, picked);
        QFETCH(QVariantList, answers);
        QFETCH(int, questions);
        QFETCH(int, change);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        // The user code ends up in the trace line checked at the end.
        sdm.currentUser = QStringLiteral("ADMIN");
        // Answers are given before the call, in the order the questions come.
        for (const QVariant &a : answers)
            st.ui.answer(a);
        QCOMPARE(int(sdm.programDates.ChangeProgramDate(picked)), change);
        QCOMPARE(st.ui.questions.size(), questions);
        QVERIFY(st.ui.unexpected.isEmpty());
        if (questions > 0)
            QCOMPARE(st.ui.questions.at(0),
                     QStringLiteral("20.12.2026 olarak değiştirilecektir; Emin misiniz ?"));
        if (questions > 1)
            QCOMPARE(st.ui.questions.at(1),
                     QStringLiteral("Bu tüm sistemdeki işlemlerin tarihini etkileyecektir ; "
                                    "Vazgeçmek İster misiniz ?"));
        // Only Changed stores the picked date, shows one message and adds one Liste entry to
        // Actions/TARIH.ACT naming the user and both dates; every other outcome keeps the 14th and
        // writes nothing.
        const bool changed = change == int(Change::Changed);
        QCOMPARE(ptarihRows(st), QList<QDate>{changed ? picked : QDate(2026, 12, 14)});
        IniFile trace(st.path(QStringLiteral("Actions/TARIH.ACT")));
        QVERIFY(trace.load());
        const QStringList keys = trace.keys(QStringLiteral("Liste"));
        QCOMPARE(keys.size(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(st.ui.messageTexts(),
                     QStringList{QStringLiteral("Program tarihi 20.12.2026 olarak değiştirildi")});
            QCOMPARE(trace.value(QStringLiteral("Liste"), keys.at(0)),
                     QStringLiteral("ADMIN KODLU KULLANICI PROGRAM TARIHINI 14.12.2026 DEN "
                                    "20.12.2026 GüNüNE DEĞİŞTİRDİ"));
        } else {
            QVERIFY(st.ui.messages.isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramDate)
#include "tst_ProgramDate.moc"
