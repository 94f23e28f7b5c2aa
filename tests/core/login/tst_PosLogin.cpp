// The POS login: the default waiter, the departments of waiter and station, the values of the
// run; and the full login of the back office.

#include "TestStation.h"

#include "PasswordHash.h"
#include "PosLogin.h"
#include "UserLogin.h"
#include "WaiterFixture.h"

#include <QSqlQuery>
#include <QtTest>

// Each slot builds its own TestStation, lays down POS tables or makes a quiet start, and adds
// departments, waiters or users through WaiterFixture or plain SQL. It then drives PosLogin or
// UserLogin and checks both the returned result structs and the login values they leave on the
// station's TFSDM.
class TestPosLogin : public QObject
{
    Q_OBJECT

private slots:
    // Filled by TestStation::addBackendRows, so the slot below runs once per row; VELMORA_BACKEND
    // declares backend, which every TestStation in the slot is built on.
    void defaultWaiterOnEmptyGarson_data() { TestStation::addBackendRows(); }
    // No waiter is added, only department 10, yet the default password value is accepted as a
    // card. A GRS waiter then has its code stored as a keyed hash, while the default password
    // setting keeps the clear value.
    void defaultWaiterOnEmptyGarson()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        // Begin runs before ConfirmCard here; valuesOfTheRun shows that Begin() with no argument
        // also clears the department and waiter an earlier login left behind.
        PosLogin login(sdm);
        login.Begin();
        // With department 10 the only one added, the card result names it as the department and
        // sets confirmNow.
        const PosLogin::CardResult card = login.ConfirmCard(PosLogin::defaultPasswordValue);
        QVERIFY(card.accepted);
        QCOMPARE(card.department, QStringLiteral("10"));
        QVERIFY(card.confirmNow);
        const QString stored = WaiterFixture::storedCode(sdm, QStringLiteral("GRS"));
        QVERIFY(WaiterSecret::isKeyedHash(stored));
        QCOMPARE(sdm.ReadSetting(
                     PosLogin::defaultPasswordSection, PosLogin::defaultPasswordKey, QString()),
                 PosLogin::defaultPasswordValue);

        // The first login insists on a new code: too short, mismatched, then accepted.
        st.ui.answer(QStringLiteral("12"))
            .answer(QStringLiteral("7531"))
            .answer(QStringLiteral("7532"))
            .answer(QStringLiteral("7531"))
            .answer(QStringLiteral("7531"));
        // Confirm consumes all five queued answers before accepting; the empty pending queue
        // checked next would fail if a prompt were skipped or an extra one asked.
        const PosLogin::ConfirmResult done
            = login.Confirm(card.department, PosLogin::defaultPasswordValue);
        QVERIFY(done.accepted);
        QVERIFY(st.ui.pending.isEmpty());
        QCOMPARE(sdm.waiterCode, QStringLiteral("GRS"));
        QCOMPARE(sdm.currentUser, QStringLiteral("STANDART GARSON"));
        QVERIFY(done.showMainMenu);
        // Once the code has changed, the default value no longer passes as a card, and the new
        // code 7531 logs in with no question at all, which the cleared question list proves.
        QVERIFY(!login.ConfirmCard(PosLogin::defaultPasswordValue).accepted);
        st.ui.questions.clear();
        QVERIFY(login.Confirm(QStringLiteral("10"), QStringLiteral("7531")).accepted);
        QVERIFY(st.ui.questions.isEmpty());

        // Refusing the change refuses the login.
        TestStation other(backend);
        // A second TestStation, started afresh with POS tables and its own department 10, repeats
        // the first card on a separate PosLogin.
        QVERIFY(WaiterFixture::startWithPosTables(other));
        QVERIFY(
            WaiterFixture::addDepartment(*other.sdm, QStringLiteral("10"), QStringLiteral("R")));
        PosLogin second(*other.sdm);
        QVERIFY(second.ConfirmCard(PosLogin::defaultPasswordValue).accepted);
        // An empty QVariant answers the new-code prompt: Confirm is then not accepted, reports
        // passwordChangeRefused and leaves departmentCode empty.
        other.ui.answer(QVariant());
        const PosLogin::ConfirmResult refused
            = second.Confirm(QStringLiteral("10"), PosLogin::defaultPasswordValue);
        QVERIFY(!refused.accepted);
        QVERIFY(refused.passwordChangeRefused);
        QVERIFY(other.sdm->departmentCode.isEmpty());
    }

    // stationList and automatic are the two station settings written in the test, and waiterList
    // is the waiter's own department list. offered holds the codes ConfirmCard returns, in order,
    // chosen is the department it preselects (empty for none), and beforeCard is what
    // StationDepartments returns. Lists run in department-name order, so {20,10} is BAR then
    // RESTORAN.
    void departmentsOfWaiterAndStation_data()
    {
        QTest::addColumn<QString>("stationList");
        QTest::addColumn<QString>("automatic");
        QTest::addColumn<QString>("waiterList");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("beforeCard"); // what the picker offers before a card
        const QStringList station{"20", "10"};
        const QStringList all{"20", "10", "1"};
        // The waiter may use only 20, so the station's automatic 10 is not preselected and chosen
        // stays empty.
        QTest::newRow("waiter 20, automatic 10") << "10,20"
                                                 << "10"
                                                 << "20" << QStringList{"20"} << "" << station;
        // The automatic 20 is also the waiter's, so it is preselected.
        QTest::newRow("waiter 20, automatic 20") << "10,20"
                                                 << "20"
                                                 << "20" << QStringList{"20"} << "20" << station;
        // An empty waiter list offers every station department, 20 then 10 by name, and the
        // automatic 10 is among them and is chosen.
        QTest::newRow("waiter all") << "10,20"
                                    << "10"
                                    << "" << QStringList{"20", "10"} << "10" << station;
        // A list item is a whole code: "1" is not in "10,20".
        QTest::newRow("no part match") << "10,20"
                                       << "1"
                                       << "" << QStringList{"20", "10"} << "" << station;
        // An empty station list means all three departments. The waiter's 1,10 is offered as 10
        // then 1 (RESTORAN before TERAS), and the automatic 1 is chosen.
        QTest::newRow("station all") << ""
                                     << "1"
                                     << "1,10" << QStringList{"10", "1"} << "1" << all;
    }
    // Three departments and one waiter with code 1111 are set up and the row's settings written.
    // The card, a refused department, the confirmation and department switching are then all
    // checked against the same offered list.
    void departmentsOfWaiterAndStation()
    {
        QFETCH(QString, stationList);
        QFETCH(QString, automatic);
        QFETCH(QString, waiterList);
        QFETCH(QStringList, offered);
        QFETCH(QString, chosen);
        QFETCH(QStringList, beforeCard);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        // Ordered by name: BAR (20), RESTORAN (10), TERAS (1).
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("20"), QStringLiteral("BAR")));
        QVERIFY(WaiterFixture::addDepartment(sdm, QStringLiteral("1"), QStringLiteral("TERAS")));
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("01"),
                                         QStringLiteral("ALI"),
                                         1,
                                         QStringLiteral("1111"),
                                         QStringLiteral("3"),
                                         waiterList));
        // Both settings are written under sdm.stationName as their section, so they belong to this
        // station alone; the values are the row's comma-separated list and automatic code.
        sdm.WriteSetting(
            sdm.stationName, QStringLiteral("POS un Calısabildigi Departmanlar"), stationList);
        sdm.WriteSetting(
            sdm.stationName, QStringLiteral("POS un Otomatik Acilan Departman Kodu"), automatic);
        PosLogin login(sdm);
        // Before any card the picker lists the station's departments alone, in name order; the
        // waiter's list plays no part yet, as the first row shows.
        QStringList stationCodes;
        for (const PosLogin::Department &d : login.StationDepartments())
            stationCodes << d.code;
        QCOMPARE(stationCodes, beforeCard);
        const PosLogin::CardResult r = login.ConfirmCard(QStringLiteral("1111"));
        QVERIFY(r.accepted);
        QStringList codes;
        for (const PosLogin::Department &d : r.departments)
            codes << d.code;
        QCOMPARE(codes, offered);
        QCOMPARE(r.department, chosen);
        // confirmNow follows whether a department was preselected: true in the rows with a chosen
        // code, false in the others.
        QCOMPARE(r.confirmNow, !chosen.isEmpty());
        QCOMPARE(r.message, QStringLiteral("Kartınız Onaylandı. Departman Seçiniz...."));
        // With true as the second argument, confirmNow is false in every row, whether a department
        // was chosen or not.
        QCOMPARE(login.ConfirmCard(QStringLiteral("1111"), true).confirmNow, false);
        // A department the waiter may not use here is refused at the confirmation.
        const PosLogin::ConfirmResult refused
            = login.Confirm(QStringLiteral("99"), QStringLiteral("1111"));
        QVERIFY(!refused.accepted);
        QCOMPARE(refused.message, QStringLiteral("Bu terminalde geçersiz departman..."));

        // Logged in, the waiter's department tiles offer the same departments; a tap on one of
        // them changes the department, one he may not use here changes nothing.
        QVERIFY(login.Confirm(offered.first(), QStringLiteral("1111")).accepted);
        QStringList tiles;
        for (const PosLogin::Department &d : login.WaiterDepartments())
            tiles << d.code;
        QCOMPARE(tiles, offered);
        QVERIFY(!login.SwitchDepartment(QStringLiteral("99")));
        // Only rows that do not offer 1 check it here; in the station-all row 1 is the last
        // offered code and is switched to below.
        if (!offered.contains(QStringLiteral("1")))
            QVERIFY(!login.SwitchDepartment(QStringLiteral("1")));
        // The refused switches left the department as it was confirmed.
        QCOMPARE(sdm.departmentCode, offered.first());
        QVERIFY(login.SwitchDepartment(offered.last()));
        QCOMPARE(sdm.departmentCode, offered.last());
        // The expected name is looked up by position in two parallel lists: for an offered.last()
        // of 10 the index is 1, giving RESTORAN.
        QCOMPARE(sdm.departmentName,
                 QStringList({"BAR", "RESTORAN", "TERAS"})
                     .at(QStringList({"20", "10", "1"}).indexOf(offered.last())));
    }

    // level is the waiter's level as a string, and menu is the expected showMainMenu. userRowLevel
    // is the YETKISI of a user row carrying the waiter's code (-1 for none), and userLevel is what
    // sdm.userLevel must hold after Confirm. Traced from the rows: level 7 alone gives 7 and the
    // menu; 3 with a user row of 4 gives 4; 10 with a user row of 0 gives 7; SEF with no user row
    // gives 0 and the menu.
    void valuesOfTheRun_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("menu");
        QTest::addColumn<int>("userRowLevel"); // -1: no USER row
        QTest::addColumn<int>("userLevel");
        QTest::newRow("7") << "7" << true << -1 << 7;
        QTest::newRow("3") << "3" << false << 4 << 4;
        QTest::newRow("10") << "10" << false << 0 << 7;
        // Not a user of the program: the waiter card's level, never a manager's by default.
        QTest::newRow("3 without user") << "3" << false << -1 << 3;
        QTest::newRow("SEF without user") << "SEF" << true << -1 << 0;
    }
    void valuesOfTheRun()
    {
        QFETCH(QString, level);
        QFETCH(bool, menu);
        QFETCH(int, userRowLevel);
        QFETCH(int, userLevel);
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addWaiter(
            sdm, QStringLiteral("W1"), QStringLiteral("AYŞE"), 4, QStringLiteral("4444"), level));
        if (userRowLevel >= 0)
            QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO \"user\" (KODU,ADI,YETKISI) VALUES "
                                              "('W1','AYŞE',")
                               + QString::number(userRowLevel) + u')'));
        // The setting whose key names department 10, set to 1, comes back as departmentHappyHour 1
        // once department 10 is confirmed.
        sdm.WriteSetting(QStringLiteral("Urun"),
                         QStringLiteral("10 Nolu Departmanda Happy Hour Uygula"),
                         QStringLiteral("1"));
        PosLogin login(sdm);
        const PosLogin::ConfirmResult r
            = login.Confirm(QStringLiteral("10"), QStringLiteral("4444"));
        QVERIFY(r.accepted);
        QCOMPARE(r.showMainMenu, menu);
        QCOMPARE(sdm.userLevel, userLevel);
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));
        QCOMPARE(sdm.departmentName, QStringLiteral("RESTORAN"));
        QCOMPARE(sdm.waiterCode, QStringLiteral("W1"));
        QCOMPARE(sdm.waiterName, QStringLiteral("AYŞE"));
        QCOMPARE(sdm.waiterGroupId, 4);
        QCOMPARE(sdm.waiterLevel, level);
        // rightsCode takes the waiter's name, and auditUser is that name followed by the host name
        // in parentheses.
        QCOMPARE(sdm.rightsCode, QStringLiteral("AYŞE"));
        QCOMPARE(sdm.departmentHappyHour, 1);
        QCOMPARE(sdm.auditUser, QStringLiteral("AYŞE (") + sdm.hostName + u')');
        // A department change starts over the login it replaces, which stays until another is
        // confirmed; a new login starts from nobody.
        login.Begin(true);
        QCOMPARE(sdm.departmentCode, QStringLiteral("10"));
        QCOMPARE(sdm.waiterCode, QStringLiteral("W1"));
        QCOMPARE(sdm.waiterGroupId, 4);
        // Begin() with no argument resets waiterGroupId to 0 as well as the codes.
        login.Begin();
        QVERIFY(sdm.departmentCode.isEmpty());
        QVERIFY(sdm.waiterCode.isEmpty());
        QCOMPARE(sdm.waiterGroupId, 0);
        // The code is never shown anywhere.
        for (const QString &text : st.ui.statusHistory + st.ui.messageTexts())
            QVERIFY(!text.contains(QStringLiteral("4444")));
    }

    void clearCodeWorksOnceThenIsHashed_data() { TestStation::addBackendRows(); }
    // The waiter is added with code 246810 and a final true argument. By the time Begin has run,
    // no GARSON row holds 246810 as clear GSIFRE text, yet the code still confirms.
    void clearCodeWorksOnceThenIsHashed()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(WaiterFixture::startWithPosTables(st));
        TFSDM &sdm = *st.sdm;
        QVERIFY(
            WaiterFixture::addDepartment(sdm, QStringLiteral("10"), QStringLiteral("RESTORAN")));
        QVERIFY(WaiterFixture::addWaiter(sdm,
                                         QStringLiteral("W1"),
                                         QStringLiteral("ALI"),
                                         1,
                                         QStringLiteral("246810"),
                                         QStringLiteral("7"),
                                         QString(),
                                         true));
        // The two card-reader station settings hold ';' and '?', and those characters are stripped
        // from what is read, so ';246810?' confirms as 246810.
        sdm.WriteStationSetting(QStringLiteral("Kart Okuyucu"),
                                QStringLiteral(" 1. Temizlenecek Karakter"),
                                QStringLiteral(";"));
        sdm.WriteStationSetting(QStringLiteral("Kart Okuyucu"),
                                QStringLiteral(" 2. Temizlenecek Karakter"),
                                QStringLiteral("?"));
        PosLogin login(sdm);
        login.Begin();
        auto db = st.openDirect();
        QCOMPARE(
            db->scalar(QStringLiteral("SELECT COUNT(*) FROM GARSON WHERE GSIFRE='246810'")).toInt(),
            0);
        QVERIFY(login.Confirm(QStringLiteral("10"), QStringLiteral(";246810?")).accepted);
        // A code one digit off is refused; ConfirmCard is called twice and gives the same refusal,
        // with the message checked next.
        QVERIFY(!login.ConfirmCard(QStringLiteral("246811")).accepted);
        QCOMPARE(login.ConfirmCard(QStringLiteral("246811")).message,
                 QStringLiteral("Kart Onaylanmadı..."));
    }

    void firstUserOfAnEmptyUserTable_data() { TestStation::addBackendRows(); }
    // The test adds no user rows before this. Begin returns the user set before and clears
    // currentUser, an empty code is refused, and code S with no password is accepted and given
    // GENEL rights, level 7 and the name Supervisor.
    void firstUserOfAnEmptyUserTable()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.currentUser = QStringLiteral("S");
        UserLogin login(sdm);
        QCOMPARE(login.Begin(), QStringLiteral("S"));
        QVERIFY(sdm.currentUser.isEmpty());
        QString error;
        QVERIFY(!login.Confirm(QString(), QString(), &error));
        QCOMPARE(error, QStringLiteral("Kullanıcı Kodunu Giriniz"));
        QVERIFY(login.Confirm(QStringLiteral("S"), QString(), &error));
        QCOMPARE(st.ui.messageTexts().last(),
                 QStringLiteral("İlk Kullanıcı Kodu S Olarak Eklenmiştir !"));
        QCOMPARE(sdm.currentUser, QStringLiteral("S"));
        QCOMPARE(sdm.rightsCode, QStringLiteral("GENEL"));
        QCOMPARE(sdm.userLevel, 7);
        QCOMPARE(sdm.userFullName, QStringLiteral("Supervisor"));
        QVERIFY(sdm.loggedIn);
        // The new user gets an ERISIM row with STATU A, found through its USERID, and the user
        // table ends with two rows.
        auto db = st.openDirect();
        QCOMPARE(db->scalar(QStringLiteral("SELECT STATU FROM ERISIM WHERE USERID=(SELECT USERID "
                                           "FROM \"user\" WHERE KODU='S')"))
                     .toString(),
                 QStringLiteral("A"));
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"user\"")).toInt(), 2);
        // A code with no user row is refused with an error of its own.
        QVERIFY(!login.Confirm(QStringLiteral("X"), QString(), &error));
        QCOMPARE(error, QStringLiteral("Kullanıcı Kodunuz Bulunamadı."));
    }

    void clearPasswordLogsInOnceThenIsHashed_data() { TestStation::addBackendRows(); }
    // User A is inserted with the clear password eski'sifre, its quote doubled for SQL. A prefix
    // of the password fails and sets the wrong flag. The full password logs in and loads rights,
    // level and language from the row.
    void clearPasswordLogsInOnceThenIsHashed()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO \"user\" (KODU,ADI,YETKISI,SIFRESI,DIL) "
                                          "VALUES ('A','Ahmet',3,'eski''sifre','ENGLISH')")));
        UserLogin login(sdm);
        login.Begin();
        QString error;
        bool wrong = false;
        QVERIFY(!login.Confirm(QStringLiteral("A"), QStringLiteral("eski"), &error, &wrong));
        QCOMPARE(error, QStringLiteral("Şifreniz Hatalı"));
        QVERIFY(wrong);
        QVERIFY(login.Confirm(QStringLiteral("A"), QStringLiteral("eski'sifre"), &error));
        QCOMPARE(sdm.rightsCode, QStringLiteral("A"));
        QCOMPARE(sdm.userLevel, 3);
        QCOMPARE(sdm.language, QStringLiteral("ENGLISH"));
        // After that login SIFRESI holds a PasswordHash hash. The clear password still logs in
        // against it, while the stored hash text itself, given as a password, does not.
        auto db = st.openDirect();
        const QString stored = db->scalar(QStringLiteral("SELECT SIFRESI FROM \"user\" WHERE "
                                                         "KODU='A'"))
                                   .toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(login.Confirm(QStringLiteral("A"), QStringLiteral("eski'sifre"), &error));
        QVERIFY(!login.Confirm(QStringLiteral("A"), stored, &error));
    }

    // User S gets two unread MESAJ rows and the message check setting is switched on. With Yes
    // queued, Confirm asks about the unread count and hands openMessages a filter on ALAN.
    void unreadMessagesAndCancel()
    {
        TestStation st(TestStation::Backend::Sqlite);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO \"user\" (KODU,ADI,YETKISI) VALUES "
                                          "('S','S',7)")));
        for (int i = 0; i < 2; ++i)
            QVERIFY(sdm.RunSql(QStringLiteral("INSERT INTO MESAJ (GONDEREN,ALAN,OKUNDU) VALUES "
                                              "('X','S',0)")));
        sdm.WriteSetting(QStringLiteral("Mesaj"),
                         QStringLiteral("Login Yaptığında Mesajları Kontrol Et"),
                         QStringLiteral("1"));
        UserLogin login(sdm);
        QString filter;
        // openMessages is replaced by a lambda that records the filter instead of opening
        // anything.
        login.openMessages = [&filter](const QString &f) { filter = f; };
        login.Begin();
        st.ui.answer(UserInteraction::Answer::Yes);
        QString error;
        QVERIFY(login.Confirm(QStringLiteral("S"), QString(), &error));
        QCOMPARE(st.ui.questions.last(),
                 QStringLiteral("2 Adet Okunmamış Mesajınız Var; Görmek İster misiniz ?"));
        QCOMPARE(filter, QStringLiteral("ALAN = 'S'"));

        // Cancel asks whether the program may close and returns the answer: false for a false
        // answer, true for a true one.
        st.ui.answer(false);
        QVERIFY(!login.Cancel());
        QCOMPARE(sdm.userLevel, 0);
        st.ui.answer(true);
        QVERIFY(login.Cancel());
        QCOMPARE(st.ui.questions.last(), QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"));
    }
};

// Creates a QCoreApplication rather than a QApplication and runs each private slot with its data
// rows.
QTEST_GUILESS_MAIN(TestPosLogin)
#include "tst_PosLogin.moc"
