#pragma once

#include <QString>

// Where a rendered text layout goes. The output kind of the station (0 text preview, 1 report
// preview, 2 Excel, 3 text file, 4 design, 5 XML or list report, 9 raw printer) and the kind
// of layout (".RPF" forms, ".LST" lists, ".RPR" reports, folio and invoice forms) decide.
namespace OutputRouting {

enum class Route {
    Nothing,       // the kind delivers nothing for this layout
    TextPreview,   // the text preview window
    ReportPreview, // the report engine's preview of the layout
    Excel,         // the Excel export of the detail data
    TextFile,      // a text file chosen in a save dialog
    Xml,           // the detail data as an XML file chosen in a save dialog
    ListReport,    // the list's report-engine layout of the same name
    RawPrinter,    // the raw receipt or kitchen printer
    Design,        // the layout opened in the text editor
};

struct Inputs
{
    QString name;          // the layout file name
    int outputKind = 0;    // the station's output kind now
    bool directRaw = true; // forms go straight to the raw printer
    int folioKind = 0;     // folio and invoice forms: 0 screen 1 raw 2 screen 3 Excel 4 file
};

struct Decision
{
    Route route = Route::Nothing;
    // The output kind this print uses (a form print changes it for this print only).
    int kind = 0;
    // Decided before rendering: the layout is not rendered as text.
    bool beforeRendering = false;
    // Design: the folder of the layout ("Tsr", or "Rpr" for reports).
    QString designFolder;
};

Decision Decide(const Inputs &inputs);

// A layout name that stays inside its folder: no "/", "\", ".." or control characters.
bool IsSafeLayoutName(const QString &name);

// True for the routes that need a part of the program not built yet (report engine, Excel).
bool RouteAvailable(Route route);
// What the user is told when such a route is asked for.
QString UnavailableText(Route route);

} // namespace OutputRouting
