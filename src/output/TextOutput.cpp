/*
 * Delivers a text layout to the place the station's routing chooses: an editor for design, a
 * preview window, a text or XML file, or a raw printer. PrintTextTemplate checks the name, asks
 * OutputRouting for a route, and renders with freshly read options only after the route is known
 * to need text. A null windows pointer marks an unattended run: errors are logged instead of shown
 * and only the raw printer route is allowed. DeliverRaw picks the printer, packs the job into
 * shared state and retries a failed print once on the alternate printer.
 */
#include "TextOutput.h"

#include "OutputDataSet.h"
#include "OutputWindows.h"
#include "PrinterChoice.h"
#include "ReportContext.h"
#include "TFSDM.h"
#include "TemplateRenderer.h"
#include "TemplateSettings.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

using OutputRouting::Route;

namespace {

// Empty or non-numeric text counts as 0, which is also the folio setting's default.
int intSetting(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// Raw print settings are read once and kept for the object's life, while the folio kind and render
// options are read again for each print.
TextOutput::TextOutput(TFSDM &sdm,
                       ReportContext &context,
                       PrintJobRunner &runner,
                       OutputWindows *windows)
    : m_sdm(sdm)
    , m_context(context)
    , m_runner(runner)
    , m_windows(windows)
    , m_settings(RawPrintSettings::Read(sdm))
{}

// Attended runs show the reason, unattended runs only log it; in both cases the result carries the
// printer name and the reason.
PrintResult TextOutput::fail(const QString &reason, const QString &printer)
{
    if (m_windows)
        m_sdm.ShowError(reason);
    else
        m_sdm.WriteErrorLog(reason);
    return PrintResult::Failed(printer.toStdString(), reason.toStdString());
}

int TextOutput::folioKind()
{
    return intSetting(m_sdm.ReadStationSetting(
        QStringLiteral("Printer"),
        QStringLiteral("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
        QStringLiteral("0")));
}

void TextOutput::ReadPrintSettings()
{
    folioKind();
    TemplateSettings::ReadRenderOptions(m_sdm);
}

QStringList TextOutput::Printers()
{
    return PrinterChoice::AvailablePrinters(m_runner.service(), m_settings.networkPrinters);
}

void TextOutput::PrintTextTemplate(const QString &name,
                                   OutputDataSet *master,
                                   OutputDataSet *detail,
                                   const QString &printer,
                                   Done done,
                                   const QString &alternate)
{
    // A rejected name never reaches routing or the file system; the user gets the same not-found
    // text as for a missing file.
    if (!OutputRouting::IsSafeLayoutName(name)) {
        done(fail(name + u' ' + m_sdm.Translate(QStringLiteral("Form Dosyasi Bulunamadi"))));
        return;
    }
    OutputRouting::Inputs in;
    in.name = name;
    // The station's kind is read, never changed: a form print decides for itself only.
    in.outputKind = m_sdm.listOutputKind;
    in.directRaw = m_settings.directRaw;
    in.folioKind = folioKind();
    const OutputRouting::Decision d = OutputRouting::Decide(in);

    // This path informs through ShowInfo rather than an error dialog and writes no error log; the
    // result carries the translated text.
    if (!OutputRouting::RouteAvailable(d.route)) {
        const QString text = OutputRouting::UnavailableText(d.route);
        if (m_windows)
            m_sdm.ShowInfo(text);
        done(PrintResult::Failed(printer.toStdString(), m_sdm.Translate(text).toStdString()));
        return;
    }
    // Design renders nothing: it needs windows and the named password, then opens the layout file
    // in an editor.
    if (d.route == Route::Design) {
        if (!m_windows) {
            done(fail(QStringLiteral("Tasarım gözetimsiz çalışmada açılamaz")));
            return;
        }
        if (!m_sdm.AskNamedPassword(QStringLiteral("Liste Çıktı Tasarımı"))) {
            done(PrintResult::Cancelled({}));
            return;
        }
        // The file is looked up under the folder the decision names for design, not the template
        // folder the renderer reads.
        const QString path = m_sdm.station.path(d.designFolder + u'/' + name);
        if (!m_windows->OpenInEditor(path)) {
            done(fail(path + u' ' + m_sdm.Translate(QStringLiteral("Form Dosyasi Bulunamadi"))));
            return;
        }
        done(PrintResult::Delivered({}));
        return;
    }
    if (d.route == Route::Nothing) {
        done(PrintResult::Cancelled({}, "Bu çıktı türü bu şablon için kullanılmaz"));
        return;
    }
    // Every route but the raw printer needs a window for preview or a save dialog, so unattended
    // runs are refused before any rendering.
    if (!m_windows && d.route != Route::RawPrinter) {
        done(fail(QStringLiteral("Gözetimsiz yazdırmada yalnız yazıcıya çıktı alınabilir: ")
                  + name));
        return;
    }

    // Rendering also updates the shared context's page header lines, which DeliverRaw reads for
    // the first two header lines.
    const RenderOptions options = TemplateSettings::ReadRenderOptions(m_sdm);
    TemplateRenderer renderer(options, m_context);
    const TemplateRenderer::Result rendered = renderer.render(name, master, detail);
    if (!rendered.ok) {
        // abandoned means the user answered No inside the renderer, so it counts as a cancel and
        // is neither shown nor logged.
        if (rendered.abandoned)
            done(PrintResult::Cancelled({}));
        else
            done(fail(rendered.error));
        return;
    }

    switch (d.route) {
    case Route::TextPreview:
        m_windows->ShowTextOutput(name, rendered.lines);
        done(PrintResult::Delivered({}));
        return;
    case Route::TextFile: {
        // The suggested file name is the layout's base name with .txt: "ADISYON.RPF" suggests
        // "ADISYON.txt".
        m_sdm.station.ensureFolder(QStringLiteral("Text"));
        const QString file = m_windows->AskSaveFileName(QStringLiteral("Kaydet"),
                                                        m_sdm.station.path(QStringLiteral("Text")),
                                                        QFileInfo(name).completeBaseName()
                                                            + QStringLiteral(".txt"),
                                                        QStringLiteral("Text (*.txt)"));
        if (file.isEmpty()) {
            done(PrintResult::Cancelled({}));
            return;
        }
        QString error;
        done(SaveTextFile(file, rendered.lines, &error) ? PrintResult::Delivered({}) : fail(error));
        return;
    }
    case Route::Xml: {
        // XML is written from the detail data set's fields, not from the rendered lines, so a
        // missing detail fails even though rendering succeeded.
        if (!detail) {
            done(fail(QStringLiteral("XML çıktısı için liste verisi yok")));
            return;
        }
        m_sdm.station.ensureFolder(QStringLiteral("XML"));
        const QString file = m_windows->AskSaveFileName(QStringLiteral("Kaydet"),
                                                        m_sdm.station.path(QStringLiteral("XML")),
                                                        QStringLiteral("XMLDosya.XML"),
                                                        QStringLiteral("XML (*.xml *.XML)"));
        if (file.isEmpty()) {
            done(PrintResult::Cancelled({}));
            return;
        }
        QString error;
        done(SaveXmlFile(file, *detail, &error) ? PrintResult::Delivered({}) : fail(error));
        return;
    }
    case Route::RawPrinter:
        DeliverRaw(name, rendered.lines, printer, std::move(done), alternate);
        return;
    // Any other route that reaches this point is reported as a cancel.
    default:
        done(PrintResult::Cancelled({}));
        return;
    }
}

void TextOutput::DeliverRaw(const QString &name,
                            const QStringList &lines,
                            const QString &printer,
                            Done done,
                            const QString &alternate)
{
    // Both names are matched against the current printer list; a name that matches nothing is
    // treated as empty.
    const QStringList printers = Printers();
    const int index = PrinterChoice::MatchPrinter(printers, printer);
    QString chosen = index >= 0 ? printers.at(index) : QString();
    const int spareIndex
        = alternate.trimmed().isEmpty() ? -1 : PrinterChoice::MatchPrinter(printers, alternate);
    const QString spare = spareIndex >= 0 ? printers.at(spareIndex) : QString();
    // If only the alternate matches, it is printed first and gets no retry; for example, with
    // printer A missing and alternate B present, B is tried alone. When chosen equals the
    // alternate, the retry target is also empty.
    if (chosen.isEmpty() && !spare.isEmpty()) {
        chosen = spare;
    } else if (chosen.isEmpty()) {
        if (!m_windows) {
            done(fail(QStringLiteral("Yazıcı bulunamadı: ") + printer, printer));
            return;
        }
        // Only when neither name matches does the attended user pick one; an empty choice cancels.
        chosen = m_windows->ChoosePrinter(printers);
        if (chosen.isEmpty()) {
            done(PrintResult::Cancelled(printer.toStdString()));
            return;
        }
    }
    // Lines, settings, header lines and the callback are held by value in a shared Job so they
    // outlive this call; sdm and runner are pointers and must outlive the print.
    struct Job
    {
        TFSDM *sdm;
        PrintJobRunner *runner;
        RawPrintSettings settings;
        QString name;
        QStringList lines;
        QString h1, h2;
        bool attended;
        Done done;
        QByteArray trailer;
    };
    // value() gives empty header lines when the context has fewer than two; the trailer is taken
    // out of m_trailer, leaving it empty for the next print.
    auto job = std::make_shared<Job>(Job{&m_sdm,
                                         &m_runner,
                                         m_settings,
                                         name,
                                         lines,
                                         m_context.pageHeaderLines.value(0),
                                         m_context.pageHeaderLines.value(1),
                                         m_windows != nullptr,
                                         std::move(done),
                                         std::exchange(m_trailer, QByteArray())});
    // One printer after the other: the assigned one, then its alternate when it failed.
    auto send = std::make_shared<std::function<void(const QString &, const QString &)>>();
    *send = [job, send](const QString &target, const QString &next) {
        // send's function captures send itself, a cycle that keeps the job alive while printing
        // runs asynchronously, until finish clears it.
        auto finish = [job, send, target, next](const PrintResult &r) {
            // Which printer printed what, for the day someone asks where an order went.
            const QString outcome
                = r.delivered() ? QStringLiteral("yazdırıldı") : QString::fromStdString(r.reason);
            job->sdm->WriteActionTrace(QStringLiteral("Yazici"),
                                       job->name + QStringLiteral(" -> ") + target
                                           + QStringLiteral(" : ") + outcome);
            // A failure retries once on next; the retry passes an empty next, so a second failure
            // ends the job, and a next equal to target is never tried again.
            if (r.status == PrintResult::Status::Failed && !next.isEmpty() && next != target) {
                (*send)(next, QString());
                return;
            }
            // Only the final failure is shown or logged; a failure followed by a retry leaves just
            // its trace line.
            if (r.status == PrintResult::Status::Failed) {
                const QString text
                    = target + QStringLiteral(" : ") + QString::fromStdString(r.reason);
                if (job->attended)
                    job->sdm->ShowError(text);
                else
                    job->sdm->WriteErrorLog(text);
            }
            job->done(r);
            *send = nullptr; // the job has ended: let go of it
        };
        RawOutput raw(*job->runner, job->settings);
        raw.setTrailer(job->trailer);
        // Long checks apply only to ADISYON.RPF, compared ignoring case, when the setting is on;
        // unattended jobs pass an empty prompt, and the attended prompt shows the text and always
        // answers true.
        if (job->settings.longChecks
            && job->name.compare(QLatin1String("ADISYON.RPF"), Qt::CaseInsensitive) == 0) {
            RawOutput::Prompt prompt;
            if (job->attended) {
                TFSDM *sdm = job->sdm;
                prompt = [sdm](const QString &text) {
                    sdm->ShowInfo(text);
                    return true;
                };
            }
            raw.PrintLongCheck(target, job->lines, job->h1, job->h2, prompt, finish);
        } else {
            raw.PrintRawLines(target, job->lines, job->h1, job->h2, finish);
        }
    };
    (*send)(chosen, chosen == spare ? QString() : spare);
}

// QSaveFile replaces path only on commit, so a failed write leaves any earlier file as it was;
// each line, the last one too, is written as UTF-8 followed by LF.
bool TextOutput::SaveTextFile(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    if (!file.commit()) {
        *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    return true;
}

// Writes a DATAPACKET document: a FIELDS list of each field name, then one ROW per record with an
// attribute, named after its field, for each value that is not null; null values are left out
// rather than written empty.
bool TextOutput::SaveXmlFile(const QString &path, OutputDataSet &data, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (int f = 0; f < data.fieldCount(); ++f) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), data.fieldName(f));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // The loop moves the data set's cursor; afterwards it is put back on the first record, where
    // the renderer also leaves it.
    for (data.first(); !data.atEnd(); data.next()) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (int f = 0; f < data.fieldCount(); ++f) {
            const QVariant v = data.value(f);
            if (!v.isNull())
                xml.writeAttribute(data.fieldName(f), v.toString());
        }
    }
    data.first();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // A writer error also skips commit, so path is not replaced.
    if (xml.hasError() || !file.commit()) {
        *error = path + QStringLiteral(" : ") + file.errorString();
        return false;
    }
    return true;
}
