// What the system data module does when the program starts on a database.

#include "TestStation.h"

#include "DefaultObjects.h"
#include "DemoData.h"
#include "FixedClock.h"
#include "WaiterSecret.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Covers what TFSDM does when it starts through TestStation: file permissions, CONFIG defaults,
// values read at start, currency rates, rebuilding default objects, the login line and access
// tracking. Most cases run once per backend row.
class TestStartUp : public QObject
{
    Q_OBJECT

private slots:
    // The demo's waiter codes never reach the disk in clear: not in the database file, not in
    // its write-ahead log while the program runs on it. The database and its folder are the
    // owner's alone.
    void demoDatabaseHoldsNoWaiterCodeInClear()
    {
        // The temporary folder and the demo database in it are removed when the test ends.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const StationFolder station(dir.path());
        FixedClock clock;
        QString error;
        QVERIFY2(DemoData::Prepare(station, clock, &error), qPrintable(error));
        const QString file = station.path(QStringLiteral("DB/VELMORA.db"));
        const auto ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto ownerOnlyFolder = ownerOnlyFile | QFileDevice::ExeOwner;
        // QFile::permissions also reports the ReadUser-style bits for the current user. Masking
        // with the nine owner, group and other bits keeps only those in the comparison.
        const auto everyone
            = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
              | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(file) & everyone, ownerOnlyFile);
        QCOMPARE(QFile::permissions(station.path(QStringLiteral("DB"))) & everyone,
                 ownerOnlyFolder);

        // The main file, its write-ahead log and its rollback journal are read and joined. Files
        // that are absent are skipped, so the search covers whatever the database has written.
        auto onDisk = [&file]() {
            QByteArray bytes;
            for (const char *suffix : {"", "-wal", "-journal"}) {
                QFile f(file + QString::fromLatin1(suffix));
                if (f.open(QIODevice::ReadOnly))
                    bytes += f.readAll();
            }
            return bytes;
        };
        // A GARSON record holds GKODU, GADI and GSIFRE side by side.
        auto checkNoClearCodes = [](const QByteArray &bytes) {
            QVERIFY(!bytes.contains("MUDUR1234"));
            QVERIFY(!bytes.contains("GARSON AHMET1111"));
            // The third check shows that the field after GKODU holds the secret form. The first
            // two checks therefore pass because the codes are encoded, not because the rows are
            // absent.
            QVERIFY(bytes.contains(QByteArray("MUDUR") + WaiterSecret::prefix.toLatin1()));
        };
        checkNoClearCodes(onDisk());

        // The program opens it in write-ahead mode and writes: the log is the owner's too.
        TVelmoraDB db;
        ConnectionParams p;
        p.kind = SqlDialect::Kind::File;
        p.fileName = file;
        QVERIFY(db.open(p, &error));
        // The update changes no value but still writes, which makes the write-ahead log appear on
        // disk.
        QVERIFY(db.exec(QStringLiteral("UPDATE GARSON SET GYETKI=GYETKI")));
        QVERIFY(QFile::exists(file + QStringLiteral("-wal")));
        QCOMPARE(QFile::permissions(file + QStringLiteral("-wal")) & everyone, ownerOnlyFile);
        checkNoClearCodes(onDisk());
        // The codes still find their waiters.
        WaiterSecret secret(db);
        // matchClause builds a condition that compares a clear code with the stored form, so the
        // lookup needs no clear code in the table. Code 1234 must find MDR, and 1111 must find
        // G01.
        QCOMPARE(db.scalar(QStringLiteral("SELECT GKODU FROM GARSON WHERE ")
                           + secret.matchClause(QStringLiteral("1234")))
                     .toString(),
                 QStringLiteral("MDR"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT GKODU FROM GARSON WHERE ")
                           + secret.matchClause(QStringLiteral("1111")))
                     .toString(),
                 QStringLiteral("G01"));
    }

    // An older station's database file that others could read is made the owner's alone when
    // the program opens it.
    void stationDatabaseBecomesOwnerOnly()
    {
        TestStation st(TestStation::Backend::Sqlite);
        const QString file = st.params().fileName;
        // The check only runs when the database file sits in a folder named DB.
        if (!QFileInfo(file).absolutePath().endsWith(QStringLiteral("/DB")))
            QSKIP("The test station keeps its database outside DB/.");
        // The file is first made readable by group and others, as an older station's file could
        // be.
        QFile::setPermissions(file,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(st.start(QStringLiteral("KASA1")));
        // Only the group and other read bits are checked, and both must be gone after the start.
        QCOMPARE(QFile::permissions(file) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void firstStartFillsConfigWithDefaults_data() { TestStation::addBackendRows(); }
    void firstStartFillsConfigWithDefaults()
    {
        VELMORA_BACKEND(backend);
        // Scratch builds a fresh test database, which has no business date.
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start(QStringLiteral("KASA1")));
        // The only notices are those of the business date, which a new test database lacks.
        for (const QString &text : st.ui.messageTexts())
            QVERIFY2(text.startsWith(QLatin1String("Tarih"))
                         || text.startsWith(QStringLiteral("Günün Tarihi Okunmadı")),
                     qPrintable(text));
        auto db = st.openDirect();

        // One row per setting read: no duplicates, and the defaults as given.
        QSqlQuery dup = db->query(QStringLiteral("SELECT SECTIONSTR,KEYNAME FROM CONFIG GROUP BY "
                                                 "PROGNAME,SECTIONSTR,KEYNAME HAVING COUNT(*)>1"));
        // isActive shows the query ran, so a failed query cannot pass for "no duplicates".
        QVERIFY(dup.isActive());
        QVERIFY(!dup.next());
        // Each entry gives the section, the key and the expected value, all under program name
        // FPOS. The "Ozel Yetkiniz Yok Mesajı" entry expects an empty value.
        const QList<QStringList> expected = {
            {QStringLiteral("Excel"),
             QStringLiteral("Excelde Background Renkleri Kullan"),
             QStringLiteral("1")},
            {QStringLiteral("KASA1-Printer"),
             QStringLiteral(
                 "Listeden Çıktı Türü (0:EkranI 1:EkranII 2:Excel 3:Dosya 5:XML 9:Yazici)"),
             QStringLiteral("0")},
            {QStringLiteral("Menu"),
             QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
             QStringLiteral("0")},
            {QStringLiteral("Gorunum"),
             QStringLiteral("Std Formda Koyu Yazi"),
             QStringLiteral("1")},
            {QStringLiteral("Gorunum"),
             QStringLiteral("Std Formda Yazi Buyuklugu Degissin"),
             QStringLiteral("1")},
            {QStringLiteral("Gorunum"),
             QStringLiteral("Std Formda Yazi Fontu"),
             QStringLiteral("9")},
            {QStringLiteral("TL"), QStringLiteral("TL Kodu"), QStringLiteral("TL")},
            {QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("TL")},
            {QStringLiteral("Rapor Tasarım"),
             QStringLiteral("Raporlarken SQL i Filitreleri ile Birlikte Göster"),
             QStringLiteral("0")},
            {QStringLiteral("Sistem"), QStringLiteral("Ozel Yetkiniz Yok Mesajı"), QString()},
            {QStringLiteral("Yetkilendirme"),
             QStringLiteral("Güvenlik Sistemi Devrede"),
             QStringLiteral("0")},
            {QStringLiteral("Sistem"),
             QStringLiteral("Parametreleri Hafızada Tut"),
             QStringLiteral("1")},
            {QStringLiteral("DataSet"),
             QStringLiteral("Listelerde Std Kayit Sayisi"),
             QStringLiteral("1000")},
            {QStringLiteral("Sistem"), QStringLiteral("Log Tutma Aktif"), QStringLiteral("1")},
            {QStringLiteral("Sistem"), QStringLiteral("Form Adı Kaydet Modu"), QStringLiteral("0")},
            {QStringLiteral("Genel Tanimlar"),
             QStringLiteral("Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"),
             QStringLiteral("0")},
            {QStringLiteral("Rapor Tasarim"),
             QStringLiteral("Ekran Ciktisina Mudahale Edilemesin"),
             QStringLiteral("1")},
            {QStringLiteral("TL"), QStringLiteral("TL Std Kusurat"), QStringLiteral("2")},
            {QStringLiteral("Sistem"),
             QStringLiteral("MDI Sistem Std Olarak Aktif"),
             QStringLiteral("1")},
        };
        for (const QStringList &row : expected) {
            QSqlQuery q
                = db->query(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME='FPOS' "
                                           "AND SECTIONSTR=? AND KEYNAME=?"),
                            {row.at(0), row.at(1)});
            // A missing row fails with section/key/value as the message.
            QVERIFY2(q.next(), qPrintable(row.join(u'/')));
            QCOMPARE(q.value(0).toString(), row.at(2));
        }
        // The two report sections differ by one letter and are two settings.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR "
                                           "IN ('Rapor Tasarim','Rapor Tasarım')"))
                     .toInt(),
                 2);
        // The connection-file setting lives in Database.Ini, not in CONFIG.
        QCOMPARE(st.sdm->ReadConnectionSetting(QStringLiteral("Rapor Tasarim"),
                                               QStringLiteral("Raporda Standart Unvan2"),
                                               QStringLiteral("-")),
                 QString());
    }

    void startUpValues_data() { TestStation::addBackendRows(); }
    void startUpValues()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start(QStringLiteral("KASA1")));
        TFSDM &sdm = *st.sdm;
        QCOMPARE(sdm.stationName, QStringLiteral("KASA1"));
        // The menu file is named after the station and sits in the MNU folder under the station
        // path.
        QCOMPARE(sdm.userMenuFile, st.path(QStringLiteral("MNU/KASA1.MNU")));
        // Start must create the MNU, Tsr and Rpr folders.
        QVERIFY(QDir(st.path(QStringLiteral("MNU"))).exists());
        QVERIFY(QDir(st.path(QStringLiteral("Tsr"))).exists());
        QVERIFY(QDir(st.path(QStringLiteral("Rpr"))).exists());
        QCOMPARE(sdm.localCurrency, QStringLiteral("TL"));
        QCOMPARE(sdm.mainCurrencyRate, 1.0);
        QCOMPARE(sdm.listRowLimit, 1000);
        QCOMPARE(sdm.standardDecimals, 2);
        QCOMPARE(sdm.language, QStringLiteral("TURKISH"));
        QCOMPARE(sdm.userLevel, 0);
        QVERIFY(!sdm.sqlToLog);
        auto db = st.openDirect();
        // Start must also seed the DOVIZ table, since TL is found by its code.
        QCOMPARE(db->scalar(QStringLiteral("SELECT ADI FROM DOVIZ WHERE KODU='TL'")).toString(),
                 QStringLiteral("TURK LIRASI"));
        // The business date was missing: repaired to today, with the two notices.
        QCOMPARE(SqlDialect::toDate(db->scalar(QStringLiteral("SELECT TARIH FROM PTARIH"))),
                 st.clock.today());
    }

    void currencyCodeIsResetAtEveryStart_data() { TestStation::addBackendRows(); }
    void currencyCodeIsResetAtEveryStart()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        auto db = st.openDirect();
        // The stored currency code is changed by hand between two starts on the same database.
        QVERIFY(db->exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='USD' WHERE SECTIONSTR='TL' "
                                        "AND KEYNAME='TL Kodu'")));
        // The second start must write TL back into CONFIG and into localCurrency.
        QVERIFY(st.start());
        QCOMPARE(db->scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR='TL' AND "
                                           "KEYNAME='TL Kodu'"))
                     .toString(),
                 QStringLiteral("TL"));
        QCOMPARE(st.sdm->localCurrency, QStringLiteral("TL"));
    }

    void mainCurrencyRate_data() { TestStation::addBackendRows(); }
    void mainCurrencyRate()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        auto db = st.openDirect();
        const QDate today = st.clock.today();
        // The USD row has KUR1 34.5 and KUR3 35.25. The GBP row has only a zero KUR3.
        QVERIFY(db->exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR1,KUR3) VALUES (")
                         + db->dialect().dateLiteral(today)
                         + QStringLiteral(",'USD',34.5,35.25)")));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH,KODU,KUR3) VALUES (")
                         + db->dialect().dateLiteral(today) + QStringLiteral(",'GBP',0)")));
        // With no rate type, the KUR3 figure 35.25 is expected. A lower-case "kur1" still selects
        // KUR1.
        QCOMPARE(sdm.CurrencyRate(QStringLiteral("USD"), QString(), today), 35.25);
        QCOMPARE(sdm.CurrencyRate(QStringLiteral("USD"), QStringLiteral("kur1"), today), 34.5);
        // The cases after this one all expect 1.0: no row for the day before, a zero rate for GBP,
        // and an empty currency code.
        QCOMPARE(sdm.CurrencyRate(QStringLiteral("USD"), QString(), today.addDays(-1)), 1.0);
        QCOMPARE(sdm.CurrencyRate(QStringLiteral("GBP"), QString(), today), 1.0);
        QCOMPARE(sdm.CurrencyRate(QString(), QString(), today), 1.0);
        // A column that is not a rate column never reaches the SQL text.
        QCOMPARE(
            sdm.CurrencyRate(QStringLiteral("USD"), QStringLiteral("KUR1 FROM CONFIG --"), today),
            35.25);
        // The standard rate type is used for anything not named KUR...
        sdm.WriteSetting(
            QStringLiteral("Sistem"), QStringLiteral("Standart Kur Tipi"), QStringLiteral("KUR1"));
        // With the standard rate type set to KUR1, the unknown "ALIS" now yields the KUR1 figure
        // 34.5.
        QCOMPARE(sdm.CurrencyRate(QStringLiteral("USD"), QStringLiteral("ALIS"), today), 34.5);

        sdm.WriteSetting(
            QStringLiteral("TL"), QStringLiteral("Ana Para Birimi"), QStringLiteral("USD"));
        // The main currency is read at start, so a restart is needed after changing it.
        QVERIFY(st.start());
        QCOMPARE(st.sdm->mainCurrency, QStringLiteral("USD"));
        // The expected 35.25 is the KUR3 figure, even though the standard rate type now names
        // KUR1.
        QCOMPARE(st.sdm->mainCurrencyRate, 35.25);
    }

    void gridFontFollowsItsSwitch()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        QVERIFY(st.start());
        st.sdm->WriteSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Std Formda Yazi Buyuklugu Degissin"),
                             QStringLiteral("0"));
        st.sdm->WriteSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Std Formda Yazi Fontu"),
                             QStringLiteral("14"));
        // Settings are read at start, so each change is followed by a restart.
        QVERIFY(st.start());
        QVERIFY(!st.sdm->gridFontSizeChanges);
        // With the switch at 0, the stored 14 is ignored and the size stays at the default 9.
        QCOMPARE(st.sdm->gridFontSize, 9);
        st.sdm->WriteSetting(QStringLiteral("Gorunum"),
                             QStringLiteral("Std Formda Yazi Buyuklugu Degissin"),
                             QStringLiteral("1"));
        QVERIFY(st.start());
        // Once the switch is 1, the next start takes the stored 14.
        QCOMPARE(st.sdm->gridFontSize, 14);
    }

    void menuFileFollowsTheNetworkUserSwitch()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        QVERIFY(st.start());
        st.sdm->WriteSetting(QStringLiteral("Menu"),
                             QStringLiteral("Kullanıcı Tanımlı Raporlar Network User Name Gore"),
                             QStringLiteral("1"));
        QVERIFY(st.start());
        // With the switch on, the menu file is named after a user ("tester" here) instead of the
        // station.
        QCOMPARE(st.sdm->userMenuFile, st.path(QStringLiteral("MNU/tester.MNU")));
    }

    void defaultObjectsAreCreatedOnceAndCompletedLater_data() { TestStation::addBackendRows(); }
    void defaultObjectsAreCreatedOnceAndCompletedLater()
    {
        VELMORA_BACKEND(backend);
        // An empty database: the first connection creates every default object.
        TestStation st(backend, TestStation::Build::Empty);
        QVERIFY(st.start());
        auto db = st.openDirect();
        QStringList tables = db->tables();
        for (const TableDef &t : DefaultObjects::tables())
            QVERIFY2(tables.contains(t.name), qPrintable(t.name));
        QVERIFY(db->views().contains(QStringLiteral("LOGLISTESI")));

        // A database that lost some objects gets them back at the next start; data stays.
        QVERIFY(db->exec(QStringLiteral("DROP VIEW LOGLISTESI")));
        QVERIFY(db->exec(QStringLiteral("DROP TABLE OTEL")));
        // The user and table columns are quoted because both are reserved words in SQL.
        QVERIFY(db->exec(QStringLiteral("INSERT INTO LOG (TARIH,\"user\",ISLEM,\"table\") VALUES (")
                         + db->dialect().dateLiteral(QDate(2026, 1, 2))
                         + QStringLiteral(",'S','EKLE','STOK')")));
        // The restart must recreate OTEL and LOGLISTESI without clearing LOG.
        QVERIFY(st.start());
        QVERIFY(db->tables().contains(QStringLiteral("OTEL")));
        // The view exposes LOG's user and table columns as KULLANICI and TABLOADI. The row
        // inserted before the restart still comes through it.
        QSqlQuery q = db->query(QStringLiteral("SELECT KULLANICI,TABLOADI FROM LOGLISTESI"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("S"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("STOK"));
    }

    void loginLine_data() { TestStation::addBackendRows(); }
    void loginLine()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        sdm.currentUser = QStringLiteral("AYSE");
        sdm.userLevel = 3;
        sdm.ShowLoginStatus();
        // The login line goes to status panel 1.
        const QString line = st.ui.status[1];
        // The date at the front comes from the test clock, in day.month.year form.
        QVERIFY2(line.startsWith(QStringLiteral("14.12.2026 : AYSE (3) Logged In ")),
                 qPrintable(line));
        QVERIFY(line.endsWith(QStringLiteral(" TL TURKISH")));
        // SQLite shows its file name. Other backends show the database name, then the branch part
        // of the line.
        if (backend == TestStation::Backend::Sqlite) {
            QVERIFY(line.contains(st.params().fileName));
        } else {
            // With no branch and no allowed list, the line reads "Tüm Şubeler".
            QVERIFY(line.contains(st.params().databaseName + QStringLiteral(" Tüm Şubeler ")));
            sdm.branchCode = QStringLiteral("MERKEZ");
            QVERIFY(sdm.LoginStatusText().contains(QStringLiteral(" Şube : MERKEZ ")));
            // Once allowedBranches is set, the list is expected in the line, here while branchCode
            // is also set.
            sdm.allowedBranches = QStringLiteral("1,2");
            QVERIFY(sdm.LoginStatusText().contains(QStringLiteral(" Şubeler : 1,2")));
        }
    }

    void accessTracking_data() { TestStation::addBackendRows(); }
    void accessTracking()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend, TestStation::Build::Scratch);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        auto db = st.openDirect();
        QVERIFY(db->exec(QStringLiteral("INSERT INTO \"user\" (KODU,ADI) VALUES ('AYSE','Ayşe')")));
        sdm.currentUser = QStringLiteral("AYSE");
        // The two calls for the same user are a minute apart.
        sdm.TrackAccess(QStringLiteral("P"));
        st.clock.time = st.clock.time.addSecs(60);
        sdm.TrackAccess(QStringLiteral("A"));
        QSqlQuery q = db->query(QStringLiteral("SELECT E.STATU, E.SAAT FROM ERISIM E "
                                               "JOIN \"user\" U ON U.USERID = E.USERID"));
        // Only one ERISIM row is expected, holding the second status and a time of 12:01, one
        // minute after the first call. A second call therefore updates the user's row rather than
        // adding one.
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("A"));
        QCOMPARE(SqlDialect::toTime(q.value(1)), QTime(12, 1));
        QVERIFY(!q.next());
    }

    void currencySeeding()
    {
        TestStation st(TestStation::Backend::Sqlite, TestStation::Build::Scratch);
        QVERIFY(st.start());
        auto db = st.openDirect();
        // DOVIZ is emptied so that SeedCurrencies sees an empty table.
        QVERIFY(db->exec(QStringLiteral("DELETE FROM DOVIZ")));
        st.sdm->SeedCurrencies();
        QSqlQuery q = db->query(QStringLiteral("SELECT KODU FROM DOVIZ ORDER BY KODU"));
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        // The codes are read in ORDER BY order, so the list is alphabetical, not the order in
        // which they were inserted.
        QCOMPARE(codes,
                 QStringList({QStringLiteral("EURO"),
                              QStringLiteral("GBP"),
                              QStringLiteral("TL"),
                              QStringLiteral("USD")}));
        st.sdm->SeedCurrencies(); // not empty: nothing added
        // Four rows remain after the second call.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM DOVIZ")).toInt(), 4);
    }
};

QTEST_GUILESS_MAIN(TestStartUp)
#include "tst_StartUp.moc"
