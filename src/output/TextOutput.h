#pragma once

#include "OutputRouting.h"
#include "PrintJobRunner.h"
#include "RawOutput.h"

#include <QString>
#include <QStringList>

#include <functional>

class OutputDataSet;
class OutputWindows;
class ReportContext;
class TFSDM;

// Renders a text layout and delivers it where the station's output kind and the layout's kind
// send it: preview, text file, XML file, raw printer or the editor. Every call ends in one
// result; nothing is reported delivered that was not.
class TextOutput
{
public:
    using Done = std::function<void(const PrintResult &)>;

    // windows null: unattended printing (a timer's work); it opens nothing and asks nothing,
    // and a print that would need a window fails so the caller can try again later.
    TextOutput(TFSDM &sdm, ReportContext &context, PrintJobRunner &runner, OutputWindows *windows);

    void PrintTextTemplate(const QString &name,
                           OutputDataSet *master,
                           OutputDataSet *detail,
                           const QString &printer,
                           Done done,
                           const QString &alternate = {});

    // Lines to the raw printer: the given printer when the list names it, else the one the
    // user picks; when that one fails, the alternate (when given). Long checks take their own path
    // for "ADISYON.RPF" when the station asks.
    void DeliverRaw(const QString &name,
                    const QStringList &lines,
                    const QString &printer,
                    Done done,
                    const QString &alternate = {});

    // Raw bytes appended to the next raw print, in the same job (the paper cut of a check).
    // Taken by that print and then cleared.
    void SetRawTrailer(const QByteArray &bytes) { m_trailer = bytes; }
    const RawPrintSettings &rawSettings() const { return m_settings; }

    // Reads the settings a print reads, so that a print inside a caller's transaction on
    // another connection finds them cached (a missing setting is written with its default).
    void ReadPrintSettings();

    // The printers offered to choose from.
    QStringList Printers();

    static bool SaveTextFile(const QString &path, const QStringList &lines, QString *error);
    static bool SaveXmlFile(const QString &path, OutputDataSet &data, QString *error);

private:
    int folioKind();
    PrintResult fail(const QString &reason, const QString &printer = {});

    TFSDM &m_sdm;
    ReportContext &m_context;
    PrintJobRunner &m_runner;
    OutputWindows *m_windows;
    RawPrintSettings m_settings;
    QByteArray m_trailer;
};
