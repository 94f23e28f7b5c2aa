// Settings in CONFIG (shared and per station) and in INI files, with the cache.

#include "TestStation.h"

#include "IniFile.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Counts the CONFIG rows of program FPOS that carry this section and key. The tests use it to show
// that reading or writing a setting leaves exactly one row and never a duplicate. Section and key
// are bound as parameters, so quotes in them reach the database as plain text.
int configRows(TVelmoraDB &db, const QString &section, const QString &key)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE PROGNAME='FPOS' AND "
                               "SECTIONSTR=? AND KEYNAME=?"),
                {section, key})
        .toInt();
}

// Returns VALUESTR of the matching FPOS row. The tests call it only once configRows has shown that
// a single row exists, so which row it reads is never in question.
QString configValue(TVelmoraDB &db, const QString &section, const QString &key)
{
    return db
        .scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE PROGNAME='FPOS' AND "
                               "SECTIONSTR=? AND KEYNAME=?"),
                {section, key})
        .toString();
}

} // namespace

// Each slot whose _data companion calls TestStation::addBackendRows runs once per backend row.
// VELMORA_BACKEND takes the backend named by the current row, sqlite or postgres, as flags_data
// spells out.
class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void missingSettingStoresItsDefaultOnce_data() { TestStation::addBackendRows(); }
    void missingSettingStoresItsDefaultOnce()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        const QString section = QStringLiteral("Satış Ekranı");
        const QString key = QStringLiteral("Ürün Düğmesi Genişliği");

        // The pair is missing, so the given default comes back and is also inserted as the stored
        // value.
        QCOMPARE(sdm.ReadSetting(section, key, QStringLiteral("120")), QStringLiteral("120"));
        auto direct = st.openDirect();
        QCOMPARE(configRows(*direct, section, key), 1);
        QCOMPARE(configValue(*direct, section, key), QStringLiteral("120"));

        // Cached: no statement at all, whatever default a later caller names.
        const quint64 before = sdm.DB.statementCount();
        // The cache answers, so the new default "999" is ignored and the stored "120" comes back.
        QCOMPARE(sdm.ReadSetting(section, key, QStringLiteral("999")), QStringLiteral("120"));
        // An upper-cased section and a null default still hit the same cache entry, so cache
        // look-ups ignore case in the section name.
        QCOMPARE(sdm.ReadSetting(section.toUpper(), key, QString()), QStringLiteral("120"));
        // An unchanged statement count proves that neither cached read reached the database.
        QCOMPARE(sdm.DB.statementCount(), before);

        // A process without the pair reads the stored row and inserts nothing.
        st.newSdm();
        QVERIFY(st.sdm->Start({}));
        // The stored "120" beats the caller's default "5", and the row count below shows nothing
        // was inserted.
        QCOMPARE(st.sdm->ReadSetting(section, key, QStringLiteral("5")), QStringLiteral("120"));
        QCOMPARE(configRows(*direct, section, key), 1);
    }

    void writtenValueIsReadBack_data() { TestStation::addBackendRows(); }
    void writtenValueIsReadBack()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        const QString section = QStringLiteral("Yazici");
        // Quotes, blanks and Turkish letters survive the round trip.
        const QString value = QStringLiteral("O'Brien's \"Bar\" ; çğış");
        // The first read inserts "x", so the write below has to replace an existing row rather
        // than add one.
        QCOMPARE(sdm.ReadSetting(section, QStringLiteral("Ad"), QStringLiteral("x")),
                 QStringLiteral("x"));
        sdm.WriteSetting(section, QStringLiteral("Ad"), value);
        // The read after the write returns the new value, not the "x" that the first read left in
        // the cache.
        QCOMPARE(sdm.ReadSetting(section, QStringLiteral("Ad"), QStringLiteral("x")), value);
        auto direct = st.openDirect();
        // Still one row: the write updated the row inserted by the first read.
        QCOMPARE(configRows(*direct, section, QStringLiteral("Ad")), 1);
        QCOMPARE(configValue(*direct, section, QStringLiteral("Ad")), value);

        // A key built to break out of its quotes stays a key.
        const QString nasty = QStringLiteral("k' OR '1'='1");
        sdm.WriteSetting(section, nasty, QStringLiteral("v"));
        // The hostile key is stored as one row under exactly that text, and the "Ad" row keeps its
        // value, so the quote did not widen the statement to other rows.
        QCOMPARE(configRows(*direct, section, nasty), 1);
        QCOMPARE(configValue(*direct, section, QStringLiteral("Ad")), value);
    }

    void namesCompareWithTurkishCaseRules_data() { TestStation::addBackendRows(); }
    void namesCompareWithTurkishCaseRules()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        st.sdm->WriteSetting(
            QStringLiteral("Sistem"), QStringLiteral("Anahtar"), QStringLiteral("x"));
        auto direct = st.openDirect();
        // İ is the capital of i: the same setting, on the database and in the cache.
        st.newSdm();
        QVERIFY(st.sdm->Start({}));
        // "SİSTEM" and "ANAHTAR" match the row written as "Sistem"/"Anahtar", so the stored "x"
        // comes back and nothing is inserted.
        QCOMPARE(st.sdm->ReadSetting(
                     QStringLiteral("SİSTEM"), QStringLiteral("ANAHTAR"), QStringLiteral("d")),
                 QStringLiteral("x"));
        // I is the capital of ı, not of i: another setting.
        QCOMPARE(st.sdm->ReadSetting(
                     QStringLiteral("SISTEM"), QStringLiteral("ANAHTAR"), QStringLiteral("d")),
                 QStringLiteral("d"));
        // Two rows carry key "anahtar": the one written above and the one inserted by the "SISTEM"
        // read. The "SİSTEM" read added none.
        QCOMPARE(direct
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE KEYNAME=?"),
                              {QStringLiteral("anahtar")})
                     .toInt(),
                 2);
    }

    void stationSettingsStayOnTheirStation_data() { TestStation::addBackendRows(); }
    void stationSettingsStayOnTheirStation()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        // The argument to start is the station name, and it prefixes this station's own sections.
        QVERIFY(st.start(QStringLiteral("KASA1")));
        st.sdm->WriteStationSetting(
            QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QStringLiteral("BAR1"));
        QCOMPARE(st.sdm->ReadStationSetting(
                     QStringLiteral("Printer"), QStringLiteral("Adisyon Yazicisi"), QString()),
                 QStringLiteral("BAR1"));
        auto direct = st.openDirect();
        // The station setting lives in the shared CONFIG table under section "KASA1-Printer":
        // station name, hyphen, section.
        QCOMPARE(configValue(
                     *direct, QStringLiteral("KASA1-Printer"), QStringLiteral("Adisyon Yazicisi")),
                 QStringLiteral("BAR1"));

        // Starting again as KASA2 uses the same database, and the KASA1 row is still visible
        // through the direct connection.
        QVERIFY(st.start(QStringLiteral("KASA2")));
        // KASA2 looks for "KASA2-Printer", finds nothing and falls back to its default, so KASA1's
        // value does not leak across.
        QCOMPARE(st.sdm->ReadStationSetting(QStringLiteral("Printer"),
                                            QStringLiteral("Adisyon Yazicisi"),
                                            QStringLiteral("MUTFAK")),
                 QStringLiteral("MUTFAK"));
        QCOMPARE(configValue(
                     *direct, QStringLiteral("KASA1-Printer"), QStringLiteral("Adisyon Yazicisi")),
                 QStringLiteral("BAR1"));
    }

    void inactiveCacheAsksEveryTime_data() { TestStation::addBackendRows(); }
    void inactiveCacheAsksEveryTime()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        // Writing "0" here turns the cache off, but only from the next start, which is why start()
        // is called again below.
        st.sdm->WriteSetting(QStringLiteral("Sistem"),
                             QStringLiteral("Parametreleri Hafızada Tut"),
                             QStringLiteral("0"));
        QVERIFY(st.start());
        QVERIFY(!st.sdm->settings.cacheActive());
        TFSDM &sdm = *st.sdm;
        // This read inserts A/B = "1", giving the UPDATE below a row to change.
        sdm.ReadSetting(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"));
        // Another station changes it: this one sees the change at once.
        auto direct = st.openDirect();
        // The separate connection stands in for another station changing the value behind this
        // process's back.
        QVERIFY(
            direct->exec(QStringLiteral("UPDATE CONFIG SET VALUESTR='2' WHERE SECTIONSTR='A'")));
        const quint64 before = sdm.DB.statementCount();
        QCOMPARE(sdm.ReadSetting(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1")),
                 QStringLiteral("2"));
        // A rising statement count shows that this read went to the database instead of a cache.
        QVERIFY(sdm.DB.statementCount() > before);
    }

    // A "1"/"0" setting is on only when it reads "1"; a missing one is stored with its default
    // written as "1" or "0", shared or under the station's own section.
    void flags_data()
    {
        // One row per case: whether the flag is a station flag, the stored text (null for none),
        // the default, the expected result, and what CONFIG must hold afterwards.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("station");
        QTest::addColumn<QString>("stored"); // null: missing
        QTest::addColumn<bool>("defaultValue");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("storedAfter");
        // Each case is added once per backend; the row name is "backend/case".
        for (const char *b : {"sqlite", "postgres"}) {
            const QString backend = QString::fromLatin1(b);
            auto row = [&](const char *name,
                           bool station,
                           const QString &stored,
                           bool def,
                           bool expected,
                           const char *after) {
                QTest::addRow("%s/%s", b, name) << backend << station << stored << def << expected
                                                << QString::fromLatin1(after);
            };
            row("missing, on", false, QString(), true, true, "1");
            row("missing, off", false, QString(), false, false, "0");
            row("missing station flag", true, QString(), true, true, "1");
            // A stored "1" wins over an off default and is left as it is.
            row("1 over an off default", false, QStringLiteral("1"), false, true, "1");
            row("0 over an on default", true, QStringLiteral("0"), true, false, "0");
            // "2" is neither "1" nor "0": it reads as off even though the default is on, and the
            // stored text is not rewritten.
            row("other text is off", false, QStringLiteral("2"), true, false, "2");
        }
    }
    void flags()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, station);
        QFETCH(QString, stored);
        QFETCH(bool, defaultValue);
        QFETCH(bool, expected);
        QFETCH(QString, storedAfter);
        TestStation st(backend);
        QVERIFY(st.start());
        TFSDM &sdm = *st.sdm;
        const QString section = QStringLiteral("Ödeme Ekranı");
        // The leading blank is part of the key, and configRows below finds the row only with that
        // blank, so the key is stored untrimmed.
        const QString key = QStringLiteral(" Fiş Yazılsın");
        // A station flag is stored under the section that stationSection returns; a shared flag
        // uses the section exactly as given.
        const QString rowSection = station ? sdm.settings.stationSection(section) : section;
        // A null stored value means no row is seeded. Otherwise the row is written through
        // WriteSetting under the section computed above, even for station flags.
        if (!stored.isNull())
            sdm.WriteSetting(rowSection, key, stored);
        const bool read = station ? sdm.ReadStationFlag(section, key, defaultValue)
                                  : sdm.ReadFlag(section, key, defaultValue);
        QCOMPARE(read, expected);
        auto direct = st.openDirect();
        // Exactly one row in every case, whether the seed made it or the flag read inserted the
        // default.
        QCOMPARE(configRows(*direct, rowSection, key), 1);
        QCOMPARE(configValue(*direct, rowSection, key), storedAfter);
    }

    void unreadableStoreGivesTheDefault_data() { TestStation::addBackendRows(); }
    void unreadableStoreGivesTheDefault()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.start());
        // Closing the connection makes the next read fail; the messages are cleared so the count
        // below covers only that failure.
        st.sdm->DB.close();
        st.ui.clear();
        QCOMPARE(
            st.sdm->ReadSetting(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("def")),
            QStringLiteral("def"));
        // The failure is reported to the user once and the default is still returned.
        QCOMPARE(st.ui.messages.size(), 1);
        // Not cached: once the database is back, the setting is read from it.
        QVERIFY(st.sdm->OpenDatabase());
        // After reopening, this read goes to the database instead of returning a cached "def", and
        // it inserts the row counted below.
        st.sdm->ReadSetting(QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("def"));
        auto direct = st.openDirect();
        QCOMPARE(configRows(*direct, QStringLiteral("X"), QStringLiteral("Y")), 1);
    }

    void iniSettings()
    {
        // The test never calls start(); the INI reads and writes below work only on files under
        // the station's path.
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        const QString path = st.path(QStringLiteral("Kasa.Ini"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // "Bos" is present but empty, and "Dolu" has a value.
            f.write("[Ekran]\nBos=\nDolu=5\n");
        }
        // An INI key that is present but empty counts as set, so the empty string comes back, not
        // "7". The first argument names the file without its ".Ini" extension.
        QCOMPARE(sdm.ReadIniSetting(QStringLiteral("Kasa"),
                                    QStringLiteral("Ekran"),
                                    QStringLiteral("Bos"),
                                    QStringLiteral("7")),
                 QString());
        QCOMPARE(sdm.ReadIniSetting(QStringLiteral("Kasa"),
                                    QStringLiteral("Ekran"),
                                    QStringLiteral("Dolu"),
                                    QStringLiteral("7")),
                 QStringLiteral("5"));
        // With an empty section and a missing key, the default "9" is returned and also written to
        // the file.
        QCOMPARE(
            sdm.ReadIniSetting(
                QStringLiteral("Kasa"), QString(), QStringLiteral("Yeni"), QStringLiteral("9")),
            QStringLiteral("9"));
        IniFile ini(path);
        QVERIFY(ini.load());
        // The empty section was written to the file as section "XXX".
        QCOMPARE(ini.value(QStringLiteral("XXX"), QStringLiteral("Yeni")), QStringLiteral("9"));

        // .Tnm files count an empty value as missing and write the default back.
        const QString tnm = st.path(QStringLiteral("Tnm/FStok.Tnm"));
        QDir().mkpath(QFileInfo(tnm).absolutePath());
        {
            QFile f(tnm);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Kolonlar]\nGenislik=\n");
        }
        // Unlike the .Ini read above, the empty Tnm value gives the default "80", and the re-load
        // below shows it was saved.
        QCOMPARE(sdm.ReadTnmSetting(QStringLiteral("FStok"),
                                    QStringLiteral("Kolonlar"),
                                    QStringLiteral("Genislik"),
                                    QStringLiteral("80")),
                 QStringLiteral("80"));
        IniFile t(tnm);
        QVERIFY(t.load());
        QCOMPARE(t.value(QStringLiteral("Kolonlar"), QStringLiteral("Genislik")),
                 QStringLiteral("80"));
    }

    void iniFilesDoNotShareCachedValues()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        const QString section = QStringLiteral("Otel");
        const QString key = QStringLiteral("Program Tarihi");
        // Same section and key in two files, "Date" and "Hotel".
        sdm.WriteIniSetting(QStringLiteral("Date"), section, key, QStringLiteral("46370"));
        sdm.WriteIniSetting(QStringLiteral("Hotel"), section, key, QStringLiteral("14.12.2026"));
        QCOMPARE(sdm.ReadIniSetting(QStringLiteral("Date"), section, key, QString()),
                 QStringLiteral("46370"));
        // Each file keeps its own value, so anything cached is also told apart by file name.
        QCOMPARE(sdm.ReadIniSetting(QStringLiteral("Hotel"), section, key, QString()),
                 QStringLiteral("14.12.2026"));
        // A write is seen by the next read of the same process.
        sdm.WriteIniSetting(QStringLiteral("Date"), section, key, QStringLiteral("46371"));
        QCOMPARE(sdm.ReadIniSetting(QStringLiteral("Date"), section, key, QString()),
                 QStringLiteral("46371"));
    }

    void connectionFileIsNeverCached()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        // The connection settings come from Database.Ini in the station's path, which TestStation
        // seeds with "DB/TEST.db".
        QCOMPARE(sdm.ReadConnectionSetting(
                     QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QString()),
                 QStringLiteral("DB/TEST.db"));
        IniFile ini(st.path(QStringLiteral("Database.Ini")));
        QVERIFY(ini.load());
        // The file is changed behind the TFSDM's back through IniFile.
        ini.setValue(QStringLiteral("Hotel"),
                     QStringLiteral("Veri Tabanı Dosyası"),
                     QStringLiteral("DB/B.db"));
        QVERIFY(ini.save(true));
        // The next read already sees "DB/B.db", so connection settings are read from the file
        // every time.
        QCOMPARE(sdm.ReadConnectionSetting(
                     QStringLiteral("Hotel"), QStringLiteral("Veri Tabanı Dosyası"), QString()),
                 QStringLiteral("DB/B.db"));
        // Writing a password key into Database.Ini is followed by a check on who may read the
        // file.
        sdm.WriteConnectionSetting(QStringLiteral("SQL Server Params"),
                                   QStringLiteral("Numeric Pswd Encrypted"),
                                   QStringLiteral("s3cret"));
        // After the write, neither the group nor others may read Database.Ini.
        QCOMPARE(QFile::permissions(st.path(QStringLiteral("Database.Ini")))
                     & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }
};

// No widget is used here, so a core application is enough.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_SettingsStore.moc"
