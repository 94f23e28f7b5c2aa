// The activity log (LOG), the SQL echo and SQL-to-LOG, the error log and the trace files.

#include "TestStation.h"

#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QTime>
#include <QtTest>

#include <sys/stat.h>

// Each slot checks what TFSDM's log writers leave behind: LOG rows read back over openDirect, the
// status history, and the ErrorLog and Actions files under the station path. The test clock reads
// 12:00:00 unless a slot moves it, and every expected time relies on that.
class TestLogs : public QObject
{
    Q_OBJECT

private slots:
    void activityLogLine_data() { TestStation::addBackendRows(); }
    // WriteActivityLog's arguments land as table, record number, operation and change. For user
    // ADMINISTRATOR on station RESTORAN-KASA-2 the user column reads ADMIN(RESTORAN), and the
    // operation is cut to 25 characters, KASIYERSIFRE-VE-COK-UZUN-.
    void activityLogLine()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet(QStringLiteral("RESTORAN-KASA-2")));
        TFSDM &sdm = *st.sdm;
        sdm.currentUser = QStringLiteral("ADMINISTRATOR");
        const QString change = QStringLiteral("Ali'nin \"özel\" notu ") + QString(120, u'x');
        QVERIFY(sdm.WriteActivityLog(QStringLiteral("ADISYON"),
                                     QStringLiteral("1000123"),
                                     QStringLiteral("KASIYERSIFRE-VE-COK-UZUN-BIR-ISLEM"),
                                     change));
        auto db = st.openDirect();
        QSqlQuery q = db->query(QStringLiteral("SELECT TARIH,SAAT,\"user\",ISLEM,\"table\",KAYITNO,"
                                               "DEGISIKLIK,ICERIK1 FROM LOG"));
        QVERIFY(q.next());
        QCOMPARE(SqlDialect::toDate(q.value(0)), QDate(2026, 12, 14));
        QCOMPARE(q.value(1).toString(), QStringLiteral("12:00:00"));
        QCOMPARE(q.value(2).toString(), QStringLiteral("ADMIN(RESTORAN)"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("KASIYERSIFRE-VE-COK-UZUN-"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("ADISYON"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("1000123"));
        // Quotes of both kinds are dropped from the change, which is cut to 100 characters;
        // nothing spills into ICERIK1, which stays NULL.
        const QString stored = q.value(6).toString();
        QCOMPARE(stored.size(), 100);
        QVERIFY(stored.startsWith(QStringLiteral("Alinin özel notu xx")));
        QVERIFY(q.value(7).isNull());
        QVERIFY(!q.next());
        QVERIFY(st.ui.messages.isEmpty());
    }

    void sqlToLog_data() { TestStation::addBackendRows(); }
    // With sqlToLog on, each statement except the one on LOG is written as an SQL row, including
    // the one inside a transaction. The audit user KULLANICI-ADI-UZUN is cut to 15 characters,
    // KULLANICI-ADI-U.
    void sqlToLog()
    {
        VELMORA_BACKEND(backend);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.auditUser = QStringLiteral("KULLANICI-ADI-UZUN");
        sdm.sqlToLog = true;
        const QString update = QStringLiteral("UPDATE DOVIZ SET ADI='Türk Lirası' WHERE KODU='TL'");
        const QString secret = QStringLiteral("UPDATE \"user\" SET SIFRESI='gizli' WHERE KODU='A'");
        QVERIFY(sdm.RunSql(update));
        QVERIFY(sdm.RunSql(secret));
        QVERIFY(sdm.RunSql(QStringLiteral("SELECT COUNT(*) FROM LOG")));
        QVERIFY(sdm.DB.transaction());
        QVERIFY(sdm.RunSql(QStringLiteral("DELETE FROM DOVIZ WHERE KODU='YOK'")));
        QVERIFY(sdm.DB.commit());
        sdm.sqlToLog = false;
        QVERIFY(sdm.RunSql(QStringLiteral("DELETE FROM DOVIZ WHERE KODU='HIC'")));

        auto db = st.openDirect();
        QSqlQuery q
            = db->query(QStringLiteral("SELECT \"user\",\"table\",KAYITNO,DEGISIKLIK,ICERIK1 "
                                       "FROM LOG WHERE ISLEM='SQL' ORDER BY LOGID"));
        QStringList contents;
        while (q.next()) {
            QCOMPARE(q.value(0).toString(), QStringLiteral("KULLANICI-ADI-U"));
            QCOMPARE(q.value(1).toString(), QStringLiteral("EXECUTE"));
            QVERIFY(q.value(2).isNull());
            // DEGISIKLIK repeats the first 100 characters of the full statement held in ICERIK1,
            // and KAYITNO stays NULL.
            QCOMPARE(q.value(3).toString(), q.value(4).toString().left(100));
            contents << q.value(4).toString();
        }
        // The statement is kept as sent, the secret masked; a statement about LOG is not
        // logged, nor anything once the switch is off.
        QVERIFY(contents.contains(update));
        QVERIFY(
            contents.contains(QStringLiteral("UPDATE \"user\" SET SIFRESI='***' WHERE KODU='A'")));
        QVERIFY(contents.contains(QStringLiteral("DELETE FROM DOVIZ WHERE KODU='YOK'")));
        for (const QString &c : std::as_const(contents)) {
            QVERIFY(!c.contains(QLatin1String("gizli")));
            QVERIFY(!c.contains(QLatin1String("LOG")));
            QVERIFY(!c.contains(QLatin1String("HIC")));
        }
        QVERIFY(st.ui.messages.isEmpty());
    }

    // Levels 5 and 6 run on SQLite and level 7 on PostgreSQL; 5 is the silent case and the other
    // two echo.
    void echoForHighLevels_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<int>("level");
        QTest::newRow("level 5") << "sqlite" << 5;
        QTest::newRow("level 6") << "sqlite" << 6;
        QTest::newRow("postgres level 7") << "postgres" << 7;
    }
    void echoForHighLevels()
    {
        VELMORA_BACKEND(backend);
        QFETCH(int, level);
        TestStation st(backend);
        QVERIFY(st.startQuiet());
        TFSDM &sdm = *st.sdm;
        sdm.userLevel = level;
        QVERIFY(sdm.RunSql(QStringLiteral("UPDATE \"user\" SET SIFRESI='gizli' WHERE KODU='A'")));
        // At level 5 and below nothing reaches the status history. Above it the statement appears
        // prefixed with the clock time and ' : ', and the password value is masked as ***.
        if (level <= 5) {
            QVERIFY(st.ui.statusHistory.isEmpty());
            return;
        }
        QVERIFY(st.ui.statusHistory.contains(
            QStringLiteral("12:00:00 : UPDATE \"user\" SET SIFRESI='***' WHERE KODU='A'")));
        for (const QString &s : std::as_const(st.ui.statusHistory))
            QVERIFY(!s.contains(QLatin1String("gizli")));
    }

    // Three errors written in the same second each keep a key: the day's section holds 'time :
    // user', then the same with (2) and with (3), so none overwrites another. SQL inside the text
    // has its GSIFRE value masked.
    void errorLogKeepsEveryEntry()
    {
        TestStation st(TestStation::Backend::Sqlite);
        // startQuiet is not called here; only the file logs are written.
        TFSDM &sdm = st.newSdm();
        sdm.currentUser = QStringLiteral("ADMIN");
        QVERIFY(sdm.WriteErrorLog(QStringLiteral("birinci")));
        QVERIFY(
            sdm.WriteErrorLog(QStringLiteral("ikinci UPDATE GARSON SET GSIFRE='12' WHERE 1=1")));
        QVERIFY(sdm.WriteErrorLog(QStringLiteral("üçüncü")));
        IniFile ini(st.path(QStringLiteral("Errors/ErrorLog.Txt")));
        QVERIFY(ini.load());
        QCOMPARE(ini.sections(), QStringList{QStringLiteral("14.12.2026")});
        const QStringList keys = ini.keys(QStringLiteral("14.12.2026"));
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("12:00:00 : ADMIN"),
                              QStringLiteral("12:00:00 : ADMIN (2)"),
                              QStringLiteral("12:00:00 : ADMIN (3)")}));
        QCOMPARE(ini.value(QStringLiteral("14.12.2026"), keys.at(1)),
                 QStringLiteral("ikinci UPDATE GARSON SET GSIFRE='***' WHERE 1=1"));
        // Another day, another section.
        st.clock.time = st.clock.time.addDays(1);
        // With the clock a day on, the entry opens a new section of its own holding a single key.
        QVERIFY(sdm.WriteErrorLog(QStringLiteral("ertesi gün")));
        QVERIFY(ini.load());
        QCOMPARE(ini.keys(QStringLiteral("15.12.2026")).size(), 1);
    }

    void errorLogSetAside_data()
    {
        QTest::addColumn<QByteArray>("old");
        // The explicit length 9 keeps the leading NUL and control bytes in the array.
        QTest::newRow("unreadable") << QByteArray("\0\1\2binary", 9);
        QByteArray big = "[13.12.2026]\n";
        // Lines of 200 'e's are added until the file passes 1100 KiB, that is 1,126,400 bytes.
        while (big.size() < 1100 * 1024)
            big += "11:00:00 : ADMIN=" + QByteArray(200, 'e') + '\n';
        QTest::newRow("too large") << big;
    }
    // An ErrorLog that is unreadable or too large is moved aside, byte for byte, to a name
    // prefixed with the day. The new ErrorLog then holds only the new entry, whose key here is
    // '12:00:00 :' with nothing after the colon.
    void errorLogSetAside()
    {
        QFETCH(QByteArray, old);
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        QDir().mkpath(st.path(QStringLiteral("Errors")));
        const QString path = st.path(QStringLiteral("Errors/ErrorLog.Txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        QVERIFY(sdm.WriteErrorLog(QStringLiteral("yeni hata")));
        QFile aside(st.path(QStringLiteral("Errors/2026-12-14ErrorLog.Txt")));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), old);
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("14.12.2026"), QStringLiteral("12:00:00 :")),
                 QStringLiteral("yeni hata"));
    }

    void actionTraceStaysInItsFolder()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        // Slashes in the name become dots, so ../../TARIH/12/2026.ACT is written as
        // ......TARIH.12.2026.ACT inside Actions. A name of .. alone adds no file there, hidden
        // ones included, and nothing lands in the station root.
        sdm.WriteActionTrace(QStringLiteral("../../TARIH/12/2026.ACT"), QStringLiteral("a"));
        sdm.WriteActionTrace(QStringLiteral(".."), QStringLiteral("b"));
        const QStringList files
            = QDir(st.path(QStringLiteral("Actions"))).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(files, QStringList{QStringLiteral("......TARIH.12.2026.ACT")});
        QCOMPARE(QDir(st.station.root()).entryList({QStringLiteral("*.ACT")}, QDir::Files),
                 QStringList());
    }

    void actionTraceKeysAreUnique()
    {
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        // More entries in one second than there are random numbers.
        for (int i = 0; i < 120; ++i)
            sdm.WriteActionTrace(QStringLiteral("TARIH.ACT"), QString::number(i));
        IniFile ini(st.path(QStringLiteral("Actions/TARIH.ACT")));
        QVERIFY(ini.load());
        const QStringList keys = ini.keys(QStringLiteral("Liste"));
        // All 120 keys are distinct even though the number in parentheses runs only from 10 to 98,
        // which is 89 values.
        QCOMPARE(keys.size(), 120);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), 120);
        // The pattern anchors only the start of the key, the clock time and the two-digit number,
        // so a key may carry more text after it.
        static const QRegularExpression layout(
            QStringLiteral("^14\\.12\\.2026 12:00:00 \\((\\d\\d)\\)"));
        for (const QString &key : keys) {
            const auto m = layout.match(key);
            QVERIFY2(m.hasMatch(), qPrintable(key));
            QVERIFY(m.captured(1).toInt() >= 10 && m.captured(1).toInt() <= 98);
        }
    }

    // A trace file grows all day (a printer's file by a line a job): a new entry goes to its end
    // without the rest being rewritten, in the file's own line endings; a file holding anything
    // but the one section is still written whole, into its "Liste" section.
    void actionTraceAppends_data()
    {
        // eol is the line ending of the existing file. extra is appended after its 5000 lines:
        // nothing, a final key line with no line ending, or a second section.
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<QByteArray>("extra");
        QTest::newRow("long file") << QByteArray("\n") << QByteArray();
        QTest::newRow("long file, CRLF") << QByteArray("\r\n") << QByteArray();
        QTest::newRow("last line cut")
            << QByteArray("\n") << QByteArray("14.12.2026 11:00:00 (99)=x");
        QTest::newRow("another section") << QByteArray("\n") << QByteArray("[Diger]\nA=1\n");
    }
    void actionTraceAppends()
    {
        QFETCH(QByteArray, eol);
        QFETCH(QByteArray, extra);
        TestStation st(TestStation::Backend::Sqlite);
        TFSDM &sdm = st.newSdm();
        QVERIFY(QDir().mkpath(st.path(QStringLiteral("Actions"))));
        const QString path = st.path(QStringLiteral("Actions/Yazici"));
        // There is one key per second from midnight, 00:00:00 to 01:23:19, each with number 10, so
        // the file is long and its keys are already unique.
        QByteArray before = "[Liste]" + eol;
        for (int i = 0; i < 5000; ++i)
            before += "13.12.2026 " + QTime(0, 0).addSecs(i).toString(u"hh:mm:ss").toLatin1()
                      + " (10)=SIPARIS -> MUTFAK : yazdırıldı" + eol;
        before += extra;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        // Reads the file's inode, or 0 if stat fails; an unchanged inode after writing means the
        // file was appended to in place rather than replaced.
        const auto inode = [&path] {
            struct stat st
            {
            };
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t file = inode();
        for (int i = 0; i < 3; ++i)
            sdm.WriteActionTrace(QStringLiteral("Yazici"), QStringLiteral("iş %1").arg(i));
        // Appended in place: the same file, not a rewritten copy.
        QCOMPARE(inode() == file, !extra.startsWith('['));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        IniFile ini(path);
        QVERIFY2(ini.load(), qPrintable(ini.error()));
        const QStringList keys = ini.keys(QStringLiteral("Liste"));
        // The count is the 5000 old keys plus the 3 new ones, and one more when extra is the cut
        // line, which still reads as a full key.
        QCOMPARE(keys.size(), 5000 + 3 + (extra.startsWith("14.") ? 1 : 0));
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        QStringList written;
        for (const QString &key : keys)
            if (key.startsWith(QStringLiteral("14.12.2026 12:00:00")))
                written << ini.value(QStringLiteral("Liste"), key);
        // Sorting makes the check independent of the order in which the new keys come back.
        written.sort();
        QCOMPARE(
            written,
            (QStringList{QStringLiteral("iş 0"), QStringLiteral("iş 1"), QStringLiteral("iş 2")}));
        // With nothing extra, the old bytes are an exact prefix of the new file. The CRLF file has
        // a carriage return before every line feed, and the LF file has none.
        if (extra.isEmpty()) {
            QVERIFY(after.startsWith(before));
            QCOMPARE(after.count("\r\n"), eol == "\r\n" ? after.count("\n") : 0);
        }
        // The file with another section is rewritten whole, yet its Diger section survives.
        if (extra.startsWith('['))
            QCOMPARE(ini.value(QStringLiteral("Diger"), QStringLiteral("A")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestLogs)
#include "tst_Logs.moc"
