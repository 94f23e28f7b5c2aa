/*
 * Prints form letters one at a time. Print packs the text output, layout, letters, printer and
 * completion callback into a shared Series, and sendNext hands the letter at index next to
 * TextOutput::DeliverRaw. The next letter starts only from inside the delivery callback, so each
 * letter goes out after the previous one has reported. The shared_ptr captured by that callback
 * keeps the Series alive between deliveries.
 */
#include "FormLetterPrint.h"

#include "TFSDM.h"
#include "TextOutput.h"

#include <memory>

namespace FormLetterPrint {

QString TemplatePrinter(TFSDM &sdm)
{
    return sdm.ReadStationSetting(
        QStringLiteral("Printer"), QStringLiteral("Şablon Standart Printer"), QString());
}

namespace {

struct Series
{
    TextOutput *output;
    QString layoutName;
    QList<QStringList> letters;
    QString printer;
    Done done;
    int next = 0;
};

void sendNext(const std::shared_ptr<Series> &series)
{
    // Reached once every letter is delivered, with next equal to the letter count. An empty letter
    // list reports 0 printed here at once.
    if (series->next >= series->letters.size()) {
        series->done(series->next, PrintResult::Delivered(series->printer.toStdString()));
        return;
    }
    series->output->DeliverRaw(series->layoutName,
                               series->letters.at(series->next),
                               series->printer,
                               [series](const PrintResult &result) {
                                   if (!result.delivered()) {
                                       // next still points at the failed letter, so it equals the
                                       // number of letters delivered before it.
                                       series->done(series->next, result);
                                       return;
                                   }
                                   // The printer the first letter went to takes the rest.
                                   if (series->printer.isEmpty())
                                       series->printer = QString::fromStdString(result.printer);
                                   ++series->next;
                                   sendNext(series);
                               });
}

} // namespace

void Print(TextOutput &output,
           const QString &layoutName,
           const QList<QStringList> &letters,
           const QString &printer,
           Done done)
{
    auto series
        = std::make_shared<Series>(Series{&output, layoutName, letters, printer, std::move(done)});
    sendNext(series);
}

} // namespace FormLetterPrint
