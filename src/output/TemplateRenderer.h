#pragma once

#include "RenderOptions.h"
#include "ReportContext.h"

#include <QString>
#include <QStringList>

class OutputDataSet;

// Turns a text layout and two data sets into printed lines: header lines filled from the master
// data set's current record, detail bands repeated for each record of the detail data set with
// group, subgroup and grand totals, printer codes turned into their bytes.
class TemplateRenderer
{
public:
    struct Result
    {
        bool ok = false;
        // The user answered No to a question about the layout; there is nothing to print.
        bool abandoned = false;
        QStringList lines;
        QString error;
    };

    TemplateRenderer(const RenderOptions &options, ReportContext &context);

    // Reads the layout file name (a file name, found ignoring case) from the template folder,
    // afresh on every call. master and detail may be null. The detail data set is left on its
    // first record; the context's page header lines are those of the last band.
    Result render(const QString &name, OutputDataSet *master, OutputDataSet *detail);
    // The same for layout lines already read; name still decides the rules that depend on the
    // kind of document (".RPF", ".LST", "SIPARIS.RPF", ...).
    Result renderLines(const QString &name,
                       const QStringList &layout,
                       OutputDataSet *master,
                       OutputDataSet *detail);

    // Lines of a layout file's text, split at CR LF, LF or CR.
    static QStringList splitLines(const QString &text);

private:
    const RenderOptions &m_options;
    ReportContext &m_context;
};

// The renderer in one call.
TemplateRenderer::Result RenderTemplate(const QString &name,
                                        OutputDataSet *master,
                                        OutputDataSet *detail,
                                        const RenderOptions &options,
                                        ReportContext &context);
