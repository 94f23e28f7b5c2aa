/*
 * Tests the report preparer. Golden cases read a layout, CSV data and variables from each case
 * folder, prepare them with a fixed clock, and compare the page dump plus any errors with the
 * expected text. Other tests check that a cancel callback stops a long run and that a missing
 * field is reported once however many rows use it. The last group checks how FormatValue renders
 * numbers, dates and text under the regional format.
 */
#include "CsvReader.h"
#include "ReportLayoutFile.h"
#include "ReportPreparer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Report;

// Golden cases: each folder under tests/data/report holds a layout ("layout.FR3"), its data
// sets ("frDB.csv", "frDB2.csv" ...), optional run-time variables ("variables.txt", name=value)
// and the prepared pages expected ("expected.txt", the dump of the page model). Set
// VELMORA_WRITE_GOLDEN=1 to write the dump of a new case, then read it before keeping it.
class tst_ReportPreparer : public QObject
{
    Q_OBJECT

private slots:
    void golden_data();
    void golden();
    void cancelStopsTheRun();
    void unknownFieldIsReportedOnce();
    void formatValues_data();
    void formatValues();
};

// A fixed now keeps dates and times in the dumps the same between runs.
static PrepareOptions fixedOptions()
{
    PrepareOptions options;
    options.now = QDateTime(QDate(2026, 12, 14), QTime(21, 5, 9));
    return options;
}

void tst_ReportPreparer::golden_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(QStringLiteral(VELMORA_REPORT_CASES));
    // Each subfolder of the cases root is one row, sorted by name; an empty root fails instead of
    // passing with no cases.
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QVERIFY2(!cases.isEmpty(), qPrintable(root.path()));
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << root.filePath(name);
}

void tst_ReportPreparer::golden()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    ReportLayout layout;
    QString error;
    QVERIFY2(LoadLayout(dir.filePath(QStringLiteral("layout.FR3")), &layout, &error),
             qPrintable(error));
    ReportPreparer preparer(layout, fixedOptions());
    // The data sets are owned here and must outlive prepare(), because the preparer is given raw
    // pointers.
    std::vector<std::unique_ptr<MemoryDataSet>> sets;
    const QStringList slotNames{
        QStringLiteral("frDB"), QStringLiteral("frDB2"), QStringLiteral("frDB3")};
    for (const QString &slot : slotNames) {
        const QString csv = dir.filePath(slot + QStringLiteral(".csv"));
        // A missing slot file is skipped, so a case binds only the sets it has.
        if (!QFile::exists(csv))
            continue;
        sets.push_back(CsvReader::readFile(csv, &error));
        QVERIFY2(sets.back(), qPrintable(error));
        preparer.bind(slot, sets.back().get());
    }
    QFile variables(dir.filePath(QStringLiteral("variables.txt")));
    if (variables.open(QIODevice::ReadOnly)) {
        for (const QString &line : QString::fromUtf8(variables.readAll()).split(u'\n')) {
            if (line.contains(u'='))
                preparer.setVariable(line.section(u'=', 0, 0), line.section(u'=', 1));
        }
    }
    const PreparedReport report = preparer.prepare();
    QString actual = report.dump();
    // Errors are appended to the dump as "error" lines, so expected.txt covers them too.
    for (const QString &e : report.errors)
        actual += QStringLiteral("error ") + e + u'\n';
    const QString expectedPath = dir.filePath(QStringLiteral("expected.txt"));
    // With the environment variable set, the dump is written first and then compared, so that run
    // passes by construction.
    if (qEnvironmentVariableIsSet("VELMORA_WRITE_GOLDEN")) {
        QFile out(expectedPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(actual.toUtf8());
    }
    QFile expected(expectedPath);
    QVERIFY2(expected.open(QIODevice::ReadOnly), "a case needs expected.txt");
    QCOMPARE(actual, QString::fromUtf8(expected.readAll()));
}

void tst_ReportPreparer::cancelStopsTheRun()
{
    ReportLayout layout;
    QString error;
    QVERIFY(LoadLayout(
        QStringLiteral(VELMORA_REPORT_CASES "/page-breaks/layout.FR3"), &layout, &error));
    MemoryDataSet data({{QStringLiteral("ADI"), ColumnKind::Text}});
    // 500 rows keep the run going when cancel is first answered true.
    for (int i = 0; i < 500; ++i)
        data.appendRow({QString::number(i)});
    PrepareOptions options = fixedOptions();
    int asked = 0;
    // The callback answers false twice and true on the third call.
    options.cancelRequested = [&asked] { return ++asked > 2; };
    ReportPreparer preparer(layout, options);
    preparer.bind(QStringLiteral("frDB"), &data);
    const PreparedReport report = preparer.prepare();
    QVERIFY(report.cancelled);
    // Exactly three calls means the preparer stops asking once it has been told to cancel.
    QCOMPARE(asked, 3);
}

void tst_ReportPreparer::unknownFieldIsReportedOnce()
{
    ReportLayout layout;
    QString error;
    QVERIFY(LoadLayout(
        QStringLiteral(VELMORA_REPORT_CASES "/page-breaks/layout.FR3"), &layout, &error));
    // The memo now reads a field the data set lacks, followed by a literal bar.
    layout.setText(QStringLiteral("Ad"), QStringLiteral("[frDB.\"YOK\"]|"));
    MemoryDataSet data({{QStringLiteral("ADI"), ColumnKind::Text}});
    data.appendRow({QStringLiteral("a")});
    data.appendRow({QStringLiteral("b")});
    ReportPreparer preparer(layout, fixedOptions());
    preparer.bind(QStringLiteral("frDB"), &data);
    const PreparedReport report = preparer.prepare();
    // Two rows use the missing field, but the error appears once.
    QCOMPARE(report.errors, QStringList{QStringLiteral("frDB.\"YOK\": no such field")});
    // The failed field prints as nothing, leaving only the bar.
    QVERIFY(report.texts().contains(QStringLiteral("|")));
}

void tst_ReportPreparer::formatValues_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("display");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("text");
    // printf-style formats round to the given decimals and use the regional comma: 1234.566 with
    // %2.2f gives 1234,57, and 1234.5 with %2.0f gives 1235.
    QTest::newRow("printf two") << QVariant(1234.566) << int(DisplayKind::Numeric) << "%2.2f"
                                << "1234,57";
    QTest::newRow("printf none") << QVariant(1234.5) << int(DisplayKind::Numeric) << "%2.0f"
                                 << "1235";
    // In picture formats a comma marks grouping and a point the decimals. The output uses the
    // regional dot for groups and comma for decimals, so 1234567.8916 to three places is
    // 1.234.567,892.
    QTest::newRow("grouped three")
        << QVariant(1234567.8916) << int(DisplayKind::Numeric) << "###,###.###"
        << "1.234.567,892";
    // # decimals are dropped when zero, while 0 decimals are printed as written.
    QTest::newRow("optional decimals")
        << QVariant(1234.5) << int(DisplayKind::Numeric) << "###,##0.##"
        << "1.234,5";
    QTest::newRow("optional none") << QVariant(3.0) << int(DisplayKind::Numeric) << "###,##0.##"
                                   << "3";
    QTest::newRow("fixed decimals") << QVariant(3.0) << int(DisplayKind::Numeric) << "#,##0.00"
                                    << "3,00";
    QTest::newRow("grouped none") << QVariant(-1234.4) << int(DisplayKind::Numeric) << "###,###"
                                  << "-1.234";
    // Null prints as empty, and text that is not a number is shown unchanged.
    QTest::newRow("numeric null") << QVariant() << int(DisplayKind::Numeric) << "%2.2f"
                                  << "";
    QTest::newRow("numeric text") << QVariant("abc") << int(DisplayKind::Numeric) << "%2.2f"
                                  << "abc";
    // ISO date-time text is parsed, and in this format MM after HH means minutes.
    QTest::newRow("time of iso text")
        << QVariant("2026-12-14 21:05:09") << int(DisplayKind::DateTime) << "HH:MM"
        << "21:05";
    QTest::newRow("date delphi") << QVariant(QDate(2026, 1, 2)) << int(DisplayKind::Date)
                                 << "dd.mm.yyyy"
                                 << "02.01.2026";
    // An empty date format falls back to the regional date format.
    QTest::newRow("date regional") << QVariant(QDate(2026, 1, 2)) << int(DisplayKind::Date) << ""
                                   << "02.01.2026";
    // Without a format, a double uses the regional decimal comma and drops a zero fraction.
    QTest::newRow("plain double") << QVariant(12.5) << int(DisplayKind::Text) << ""
                                  << "12,5";
    QTest::newRow("plain whole") << QVariant(12.0) << int(DisplayKind::Text) << ""
                                 << "12";
}

void tst_ReportPreparer::formatValues()
{
    QFETCH(QVariant, value);
    QFETCH(int, display);
    QFETCH(QString, format);
    QFETCH(QString, text);
    QCOMPARE(ReportPreparer::FormatValue(value, DisplayKind(display), format, RegionalFormat()),
             text);
}

QTEST_MAIN(tst_ReportPreparer)
#include "tst_ReportPreparer.moc"
