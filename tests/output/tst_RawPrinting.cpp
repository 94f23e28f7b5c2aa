/*
 * Drives RawOutput through a RecordingPrinterService and compares the recorded job bytes with
 * expected results, taken from data folders or written into the tests. Each test builds
 * RawPrintSettings and, where needed, turns a layout into lines with TemplateRenderer. It then
 * calls the print helper, which chooses plain or long-check printing, waits for the finish
 * callback and copies the recorded jobs out as QByteArrays. A long check can ask between parts, so
 * the tests count prompts against jobs. PrinterChoice::MatchPrinter is checked on its own with a
 * table of name lookups.
 */
#include "PrintJobRunner.h"
#include "PrinterChoice.h"
#include "RawOutput.h"
#include "RecordingPrinterService.h"
#include "TemplateRenderer.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Raw printer output byte for byte: paging, header lines, long checks in parts, code page 857,
// the euro byte and printer codes. Each folder under tests/data/printing is a case: layout.txt
// (rendered as a layout), case.ini (the settings) and the expected bytes of each job
// (job1.bin, job2.bin, ...). VELMORA_UPDATE_GOLDEN=1 writes the expected files afresh.
class tst_RawPrinting : public QObject
{
    Q_OBJECT

private slots:
    void goldenCases_data();
    void goldenCases();
    void turkishLettersAndEuro();
    void printerCodesPassThrough();
    void matchPrinter_data();
    void matchPrinter();
    void failedPartEndsLongCheck();
    void unattendedLongCheckAsksNothing();
    void cancelledPromptStopsLongCheck();
    void emptyListPrintsNothing();

private:
    // Everything one print call leaves behind: the recorded job bytes in order, the result handed
    // to the finish callback, and the text of each prompt shown between long-check parts.
    struct Run
    {
        QList<QByteArray> jobs;
        PrintResult result;
        QStringList prompts;
    };
    // Renders with default options and a fresh context under the fixed name TEST.TXT and keeps
    // only the resulting lines.
    static QStringList render(const QStringList &layout)
    {
        RenderOptions options;
        ReportContext context;
        TemplateRenderer renderer(options, context);
        return renderer.renderLines(QStringLiteral("TEST.TXT"), layout, nullptr, nullptr).lines;
    }
    static Run print(RawPrintSettings settings,
                     const QStringList &lines,
                     bool longCheck,
                     bool attended = true,
                     bool answer = true,
                     const QString &h1 = {},
                     const QString &h2 = {},
                     RecordingPrinterService *service = nullptr)
    {
        // A service passed in by the caller lets a test preset printer results; otherwise a local
        // one is used, and it lives only until its jobs are copied out below.
        RecordingPrinterService own;
        RecordingPrinterService &svc = service ? *service : own;
        PrintJobRunner runner(svc);
        RawOutput output(runner, settings);
        Run run;
        bool done = false;
        auto finish = [&](const PrintResult &r) {
            run.result = r;
            done = true;
        };
        const QString printer = QStringLiteral("MUTFAK");
        // An unattended long check passes an empty Prompt; an attended one logs each prompt text
        // and returns the fixed answer, where false stops the check after the current part.
        if (longCheck) {
            RawOutput::Prompt prompt;
            if (attended)
                prompt = [&](const QString &text) {
                    run.prompts << text;
                    return answer;
                };
            output.PrintLongCheck(printer, lines, h1, h2, prompt, finish);
        } else {
            output.PrintRawLines(printer, lines, h1, h2, finish);
        }
        // qWaitFor keeps the event loop running, so a finish that arrives later still lands; after
        // 5000 ms it only warns, and the test then sees the default-constructed result.
        if (!QTest::qWaitFor([&] { return done; }, 5000))
            qWarning("print did not end");
        for (const PrintJob &j : svc.jobs())
            run.jobs << QByteArray(reinterpret_cast<const char *>(j.bytes.data()),
                                   qsizetype(j.bytes.size()));
        return run;
    }
};

void tst_RawPrinting::goldenCases_data()
{
    QTest::addColumn<QString>("folder");
    const QDir root(QStringLiteral(VELMORA_PRINT_CASES));
    for (const QString &name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        QTest::newRow(qPrintable(name)) << root.filePath(name);
}

void tst_RawPrinting::goldenCases()
{
    QFETCH(QString, folder);
    const QDir dir(folder);
    QFile layoutFile(dir.filePath(QStringLiteral("layout.txt")));
    QVERIFY(layoutFile.open(QIODevice::ReadOnly));
    const QStringList layout
        = TemplateRenderer::splitLines(QString::fromUtf8(layoutFile.readAll()));
    QFile caseFile(dir.filePath(QStringLiteral("case.ini")));
    QVERIFY(caseFile.open(QIODevice::ReadOnly));
    QHash<QString, QString> values;
    // Reads key=value lines and trims both sides; a line with no '=' (eq is -1) or one that starts
    // with '=' (eq is 0) is skipped.
    for (const QString &line : QString::fromUtf8(caseFile.readAll()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    RawPrintSettings s;
    // Missing keys fall back to these defaults, and each flag is on only for the exact value 1, so
    // "true" turns it off.
    s.paging.linesPerPage = values.value(QStringLiteral("lines"), QStringLiteral("55")).toInt();
    s.paging.narrowPrint = values.value(QStringLiteral("narrow"), QStringLiteral("1")) == u"1";
    s.paging.formFeedAtEnd = values.value(QStringLiteral("formfeed"), QStringLiteral("1")) == u"1";
    s.paging.firstPartLines = values.value(QStringLiteral("first"), QStringLiteral("40")).toInt();
    s.splitLongChecks = values.value(QStringLiteral("split"), QStringLiteral("1")) == u"1";
    s.encoding.euroByte
        = uchar(values.value(QStringLiteral("euro"), QStringLiteral("213")).toInt());
    const bool longCheck = values.value(QStringLiteral("kind")) == u"long";

    const Run run = print(s, render(layout), longCheck);
    QVERIFY2(run.result.delivered(), run.result.reason.c_str());
    // A long check asks once between consecutive parts, so three jobs mean two prompts; qMax keeps
    // the expected count at zero when no job was recorded.
    QCOMPARE(run.prompts.size(), qMax(0, int(run.jobs.size()) - 1));

    // Update mode first removes every old job file, so a case that now gives fewer jobs keeps no
    // stale file, and the comparison below then runs against the new files.
    if (qEnvironmentVariableIntValue("VELMORA_UPDATE_GOLDEN")) {
        for (const QString &old : dir.entryList({QStringLiteral("job*.bin")}))
            QFile::remove(dir.filePath(old));
        for (qsizetype i = 0; i < run.jobs.size(); ++i) {
            QFile out(dir.filePath(QStringLiteral("job%1.bin").arg(i + 1)));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(run.jobs.at(i));
        }
    }
    // The listing only supplies the count; the files are opened by rebuilt names, so they must be
    // numbered from job1.bin with no gaps.
    const QStringList expected
        = dir.entryList({QStringLiteral("job*.bin")}, QDir::Files, QDir::Name);
    QCOMPARE(run.jobs.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QFile f(dir.filePath(QStringLiteral("job%1.bin").arg(i + 1)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(run.jobs.at(i), f.readAll());
    }
}

void tst_RawPrinting::turkishLettersAndEuro()
{
    RawPrintSettings s;
    s.paging.narrowPrint = false;
    s.paging.formFeedAtEnd = false;
    // With narrow printing and the closing form feed off, the job holds only the converted line
    // and CR LF, and the euro sign must come out as the configured 0xEE.
    s.encoding.euroByte = 0xEE;
    const Run run = print(s, {QStringLiteral("ğĞıİşŞçÇöÖüÜ €12,50")}, false);
    QCOMPARE(run.jobs.size(), 1);
    QCOMPARE(run.jobs.at(0),
             QByteArray("\xA7\xA6\x8D\x98\x9F\x9E\x87\x80\x94\x99\x81\x9A \xEE"
                        "12,50\r\n"));
}

void tst_RawPrinting::printerCodesPassThrough()
{
    RawPrintSettings s;
    s.paging.narrowPrint = false;
    s.paging.formFeedAtEnd = false;
    // The fifteen digits between the angle brackets are read as five three-digit decimal values,
    // so 027 gives byte 0x1B and 250 gives 0xFA, written right after the A.
    const Run run = print(s, render({QStringLiteral("A<027112000025250>B")}), false);
    QCOMPARE(run.jobs.size(), 1);
    // The group's own characters become blanks, so the columns after it keep their places.
    QVERIFY2(run.jobs.at(0).startsWith(QByteArray("A\x1B\x70\x00\x19\xFA", 6)),
             run.jobs.at(0).toHex().constData());
    QVERIFY(run.jobs.at(0).trimmed().endsWith('B'));
}

void tst_RawPrinting::matchPrinter_data()
{
    QTest::addColumn<QStringList>("printers");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    const QStringList list{
        QStringLiteral("BARKOD"), QStringLiteral("BAR"), QStringLiteral("MUTFAK-1")};
    // An exact name wins even when a longer entry also contains it, so BAR finds index 1 and not
    // BARKOD at 0; a name held by two entries, by none, or an empty name gives -1.
    QTest::newRow("exact before a longer name") << list << "BAR" << 1;
    QTest::newRow("exact ignoring case") << list << "bar" << 1;
    QTest::newRow("one entry holds it") << list << "MUTFAK" << 2;
    QTest::newRow("two entries hold it")
        << QStringList{QStringLiteral("BARKOD"), QStringLiteral("BAR2")} << "BAR" << -1;
    QTest::newRow("none") << list << "KASA" << -1;
    QTest::newRow("empty name") << list << "" << -1;
}

void tst_RawPrinting::matchPrinter()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, name);
    QFETCH(int, index);
    QCOMPARE(PrinterChoice::MatchPrinter(printers, name), index);
}

static QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Satir %1").arg(i);
    return lines;
}

void tst_RawPrinting::failedPartEndsLongCheck()
{
    RecordingPrinterService service;
    // Every job sent to MUTFAK fails with this reason, so the first part's failure must end the
    // check before any prompt, and no job is recorded.
    service.setResult("MUTFAK", PrintResult::Status::Failed, "kapalı");
    RawPrintSettings s;
    const Run run = print(s, numberedLines(60), true, true, true, {}, {}, &service);
    QCOMPARE(run.result.status, PrintResult::Status::Failed);
    QCOMPARE(run.result.printer, std::string("MUTFAK"));
    QVERIFY(run.prompts.isEmpty());
    QVERIFY(run.jobs.isEmpty());
}

void tst_RawPrinting::unattendedLongCheckAsksNothing()
{
    RawPrintSettings s;
    // Default settings split 60 lines into two jobs, and because no prompt is given, both parts go
    // out without a question.
    const Run run = print(s, numberedLines(60), true, false);
    QVERIFY(run.result.delivered());
    QCOMPARE(run.jobs.size(), 2);
    QVERIFY(run.prompts.isEmpty());
}

void tst_RawPrinting::cancelledPromptStopsLongCheck()
{
    RawPrintSettings s;
    // Answering false at the only prompt ends the check after the first part: one job, one prompt
    // carrying RawOutput's part text, and a Cancelled result.
    const Run run = print(s, numberedLines(60), true, true, false);
    QCOMPARE(run.result.status, PrintResult::Status::Cancelled);
    QCOMPARE(run.jobs.size(), 1);
    QCOMPARE(run.prompts, QStringList{RawOutput::partPrompt()});
}

void tst_RawPrinting::emptyListPrintsNothing()
{
    RawPrintSettings s;
    // An empty line list sends no job and reports Cancelled, not delivered.
    const Run run = print(s, {}, false);
    QCOMPARE(run.result.status, PrintResult::Status::Cancelled);
    QVERIFY(run.jobs.isEmpty());
}

QTEST_GUILESS_MAIN(tst_RawPrinting)
#include "tst_RawPrinting.moc"
