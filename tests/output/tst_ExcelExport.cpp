// Excel workbooks: column letters, sheet names, and a 28-column list read back through
// LibreOffice: the header block, titles on row 5, the data from row 6 with numbers and dates
// as such, and the sums of the number columns.

#include "ExcelExport.h"
#include "MemoryDataSet.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A CSV line split at commas outside double quotes.
QStringList splitCsv(const QString &line)
{
    // A doubled quote inside quotes becomes one literal quote; any other quote only toggles the
    // quoted state. The line "a,""b""",c splits into a,"b" and c. An empty line yields one empty
    // cell.
    QStringList out;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                cell += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == u',' && !quoted) {
            out.append(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    out.append(cell);
    return out;
}

} // namespace

class TestExcelExport : public QObject
{
    Q_OBJECT

private slots:
    void columnLetters_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("letters");
        // In these rows, counts below 1 give "A" and counts past 702 stay at "ZZ".
        QTest::newRow("none") << 0 << "A";
        QTest::newRow("first") << 1 << "A";
        QTest::newRow("last single") << 26 << "Z";
        QTest::newRow("first double") << 27 << "AA";
        QTest::newRow("28 columns") << 28 << "AB";
        // Letters count in bijective base 26, with no zero digit: 52 is 1×26 + 26, A then Z, and
        // 53 is 2×26 + 1, B then A.
        QTest::newRow("multiple of 26") << 52 << "AZ";
        QTest::newRow("53") << 53 << "BA";
        QTest::newRow("702") << 702 << "ZZ";
        QTest::newRow("beyond") << 5000 << "ZZ";
    }
    void columnLetters()
    {
        QFETCH(int, n);
        QFETCH(QString, letters);
        QCOMPARE(ExcelExport::ColumnLetters(n), letters);
    }

    void sheetName()
    {
        const QString title = QStringLiteral("Departman Bazında Günlük Satış Analizi [Ocak]");
        // The expected name is the first 30 characters, ending at "Satış", which is within the
        // 31-character limit Excel sets on sheet names. "/" and ":" become "_", and an empty title
        // gets a fixed name.
        QCOMPARE(ExcelExport::SheetName(title), QStringLiteral("Departman Bazında Günlük Satış"));
        QCOMPARE(ExcelExport::SheetName(QStringLiteral("a/b:c")), QStringLiteral("a_b_c"));
        QCOMPARE(ExcelExport::SheetName(QString()), QStringLiteral("Velmora"));
    }

    // The 28-column list: the date in AB1, the time in AB2, and the same values back.
    void workbookReadBack()
    {
        MemoryDataSet data;
        data.addField(QStringLiteral("KODU"), ColumnKind::Text);
        data.addField(QStringLiteral("TARIH"), ColumnKind::Date);
        for (int i = 3; i <= 28; ++i)
            data.addField(QStringLiteral("T%1").arg(i), ColumnKind::Currency);
        const double amounts[] = {10.005, 0.1, 0.2, 1234.56};
        for (int r = 0; r < 4; ++r) {
            // Row r puts amounts[r] times 1 in T3 up to times 26 in T28. The fourth row's date is
            // null, to show an empty cell stays empty.
            QVariantList row{QStringLiteral("Ürün %1").arg(r + 1),
                             r == 3 ? QVariant()
                                    : QVariant(QStringLiteral("2026-12-0%1").arg(r + 1))};
            for (int i = 3; i <= 28; ++i)
                row.append(amounts[r] * (i - 2));
            data.appendRow(row);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("liste.xlsx"));
        ExcelExport::Options options;
        options.companyName = QStringLiteral("Velmora Otel İşletmeleri");
        // A fixed time makes the header's date in AB1 and time in AB2 predictable.
        options.now = QDateTime(QDate(2026, 12, 14), QTime(10, 30, 5));
        QString error;
        const QString title = QStringLiteral("Günlük Satış Listesi Departman ve Ürün Bazında");
        QVERIFY2(ExcelExport::WriteWorkbook(
                     path, data, ExcelExport::AllColumns(data), title, title, options, &error),
                 qPrintable(error));
        QVERIFY(QFileInfo(path).size() > 0);

        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: the workbook was written but not read "
                  "back");
        QProcess lo;
        lo.setWorkingDirectory(dir.path());
        // A profile inside the temporary folder keeps this run apart from any other LibreOffice
        // profile. The filter options ask for comma separators, double-quoted text, UTF-8 and a
        // start at the first line.
        lo.start(
            soffice,
            {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("lo")),
             QStringLiteral("--headless"),
             QStringLiteral("--convert-to"),
             QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
             QStringLiteral("--outdir"),
             dir.path(),
             path});
        QVERIFY(lo.waitForFinished(120000));
        QFile csv(dir.filePath(QStringLiteral("liste.csv")));
        QVERIFY2(csv.open(QIODevice::ReadOnly), qPrintable(lo.readAllStandardError()));
        // Each line is trimmed before splitting, which drops a trailing carriage return.
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
        QList<QStringList> cells;
        for (const QString &l : lines)
            cells.append(splitCsv(l.trimmed()));
        // Indexes are zero-based: 0 to 2 are the header block, 4 is row 5 with the titles, 5 to 8
        // are the data rows 6 to 9, and 9 holds the sums on row 10.
        QCOMPARE(cells[0][0], QStringLiteral("Velmora"));
        QCOMPARE(cells[1][0], options.companyName);
        QCOMPARE(cells[0][27], QStringLiteral("14.12.2026")); // AB1
        QCOMPARE(cells[1][27], QStringLiteral("10:30:05"));   // AB2
        QCOMPARE(cells[2][0], title);
        QCOMPARE(cells[4][0], QStringLiteral("KODU"));
        QCOMPARE(cells[4][27], QStringLiteral("T28"));
        QCOMPARE(cells[5][0], QStringLiteral("Ürün 1"));
        QCOMPARE(cells[5][1], QStringLiteral("01.12.2026"));
        QCOMPARE(cells[8][1], QString());
        for (int c = 2; c < 28; ++c) {
            double sum = 0;
            for (int r = 5; r < 9; ++r) {
                // CSV column c holds T(c + 1), so its factor is c - 1: column 2 is T3, factor 1.
                // The exact compare shows the numbers came back as numbers.
                QCOMPARE(cells[r][c].toDouble(), amounts[r - 5] * (c - 1));
                sum += cells[r][c].toDouble();
            }
            // The sum row is compared with a tolerance, since adding the same doubles in another
            // order can differ in the last bits.
            QVERIFY2(qAbs(cells[9][c].toDouble() - sum) < 1e-9,
                     qPrintable(cells[9][c] + u' ' + QString::number(sum, 'f', 6)));
        }
    }
};

QTEST_GUILESS_MAIN(TestExcelExport)
#include "tst_ExcelExport.moc"
