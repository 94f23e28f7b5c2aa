#pragma once

#include "PrintJobRunner.h"
#include "PrinterEncoding.h"
#include "RawPaging.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TFSDM;

// The station's raw printer settings, read in one place.
struct RawPrintSettings
{
    RawPaging::Options paging;
    PrinterEncoding encoding;
    bool longChecks = false;     // checks take the long-check path
    bool splitLongChecks = true; // a long check prints as separate parts, with a prompt
    bool directRaw = true;       // ".RPF" layouts go straight to the raw printer
    QString networkPrinters;     // socket://... entries of the printer list

    static RawPrintSettings Read(TFSDM &sdm);
};

// Raw printing of rendered lines: paging, encoding and delivery through the print runner.
// Every call ends in exactly one result through done, on the runner's thread.
class RawOutput
{
public:
    using Done = std::function<void(const PrintResult &)>;
    // Asked before each further part of a long check; false cancels the rest. Null: no one is
    // there to ask (unattended printing) and the parts follow each other.
    using Prompt = std::function<bool(const QString &)>;

    RawOutput(PrintJobRunner &runner, const RawPrintSettings &settings);

    QByteArray RawLinesBytes(const QStringList &lines, const QString &h1, const QString &h2) const;
    QList<QByteArray>
    LongCheckParts(const QStringList &lines, const QString &h1, const QString &h2) const;

    void PrintRawLines(const QString &printer,
                       const QStringList &lines,
                       const QString &h1,
                       const QString &h2,
                       Done done);
    void PrintLongCheck(const QString &printer,
                        const QStringList &lines,
                        const QString &h1,
                        const QString &h2,
                        Prompt prompt,
                        Done done);
    // Bytes as they stand (one job), e.g. a layout a caller has encoded itself.
    void PrintBytes(const QString &printer, const QByteArray &bytes, Done done);

    static QString partPrompt();

    // Bytes sent at the end of the last part of the next job, in that job (a paper cut after
    // a check must cut that check, not another station's).
    void setTrailer(const QByteArray &bytes) { m_trailer = bytes; }

private:
    void sendParts(const QString &printer, QList<QByteArray> parts, Prompt prompt, Done done);

    PrintJobRunner &m_runner;
    RawPrintSettings m_settings;
    QByteArray m_trailer;
};
