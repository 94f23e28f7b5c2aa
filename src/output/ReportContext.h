#pragma once

#include <QString>
#include <QStringList>

// The report state several parts of the program share around text output: the filter form and
// the list screens fill it, the renderer reads it and leaves the page header lines for the raw
// printer path. One object for the run, owned by whoever owns the run's data modules.
class ReportContext
{
public:
    // The two lines above the last detail band rendered (column captions and their rule), which
    // the raw printer repeats at the top of each page.
    QStringList pageHeaderLines;
    // Description of the active list conditions, " Koşullar : ...", printed above list bands.
    QString listConditions;
    // The filter form's condition, put into the WHERE of the SQL blocks of a layout.
    QString filterSql;
    // The filter's description for people, shown by the FILITRE tag.
    QString filterDescription;
    // The report title, shown by the VELMORA tag.
    QString reportTitle;
    // Rows already printed on a check print as empty lines on the next print of that check.
    bool skipPrintedRows = false;
};
