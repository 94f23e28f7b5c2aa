// The X report: its text for a fixture day against the expected files under tests/data/x-report
// (one folder per case), the time window whose end minute keeps its seconds, a block whose
// statement fails left out alone (also inside a transaction), the passwords kept as hashes,
// the report file and the printed pages.

#include "PasswordHash.h"
#include "XReportFixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace XReportFixtures;
using Fixture = XReportFixture;

namespace {

// The case folders' root comes from the VELMORA_XREPORT_CASES build definition.
QString dataDir()
{
    return QStringLiteral(VELMORA_XREPORT_CASES);
}

// Returns no lines if the file cannot be opened. One trailing newline is dropped so that a file
// written with a final '\n' does not yield an extra empty last line.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

class tst_XReport : public QObject
{
    Q_OBJECT

private slots:
    // Four cases per backend; the row helper adds the backend column and prefixes the tag with the
    // backend name.
    void reportText_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("day");
        QTest::addColumn<bool>("general");
        QTest::addColumn<bool>("english");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            row("hotel") << QStringLiteral("hotel") << false << false;
            row("settled") << QStringLiteral("settled") << false << false;
            row("settled general english") << QStringLiteral("settled") << true << true;
            row("room only") << QStringLiteral("room-only") << false << false;
        }
    }
    // The whole text against tests/data/x-report/<case>/expected.txt.
    void reportText()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, day);
        QFETCH(bool, general);
        QFETCH(bool, english);
        Fixture f(backend);
        // Any day other than "hotel" or "settled" loads the room-only day.
        if (day == QLatin1String("hotel"))
            f.hotelDay();
        else if (day == QLatin1String("settled"))
            f.settledDay();
        else
            f.roomOnlyDay();
        // The amounts include a half cent (150.255) and a collection with an empty kind, so the
        // report's rounding and its handling of an unnamed kind land in the expected text.
        if (general) {
            // Collections on current accounts that day: cash, a card and no kind.
            for (const auto &[kind, amount] : {std::pair{QStringLiteral("NAKIT"), 150.255},
                                               std::pair{QStringLiteral("KREDI KARTI"), 80.0},
                                               std::pair{QString(), 19.99}})
                f.exec(QStringLiteral("INSERT INTO CARIISL (CARIID,TARIH,ALACAK,ISLEMTURU) "
                                      "VALUES (1,?,?,?)"),
                       {f.sdm().DB.dialect().dateValue(XReportFixtures::day), amount, kind});
        }
        XReportRequest r = f.request(general);
        r.english = english;
        const XReportText report = BuildXReport(r);
        QVERIFY2(report.ok(), qPrintable(report.error));
        QVERIFY2(report.skippedBlocks.isEmpty(), qPrintable(report.skippedBlocks.join(u'|')));
        // The folder name joins the case's flags; for example "settled" with general and english
        // gives settled-general-english.
        QString name = day;
        if (general)
            name += QStringLiteral("-general");
        if (english)
            name += QStringLiteral("-english");
        const QString expectedFile = dataDir() + u'/' + name + QStringLiteral("/expected.txt");
        // With VELMORA_WRITE_EXPECTED set, the expected file is rewritten from this run before the
        // comparison, so the comparison then passes by construction.
        if (qEnvironmentVariableIsSet("VELMORA_WRITE_EXPECTED")) {
            QDir().mkpath(dataDir() + u'/' + name);
            QFile out(expectedFile);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write((report.text() + u'\n').toUtf8());
        }
        const QStringList expected = readLines(expectedFile);
        // A missing or empty expected file fails here with its path.
        QVERIFY2(!expected.isEmpty(), qPrintable(expectedFile));
        // Runs to the longer of the two lists; value(i) gives an empty string past the end, so
        // extra or missing lines are reported with their 1-based line number.
        for (int i = 0; i < std::max(expected.size(), report.lines.size()); ++i)
            QVERIFY2(report.lines.value(i) == expected.value(i),
                     qPrintable(QStringLiteral("line %1:\n  got '%2'\n want '%3'")
                                    .arg(i + 1)
                                    .arg(report.lines.value(i), expected.value(i))));
    }

    void timeWindow_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("checks");
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            // The checks close at 19:10:00, 20:05:00 and 23:59:40.
            row("whole day") << QStringLiteral("00:00") << QStringLiteral("23:59") << 3;
            // From 19:11 the 19:10:00 check is out. An end of 23:59 covers the whole minute, so
            // 23:59:40 is in: 2 checks.
            row("evening to 23:59 keeps its seconds")
                << QStringLiteral("19:11") << QStringLiteral("23:59") << 2;
            // An end of 23:58 leaves out the 23:59:40 check: 2 of 3.
            row("to 23:58 leaves the last minute")
                << QStringLiteral("00:00") << QStringLiteral("23:58") << 2;
            // Start and end in the same minute still take the 20:05:00 check.
            row("one minute") << QStringLiteral("20:05") << QStringLiteral("20:05") << 1;
            row("start is inclusive") << QStringLiteral("19:10") << QStringLiteral("19:10") << 1;
            row("nothing") << QStringLiteral("08:00") << QStringLiteral("09:00") << 0;
        }
    }
    void timeWindow()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, checks);
        Fixture f(backend);
        f.hotelDay();
        XReportRequest r = f.request();
        // Unparsable text falls back to 00:00 for the start and 23:59 for the end.
        r.window.start = XReportWindow::parseTime(from, QTime(0, 0));
        r.window.end = XReportWindow::parseTime(to, QTime(23, 59));
        const XReportText report = BuildXReport(r);
        QVERIFY(report.error.isEmpty());
        // noChecks is set exactly when no check falls in the window.
        QCOMPARE(report.noChecks, checks == 0);
        QCOMPARE(report.checkCount, checks);
    }

    // Times parse as hours and minutes, with seconds dropped. Out-of-range, non-numeric and empty
    // text all fall back to the given default, here 23:59.
    void parsedTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("hh:mm") << QStringLiteral("09:05") << QTime(9, 5);
        QTest::newRow("h:m") << QStringLiteral("9:5") << QTime(9, 5);
        QTest::newRow("hour") << QStringLiteral("21") << QTime(21, 0);
        // Four digits with no colon read as hhmm: "2359" gives 23:59.
        QTest::newRow("digits") << QStringLiteral("2359") << QTime(23, 59);
        QTest::newRow("seconds ignored") << QStringLiteral("23:59:10") << QTime(23, 59);
        QTest::newRow("no time") << QStringLiteral("25:00") << QTime(23, 59);
        QTest::newRow("text") << QStringLiteral("abc") << QTime(23, 59);
        QTest::newRow("empty") << QString() << QTime(23, 59);
    }
    void parsedTimes()
    {
        QFETCH(QString, text);
        QFETCH(QTime, expected);
        QCOMPARE(XReportWindow::parseTime(text, QTime(23, 59)), expected);
    }

    // Each backend runs once without and once inside a caller's transaction.
    void failedBlockIsLeftOut_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("inTransaction");
        for (const char *backend : {"sqlite", "postgres"})
            for (bool tx : {false, true})
                QTest::addRow("%s %s", backend, tx ? "in a transaction" : "alone")
                    << QString::fromLatin1(backend) << tx;
    }
    // The revenue groups cannot be read: that block is missing, the rest is there, and a
    // transaction around the report is still usable.
    void failedBlockIsLeftOut()
    {
        VELMORA_BACKEND(backend);
        QFETCH(bool, inTransaction);
        Fixture f(backend);
        f.hotelDay();
        // The server keeps the views that read the table from losing it unless told.
        f.exec(backend == TestStation::Backend::Postgres
                   ? QStringLiteral("DROP TABLE GELIRGRUP CASCADE")
                   : QStringLiteral("DROP TABLE GELIRGRUP"));
        TVelmoraDB &db = f.sdm().DB;
        // When asked, the caller's transaction is opened before the report runs its statements.
        if (inTransaction)
            QVERIFY(db.transaction());
        const XReportText report = BuildXReport(f.request());
        QVERIFY(report.ok());
        // Exactly one block is skipped, and its entry begins with the block's title.
        QCOMPARE(report.skippedBlocks.size(), 1);
        QVERIFY(report.skippedBlocks.first().startsWith(QStringLiteral("GELIR GRUPLARI")));
        const QString text = report.text();
        QVERIFY(!text.contains(QStringLiteral("GELIR GRUPLARI ANALIZI")));
        QVERIFY(text.contains(QStringLiteral("URUNLER ANALIZI")));
        QVERIFY(text.contains(QStringLiteral("HAMMADDE MALİYET ANALIZI")));
        QVERIFY(text.contains(QStringLiteral("GARSON PERFORMANS ANALIZI")));
        // On PostgreSQL a failed statement inside a transaction makes later statements fail until
        // a rollback. This UPDATE and the commit that keeps it show that the failed block did not
        // leave the caller's transaction in that state.
        if (inTransaction) {
            QString error;
            QVERIFY2(db.exec(QStringLiteral("UPDATE ADISYON SET KISI=5 WHERE FISCOUNTER=5000001"),
                             &error),
                     qPrintable(error));
            QVERIFY(db.commit());
            QCOMPARE(
                f.cell(QStringLiteral("SELECT KISI FROM ADISYON WHERE FISCOUNTER=5000001")).toInt(),
                5);
        }
    }

    void receiptsOnly_data() { TestStation::addBackendRows(); }
    // Only checks with a receipt, and no staff list.
    void receiptsOnly()
    {
        VELMORA_BACKEND(backend);
        Fixture f(backend);
        f.settledDay();
        XReportRequest r = f.request();
        r.receiptsOnly = true;
        const XReportText report = BuildXReport(r);
        QVERIFY(report.ok());
        QCOMPARE(report.checkCount, 1);
        // In the settled day only one check has a receipt, for a total of 33.35.
        QCOMPARE(report.total, 33.35);
        // The staff line is left out when only receipted checks are reported.
        QVERIFY(!report.text().contains(QStringLiteral("PERSONEL  ODENMEZ IKRAM TOPLAMI")));
    }

    void closedOnly_data() { TestStation::addBackendRows(); }
    // The Z run's request: only the closed checks it archives, whatever the time window; the
    // X report counts an open check of the day too.
    void closedOnly()
    {
        VELMORA_BACKEND(backend);
        Fixture f(backend);
        f.hotelDay();
        // An extra check of the day at table "7", not a Z number, closing at 23:10 for 12.35.
        f.check({5000004,
                 QStringLiteral("7"),
                 QStringLiteral("23:10:00"),
                 QStringLiteral("SATIS"),
                 12.35,
                 0,
                 0,
                 0,
                 0});
        XReportRequest r = f.request();
        // The X report counts it with the fixture's three checks, giving 4.
        QCOMPARE(BuildXReport(r).checkCount, 4);
        r.closedOnly = true;
        // A window ending at 12:00 would leave out every check of the day, but closedOnly ignores
        // the window: the 3 closed checks, 400 in total and 150 collected.
        r.window.end = QTime(12, 0);
        const XReportText report = BuildXReport(r);
        QCOMPARE(report.checkCount, 3);
        QCOMPARE(report.total, 400.0);
        QCOMPARE(report.collected, 150.0);
    }

    void noChecks_data() { TestStation::addBackendRows(); }
    void noChecks()
    {
        VELMORA_BACKEND(backend);
        Fixture f(backend);
        f.hotelDay();
        XReportRequest r = f.request();
        // A program date one day after the fixture's day has no checks, so the report has no lines
        // at all.
        r.programDate = day.addDays(1);
        const XReportText report = BuildXReport(r);
        QVERIFY(report.noChecks);
        QVERIFY(report.lines.isEmpty());
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("receiptsPassword"); // stored as given ("#x": the hash of x)
        QTest::addColumn<QString>("fullPassword");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("access");
        const int refused = int(XReportPasswords::XAccess::Refused);
        const int receipts = int(XReportPasswords::XAccess::ReceiptsOnly);
        const int full = int(XReportPasswords::XAccess::Full);
        for (const char *backend : {"sqlite", "postgres"}) {
            const auto row = [&](const char *name) -> QTestData & {
                return QTest::addRow("%s %s", backend, name) << QString::fromLatin1(backend);
            };
            // With neither password set, an empty entry gives the receipts-only report and any
            // typed text is refused.
            row("none set, empty entry") << QString() << QString() << QString() << receipts;
            row("none set, typed text") << QString() << QString() << QStringLiteral("1") << refused;
            row("receipts") << QStringLiteral("#11") << QStringLiteral("#22")
                            << QStringLiteral("11") << receipts;
            row("full") << QStringLiteral("#11") << QStringLiteral("#22") << QStringLiteral("22")
                        << full;
            row("wrong") << QStringLiteral("#11") << QStringLiteral("#22") << QStringLiteral("33")
                         << refused;
            row("empty against set ones")
                << QStringLiteral("#11") << QStringLiteral("#22") << QString() << refused;
            // A full password stored in clear text still matches what is typed.
            row("full left in clear")
                << QStringLiteral("#11") << QStringLiteral("22") << QStringLiteral("22") << full;
        }
    }
    void passwords()
    {
        VELMORA_BACKEND(backend);
        QFETCH(QString, receiptsPassword);
        QFETCH(QString, fullPassword);
        QFETCH(QString, typed);
        QFETCH(int, access);
        Fixture f(backend);
        // A leading '#' stores the hash of the rest; any other value is stored verbatim.
        const auto store = [&](const QString &key, const QString &value) {
            f.setting(QStringLiteral("TPOS"),
                      key,
                      value.startsWith(u'#') ? PasswordHash::hash(value.mid(1)) : value);
        };
        store(QStringLiteral("X Raporu Sadece Fişli"), receiptsPassword);
        store(QStringLiteral("X Raporu"), fullPassword);
        XReportPasswords passwords(f.sdm().settings);
        QCOMPARE(int(passwords.CheckX(typed)), access);
        // Whatever matched is kept as a hash from then on.
        const QString stored
            = f.sdm().ReadSetting(QStringLiteral("TPOS"), QStringLiteral("X Raporu"), QString());
        // After a full-access match, "X Raporu" must be empty or a hash, so a clear-text full
        // password that matched is rewritten as its hash.
        QVERIFY(stored.isEmpty() || PasswordHash::isHash(stored)
                || access != int(XReportPasswords::XAccess::Full));
    }

    void zPassword_data() { TestStation::addBackendRows(); }
    // No Z password is built in: unset, the system password guards the Z report.
    void zPassword()
    {
        VELMORA_BACKEND(backend);
        Fixture f(backend);
        // No Z password is set, so the system password 9876 is the only one that opens the Z
        // report; an empty or wrong entry is refused.
        f.sdm().SetPasswordSetting(QStringLiteral("Sistem Şifresi"), QStringLiteral("9876"));
        XReportPasswords passwords(f.sdm().settings);
        QVERIFY(!passwords.CheckZ(QString()));
        QVERIFY(!passwords.CheckZ(QStringLiteral("123")));
        QVERIFY(passwords.CheckZ(QStringLiteral("9876")));
        // Setting a Z password stores a hash under "Sistem"/"Z Raporu Şifresi", and the system
        // password no longer opens the Z report.
        passwords.SetZPassword(QStringLiteral("4711"));
        QVERIFY(PasswordHash::isHash(
            f.sdm().ReadSetting(QStringLiteral("Sistem"), QStringLiteral("Z Raporu Şifresi"), {})));
        QVERIFY(!passwords.CheckZ(QStringLiteral("9876")));
        QVERIFY(passwords.CheckZ(QStringLiteral("4711")));
        // With no old-reports password, an empty entry passes; once "55" is set, the entry must
        // match it.
        QVERIFY(passwords.CheckOldReports(QString()));
        passwords.SetOldReportsPassword(QStringLiteral("55"));
        QVERIFY(!passwords.CheckOldReports(QString()));
        QVERIFY(passwords.CheckOldReports(QStringLiteral("55")));
    }

    void sessionPasswordAndFile_data() { TestStation::addBackendRows(); }
    // The window's steps: a wrong password refuses with "Yetkiniz Yok"; the right one builds;
    // "&Dosyala" writes ZRAP/<department><date><time>.ZRP.
    void sessionPasswordAndFile()
    {
        VELMORA_BACKEND(backend);
        Fixture f(backend);
        f.hotelDay();
        f.st.clock.time = QDateTime(day, QTime(23, 10, 5));
        // The X password "77" is set with false as the first argument, and the session built with
        // it later reports receiptsOnly() false.
        XReportPasswords(f.sdm().settings).SetXPassword(false, QStringLiteral("77"));
        XReportSession session(f.sdm(), false, XReportWindow());
        // The queued answer is the password typed at the prompt; "12" does not match, so Build
        // fails and the session stays not allowed.
        f.st.ui.answer(QStringLiteral("12"));
        QVERIFY(!session.Build());
        QVERIFY(!session.allowed());
        QVERIFY(f.st.ui.messageTexts().contains(QStringLiteral("Yetkiniz Yok")));
        f.st.ui.clear();
        f.st.ui.answer(QStringLiteral("77"));
        QVERIFY2(session.Build(), qPrintable(f.st.ui.messageTexts().join(u'|')));
        QVERIFY(session.allowed());
        QVERIFY(!session.receiptsOnly());
        QVERIFY(session.Save(session.report().lines));
        // The name is 05 + 14122026 + 231005: the date and time come from the clock set to 14 Dec
        // 2026 at 23:10:05.
        const QString name = QStringLiteral("0514122026231005.ZRP");
        QVERIFY(f.st.ui.messageTexts().contains(QStringLiteral("Rapor Kaydedildi : ") + name));
        QFile file(f.sdm().station.path(QStringLiteral("ZRAP/") + name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The saved file holds the report text, card line included.
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("K KARTI    : ")));
    }

    // Each row gives the report lines, the page length (0 means no paging), whether two header
    // lines repeat, the page feet expected and the total lines printed.
    void printedPages_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<bool>("header");
        QTest::addColumn<QStringList>("pageFeet");
        QTest::addColumn<int>("printed");
        QTest::newRow("no paging") << 10 << 0 << false << QStringList{} << 10;
        // 3 lines on 5-line pages: the page is filled to 5 and 3 more lines follow, the foot among
        // them, giving 8.
        QTest::newRow("one page padded")
            << 3 << 5 << false << QStringList{QStringLiteral(" Sayfa : 1")} << 5 + 3;
        // 7 lines make two pages of 5 plus 3 lines each after the page, giving 16.
        QTest::newRow("two pages")
            << 7 << 5 << false
            << QStringList{QStringLiteral(" Sayfa : 1"), QStringLiteral(" Sayfa : 2")} << 10 + 6;
        // After a break: three empty lines and the two header lines, five report lines less; each
        // page is as long as the first.
        QTest::newRow("header repeated") << 13 << 8 << true
                                         << QStringList{QStringLiteral(" Sayfa : 1"),
                                                        QStringLiteral(" Sayfa : 2"),
                                                        QStringLiteral(" Sayfa : 3")}
                                         << 3 * (8 + 3);
    }
    // Feet are found by their " Sayfa : " prefix, and there must be one page break fewer than
    // feet.
    void printedPages()
    {
        QFETCH(int, lineCount);
        QFETCH(int, perPage);
        QFETCH(bool, header);
        QFETCH(QStringList, pageFeet);
        QFETCH(int, printed);
        QStringList lines;
        for (int i = 0; i < lineCount; ++i)
            lines << QStringLiteral("L%1").arg(i);
        // 9 is the base font size; the header lines are passed only when the case asks for them.
        const XReportPrintLayout layout = LayoutXReportPrint(
            lines,
            perPage,
            9,
            header ? QStringList{QStringLiteral("H1"), QStringLiteral("H2")} : QStringList{});
        QStringList feet;
        int breaks = 0;
        for (const XReportPrintLine &l : layout.lines) {
            if (l.text.startsWith(QStringLiteral(" Sayfa : ")))
                feet << l.text;
            breaks += l.newPageAfter ? 1 : 0;
        }
        QCOMPARE(feet, pageFeet);
        QCOMPARE(breaks, std::max(0, int(pageFeet.size()) - 1));
        QCOMPARE(layout.lines.size(), printed);
    }

    // "@012" sets size 12, and the code is replaced by four spaces so the text keeps its column.
    // The size carries over to the next line. The line ending in QChar(213) is bold. An unreadable
    // "@x1" code leaves its line as it is and adds a warning.
    void fontMarks()
    {
        const QString bold = QStringLiteral("TOPLAM ") + QChar(213);
        const XReportPrintLayout layout = LayoutXReportPrint({QStringLiteral("A"),
                                                              QStringLiteral("@012BASLIK"),
                                                              QStringLiteral("B"),
                                                              bold,
                                                              QStringLiteral("@x1 C")},
                                                             0,
                                                             9);
        QCOMPARE(layout.lines.size(), 5);
        QCOMPARE(layout.lines[0].fontSize, 9);
        QCOMPARE(layout.lines[1].text, QStringLiteral("    BASLIK"));
        QCOMPARE(layout.lines[1].fontSize, 12);
        QCOMPARE(layout.lines[2].fontSize, 12);
        QVERIFY(!layout.lines[2].bold);
        QVERIFY(layout.lines[3].bold);
        QCOMPARE(layout.lines[4].text, QStringLiteral("@x1 C"));
        QCOMPARE(layout.warnings,
                 QStringList{QStringLiteral("Font Size Okunamadı; @012 Seklinde olmalı ")});
    }
};

// The tests open no windows, so the test main runs without a GUI application.
QTEST_GUILESS_MAIN(tst_XReport)
#include "tst_XReport.moc"
