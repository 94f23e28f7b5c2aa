/*
 * Turns rendered text lines into raw printer bytes and delivers them through the print runner.
 * RawPrintSettings::Read gathers the paging, encoding and check options once. RawOutput keeps its
 * own copy of them and uses RawPaging to insert page or part breaks, then the encoding to make
 * bytes. Every print call ends in sendParts, which submits one part at a time and reports one
 * result through done: delivered, failed, nothing to print, or cancelled at a prompt.
 */
#include "RawOutput.h"

#include "TFSDM.h"

#include <memory>

namespace {

// Trims before parsing, so " 55 " reads as 55. Text that is not a whole number, including an empty
// setting, gives def.
int intSetting(const QString &text, int def)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : def;
}

// The bytes are copied into the job's vector, so the job does not depend on the QByteArray once it
// is made.
PrintJob makeJob(const QString &printer, const QByteArray &bytes)
{
    PrintJob job;
    job.printer = printer.toStdString();
    job.document = "Velmora";
    job.bytes.assign(bytes.constBegin(), bytes.constEnd());
    return job;
}

} // namespace

RawPrintSettings RawPrintSettings::Read(TFSDM &sdm)
{
    const QString printer = QStringLiteral("Printer");
    RawPrintSettings s;
    // Each flag here is true only when the stored text is exactly "1"; "0", " 1" or any other text
    // reads as false.
    s.paging.narrowPrint
        = sdm.ReadStationSetting(
              printer, QStringLiteral("DOS Çıktısında Dar Yazı Komutu Gönder"), QStringLiteral("1"))
          == QLatin1String("1");
    // Not a number: no page breaks.
    s.paging.linesPerPage
        = intSetting(sdm.ReadStationSetting(
                         printer, QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55")),
                     0);
    s.paging.formFeedAtEnd = sdm.ReadStationSetting(printer,
                                                    QStringLiteral("Sayfa Sonu Komutu Gonder"),
                                                    QStringLiteral("1"))
                             == QLatin1String("1");
    // This value is read with ReadSetting rather than ReadStationSetting. It keeps 40 when the
    // stored text is not a number.
    s.paging.firstPartLines
        = intSetting(sdm.ReadSetting(QStringLiteral("Adisyon Basimi"),
                                     QStringLiteral("1.Sayfada Adisyon kalemleri sayisi"),
                                     QStringLiteral("40")),
                     40);
    s.encoding.codePage = sdm.ReadStationSetting(printer,
                                                 QStringLiteral("DOS Çıktı Kod Sayfası"),
                                                 QStringLiteral("857"))
                              .trimmed();
    const int euro = intSetting(sdm.ReadStationSetting(printer,
                                                       QStringLiteral("DOS Çıktısında Euro Baytı"),
                                                       QStringLiteral("213")),
                                213);
    // A value outside 0..255 cannot be one byte, so it falls back to 213, as a non-number does;
    // 300 and -1 both give 213.
    s.encoding.euroByte = static_cast<unsigned char>(euro >= 0 && euro <= 255 ? euro : 213);
    s.longChecks = sdm.ReadSetting(QStringLiteral("Adisyon"),
                                   QStringLiteral("Epson TMU Printerda Uzun Adisyon Bas"),
                                   QStringLiteral("0"))
                   == QLatin1String("1");
    s.splitLongChecks = sdm.ReadStationSetting(QStringLiteral("Adisyon"),
                                               QStringLiteral("Uzun Adisyonlari 2 sayfada bas"),
                                               QStringLiteral("1"))
                        == QLatin1String("1");
    s.directRaw = sdm.ReadSetting(QStringLiteral("Yazici"),
                                  QStringLiteral("Siparis ve Adisyon Direk Dos Ciktisi Ver"),
                                  QStringLiteral("1"))
                  == QLatin1String("1");
    s.networkPrinters = sdm.ReadStationSetting(printer, QStringLiteral("Ağ Yazıcıları"), QString());
    return s;
}

RawOutput::RawOutput(PrintJobRunner &runner, const RawPrintSettings &settings)
    : m_runner(runner)
    , m_settings(settings)
{}

QString RawOutput::partPrompt()
{
    return QStringLiteral("2. Adisyonu Taktiktan Sonra TAMAM a basiniz...");
}

QByteArray
RawOutput::RawLinesBytes(const QStringList &lines, const QString &h1, const QString &h2) const
{
    // An empty result is what PrintRawLines takes as nothing to print.
    if (lines.isEmpty())
        return {};
    return m_settings.encoding.encodeLines(
        RawPaging::PageRawLines(lines, h1, h2, m_settings.paging));
}

QList<QByteArray>
RawOutput::LongCheckParts(const QStringList &lines, const QString &h1, const QString &h2) const
{
    if (lines.isEmpty())
        return {};
    const QByteArray all = m_settings.encoding.encodeLines(
        RawPaging::PageLongCheck(lines, h1, h2, m_settings.paging));
    // Without splitting, the whole long check, form feeds included, goes as one part and the
    // prompt is never asked.
    if (!m_settings.splitLongChecks)
        return {all};
    // Bytes holding only line ends and no form feed give no parts, which PrintLongCheck then
    // reports as nothing to print.
    return RawPaging::SplitParts(all);
}

void RawOutput::PrintRawLines(const QString &printer,
                              const QStringList &lines,
                              const QString &h1,
                              const QString &h2,
                              Done done)
{
    const QByteArray bytes = RawLinesBytes(lines, h1, h2);
    if (bytes.isEmpty()) {
        done(PrintResult::Cancelled(printer.toStdString(), "Yazdırılacak satır yok"));
        return;
    }
    // The trailer is joined to the single part, and the empty prompt means sendParts never asks
    // anything.
    sendParts(printer, {bytes + m_trailer}, {}, std::move(done));
}

void RawOutput::PrintLongCheck(const QString &printer,
                               const QStringList &lines,
                               const QString &h1,
                               const QString &h2,
                               Prompt prompt,
                               Done done)
{
    QList<QByteArray> parts = LongCheckParts(lines, h1, h2);
    if (parts.isEmpty()) {
        done(PrintResult::Cancelled(printer.toStdString(), "Yazdırılacak satır yok"));
        return;
    }
    // With several parts, only the last one gets the trailer, so it comes after the whole check.
    parts.last() += m_trailer;
    sendParts(printer, std::move(parts), std::move(prompt), std::move(done));
}

// No trailer is added here, and an empty array is still sent as one job.
void RawOutput::PrintBytes(const QString &printer, const QByteArray &bytes, Done done)
{
    sendParts(printer, {bytes}, {}, std::move(done));
}

void RawOutput::sendParts(const QString &printer, QList<QByteArray> parts, Prompt prompt, Done done)
{
    // Both the step function and each runner callback share this state, so it outlives sendParts
    // until the last callback has run.
    struct State
    {
        PrintJobRunner *runner;
        QString printer;
        QList<QByteArray> parts;
        qsizetype next = 0;
        Prompt prompt;
        Done done;
    };
    auto state = std::make_shared<State>(
        State{&m_runner, printer, std::move(parts), 0, std::move(prompt), std::move(done)});
    // Each part goes when the one before it has been delivered; a failure ends the job.
    auto step = std::make_shared<std::function<void()>>();
    *step = [state, step]() {
        // next moves before submit, so in the callback it already counts the part just sent. With
        // three parts: part 0 goes with next 1; after delivery 1 < 3, so the prompt runs and part
        // 1 goes; then part 2 goes with next 3; after its delivery 3 >= 3 ends the job. Three
        // parts therefore ask the prompt twice.
        const qsizetype i = state->next++;
        state->runner->submit(makeJob(state->printer, state->parts.at(i)),
                              [state, step](const PrintResult &result) {
                                  // A failed part ends the job with that part's own result, and
                                  // the later parts are never submitted.
                                  if (!result.delivered() || state->next >= state->parts.size()) {
                                      state->done(result);
                                      *step = nullptr; // breaks the cycle
                                      return;
                                  }
                                  if (state->prompt && !state->prompt(partPrompt())) {
                                      state->done(PrintResult::Cancelled(result.printer));
                                      *step = nullptr;
                                      return;
                                  }
                                  (*step)();
                              });
    };
    (*step)();
}
