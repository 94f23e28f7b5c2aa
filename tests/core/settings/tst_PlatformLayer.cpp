// The station folder, INI files, regional formats, encodings, Turkish case rules, command-line
// databases, script batches and password hashes: the pieces that need no database.

#include "CompanyDatabase.h"
#include "ConnectionSettings.h"
#include "IniFile.h"
#include "PasswordHash.h"
#include "RegionalFormat.h"
#include "StationFolder.h"
#include "TextEncoding.h"
#include "TurkishText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestPlatformLayer : public QObject
{
    Q_OBJECT

private:
    // Creates any missing parent folders first so tests can write nested paths such as
    // Tsr/Adisyon.rpf; the file closes when the QFile leaves scope.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    // Lookup ignores case and accepts either slash: TSR/ADISYON.RPF and tsr\adisyon.RPF both
    // resolve to the spelling on disk, Tsr/Adisyon.rpf.
    void stationFolderFindsFilesIgnoringCase()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("Tsr/Adisyon.rpf")), "x");
        const StationFolder station(dir.path());
        QCOMPARE(station.path(QStringLiteral("TSR/ADISYON.RPF")),
                 dir.filePath(QStringLiteral("Tsr/Adisyon.rpf")));
        QCOMPARE(station.path(QStringLiteral("tsr\\adisyon.RPF")),
                 dir.filePath(QStringLiteral("Tsr/Adisyon.rpf")));
        // A file that does not exist keeps the existing folder's spelling and its own name.
        QCOMPARE(station.path(QStringLiteral("TSR/YENI.RPF")),
                 dir.filePath(QStringLiteral("Tsr/YENI.RPF")));
        // With neither folder nor file on disk, the path comes back as asked, under the station
        // folder.
        QCOMPARE(station.path(QStringLiteral("Rpr/a.txt")),
                 dir.filePath(QStringLiteral("Rpr/a.txt")));
    }

    // Reading ignores the case of sections and of ASCII letters in keys, trims around keys and
    // values, and tells an empty value from a missing key; saving keeps the comment and order,
    // puts a new key after its section's last key and before the blank line, and appends a new
    // section at the end.
    void iniKeepsWindowsLayout()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Test.Ini"));
        writeFile(path,
                  "; yorum\n[Otel]\nProgram Tarihi Gece Raporu Alınca Değişsin=1\nBos=\n\n"
                  "[Diger]\nA = b c \n");
        IniFile ini(path);
        QVERIFY(ini.load());
        bool found = false;
        QCOMPARE(ini.value(QStringLiteral("otel"),
                           QStringLiteral("PROGRAM TARIHI GECE RAPORU ALINCA DEĞIŞSIN"),
                           &found),
                 QString()); // Windows compares case of ASCII only: Turkish İ is not I
        QCOMPARE(ini.value(QStringLiteral("OTEL"),
                           QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                           &found),
                 QStringLiteral("1"));
        QVERIFY(found);
        // Bos= is a key with an empty value: found is true, unlike for the missing Yok below.
        QCOMPARE(ini.value(QStringLiteral("Otel"), QStringLiteral("Bos"), &found), QString());
        QVERIFY(found);
        ini.value(QStringLiteral("Otel"), QStringLiteral("Yok"), &found);
        QVERIFY(!found);
        // "A = b c " reads as b c under key a: outer blanks go, inner ones stay.
        QCOMPARE(ini.value(QStringLiteral("Diger"), QStringLiteral("a")), QStringLiteral("b c"));

        ini.setValue(
            QStringLiteral("Otel"), QStringLiteral("Yeni Anahtar Ş"), QStringLiteral("değer"));
        ini.setValue(QStringLiteral("Yeni"), QStringLiteral("K"), QStringLiteral("v"));
        QVERIFY(ini.save(true));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY(text.startsWith(QLatin1String("; yorum\n[Otel]\n")));
        QVERIFY(text.contains(QStringLiteral("Bos=\nYeni Anahtar Ş=değer\n\n[Diger]")));
        QVERIFY(text.endsWith(QLatin1String("[Yeni]\nK=v\n")));
        // Neither the group nor others may read the saved file.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    // Two files that load must refuse: a line with no = inside a section, and bytes that are not
    // text.
    void iniRejectsWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("stray line") << QByteArray("[Database]\nthis is not a key\n");
        QTest::newRow("binary") << QByteArray("\x00\x01\x02", 3);
    }

    void iniRejectsWhatItCannotRead()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Database.Ini"));
        writeFile(path, bytes);
        IniFile ini(path);
        QVERIFY(!ini.load());
        QVERIFY(!ini.error().isEmpty());
    }

    // The file holds single-byte Turkish text with no UTF-8 sequences; load must decode key and
    // value alike, so the key is found by its Unicode spelling.
    void iniReadsCodePage1254()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Eski.Ini"));
        writeFile(path, "[Gorunum]\nBa\xfel\xfdk=\xd0\xdc\xde\n"); // Başlık=ĞÜŞ in 1254
        IniFile ini(path);
        QVERIFY(ini.load());
        QCOMPARE(ini.value(QStringLiteral("Gorunum"), QStringLiteral("Başlık")),
                 QStringLiteral("ĞÜŞ"));
    }

    // Turkish layout: "." groups thousands and "," marks decimals; 2.675 gives 2,68 even though
    // the double 2.675 lies just below it, -1234.005 gives -1.234,01, a result that rounds to zero
    // has no minus sign, and grouping applies after rounding, so 999.5 with no decimals is 1.000.
    void regionalNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("text");
        QTest::newRow("grouped") << 1234567.5 << 2 << QStringLiteral("1.234.567,50");
        QTest::newRow("half up") << 2.675 << 2 << QStringLiteral("2,68");
        QTest::newRow("negative") << -1234.005 << 2 << QStringLiteral("-1.234,01");
        QTest::newRow("no minus zero") << -0.004 << 2 << QStringLiteral("0,00");
        QTest::newRow("no decimals") << 999.5 << 0 << QStringLiteral("1.000");
        QTest::newRow("small") << 12.0 << 3 << QStringLiteral("12,000");
    }

    void regionalNumbers()
    {
        QFETCH(double, value);
        QFETCH(int, decimals);
        QFETCH(QString, text);
        // A default RegionalFormat must use these marks, as the rows expect.
        const RegionalFormat f;
        QCOMPARE(f.formatNumber(value, decimals), text);
    }

    // With one kind of mark used once, as in 1234.5 or 12,25, it is the decimal mark, but the
    // repeated dots of 1.234.567 are groups; with both kinds, the later one is the decimal mark,
    // so 1.234,5 and 1,234.5 both read as 1234.5.
    void regionalParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("turkish") << QStringLiteral("1.234,5") << 1234.5;
        QTest::newRow("dot decimal") << QStringLiteral("1234.5") << 1234.5;
        QTest::newRow("comma decimal") << QStringLiteral("12,25") << 12.25;
        QTest::newRow("groups only") << QStringLiteral("1.234.567") << 1234567.0;
        QTest::newRow("english grouped") << QStringLiteral("1,234.5") << 1234.5;
    }

    void regionalParsing()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        bool ok = false;
        // Compared exactly as doubles, so the text must give the same value as the literal.
        QCOMPARE(RegionalFormat().parseNumber(text, &ok), value);
        QVERIFY(ok);
    }

    // Where the regional decimal mark is ".", a lone "," is still the decimal mark (a Turkish
    // user types "3,50"); what is no finite number is refused.
    void regionalParsingEitherMark_data()
    {
        QTest::addColumn<bool>("dotDecimal");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        QTest::newRow("comma, dot regional") << true << QStringLiteral("3,50") << true << 3.5;
        QTest::newRow("dot, dot regional") << true << QStringLiteral("3.50") << true << 3.5;
        // Repeated commas with a final dot are read as groups, giving 1234567.25.
        QTest::newRow("grouped, dot regional")
            << true << QStringLiteral("1,234,567.25") << true << 1234567.25;
        QTest::newRow("dot, comma regional") << false << QStringLiteral("3.50") << true << 3.5;
        QTest::newRow("inf") << false << QStringLiteral("inf") << false << 0.0;
        QTest::newRow("-inf") << true << QStringLiteral("-inf") << false << 0.0;
        QTest::newRow("nan") << false << QStringLiteral("nan") << false << 0.0;
        QTest::newRow("letters") << false << QStringLiteral("abc") << false << 0.0;
    }

    void regionalParsingEitherMark()
    {
        QFETCH(bool, dotDecimal);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(double, value);
        RegionalFormat f;
        // Switching both marks turns the default into the dot-decimal layout for the rows that ask
        // for it.
        if (dotDecimal) {
            f.decimalSeparator = u'.';
            f.thousandsSeparator = u',';
        }
        // ok starts out opposite to the expected result, so the check passes only if parseNumber
        // sets it.
        bool ok = !valid;
        const double read = f.parseNumber(text, &ok);
        QCOMPARE(ok, valid);
        if (valid)
            QCOMPARE(read, value);
    }

    // Dates format as dd.MM.yyyy and times as HH:mm:ss with zero padding; parsing takes a
    // single-digit day and month as well as yyyy-MM-dd.
    void regionalDates()
    {
        const RegionalFormat f;
        QCOMPARE(f.formatDate(QDate(2026, 3, 4)), QStringLiteral("04.03.2026"));
        QCOMPARE(f.formatTime(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
        QCOMPARE(f.parseDate(QStringLiteral("4.3.2026")), QDate(2026, 3, 4));
        QCOMPARE(f.parseDate(QStringLiteral("2026-03-04")), QDate(2026, 3, 4));
    }

    // Site text is read as UTF-8 when it starts with a byte-order mark and as single-byte Turkish
    // text otherwise; printer text goes out in a single-byte page, 857 unless another is named,
    // with "?" for any character the page lacks.
    void encodings()
    {
        QCOMPARE(TextEncoding::decodeSiteText("\xEF\xBB\xBFG\xC3\xBCn"), QStringLiteral("Gün"));
        QCOMPARE(TextEncoding::decodeSiteText("G\xFCn \xFE"), QStringLiteral("Gün ş"));
        // Code page 857, as Turkish receipt printers take it.
        QCOMPARE(TextEncoding::encodeForPrinter(QStringLiteral("ÇĞİÖŞÜçğıöşü")),
                 QByteArray("\x80\xA6\x98\x99\x9E\x9A\x87\xA7\x8D\x94\x9F\x81"));
        QCOMPARE(TextEncoding::encodeForPrinter(QStringLiteral("a→b"), QStringLiteral("857")),
                 QByteArray("a?b"));
        QCOMPARE(TextEncoding::encodeForPrinter(QStringLiteral("ş"), QStringLiteral("1254")),
                 QByteArray("\xFE"));
        QVERIFY(TextEncoding::isKnownCodePage(QStringLiteral("857")));
    }

    // Case follows the Turkish pairs İ/i and I/ı, so ISTANBUL and istanbul differ while IŞIK and
    // ışık are equal.
    void turkishCase_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("dotted") << QStringLiteral("İSTANBUL") << QStringLiteral("istanbul") << true;
        QTest::newRow("dotless") << QStringLiteral("IŞIK") << QStringLiteral("ışık") << true;
        QTest::newRow("I is not i")
            << QStringLiteral("ISTANBUL") << QStringLiteral("istanbul") << false;
        QTest::newRow("letters") << QStringLiteral("ÇAĞRI") << QStringLiteral("çağrı") << true;
    }

    void turkishCase()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(TurkishText::equalsIgnoreCase(a, b), equal);
        // toUpper maps i to İ and ı to I; it does not depend on the row and is checked once per
        // row.
        QCOMPARE(TurkishText::toUpper(QStringLiteral("istanbul ılık")),
                 QStringLiteral("İSTANBUL ILIK"));
    }

    // One argument names a database file, found under the station folder ignoring case and refused
    // with a fixed message if absent; four arguments name a server database with host:port and a
    // password and turn on programDateFollowsZ; two arguments are refused.
    void databaseArguments()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("DB/OTEL.db")), "");
        const StationFolder station(dir.path());

        ConnectionSettings s;
        QString error;
        QVERIFY(ParseDatabaseArguments({QStringLiteral("DB/OTEL.db")}, station, &s, &error));
        // A file argument leaves serverKind false and marks the settings configured.
        QVERIFY(!s.serverKind);
        QVERIFY(s.configured);
        QCOMPARE(s.databaseFile, dir.filePath(QStringLiteral("DB/OTEL.db")));

        s = ConnectionSettings();
        QVERIFY(ParseDatabaseArguments({QStringLiteral("otel.DB")}, station, &s, &error));
        QCOMPARE(s.databaseFile, dir.filePath(QStringLiteral("DB/OTEL.db")));

        s = ConnectionSettings();
        QVERIFY(!ParseDatabaseArguments({QStringLiteral("YOK.db")}, station, &s, &error));
        QCOMPARE(error,
                 QStringLiteral("Database db/velmora.db seklinde Exe den sonra yazılmalıdır."));

        s = ConnectionSettings();
        QVERIFY(ParseDatabaseArguments({QStringLiteral("VELMORA"),
                                        QStringLiteral("db1:5433"),
                                        QStringLiteral("posuser"),
                                        QStringLiteral("secret")},
                                       station,
                                       &s,
                                       &error));
        QVERIFY(s.serverKind && s.configured && s.programDateFollowsZ);
        const ConnectionParams p = s.params(station);
        // db1:5433 splits into host db1 and port 5433; the first argument is the database name and
        // the fourth the password.
        QCOMPARE(p.host, QStringLiteral("db1"));
        QCOMPARE(p.port, 5433);
        QCOMPARE(p.databaseName, QStringLiteral("VELMORA"));
        QCOMPARE(p.password, QStringLiteral("secret"));
        // The password reaches params() but must not appear in the connection string or in
        // describe().
        QVERIFY(!BuildConnectionString(s, station).contains(QLatin1String("secret")));
        QVERIFY(!p.describe().contains(QLatin1String("secret")));

        s = ConnectionSettings();
        // Two arguments fit neither the one-file form nor the four-part server form.
        QVERIFY(!ParseDatabaseArguments(
            {QStringLiteral("VELMORA"), QStringLiteral("db1")}, station, &s, &error));
    }

    // Accepted: letters with a digit after the first, an underscore, Turkish letters; refused: a
    // blank, punctuation, a quote, a leading digit and an empty code.
    void companyCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("OTEL2") << true;
        QTest::newRow("underscore") << QStringLiteral("Sahil_Otel") << true;
        QTest::newRow("turkish") << QStringLiteral("GÜNEŞ") << true;
        QTest::newRow("blank") << QStringLiteral("SAHIL OTEL") << false;
        QTest::newRow("punctuation") << QStringLiteral("OTEL;DROP") << false;
        QTest::newRow("quote") << QStringLiteral("O\"TEL") << false;
        QTest::newRow("digit first") << QStringLiteral("1OTEL") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void companyCodes()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(CompanyDatabase::IsValidCompanyCode(code), valid);
    }

    // Each placeholder is replaced once, in one pass: OTELADI becomes the company code and DATADIR
    // the folder, and the DATADIR and OTELADI inside those new values are left alone.
    void placeholdersAreReplacedOnce()
    {
        QCOMPARE(CompanyDatabase::ReplacePlaceholders(
                     QStringLiteral("CREATE DATABASE OTELADI ON 'DATADIR/OTELADI.dat'"),
                     QStringLiteral("X_DATADIR_OTELADI"),
                     QStringLiteral("/srv/OTELADI")),
                 QStringLiteral(
                     "CREATE DATABASE X_DATADIR_OTELADI ON '/srv/OTELADI/X_DATADIR_OTELADI.dat'"));
    }

    // Lines gather into a batch until a GO line, matched without case and with surrounding blanks;
    // a batch is joined with newlines and run, an empty batch between two GOs is skipped, lines
    // after the last GO never run, and the first failing batch stops the script and passes its
    // error out.
    void batchScript()
    {
        QStringList ran;
        // Records each batch it is handed and fails any batch that contains FAIL, setting the
        // error text.
        auto exec = [&ran](const QString &sql, QString *error) {
            ran << sql;
            if (sql.contains(QLatin1String("FAIL"))) {
                *error = QStringLiteral("failed");
                return false;
            }
            return true;
        };
        QString error;
        QVERIFY(CompanyDatabase::RunBatchScript({QStringLiteral("A1"),
                                                 QStringLiteral("A2"),
                                                 QStringLiteral("  go "),
                                                 QStringLiteral("GO"),
                                                 QStringLiteral("B1"),
                                                 QStringLiteral("GO"),
                                                 QStringLiteral("C1 never runs")},
                                                exec,
                                                &error));
        QCOMPARE(ran, QStringList({QStringLiteral("A1\nA2"), QStringLiteral("B1")}));

        ran.clear();
        QVERIFY(!CompanyDatabase::RunBatchScript({QStringLiteral("FAIL"),
                                                  QStringLiteral("GO"),
                                                  QStringLiteral("B"),
                                                  QStringLiteral("GO")},
                                                 exec,
                                                 &error));
        QCOMPARE(ran, QStringList{QStringLiteral("FAIL")});
        QCOMPARE(error, QStringLiteral("failed"));
    }

    // A hash is recognised by isHash, hides the password and verifies only the exact one; a stored
    // value that is not a hash is compared as plain text.
    void passwordHashes()
    {
        const QString h = PasswordHash::hash(QStringLiteral("gizli 1"));
        QVERIFY(PasswordHash::isHash(h));
        QVERIFY(!h.contains(QLatin1String("gizli")));
        QVERIFY(PasswordHash::verify(h, QStringLiteral("gizli 1")));
        QVERIFY(!PasswordHash::verify(h, QStringLiteral("gizli")));
        // A password left in clear by an older database still matches, exactly.
        QVERIFY(PasswordHash::verify(QStringLiteral("1234"), QStringLiteral("1234")));
        QVERIFY(!PasswordHash::verify(QStringLiteral("1234"), QStringLiteral("12345")));
        // Two empty values match, but an empty stored value refuses a non-empty entry.
        QVERIFY(PasswordHash::verify(QString(), QString()));
        QVERIFY(!PasswordHash::verify(QString(), QStringLiteral("x")));
    }
};

QTEST_GUILESS_MAIN(TestPlatformLayer)
#include "tst_PlatformLayer.moc"
