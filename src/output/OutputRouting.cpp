/*
 * Decides where a rendered layout goes from its file name and the station's output kind. The order
 * of steps carries the rules: the kind is first adjusted for forms, then design and report routes
 * that skip text rendering are taken, then folio and invoice forms follow their own folio kind,
 * then forms, lists and all other layouts each map the kind through their own table. The same
 * namespace also screens layout names and gives the messages for routes that cannot run yet.
 */
#include "OutputRouting.h"

namespace OutputRouting {

namespace {

// Substring match ignoring case, so ".rpf" anywhere in the name marks a form.
bool has(const QString &name, QLatin1String part)
{
    return name.contains(part, Qt::CaseInsensitive);
}

Decision make(Route route, int kind, bool before = false)
{
    Decision d;
    d.route = route;
    d.kind = kind;
    d.beforeRendering = before;
    return d;
}

} // namespace

Decision Decide(const Inputs &in)
{
    const QString &name = in.name;
    const bool form = has(name, QLatin1String(".RPF"));
    const bool list = has(name, QLatin1String(".LST"));
    const bool report = has(name, QLatin1String(".RPR"));
    int kind = in.outputKind;
    // A form print keeps kind 9 and otherwise becomes 0; directRaw then forces 9. A form with
    // output kind 3 and directRaw false ends as kind 0 and goes to the text preview.
    if (kind != 9 && form)
        kind = 0;
    if (form && in.directRaw)
        kind = 9;
    // Design is decided before rendering; a name that also contains ".RPR" opens from Rpr, any
    // other from Tsr.
    if ((form || list) && kind == 4) {
        Decision d = make(Route::Design, kind, true);
        d.designFolder = report ? QStringLiteral("Rpr") : QStringLiteral("Tsr");
        return d;
    }
    // Report kinds 2 and 1 are handed on before rendering, not as text.
    if (report && kind == 2)
        return make(Route::Excel, kind, true);
    if (report && kind == 1)
        return make(Route::ReportPreview, kind, true);

    // These names also contain ".RPF", so they are caught before the general form branch;
    // folioKind chooses the route, while the returned kind is still the adjusted output kind.
    // "FFATURA.RPF" with folioKind 3 goes to Excel.
    if (has(name, QLatin1String("TCIN.RPF")) || has(name, QLatin1String("FFATURA.RPF"))
        || has(name, QLatin1String("OZFAT.RPF"))) {
        switch (in.folioKind) {
        case 0:
        case 2:
            return make(Route::TextPreview, kind);
        case 1:
            return make(Route::RawPrinter, kind);
        case 3:
            return make(Route::Excel, kind);
        case 4:
            return make(Route::TextFile, kind);
        default:
            return make(Route::Nothing, kind);
        }
    }
    if (form) {
        switch (kind) {
        case 0:
        case 1:
            return make(Route::TextPreview, kind);
        case 2:
            return make(Route::Excel, kind);
        case 3:
            return make(Route::TextFile, kind);
        case 9:
            return make(Route::RawPrinter, kind);
        default:
            return make(Route::Nothing, kind);
        }
    }
    // For a list kind 5 means the list report; for other layouts it means XML.
    if (list) {
        switch (kind) {
        case 0:
            return make(Route::TextPreview, kind);
        case 1:
            return make(Route::ReportPreview, kind);
        case 2:
            return make(Route::Excel, kind);
        case 3:
            return make(Route::TextFile, kind);
        case 5:
            return make(Route::ListReport, kind);
        default:
            return make(Route::Nothing, kind);
        }
    }
    switch (kind) {
    case 0:
        return make(Route::TextPreview, kind);
    case 1:
        return make(Route::ReportPreview, kind);
    case 2:
        return make(Route::Excel, kind);
    case 3:
        return make(Route::TextFile, kind);
    case 5:
        return make(Route::Xml, kind);
    case 9:
        return make(Route::RawPrinter, kind);
    default:
        return make(Route::Nothing, kind);
    }
}

// Rejects blank names, path separators, a drive colon and any character below 32; ".." is refused
// anywhere, so "RAPOR..LST" fails as well.
bool IsSafeLayoutName(const QString &name)
{
    if (name.trimmed().isEmpty() || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QLatin1String("..")) || name.contains(u':'))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return false;
    }
    return true;
}

bool RouteAvailable(Route route)
{
    // False only for the three routes that need the report engine or Excel; Nothing and every
    // other route count as available.
    return route != Route::ReportPreview && route != Route::Excel && route != Route::ListReport;
}

QString UnavailableText(Route route)
{
    // Report preview and list report share one message; routes without one get an empty string.
    switch (route) {
    case Route::ReportPreview:
    case Route::ListReport:
        return QStringLiteral("Rapor önizleme bu sürümde henüz yok; Ekran I veya Dosya çıktısını "
                              "seçiniz.");
    case Route::Excel:
        return QStringLiteral("Excel çıktısı bu sürümde henüz yok; Ekran I veya Dosya çıktısını "
                              "seçiniz.");
    default:
        return {};
    }
}

} // namespace OutputRouting
