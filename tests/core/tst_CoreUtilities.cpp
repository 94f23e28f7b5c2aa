// The small services of the system data module.

#include "TestStation.h"

#include <QtTest>

// TFSDM's standalone helpers and its message, file-copy and branch-picking services are tested
// here. Each slot ending in _data adds rows, and QtTest runs the slot of the same name without
// that suffix once per row.
class TestCoreUtilities : public QObject
{
    Q_OBJECT

private slots:
    void roundTo_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // Exact halves go to the even neighbour: 2.5 and -2.5 become 2 and -2, and 3.5 becomes 4.
        QTest::newRow("half to even, down") << 2.5 << 0 << 2.0;
        QTest::newRow("half to even, up") << 3.5 << 0 << 4.0;
        QTest::newRow("negative half") << -2.5 << 0 << -2.0;
        // 0.125 and 0.375 are exact in binary, so at two decimals they are true ties: 0.125 goes
        // to the even 0.12 and 0.375 to the even 0.38.
        QTest::newRow("kuruş half down") << 0.125 << 2 << 0.12;
        QTest::newRow("kuruş half up") << 0.375 << 2 << 0.38;
        QTest::newRow("ordinary") << 1234.5678 << 2 << 1234.57;
        // A negative decimals count rounds left of the point: 15 at -1 is a tie between 10 and 20
        // and lands on the even tens digit, giving 20.
        QTest::newRow("tens") << 15.0 << -1 << 20.0;
    }
    void roundTo()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        // QCOMPARE on doubles uses Qt's fuzzy comparison, so 1234.57 need not match the result bit
        // for bit.
        QCOMPARE(TFSDM::RoundTo(value, decimals), rounded);
    }

    void sqlNumberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole values carry no trailing ".0", and the separator is a period whatever the locale.
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("fraction") << 1234.5 << "1234.5";
        QTest::newRow("negative") << -0.25 << "-0.25";
        // In binary, 0.1 + 0.2 is slightly above 0.3, yet the text must still read 0.3.
        QTest::newRow("sum error") << (0.1 + 0.2) << "0.3";
    }
    void sqlNumberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(TFSDM::SqlNumberText(value), text);
    }

    void monthAndYearBounds_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("firstOfMonth");
        QTest::addColumn<QDate>("lastOfMonth");
        QTest::addColumn<QDate>("firstOfYear");
        QTest::addColumn<QDate>("lastOfYear");
        // The rows cover a leap-year February with 29 days, a common-year February with 28, and a
        // date that is itself the last of its month and of its year.
        QTest::newRow("leap February")
            << QDate(2024, 2, 10) << QDate(2024, 2, 1) << QDate(2024, 2, 29) << QDate(2024, 1, 1)
            << QDate(2024, 12, 31);
        QTest::newRow("February") << QDate(2026, 2, 10) << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                                  << QDate(2026, 1, 1) << QDate(2026, 12, 31);
        QTest::newRow("last day") << QDate(2026, 12, 31) << QDate(2026, 12, 1)
                                  << QDate(2026, 12, 31) << QDate(2026, 1, 1)
                                  << QDate(2026, 12, 31);
    }
    void monthAndYearBounds()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, firstOfMonth);
        QFETCH(QDate, lastOfMonth);
        QFETCH(QDate, firstOfYear);
        QFETCH(QDate, lastOfYear);
        QCOMPARE(TFSDM::FirstOfMonth(date), firstOfMonth);
        QCOMPARE(TFSDM::LastOfMonth(date), lastOfMonth);
        QCOMPARE(TFSDM::FirstOfYear(date), firstOfYear);
        QCOMPARE(TFSDM::LastOfYear(date), lastOfYear);
    }

    void messagesAreTranslatedForOtherLanguages()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        // The translator only prefixes "EN:", so the recorded texts show which calls were
        // translated.
        sdm.translator = [](const QString &text) { return QStringLiteral("EN:") + text; };
        // The language is not set yet, so this message is expected untranslated. The warning after
        // the switch to ENGLISH is expected with the prefix.
        sdm.ShowInfo(QStringLiteral("Kayıt bulunamadı"));
        sdm.language = QStringLiteral("ENGLISH");
        sdm.ShowWarning(QStringLiteral("Kayıt bulunamadı"));
        // The two chained replies serve the two questions below in order: true for AskYesNo, then
        // No for AskYesNoCancel.
        st.ui.answer(true).answer(UserInteraction::Answer::No);
        QVERIFY(sdm.AskYesNo(QStringLiteral("Silinsin mi ?")));
        QCOMPARE(sdm.AskYesNoCancel(QStringLiteral("Kaydedilsin mi ?")),
                 UserInteraction::Answer::No);
        QCOMPARE(st.ui.messageTexts(),
                 (QStringList{QStringLiteral("Kayıt bulunamadı"),
                              QStringLiteral("EN:Kayıt bulunamadı")}));
        // Under ENGLISH, the AskYesNo question is expected translated, while the AskYesNoCancel
        // question is expected as given.
        QCOMPARE(
            st.ui.questions,
            (QStringList{QStringLiteral("EN:Silinsin mi ?"), QStringLiteral("Kaydedilsin mi ?")}));
        // The second argument picks the status panel. Without it the text is expected in panel 0.
        sdm.ShowStatus(QStringLiteral("oturum"), 1);
        sdm.ShowStatus(QStringLiteral("bilgi"));
        QCOMPARE(st.ui.status[1], QStringLiteral("oturum"));
        QCOMPARE(st.ui.status[0], QStringLiteral("bilgi"));
    }

    void copyFileReplacesTheTarget()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        const QString source = st.path(QStringLiteral("kaynak.bin"));
        const QString target = st.path(QStringLiteral("hedef.bin"));
        // 3 << 20 is 3,145,728 bytes. i * 7, wrapped to a char, repeats every 256 bytes, so a byte
        // out of place breaks the comparison.
        QByteArray bytes(3 << 20, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7);
        // The target already holds four other bytes. A byte-for-byte match afterwards shows that
        // CopyFile replaced it rather than refusing or appending.
        for (const auto &[path, content] :
             {std::pair{source, bytes}, std::pair{target, QByteArray("eski")}}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        QVERIFY(sdm.CopyFile(source, target));
        QFile copy(target);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), bytes);
        // A successful copy raises no message.
        QVERIFY(st.ui.messages.isEmpty());

        // A source that does not exist makes CopyFile return false and report exactly one message.
        QVERIFY(!sdm.CopyFile(st.path(QStringLiteral("yok.bin")), target));
        QCOMPARE(st.ui.messages.size(), 1);
    }

    // addBackendRows adds one row per database backend, and VELMORA_BACKEND fetches it in the test
    // slot.
    void pickBranches_data() { TestStation::addBackendRows(); }
    void pickBranches()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        for (const char *row : {"(1,'A','Merkez')", "(2,'B','Bahçe')", "(3,'C','Sahil')"})
            QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO SUBELER (SUBEID,SUBEKODU,SUBEADI) "
                                              "VALUES ")
                               + QString::fromUtf8(row)));
        // allowedBranches limits the offered items to codes A and C. The lower-case "a" still
        // admits branch A, so the codes compare regardless of case.
        sdm.allowedBranches = QStringLiteral(",a,C,");
        st.ui.clear();
        st.ui.answer(QStringList{QStringLiteral("A Merkez")});
        // Items are offered as "code name", and the current ",C," shows as a checked C. The reply
        // picks only A, so the result holds A alone in the same comma-wrapped form.
        QCOMPARE(sdm.PickBranches(QStringLiteral(",C,")), QStringLiteral(",A,"));
        QCOMPARE(st.ui.questions, QStringList{QStringLiteral("Liste")});
        QCOMPARE(st.ui.offeredItems,
                 (QStringList{QStringLiteral("A Merkez"), QStringLiteral("C Sahil")}));
        QCOMPARE(st.ui.offeredChecks, (QList<bool>{false, true}));

        // With no restriction, all three branches are offered.
        sdm.allowedBranches.clear();
        st.ui.answer(QStringList{QStringLiteral("B Bahçe"), QStringLiteral("C Sahil")});
        QCOMPARE(sdm.PickBranches(QString()), QStringLiteral(",B,C,"));
        QCOMPARE(st.ui.offeredItems.size(), 3);
        // A null QVariant reply stands for a cancelled list, and the previous selection comes back
        // unchanged.
        st.ui.answer(QVariant()); // cancelled
        QCOMPARE(sdm.PickBranches(QStringLiteral(",A,")), QStringLiteral(",A,"));
    }
};

QTEST_GUILESS_MAIN(TestCoreUtilities)
#include "tst_CoreUtilities.moc"
