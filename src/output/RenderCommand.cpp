/*
 * Runs the render subcommand: it parses the arguments, fills RenderOptions and ReportContext from
 * them, reads the optional master and detail CSV files and renders one layout with
 * TemplateRenderer. Rendered lines go to out, while questions, messages and errors go to err, so
 * out holds only the layout's lines. Argument and data-file errors return 2 through fail, a failed
 * rendering returns 1, and help or success returns 0.
 */
#include "RenderCommand.h"

#include "CsvReader.h"
#include "StationFolder.h"
#include "TemplateRenderer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// Printed after every argument error and at the head of the help text.
const char usageLine[]
    = "Usage: velmora-pos render --template LAYOUT [--master FILE.csv] [--detail FILE.csv] "
      "[options]\n";

const char help[]
    = "Renders a text layout and writes the printed lines (UTF-8) to standard output.\n"
      "\n"
      "  --template LAYOUT     the layout file; with --home, a name in the station's Tsr folder\n"
      "  --master FILE         header data: a CSV file whose first record fills header tags\n"
      "  --detail FILE         detail data: a CSV file whose records fill the detail bands\n"
      "  --home DIR            station folder to read the layout from\n"
      "  --date YYYY-MM-DD     program date (BUGUN); default today\n"
      "  --now YYYY-MM-DDTHH:MM:SS  clock for GTARIH and BUSAAT; default now\n"
      "  --user NAME           current user (PYETKILI)\n"
      "  --title TEXT          report title (VELMORA)\n"
      "  --title2 TEXT         second company title line (UNVAN2)\n"
      "  --filter TEXT         filter description (FILITRE)\n"
      "  --conditions TEXT     list conditions printed above list bands\n"
      "  --skip-printed        rows already printed on a check print empty\n"
      "  --bold                rows whose Font field is 1 print bold\n"
      "  --bold-codes ON,OFF   the bold codes sent after ESC (default 71,72)\n"
      "  --no-list-summary     lists end without the count of listed records\n"
      "  --trial-balance-difference  trial balances compute balances by difference\n"
      "  --answer yes|no       answer to questions about the layout (default yes)\n"
      "\n"
      "CSV: the first record names the fields, each as NAME or NAME:Kind (SmallInt, Integer,\n"
      "BigInt, Float, Currency, Text, Date, DateTime, Time, Flag); numbers use '.', dates\n"
      "2026-12-14, times 21:05:09; an empty cell is null.\n";

} // namespace

int RunRenderCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    // The empty description and one-letter value names only mark these options as taking a value;
    // the help text shown to users is the fixed text above.
    const QCommandLineOption templateOption(QStringLiteral("template"), {}, QStringLiteral("L"));
    const QCommandLineOption masterOption(QStringLiteral("master"), {}, QStringLiteral("F"));
    const QCommandLineOption detailOption(QStringLiteral("detail"), {}, QStringLiteral("F"));
    const QCommandLineOption homeOption(QStringLiteral("home"), {}, QStringLiteral("D"));
    const QCommandLineOption dateOption(QStringLiteral("date"), {}, QStringLiteral("D"));
    const QCommandLineOption nowOption(QStringLiteral("now"), {}, QStringLiteral("T"));
    const QCommandLineOption userOption(QStringLiteral("user"), {}, QStringLiteral("U"));
    const QCommandLineOption titleOption(QStringLiteral("title"), {}, QStringLiteral("T"));
    const QCommandLineOption title2Option(QStringLiteral("title2"), {}, QStringLiteral("T"));
    const QCommandLineOption filterOption(QStringLiteral("filter"), {}, QStringLiteral("T"));
    const QCommandLineOption conditionsOption(
        QStringLiteral("conditions"), {}, QStringLiteral("T"));
    const QCommandLineOption skipOption(QStringLiteral("skip-printed"));
    const QCommandLineOption boldOption(QStringLiteral("bold"));
    const QCommandLineOption boldCodesOption(QStringLiteral("bold-codes"), {}, QStringLiteral("C"));
    const QCommandLineOption noSummaryOption(QStringLiteral("no-list-summary"));
    const QCommandLineOption differenceOption(QStringLiteral("trial-balance-difference"));
    const QCommandLineOption answerOption(QStringLiteral("answer"), {}, QStringLiteral("A"));
    const QCommandLineOption helpOption(QStringLiteral("help"));
    parser.addOptions({templateOption,
                       masterOption,
                       detailOption,
                       homeOption,
                       dateOption,
                       nowOption,
                       userOption,
                       titleOption,
                       title2Option,
                       filterOption,
                       conditionsOption,
                       skipOption,
                       boldOption,
                       boldCodesOption,
                       noSummaryOption,
                       differenceOption,
                       answerOption,
                       helpOption});

    // A mistake is easier to see without the whole help text under it.
    auto fail = [&err](const QString &text) {
        // The single-line usage is printed, not the full help, and 2 is the exit code for bad
        // arguments or data files.
        err << text << '\n' << usageLine;
        err.flush();
        return 2;
    };
    // parse() takes the first list item as the program name and skips it, so "render" is put in
    // front to keep args' first item.
    if (!parser.parse(QStringList{QStringLiteral("render")} + args))
        return fail(parser.errorText());
    // Help is checked before the other rules, so --help works without --template.
    if (parser.isSet(helpOption)) {
        out << usageLine << help;
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first());
    if (!parser.isSet(templateOption))
        return fail(QStringLiteral("--template is required"));

    RenderOptions options;
    ReportContext context;
    QString name = parser.value(templateOption);
    // With --home, the template value stays a bare name, looked up in the station's Tsr folder.
    // Without it, the value is a path split into folder and file name: "layouts/a.tsr" gives the
    // absolute "layouts" folder and the name "a.tsr".
    if (parser.isSet(homeOption)) {
        options.templateFolder = StationFolder(QDir(parser.value(homeOption)).absolutePath())
                                     .path(QStringLiteral("Tsr"));
    } else {
        const QFileInfo file(name);
        options.templateFolder = file.absolutePath();
        name = file.fileName();
    }

    // Without --date, today is the program date; a given --date must be an ISO date or the command
    // fails with 2.
    options.programDate = QDate::currentDate();
    if (parser.isSet(dateOption)) {
        options.programDate = QDate::fromString(parser.value(dateOption), Qt::ISODate);
        if (!options.programDate.isValid())
            return fail(QStringLiteral("--date: not a date: ") + parser.value(dateOption));
    }
    // The space is turned into 'T', so a date and time separated by a space are accepted as well
    // as the ISO form. Without --now, options.now stays invalid.
    if (parser.isSet(nowOption)) {
        options.now
            = QDateTime::fromString(parser.value(nowOption).replace(u' ', u'T'), Qt::ISODate);
        if (!options.now.isValid())
            return fail(QStringLiteral("--now: not a date and time: ") + parser.value(nowOption));
    }
    options.currentUser = parser.value(userOption);
    options.companyTitle2 = parser.value(title2Option);
    // The program date in ISO form between single quotes, ready to stand in SQL text.
    options.programDateLiteral = u'\'' + options.programDate.toString(Qt::ISODate) + u'\'';
    options.boldRowsByFontField = parser.isSet(boldOption);
    // Exactly two comma-separated integers are needed: "71,72" gives 71 and 72, while "71" or
    // "a,72" fails, because the ok flags stay or turn false.
    if (parser.isSet(boldCodesOption)) {
        const QStringList codes = parser.value(boldCodesOption).split(u',');
        bool onOk = false;
        bool offOk = false;
        if (codes.size() == 2) {
            options.boldOnCode = codes.at(0).trimmed().toInt(&onOk);
            options.boldOffCode = codes.at(1).trimmed().toInt(&offOk);
        }
        if (!onOk || !offOk)
            return fail(QStringLiteral("--bold-codes: two numbers expected, e.g. 71,72"));
    }
    options.listSummary = !parser.isSet(noSummaryOption);
    options.trialBalanceByDifference = parser.isSet(differenceOption);
    // The answer is lowercased, so "YES" counts. Without --answer it is empty and means yes; any
    // text other than yes or no fails.
    const QString answer = parser.value(answerOption).toLower();
    if (!answer.isEmpty() && answer != u"yes" && answer != u"no")
        return fail(QStringLiteral("--answer: yes or no"));
    const bool answerYes = answer != u"no";
    // Each question is echoed on err with the fixed answer, so a scripted run shows what the
    // layout asked.
    options.askYesNo = [&err, answerYes](const QString &question) {
        err << question << (answerYes ? " -> yes" : " -> no") << '\n';
        return answerYes;
    };
    options.showMessage = [&err](const QString &text) { err << text << '\n'; };
    // This callback always returns null, which RenderOptions defines as the SQL failing with the
    // detail data set left unchanged.
    options.runSql = [&err](const QString &sql) -> std::unique_ptr<OutputDataSet> {
        err << "SQL blocks need a database; not run: " << sql << '\n';
        return nullptr;
    };
    context.reportTitle = parser.value(titleOption);
    context.filterDescription = parser.value(filterOption);
    context.listConditions = parser.value(conditionsOption);
    context.skipPrintedRows = parser.isSet(skipOption);

    std::unique_ptr<MemoryDataSet> master;
    std::unique_ptr<MemoryDataSet> detail;
    QString error;
    // The assignment inside the condition keeps the data set; a null read fails with whatever text
    // readFile left in error.
    if (parser.isSet(masterOption)
        && !(master = CsvReader::readFile(parser.value(masterOption), &error)))
        return fail(error);
    if (parser.isSet(detailOption)
        && !(detail = CsvReader::readFile(parser.value(detailOption), &error)))
        return fail(error);

    // A file that was not given is passed as a null data set.
    const TemplateRenderer::Result result
        = TemplateRenderer(options, context).render(name, master.get(), detail.get());
    if (!result.ok) {
        // An abandoned rendering ends with 1 but prints no error text.
        if (!result.abandoned)
            err << result.error << '\n';
        err.flush();
        return 1;
    }
    // Each line is followed by '\n'; both streams are flushed before returning.
    for (const QString &line : result.lines)
        out << line << '\n';
    out.flush();
    err.flush();
    return 0;
}
