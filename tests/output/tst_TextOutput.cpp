// Text layouts delivered where the station's settings send them, in the running program: the
// settings come from the company database (SQLite and PostgreSQL), printers are recorded.

#include "MemoryDataSet.h"
#include "OutputWindows.h"
#include "RecordingPrinterService.h"
#include "ReportContext.h"
#include "TestStation.h"
#include "TextOutput.h"

#include <QFile>
#include <QtTest>

namespace {

// Records what the output code asks of the windows and answers from fields the case sets: saveAs
// for save dialogs and choose for printer choice. An empty choose acts as a cancel, as the
// cancelled print shows.
class ScriptedWindows : public OutputWindows
{
public:
    void ShowTextOutput(const QString &title, const QStringList &lines) override
    {
        previews << title;
        previewLines = lines;
    }
    QString AskSaveFileName(const QString &,
                            const QString &folder,
                            const QString &suggested,
                            const QString &) override
    {
        saveFolders << folder;
        suggestedNames << suggested;
        return saveAs;
    }
    QString ChoosePrinter(const QStringList &printers) override
    {
        offered = printers;
        ++choices;
        return choose;
    }
    bool OpenInEditor(const QString &path) override
    {
        edited << path;
        return true;
    }

    // The lists grow across calls, while previewLines keeps only the last preview's lines.
    QStringList previews, previewLines, saveFolders, suggestedNames, offered, edited;
    QString saveAs, choose;
    int choices = 0;
};

// Writes a layout as UTF-8 with LF line ends and a final newline into the station's Tsr folder.
// QVERIFY here returns only from this helper, so a failed open does not stop the caller.
void writeLayout(TestStation &st, const QString &name, const QStringList &lines)
{
    QFile f(st.station.pathForWriting(QStringLiteral("Tsr/") + name));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(lines.join(u'\n').toUtf8() + '\n');
}

// Holds what the print callback delivered. done stays false if no callback arrived during the
// wait.
struct Printed
{
    bool done = false;
    PrintResult result;
};

// Starts PrintTextTemplate without a master data set and waits up to 5000 ms for its callback to
// set done.
Printed
print(TextOutput &out, const QString &name, const QString &printer, OutputDataSet *detail = nullptr)
{
    Printed p;
    out.PrintTextTemplate(name, nullptr, detail, printer, [&p](const PrintResult &r) {
        p.result = r;
        p.done = true;
    });
    QTest::qWaitFor([&] { return p.done; }, 5000);
    return p;
}

// Copies the job's byte buffer into a QByteArray so it can be compared with literal bytes.
QByteArray jobBytes(const PrintJob &job)
{
    return QByteArray(reinterpret_cast<const char *>(job.bytes.data()),
                      qsizetype(job.bytes.size()));
}

} // namespace

class tst_TextOutput : public QObject
{
    Q_OBJECT

private slots:
    void formGoesRawToTheExactPrinter_data() { TestStation::addBackendRows(); }
    void formGoesRawToTheExactPrinter();
    void unattendedPrintNeverOpensAWindow_data() { TestStation::addBackendRows(); }
    void unattendedPrintNeverOpensAWindow();
    void filesAndUnbuiltKinds_data() { TestStation::addBackendRows(); }
    void filesAndUnbuiltKinds();
};

// A printer name given in any case must reach the single installed printer with that exact name,
// and the form's bytes must go there raw. A name that matches no printer exactly makes the user
// choose.
void tst_TextOutput::formGoesRawToTheExactPrinter()
{
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    QVERIFY(st.startQuiet());
    TFSDM &sdm = *st.sdm;
    writeLayout(st,
                QStringLiteral("SIPARIS.RPF"),
                {QStringLiteral(" MUTFAK SİPARİŞİ"), QStringLiteral(" 2 Çoban Salata €")});
    // The network printer setting adds an entry after the installed printers, as the Printers()
    // check shows.
    sdm.WriteStationSetting(QStringLiteral("Printer"),
                            QStringLiteral("Ağ Yazıcıları"),
                            QStringLiteral("socket://10.0.0.9:9100"));
    RecordingPrinterService service;
    service.setPrinters({"BARKOD", "BAR"});
    PrintJobRunner runner(service);
    ReportContext context;
    ScriptedWindows windows;
    sdm.listOutputKind = 0;
    TextOutput out(sdm, context, runner, &windows);

    QCOMPARE(out.Printers(),
             QStringList({QStringLiteral("BARKOD"),
                          QStringLiteral("BAR"),
                          QStringLiteral("socket://10.0.0.9:9100")}));
    const Printed p = print(out, QStringLiteral("SIPARIS.RPF"), QStringLiteral("bar"));
    QVERIFY(p.done);
    QVERIFY2(p.result.delivered(), p.result.reason.c_str());
    const auto jobs = service.jobs();
    QCOMPARE(jobs.size(), size_t(1));
    QCOMPARE(jobs.at(0).printer, std::string("BAR"));
    // The layout arrives re-encoded for the printer, with each line ending in CRLF and the job
    // closed by a form feed.
    QCOMPARE(jobBytes(jobs.at(0)),
             QByteArray(" MUTFAK S\x98PAR\x98\x9E\x98\x0F\r\n 2 \x80oban Salata \xD5\r\n\f\r\n"));
    QCOMPARE(windows.choices, 0);
    // The form decided for itself: the station's output kind stays as it was.
    QCOMPARE(sdm.listOutputKind, 0);
    // Each print is logged in the station's Actions/Yazici file as the layout name and the
    // printer.
    QFile trace(st.station.path(QStringLiteral("Actions/Yazici")));
    QVERIFY(trace.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(trace.readAll()).contains(QStringLiteral("SIPARIS.RPF -> BAR")));

    // A name that two printers contain is not guessed: the user picks.
    service.setPrinters({"BARKOD", "BAR2"});
    // An empty answer from ChoosePrinter stands for the user cancelling.
    windows.choose = QString();
    const Printed cancelled = print(out, QStringLiteral("SIPARIS.RPF"), QStringLiteral("BAR"));
    QCOMPARE(windows.choices, 1);
    QCOMPARE(cancelled.result.status, PrintResult::Status::Cancelled);
    // There is still one job, because the cancelled print sent nothing.
    QCOMPARE(service.jobs().size(), size_t(1));
}

// With no windows object, every outcome of an unattended print must come back only through the
// callback, and nothing may reach the user interface.
void tst_TextOutput::unattendedPrintNeverOpensAWindow()
{
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    QVERIFY(st.startQuiet());
    TFSDM &sdm = *st.sdm;
    writeLayout(st, QStringLiteral("SIPARIS.RPF"), {QStringLiteral(" SİPARİŞ")});
    RecordingPrinterService service;
    service.setPrinters({"MUTFAK"});
    // The recording service reports a failure for MUTFAK, so the second print fails at the
    // printer.
    service.setResult("MUTFAK", PrintResult::Status::Failed, "Yazıcı zamanında yanıt vermedi");
    PrintJobRunner runner(service);
    ReportContext context;
    TextOutput out(sdm, context, runner, nullptr);

    // BAR is not installed at this point, so this print fails without reaching the printer.
    const Printed missing = print(out, QStringLiteral("SIPARIS.RPF"), QStringLiteral("BAR"));
    QCOMPARE(missing.result.status, PrintResult::Status::Failed);
    const Printed off = print(out, QStringLiteral("SIPARIS.RPF"), QStringLiteral("MUTFAK"));
    QCOMPARE(off.result.status, PrintResult::Status::Failed);
    QCOMPARE(off.result.printer, std::string("MUTFAK"));
    // The recorded job list stays empty after both failures.
    QVERIFY(service.jobs().empty());
    // Nothing was put in front of the user.
    QVERIFY(st.ui.messages.isEmpty());
    QVERIFY(st.ui.questions.isEmpty());

    // The assignment's alternate printer takes the order the first one could not.
    service.setPrinters({"MUTFAK", "BAR"});
    Printed spare;
    // The last argument names the alternate printer. MUTFAK still fails, so delivery is expected
    // on BAR.
    out.PrintTextTemplate(
        QStringLiteral("SIPARIS.RPF"),
        nullptr,
        nullptr,
        QStringLiteral("MUTFAK"),
        [&spare](const PrintResult &r) {
            spare.result = r;
            spare.done = true;
        },
        QStringLiteral("BAR"));
    // QTRY_VERIFY keeps processing events until the callback has run or its default timeout
    // passes.
    QTRY_VERIFY(spare.done);
    QVERIFY(spare.result.delivered());
    QCOMPARE(spare.result.printer, std::string("BAR"));
    QCOMPARE(service.jobs().size(), size_t(1));
    QVERIFY(st.ui.messages.isEmpty());
}

// Output kind 3 saves text to a file the user names, and kind 5 writes the detail as XML. Kind 1
// fails with one message, and kind 0 shows a preview but refuses names that climb out of the
// layout folder.
void tst_TextOutput::filesAndUnbuiltKinds()
{
    VELMORA_BACKEND(backend);
    TestStation st(backend);
    QVERIFY(st.startQuiet());
    TFSDM &sdm = *st.sdm;
    writeLayout(st, QStringLiteral("SATIS.TXT"), {QStringLiteral(" GÜNLÜK SATIŞ")});
    RecordingPrinterService service;
    PrintJobRunner runner(service);
    ReportContext context;
    ScriptedWindows windows;
    TextOutput out(sdm, context, runner, &windows);

    sdm.listOutputKind = 3;
    windows.saveAs = st.station.path(QStringLiteral("Text/satis.txt"));
    QVERIFY(print(out, QStringLiteral("SATIS.TXT"), {}).result.delivered());
    QFile text(windows.saveAs);
    QVERIFY(text.open(QIODevice::ReadOnly));
    // The saved file holds the rendered lines, each ending in LF.
    QCOMPARE(QString::fromUtf8(text.readAll()), QStringLiteral(" GÜNLÜK SATIŞ\n"));

    sdm.listOutputKind = 5;
    MemoryDataSet detail(
        {{QStringLiteral("KODU"), ColumnKind::Text}, {QStringLiteral("TUTAR"), ColumnKind::Float}});
    detail.appendRow({QStringLiteral("Çay"), 12.5});
    windows.saveAs = st.station.path(QStringLiteral("XML/satis.xml"));
    QVERIFY(print(out, QStringLiteral("SATIS.TXT"), {}, &detail).result.delivered());
    // The XML save dialog opens in the station's XML folder and suggests a fixed file name.
    QCOMPARE(windows.saveFolders.last(), st.station.path(QStringLiteral("XML")));
    QCOMPARE(windows.suggestedNames.last(), QStringLiteral("XMLDosya.XML"));
    QFile xml(windows.saveAs);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    // Each detail column appears as an XML attribute named after it.
    QVERIFY(QString::fromUtf8(xml.readAll()).contains(QStringLiteral("KODU=\"Çay\"")));

    // The report engine is not there yet: the user is told, nothing is reported delivered.
    sdm.listOutputKind = 1;
    const Printed report = print(out, QStringLiteral("SATIS.TXT"), {});
    QCOMPARE(report.result.status, PrintResult::Status::Failed);
    QVERIFY(windows.previews.isEmpty());
    QCOMPARE(st.ui.messages.size(), 1);

    // A layout name never leads out of the layout folder.
    sdm.listOutputKind = 0;
    // A name containing .. must be turned down before any preview is shown.
    const Printed outside = print(out, QStringLiteral("../Database.Ini"), {});
    QCOMPARE(outside.result.status, PrintResult::Status::Failed);
    QVERIFY(windows.previews.isEmpty());

    // The same output kind with a proper name does reach the preview, titled with the layout name.
    QVERIFY(print(out, QStringLiteral("SATIS.TXT"), {}).result.delivered());
    QCOMPARE(windows.previews, QStringList{QStringLiteral("SATIS.TXT")});
}

QTEST_MAIN(tst_TextOutput)
#include "tst_TextOutput.moc"
